#pragma once
// The Op pane: one toggle button per output of the chosen groups, kept in step with the
// controller; a click switches the output.

#include "panes/IoTables.h"

#include <array>

#include <wx/panel.h>
#include <wx/timer.h>

class CControllerLink;
class wxToggleButton;

class COpPane : public wxPanel {
public:
    static constexpr int kEthernetPollMs = 300;
    static constexpr int kSerialPollMs = 400;

    COpPane(wxWindow* parent, CControllerLink& link);

    void Poll();
    void ApplySelection(const std::string& text);
    // A click on output n's button.
    void Click(int output);
    wxToggleButton* Button(int output) const { return m_buttons[size_t(output)]; }
    const OutputTable& Table() const { return m_table; }

private:
    void LayOut();
    void ShowStates();
    void OnTimer(wxTimerEvent&) { Poll(); }

    CControllerLink& m_link;
    OutputTable m_table;
    bool m_laidOut = false;
    std::array<wxToggleButton*, IoGroups::kChannels> m_buttons{};
    wxTimer m_timer;
};
