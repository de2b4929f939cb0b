// A scope's trace on the controller: started with its channels, period and trigger, its
// samples fetched block by block into a capture on every poll.
#pragma once

#include "scope/TraceCapture.h"
#include "tarvel.h"

#include <optional>
#include <string>
#include <vector>

class CControllerLink;

struct ScopeSetup {
    std::vector<TraceChannel> channels;
    uint32_t periodTicks = 1;
    // A trigger: the channel among channels, the edge and level, the share before it and
    // the length of the capture.
    std::optional<size_t> triggerChannel;
    bool rising = true;
    double level = 0;
    uint32_t preTriggerPercent = 10;
    uint32_t samples = 10000;
};

// Reads "DPOS(0) MPOS(0)" (blanks or commas between the names); an error names what is wrong.
bool ParseScopeChannels(const std::string& text, std::vector<TraceChannel>& channels,
                        std::string& error);

class ScopeRecorder {
public:
    // Samples a live view keeps (the oldest go first); a triggered capture keeps all of its.
    static constexpr size_t kLiveSamples = 2'000'000;

    int Start(CControllerLink& link, const ScopeSetup& setup);
    void Stop(CControllerLink& link);
    bool Running() const { return m_running; }
    // Fetches what the controller has (at most maxBlocks blocks); 0 or the failure's code.
    int Poll(CControllerLink& link, int maxBlocks = 16);
    uint32_t State() const { return m_state; }
    const TraceCapture& Capture() const { return m_capture; }
    TraceCapture& Capture() { return m_capture; }
    const ScopeSetup& Setup() const { return m_setup; }

private:
    ScopeSetup m_setup;
    TraceCapture m_capture;
    bool m_running = false;
    uint32_t m_state = TVL_TRACE_OFF;
    std::vector<double> m_block;
};
