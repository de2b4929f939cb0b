/*
 * Opens one of two HTML help books from the data folder: the TvBasic command opens one book, and
 * the Keldra, help, context, contents and index commands open the other. Each book has its own
 * help controller, made on first use and then kept.
 */
#include "app/CHelpCommands.h"

#include "app/CKeldraApp.h"
#include "app/CommandIds.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>

CHelpCommands::CHelpCommands() {
    Bind(wxEVT_MENU, &CHelpCommands::OnTvBasic, this, ID_HELP_TVBASIC);
    for (int id : {static_cast<int>(ID_HELP_KELDRA), static_cast<int>(wxID_HELP),
                   static_cast<int>(wxID_HELP_CONTEXT), static_cast<int>(wxID_HELP_CONTENTS),
                   static_cast<int>(wxID_HELP_INDEX)})
        Bind(wxEVT_MENU, &CHelpCommands::OnKeldra, this, id);
}

CHelpCommands::~CHelpCommands() = default;

wxString CHelpCommands::BookPath(Book book) {
    wxString name = book == Book::TvBasic ? "RHXBasic" : "Keldra";
    wxString path = wxGetApp().DataDir() + "help/" + name + "/" + name + ".hhp";
    return wxFileName::FileExists(path) ? path : wxString();
}

bool CHelpCommands::Open(Book book) {
    wxString path = BookPath(book);
    if (path.empty())
        return false;
    // A reference to the book's own member, so the controller made below stays with that book.
    auto& controller = book == Book::TvBasic ? m_tvbasic : m_keldra;
    if (!controller) {
        controller =
            std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, wxTheApp->GetTopWindow());
        if (!controller->AddBook(wxFileName(path), false)) {
            // A book that fails to load drops its controller, so the next request builds a new one
            // and tries again.
            controller.reset();
            return false;
        }
    }
    return controller->DisplayContents();
}
