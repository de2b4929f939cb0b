#pragma once
// The events a CGridListCtrl sends to the pane that owns it. They propagate
// like command events, so a pane binds them on itself; a pane with several
// lists tells them apart by GetEventObject().
//
//   EVT_GRID_GETCELL      whenever the list needs a cell; fill in Cell()
//   EVT_GRID_CELLCLICK    after a left click on a cell
//   EVT_GRID_HEADERRCLICK right click on the column header (Column() -1 when
//                         no column is under the cursor; ScreenPoint())
//   EVT_GRID_BEGINEDIT    before an editor opens: Veto() refuses, SetText()
//                         changes the starting text
//   EVT_GRID_ENDEDIT      after an editor closes: Text(), or IsCancelled()

#include "ui/GridCellInfo.h"

#include <wx/event.h>
#include <wx/gdicmn.h>

class CGridEvent : public wxNotifyEvent {
public:
    CGridEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id) {}
    wxEvent* Clone() const override { return new CGridEvent(*this); }

    int Row() const { return m_row; }
    int Column() const { return m_column; }
    GridCellInfo& Cell() const { return *m_cell; }
    const wxString& Text() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }
    bool IsCancelled() const { return m_cancelled; }
    bool OnImage() const { return m_onImage; }
    bool OnCheckBox() const { return m_onCheckBox; }
    wxPoint ScreenPoint() const { return m_screenPoint; }

    // Filled by the list.
    int m_row = -1;
    int m_column = -1;
    GridCellInfo* m_cell = nullptr;
    wxString m_text;
    bool m_cancelled = false;
    bool m_onImage = false;
    bool m_onCheckBox = false;
    wxPoint m_screenPoint;
};

wxDECLARE_EVENT(EVT_GRID_GETCELL, CGridEvent);
wxDECLARE_EVENT(EVT_GRID_CELLCLICK, CGridEvent);
wxDECLARE_EVENT(EVT_GRID_HEADERRCLICK, CGridEvent);
wxDECLARE_EVENT(EVT_GRID_BEGINEDIT, CGridEvent);
wxDECLARE_EVENT(EVT_GRID_ENDEDIT, CGridEvent);
