#pragma once
// The table control of the panes: a virtual report list that stores no
// values. The owning pane sets the row count and answers EVT_GRID_GETCELL for
// every cell the list needs (drawing, display text, type-ahead, hit-testing,
// editing); a cell marked editable can be edited in place with a CGridEdit.
// See CGridEvent.h for the events.

#include "ui/GridCellInfo.h"
#include "ui/GridTypeAhead.h"

#include <wx/listctrl.h>

class CGridEdit;

class CGridListCtrl : public wxListCtrl {
public:
    CGridListCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, long extraStyle = 0);
    ~CGridListCtrl() override;

    // Asks the pane for a cell. The record is reused by the next request.
    const GridCellInfo& GetCell(int row, int column);

    // Opens an editor on a cell; `startText` (when given) replaces the text
    // the pane offers. Returns null when the cell cannot be edited.
    CGridEdit* BeginEdit(int row, int column, const wxString* startText = nullptr);
    // Closes an active editor, keeping its text.
    void EndEdit();
    CGridEdit* ActiveEditor() const { return m_editor; }

    // The cell at a point of the list's client area; false when none.
    bool CellAt(const wxPoint& point, int& row, int& column) const;
    // The rectangle of a cell in the coordinates of the window the rows are
    // drawn in (EventWindow()).
    wxRect CellRect(int row, int column) const;
    // The window that receives the mouse and keys of the rows.
    wxWindow* EventWindow() const;

    void SetDoubleClickEditing(bool on) { m_doubleClickEditing = on; }
    void SetEndEditOnFocusLoss(bool on) { m_endOnFocusLoss = on; }

    // Type-ahead: selects the row found for a typed character.
    void TypeAhead(char c, long long nowMs);

    // Called by CGridEdit when it closes.
    void OnEditorEnded(CGridEdit* editor, bool cancelled, const wxString& text);

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    int OnGetItemImage(long item) const override { return OnGetItemColumnImage(item, 0); }
    wxItemAttr* OnGetItemColumnAttr(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override { return OnGetItemColumnAttr(item, 0); }

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    // The tip of the cell under the mouse, when it has one.
    void OnMotion(wxMouseEvent& event);
    void OnScrollOrWheel(wxEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnHeaderRightClick(wxListEvent& event);
    int ColumnAlignment(int column) const;

    CGridEdit* m_editor = nullptr;
    bool m_doubleClickEditing = true;
    bool m_endOnFocusLoss = true;
    GridCellInfo m_cell;
    mutable wxItemAttr m_attr;
    GridTypeAhead::Prefix m_typed;
};
