#pragma once
// Printing and print preview of a source view: pages rendered by the editing
// component, each with a header (title and date) and a footer (page number)
// set off by a rule.

#include <vector>
#include <wx/print.h>

class CSourceView;

class CSourcePrintout : public wxPrintout {
public:
    explicit CSourcePrintout(CSourceView* view);

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;
    bool OnPrintPage(int page) override;

    int PageCount() const { return static_cast<int>(m_pageStarts.size()); }

private:
    // Scales the DC to screen size and returns the page and text rectangles.
    void Layout(wxDC& dc, wxRect& page, wxRect& text, int& lineHeight);

    CSourceView* m_view;
    int m_start = 0;
    int m_end = 0;
    std::vector<int> m_pageStarts;
    wxString m_header;
};
