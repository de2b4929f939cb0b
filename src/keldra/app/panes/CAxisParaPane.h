#pragma once
// The Axis Parameters pane: 28 parameters of the chosen axes, one row polled per tick, the
// writable cells edited in place and sent as assignments.

#include "panes/AxisParamTable.h"

#include <wx/panel.h>
#include <wx/timer.h>

class CControllerLink;
class CGridEvent;
class CGridListCtrl;
class wxButton;

class CAxisParaPane : public wxPanel {
public:
    static constexpr int kEthernetPollMs = 103;
    static constexpr int kSerialPollMs = 300;

    CAxisParaPane(wxWindow* parent, CControllerLink& link);

    // One timer tick (only while connected and shown).
    void Poll();
    // A new selection text: stored, and the columns rebuilt.
    void ApplySelection(const std::string& text);
    // The end of an in-place edit of a cell.
    void CommitEdit(int row, int column, const wxString& text);
    const AxisParamTable& Table() const { return m_table; }
    CGridListCtrl* List() const { return m_list; }

private:
    void BuildColumns();
    void OnSelect(wxCommandEvent&);
    void OnGetCell(CGridEvent& event);
    void OnEndEdit(CGridEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimer(wxTimerEvent&) { Poll(); }

    CControllerLink& m_link;
    AxisParamTable m_table;
    wxButton* m_select;
    CGridListCtrl* m_list;
    wxTimer m_timer;
};
