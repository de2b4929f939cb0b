/*
 * Turns a virtual wxListCtrl into a table that stores no values and asks the owning pane for every
 * cell through EVT_GRID_GETCELL. The list's own text, image and attribute callbacks, hit-testing,
 * type-ahead and editing all go through GetCell, which refills one shared GridCellInfo on each
 * call. Mouse, key and scroll handlers sit on EventWindow(), the window that actually receives
 * input over the rows. BeginEdit lets the pane veto before it creates a CGridEdit and records it
 * in m_editor; CGridEdit::End calls back OnEditorEnded, which clears m_editor and sends
 * EVT_GRID_ENDEDIT.
 */
#include "ui/CGridListCtrl.h"

#include "ui/CGridEdit.h"
#include "ui/CGridEvent.h"

#include <wx/imaglist.h>
#include <wx/time.h>

namespace {
// A column narrower than this many pixels gets no editor, for example a column shrunk to width 0.
constexpr int kMinEditWidth = 5;
}

// Report, virtual and single-selection styles are forced, and extraStyle can only add flags;
// virtual style is what makes wxListCtrl call the OnGetItem* overrides below.
CGridListCtrl::CGridListCtrl(wxWindow* parent, wxWindowID id, long extraStyle)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | extraStyle) {
    // Handlers go on EventWindow() rather than on the list, because on the generic list the
    // clicks, keys and motion over the rows reach its child window.
    wxWindow* rows = EventWindow();
    rows->Bind(wxEVT_LEFT_DOWN, &CGridListCtrl::OnLeftDown, this);
    rows->Bind(wxEVT_LEFT_DCLICK, &CGridListCtrl::OnLeftDoubleClick, this);
    rows->Bind(wxEVT_CHAR, &CGridListCtrl::OnChar, this);
    rows->Bind(wxEVT_MOTION, &CGridListCtrl::OnMotion, this);
    rows->Bind(wxEVT_MOUSEWHEEL, &CGridListCtrl::OnScrollOrWheel, this);
    // Every kind of scroll ends an open editor; binding on both windows when they differ ends it
    // whichever of the two receives the scroll.
    for (wxEventType type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
        rows->Bind(type, &CGridListCtrl::OnScrollOrWheel, this);
        if (rows != this)
            Bind(type, &CGridListCtrl::OnScrollOrWheel, this);
    }
    Bind(wxEVT_LIST_COL_RIGHT_CLICK, &CGridListCtrl::OnHeaderRightClick, this);
}

CGridListCtrl::~CGridListCtrl() {
    // The editor is a child window and goes with the list, unnotified.
    m_editor = nullptr;
}

wxWindow* CGridListCtrl::EventWindow() const {
#if defined(__WXMSW__)
    return const_cast<CGridListCtrl*>(this);
#else
    // The generic list draws its rows in a child window it scrolls.
    return GetTargetWindow();
#endif
}

int CGridListCtrl::ColumnAlignment(int column) const {
    wxListItem item;
    item.SetMask(wxLIST_MASK_FORMAT);
    if (!GetColumn(column, item))
        return wxLIST_FORMAT_LEFT;
    return item.GetAlign();
}

// Each request starts from a default record, fills in what the list knows, then lets the pane
// change any field, including alignment and selected. All callers share m_cell, so a reference
// kept across another GetCell sees the newer cell.
const GridCellInfo& CGridListCtrl::GetCell(int row, int column) {
    m_cell = GridCellInfo{};
    m_cell.row = row;
    m_cell.column = column;
    // Shown selected only while the list has the keyboard focus (an editor in
    // it counts): rows are selected across the full row here.
    wxWindow* focus = wxWindow::FindFocus();
    // IsDescendant makes focus inside an open editor, a child of the rows window, count as focus
    // on the list.
    const bool focused = focus && (focus == this || IsDescendant(focus));
    m_cell.selected = focused && row >= 0 && row < GetItemCount() &&
                      GetItemState(row, wxLIST_STATE_SELECTED) != 0;
    m_cell.alignment = ColumnAlignment(column);
    CGridEvent event(EVT_GRID_GETCELL, GetId());
    event.SetEventObject(this);
    event.m_row = row;
    event.m_column = column;
    event.m_cell = &m_cell;
    ProcessWindowEvent(event);
    return m_cell;
}

wxString CGridListCtrl::OnGetItemText(long item, long column) const {
    return const_cast<CGridListCtrl*>(this)->GetCell(item, column).text;
}

int CGridListCtrl::OnGetItemColumnImage(long item, long column) const {
    if (!GetImageList(wxIMAGE_LIST_SMALL))
        return -1;
    return const_cast<CGridListCtrl*>(this)->GetCell(item, column).image;
}

wxItemAttr* CGridListCtrl::OnGetItemColumnAttr(long item, long column) const {
    const GridCellInfo& cell = const_cast<CGridListCtrl*>(this)->GetCell(item, column);
    // Null lets the list use its own colours and font. Otherwise m_attr is rebuilt, so the pointer
    // returned is only good until the next cell's attributes are asked for.
    if (!cell.textColour.IsOk() && !cell.backColour.IsOk() && !cell.bold && !cell.italic)
        return nullptr;
    m_attr = wxItemAttr{};
    if (cell.textColour.IsOk())
        m_attr.SetTextColour(cell.textColour);
    if (cell.backColour.IsOk())
        m_attr.SetBackgroundColour(cell.backColour);
    if (cell.bold || cell.italic) {
        wxFont font = GetFont();
        if (cell.bold)
            font.SetWeight(wxFONTWEIGHT_BOLD);
        if (cell.italic)
            font.SetStyle(wxFONTSTYLE_ITALIC);
        m_attr.SetFont(font);
    }
    return &m_attr;
}

// The column's left edge is the row's left edge plus the widths of all earlier columns, e.g.
// widths 80 and 120 put column 2 at rowRect.x + 200. An empty rectangle comes back when
// GetItemRect fails.
wxRect CGridListCtrl::CellRect(int row, int column) const {
    wxRect rowRect;
    if (!GetItemRect(row, rowRect, wxLIST_RECT_BOUNDS))
        return {};
    int x = rowRect.x;
    for (int c = 0; c < column; ++c)
        x += GetColumnWidth(c);
    wxRect rect(x, rowRect.y, GetColumnWidth(column), rowRect.height);
    // Item rectangles are given in the list's coordinates; the rows are
    // drawn in a child window below the header.
    wxWindow* rows = EventWindow();
    if (rows != this)
        rect.Offset(-rows->GetPosition());
    return rect;
}

// Only the rows on screen are tested: from the top item to the page size plus one, clamped to the
// last row. With the top at 10, 20 rows per page and 100 rows, rows 10 to 31 are tested.
bool CGridListCtrl::CellAt(const wxPoint& point, int& row, int& column) const {
    int count = GetItemCount();
    if (count == 0)
        return false;
    int top = std::max(0L, GetTopItem());
    int last = std::min(count - 1, top + GetCountPerPage() + 1);
    for (int r = top; r <= last; ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            if (CellRect(r, c).Contains(point)) {
                row = r;
                column = c;
                return true;
            }
        }
    }
    return false;
}

// Every refusal returns null before EndEdit is reached, so an editor that is already open stays
// untouched when the new cell cannot be edited or the pane vetoes.
CGridEdit* CGridListCtrl::BeginEdit(int row, int column, const wxString* startText) {
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    EnsureVisible(row);
    if (column < 0 || column >= GetColumnCount() || GetColumnWidth(column) < kMinEditWidth)
        return nullptr;
    const GridCellInfo& cell = GetCell(row, column);
    if (!cell.editable)
        return nullptr;
    // Copied now because a BEGINEDIT handler may cause another GetCell, which would overwrite the
    // shared record.
    bool hasImage = cell.image != -1 && GetImageList(wxIMAGE_LIST_SMALL);
    int align = cell.alignment;

    CGridEvent begin(EVT_GRID_BEGINEDIT, GetId());
    begin.SetEventObject(this);
    begin.m_row = row;
    begin.m_column = column;
    begin.m_text = cell.text;
    ProcessWindowEvent(begin);
    if (!begin.IsAllowed())
        return nullptr;
    wxString text = startText ? *startText : begin.Text();

    wxRect rect = CellRect(row, column);
    // The editor starts after the icon plus a 2-pixel gap: with a 16-pixel icon, x grows by 18 and
    // the width shrinks by 18.
    if (hasImage) {
        int w = 0, h = 0;
        GetImageList(wxIMAGE_LIST_SMALL)->GetSize(0, w, h);
        rect.x += w + 2;
        rect.width -= w + 2;
    }
    wxWindow* rows = EventWindow();
    // Clipped to the visible area, e.g. a cell ending at 620 in a 500-pixel-wide window gets its
    // right edge at 499.
    int clientRight = rows->GetClientSize().x;
    if (rect.GetRight() >= clientRight)
        rect.SetRight(clientRight - 1);
    rect.y -= 1;
    rect.height += 3;
    long alignStyle = align == wxLIST_FORMAT_CENTRE  ? wxTE_CENTRE
                      : align == wxLIST_FORMAT_RIGHT ? wxTE_RIGHT
                                                     : wxTE_LEFT;
    // The open editor is committed first, so its EVT_GRID_ENDEDIT goes out before the new editor
    // exists.
    EndEdit();
    m_editor = new CGridEdit(this, rows, row, column, text, rect, alignStyle, m_endOnFocusLoss);
    m_editor->SetFocus();
    m_editor->SetInsertionPointEnd();
    return m_editor;
}

void CGridListCtrl::EndEdit() {
    if (m_editor)
        m_editor->End(false);
}

void CGridListCtrl::OnEditorEnded(CGridEdit* editor, bool cancelled, const wxString& text) {
    // Only the current editor clears m_editor, so an older editor that finishes late leaves a
    // newer one in place.
    if (editor == m_editor)
        m_editor = nullptr;
    EventWindow()->SetFocus();
    CGridEvent end(EVT_GRID_ENDEDIT, GetId());
    end.SetEventObject(this);
    end.m_row = editor->Row();
    end.m_column = editor->Column();
    end.m_cancelled = cancelled;
    if (!cancelled)
        end.m_text = text;
    ProcessWindowEvent(end);
    // The ENDEDIT handler may have removed rows, so the row is refreshed only while it still
    // exists.
    if (editor->Row() < GetItemCount())
        RefreshItem(editor->Row());
}

void CGridListCtrl::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    int row = 0, column = 0;
    if (!CellAt(event.GetPosition(), row, column))
        return;
    const GridCellInfo& cell = GetCell(row, column);
    CGridEvent click(EVT_GRID_CELLCLICK, GetId());
    click.SetEventObject(this);
    click.m_row = row;
    click.m_column = column;
    if (cell.image != -1 && GetImageList(wxIMAGE_LIST_SMALL)) {
        int w = 0, h = 0;
        GetImageList(wxIMAGE_LIST_SMALL)->GetSize(0, w, h);
        click.m_onImage = event.GetPosition().x < CellRect(row, column).x + w + 2;
    }
    ProcessWindowEvent(click);
}

// With double-click editing on, an editable cell hit outside its icon opens an editor and the
// event stops there, even if BeginEdit refuses. Otherwise the row is selected and activated here,
// and only a double click outside every cell reaches the list's default handling.
void CGridListCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
    int row = 0, column = 0;
    if (m_doubleClickEditing && CellAt(event.GetPosition(), row, column)) {
        const GridCellInfo& cell = GetCell(row, column);
        bool onImage = false;
        if (cell.image != -1 && GetImageList(wxIMAGE_LIST_SMALL)) {
            int w = 0, h = 0;
            GetImageList(wxIMAGE_LIST_SMALL)->GetSize(0, w, h);
            onImage = event.GetPosition().x < CellRect(row, column).x + w + 2;
        }
        if (cell.editable && !onImage) {
            BeginEdit(row, column);
            return;
        }
    }
    // CellAt is asked again because the editing branch skips it when double-click editing is off.
    if (!CellAt(event.GetPosition(), row, column)) {
        event.Skip();
        return;
    }
    // Not an edit: the row is selected and activated (the pane opens it).
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, GetId());
    activated.SetEventObject(this);
    activated.m_itemIndex = row;
    activated.m_col = column;
    ProcessWindowEvent(activated);
}

void CGridListCtrl::OnMotion(wxMouseEvent& event) {
    event.Skip();
    int row = 0, column = 0;
    wxString tip;
    if (CellAt(event.GetPosition(), row, column))
        tip = GetCell(row, column).tip;
    wxWindow* rows = EventWindow();
    if (tip.empty()) {
        if (rows->GetToolTip())
            rows->UnsetToolTip();
    } else if (rows->GetToolTipText() != tip) {
        rows->SetToolTip(tip);
    }
}

void CGridListCtrl::OnScrollOrWheel(wxEvent& event) {
    EndEdit();
    event.Skip();
}

void CGridListCtrl::OnChar(wxKeyEvent& event) {
    int key = event.GetKeyCode();
    // Keys go on unhandled while an editor is open, with any modifier, or outside printable ASCII;
    // e.g. 'a' (97) goes to type-ahead, but space (32) does not.
    if (m_editor || event.HasAnyModifiers() || key <= ' ' || key >= 127) {
        event.Skip();
        return;
    }
    TypeAhead(static_cast<char>(key), wxGetLocalTimeMillis().GetValue());
}

// A prefix longer than one character searches column 0 from the focused row itself, so that row
// stays selected while it still matches. A single character, or one that Repeated() reports,
// searches from the row after it. With no focused row, both searches start at 0.
void CGridListCtrl::TypeAhead(char c, long long nowMs) {
    const std::string& typed = m_typed.Add(c, nowMs);
    int current = static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
    std::string search = typed;
    int start = current < 0 ? 0 : current;
    if (typed.size() == 1 || m_typed.Repeated()) {
        // One letter (or the same letter again) moves on past the current row.
        search = typed.substr(0, 1);
        start = current + 1;
    }
    int found = GridTypeAhead::FindRow(GetItemCount(), start, search, [this](int row) {
        return std::string(GetCell(row, 0).text.mb_str());
    });
    if (found < 0)
        return;
    if (current >= 0 && current != found)
        SetItemState(current, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    SetItemState(found, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(found);
}

void CGridListCtrl::OnHeaderRightClick(wxListEvent& event) {
    CGridEvent click(EVT_GRID_HEADERRCLICK, GetId());
    click.SetEventObject(this);
    click.m_column = event.GetColumn();
    click.m_screenPoint = wxGetMousePosition();
    ProcessWindowEvent(click);
}
