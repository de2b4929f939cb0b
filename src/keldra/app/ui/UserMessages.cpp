/*
 * Shows message boxes and file dialogs, unless a test handler is installed; then that handler
 * answers and no dialog appears. The handlers are file-level globals, so one stays in effect until
 * it is replaced, and an empty function brings the dialogs back.
 */
#include "ui/UserMessages.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace UserMessages {

namespace {
MessageHandler g_messageHandler;
FileHandler g_fileHandler;
} // namespace

void SetMessageHandler(MessageHandler handler) {
    g_messageHandler = std::move(handler);
}

void SetFileHandler(FileHandler handler) {
    g_fileHandler = std::move(handler);
}

int Show(const wxString& text, long style, wxWindow* parent) {
    if (g_messageHandler)
        return g_messageHandler(text, style);
    return wxMessageBox(text, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Keldra"), style,
                        parent);
}

wxArrayString AskFiles(const FileRequest& request, wxWindow* parent) {
    if (g_fileHandler)
        return g_fileHandler(request);
    wxString name = request.defaultFile;
    // The extension goes only onto a non-empty name with no dot: "report" and "txt" give
    // "report.txt", while "a.b" stays as it is.
    if (!name.empty() && !request.defaultExt.empty() && !name.Contains("."))
        name += "." + request.defaultExt;
    wxFileDialog dialog(parent, request.message, wxEmptyString, name, request.wildcard,
                        request.style);
    wxArrayString paths;
    if (dialog.ShowModal() != wxID_OK)
        return paths;
    if (request.style & wxFD_MULTIPLE)
        dialog.GetPaths(paths);
    else
        paths.Add(dialog.GetPath());
    return paths;
}

} // namespace UserMessages
