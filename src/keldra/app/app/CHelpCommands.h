#pragma once
// Help: the TvBasic language reference and the Keldra user guide, each a help
// book (HTML) shipped in the data folder. F1, context help and help topics
// open the user guide. A missing book is silent.

#include <memory>
#include <wx/event.h>

class wxHtmlHelpController;

class CHelpCommands : public wxEvtHandler {
public:
    enum class Book { TvBasic, Keldra };

    CHelpCommands();
    ~CHelpCommands() override;

    // The book's .hhp file, or empty when it is not installed.
    static wxString BookPath(Book book);
    // Opens the book at its contents; false when it is missing.
    bool Open(Book book);

private:
    void OnTvBasic(wxCommandEvent&) { Open(Book::TvBasic); }
    void OnKeldra(wxCommandEvent&) { Open(Book::Keldra); }

    std::unique_ptr<wxHtmlHelpController> m_tvbasic;
    std::unique_ptr<wxHtmlHelpController> m_keldra;
};
