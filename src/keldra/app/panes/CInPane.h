#pragma once
// The In pane: the inputs of the chosen groups with their state, inversion and the axes that
// use them as special inputs.

#include "panes/IoTables.h"

#include <wx/panel.h>
#include <wx/timer.h>

class CControllerLink;
class CGridEvent;
class CGridListCtrl;

class CInPane : public wxPanel {
public:
    static constexpr int kEthernetPollMs = 200;
    static constexpr int kSerialPollMs = 400;

    CInPane(wxWindow* parent, CControllerLink& link);

    void Poll();
    // "Refresh": reads the inversions and special uses again.
    void Reload();
    void ApplySelection(const std::string& text);
    const InputTable& Table() const { return m_table; }
    CGridListCtrl* List() const { return m_list; }

private:
    void OnGetCell(CGridEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimer(wxTimerEvent&) { Poll(); }

    CControllerLink& m_link;
    InputTable m_table;
    CGridListCtrl* m_list;
    wxTimer m_timer;
};
