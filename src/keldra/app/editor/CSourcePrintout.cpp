/*
 * Splits the chosen text into pages once, when printing is prepared, and then prints each page
 * from its recorded start. OnPreparePrinting picks the range and builds the header. It then calls
 * FormatRange in measuring mode to record where each page begins. HasPage, GetPageInfo and
 * OnPrintPage all read that list. Both passes lay out through Layout, so measured and printed
 * pages use the same font and rectangles.
 */
#include "editor/CSourcePrintout.h"

#include "editor/CSourceView.h"

#include <wx/cmndata.h>
#include <wx/datetime.h>
#include <wx/dc.h>

CSourcePrintout::CSourcePrintout(CSourceView* view, const wxPrintDialogData* choice)
    : wxPrintout(view && view->GetDocument() ? view->GetDocument()->GetUserReadableName()
                                             : wxString()),
      m_view(view), m_choice(choice) {}

void CSourcePrintout::Layout(wxDC& dc, wxRect& page, wxRect& text, int& lineHeight) {
    MapScreenSizeToPage();
    page = GetLogicalPageRect();
    dc.SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS)));
    lineHeight = dc.GetCharHeight();
    // Margins of a twentieth of the page; header and footer take a line and a rule each.
    const int margin = page.width / 20;
    text = page;
    text.Deflate(margin, margin);
    // The top two lines hold the header and its rule, the bottom two the footer and its rule; with
    // lineHeight 15 the text starts 30 lower and is 60 shorter.
    text.y += 2 * lineHeight;
    text.height -= 4 * lineHeight;
}

void CSourcePrintout::OnPreparePrinting() {
    m_pageStarts.clear();
    wxDC* dc = GetDC();
    if (!dc || !m_view)
        return;
    CScintillaCtrl& editor = m_view->Editor();
    m_start = 0;
    m_end = editor.GetLength();
    const int selStart = editor.GetSelectionStart(), selEnd = editor.GetSelectionEnd();
    // The selection is printed only when a dialog answer exists, asked for Selection, and text is
    // still selected; the preview passes no answer and so prints everything.
    if (m_choice && m_choice->GetSelection() && selStart != selEnd) {
        m_start = selStart;
        m_end = selEnd;
    }
    m_header = GetTitle() + " - Printed on " + wxDateTime::Now().Format("%c");
    wxRect page, text;
    int lineHeight = 0;
    Layout(*dc, page, text, lineHeight);
    int position = m_start;
    do {
        m_pageStarts.push_back(position);
        // Measures without drawing and returns the position after the last character that fitted;
        // that becomes the next page's start.
        int next = editor.FormatRange(false, position, m_end, dc, dc, text, page);
        if (next <= position)
            break; // nothing fitted: stop rather than loop
        position = next;
    } while (position < m_end);
}

bool CSourcePrintout::HasPage(int page) {
    return page >= 1 && page <= PageCount();
}

void CSourcePrintout::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) {
    *minPage = *selFrom = 1;
    *maxPage = *selTo = std::max(1, PageCount());
}

bool CSourcePrintout::OnPrintPage(int pageNumber) {
    wxDC* dc = GetDC();
    if (!dc || !m_view || !HasPage(pageNumber))
        return false;
    wxRect page, text;
    int lineHeight = 0;
    Layout(*dc, page, text, lineHeight);
    dc->SetTextForeground(*wxBLACK);
    dc->SetPen(*wxBLACK_PEN);
    const int headerY = text.y - 2 * lineHeight;
    dc->DrawText(m_header, text.x, headerY);
    dc->DrawLine(text.x, headerY + lineHeight + 2, text.GetRight(), headerY + lineHeight + 2);
    const int footerY = text.GetBottom() + lineHeight;
    dc->DrawLine(text.x, footerY - 2, text.GetRight(), footerY - 2);
    dc->DrawText(wxString::Format("Page %d", pageNumber), text.x, footerY);
    // HasPage above keeps pageNumber in 1..PageCount, so the index is in range.
    const int start = m_pageStarts[static_cast<size_t>(pageNumber - 1)];
    m_view->Editor().FormatRange(true, start, m_end, dc, dc, text, page);
    return true;
}
