#pragma once
// The one door to message boxes and file dialogs, so that tests can answer
// them instead of a person.

#include <functional>
#include <wx/string.h>
#include <wx/window.h>

namespace UserMessages {

// Shows a message box (wxOK, wxYES_NO, wxCANCEL, wxICON_* styles); returns
// wxOK, wxYES, wxNO or wxCANCEL.
int Show(const wxString& text, long style = wxOK | wxICON_INFORMATION, wxWindow* parent = nullptr);

struct FileRequest {
    wxString message;
    wxString defaultExt; // without dot
    wxString wildcard;
    long style = 0; // wxFD_OPEN, wxFD_SAVE, wxFD_OVERWRITE_PROMPT, wxFD_MULTIPLE ...
    wxString defaultFile = wxString(); // the name offered at first
};
// The chosen paths; empty when cancelled.
wxArrayString AskFiles(const FileRequest& request, wxWindow* parent = nullptr);

// Test hooks: while set, these answer instead of the dialogs.
using MessageHandler = std::function<int(const wxString& text, long style)>;
using FileHandler = std::function<wxArrayString(const FileRequest& request)>;
void SetMessageHandler(MessageHandler handler);
void SetFileHandler(FileHandler handler);

} // namespace UserMessages
