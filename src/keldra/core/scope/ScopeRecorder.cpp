/*
 * Turns a channel list into a trace setup for the controller link and pulls the trace back block
 * by block. Start sends the setup. Only when the link accepts it does Start keep the setup and
 * open a fresh TraceCapture. Each Poll then reads from the capture's next sample index into
 * m_block and appends. It stops when it has caught up, when the trace is done or off, or when a
 * read fails, which also clears running.
 */
#include "scope/ScopeRecorder.h"

#include "controller/CControllerLink.h"

// Blanks, tabs and commas all separate names, and runs of them give no empty names. On failure
// error is set, and channels keeps the names read before the bad one.
bool ParseScopeChannels(const std::string& text, std::vector<TraceChannel>& channels,
                        std::string& error) {
    channels.clear();
    std::string word;
    auto take = [&]() {
        if (word.empty())
            return true;
        auto channel = ParseTraceChannel(word);
        if (!channel) {
            error = "Unknown channel: " + word;
            return false;
        }
        channels.push_back(*channel);
        word.clear();
        return true;
    };
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!take())
                return false;
        } else {
            word += c;
        }
    }
    if (!take())
        return false;
    if (channels.empty() || channels.size() > TVL_TRACE_MAX_CHANNELS) {
        error = "Name 1 to 8 channels, such as DPOS(0) MPOS(0) IN(3)";
        return false;
    }
    return true;
}

int ScopeRecorder::Start(CControllerLink& link, const ScopeSetup& setup) {
    // Zero-initialised, so without a trigger channel the trigger fields and samples are sent as
    // zero.
    TVL_TRACE_SETUP s{};
    s.channels = uint32_t(setup.channels.size());
    for (size_t i = 0; i < setup.channels.size() && i < TVL_TRACE_MAX_CHANNELS; ++i) {
        s.kind[i] = setup.channels[i].kind;
        s.index[i] = setup.channels[i].index;
    }
    s.periodTicks = setup.periodTicks;
    if (setup.triggerChannel) {
        s.triggerEdge = setup.rising ? TVL_TRACE_RISING : TVL_TRACE_FALLING;
        s.triggerChannel = uint32_t(*setup.triggerChannel);
        s.triggerLevel = setup.level;
        s.preTriggerPercent = setup.preTriggerPercent;
        s.samples = setup.samples;
    }
    int code = link.TraceStart(s);
    if (code != 0)
        return code;
    // The setup and capture change only after the controller has accepted the trace, so a refused
    // Start leaves the previous capture intact.
    m_setup = setup;
    m_capture = TraceCapture(setup.channels, double(setup.periodTicks));
    m_running = true;
    m_state = setup.triggerChannel ? TVL_TRACE_ARMED : TVL_TRACE_RECORDING;
    return 0;
}

void ScopeRecorder::Stop(CControllerLink& link) {
    if (m_running && link.IsConnected())
        link.TraceStop();
    m_running = false;
}

int ScopeRecorder::Poll(CControllerLink& link, int maxBlocks) {
    if (!m_running)
        return 0;
    for (int i = 0; i < maxBlocks; ++i) {
        TVL_TRACE_BLOCK block{};
        int code = link.TraceRead(m_capture.Next(), TVL_TRACE_BLOCK_SAMPLES, m_block, block);
        if (code != 0) {
            m_running = false;
            return code;
        }
        m_state = block.state;
        m_capture.Append(block.first, block.samples, m_block.data());
        if (block.trigger != TVL_TRACE_NO_SAMPLE)
            m_capture.SetTrigger(block.trigger);
        // Only untriggered live views are trimmed, by dropping the oldest samples beyond
        // kLiveSamples.
        if (!m_setup.triggerChannel)
            m_capture.KeepAtMost(kLiveSamples);
        // A finished trace ends the poll only once every sample up to the controller's next index
        // is in the capture. Until then, polling goes on.
        if (block.state == TVL_TRACE_DONE && m_capture.Next() >= block.next) {
            m_running = false; // the capture is complete
            link.TraceStop();
            return 0;
        }
        if (block.state == TVL_TRACE_OFF) {
            m_running = false;
            return 0;
        }
        if (m_capture.Next() >= block.next)
            break; // caught up
    }
    return 0;
}
