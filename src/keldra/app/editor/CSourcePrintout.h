#pragma once
// Printing and print preview of a source view: pages rendered by the editing
// component, each with a header (title and date) and a footer (page number)
// set off by a rule. Printing from the print dialog covers the selection when
// the dialog's Selection choice was kept; the preview shows the whole text.

#include <vector>
#include <wx/print.h>

class CSourceView;
class wxPrintDialogData;

class CSourcePrintout : public wxPrintout {
public:
    // choice: the print dialog's answer, read when printing starts; none for the preview.
    explicit CSourcePrintout(CSourceView* view, const wxPrintDialogData* choice = nullptr);

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;
    bool OnPrintPage(int page) override;

    int PageCount() const { return static_cast<int>(m_pageStarts.size()); }
    // The printed text [RangeStart, RangeEnd), known once printing was prepared.
    int RangeStart() const { return m_start; }
    int RangeEnd() const { return m_end; }

private:
    // Scales the DC to screen size and returns the page and text rectangles.
    void Layout(wxDC& dc, wxRect& page, wxRect& text, int& lineHeight);

    CSourceView* m_view;
    const wxPrintDialogData* m_choice;
    int m_start = 0;
    int m_end = 0;
    std::vector<int> m_pageStarts;
    wxString m_header;
};
