/*
 * Connects the project logic to wxWidgets. Documents are opened, found and closed through the
 * document manager, save questions go through the message layer, and the project pane is refreshed
 * when the project or its labels change. Every document operation reads m_docManager at call time
 * and treats a null manager as having no documents. Label changes are gathered into one deferred
 * rebuild.
 */
#include "app/AppProjectHost.h"

#include "app/CKeldraApp.h"
#include "app/CMainFrame.h"
#include "common/TextUtil.h"
#include "editor/CSourceView.h"
#include "lang/CLangTable.h"
#include "lang/Tr.h"
#include "project/CProjectPane.h"
#include "ui/UserMessages.h"
#include "util/OutputLog.h"

#include <wx/docview.h>
#include <wx/filename.h>

bool AppProjectHost::OpenDocument(const std::string& path) {
    return wxGetApp().OpenDocumentFile(wxString::FromUTF8(path));
}

// The first document whose path matches decides the result. Only its first view is examined, and a
// view of another kind gives null rather than continuing the search.
template <typename Match> CSourceView* AppProjectHost::FindView(Match match) {
    if (!m_docManager)
        return nullptr;
    for (wxDocument* doc : m_docManager->GetDocumentsVector()) {
        std::string path = doc->GetFilename().utf8_string();
        if (match(path))
            return wxDynamicCast(doc->GetFirstView(), CSourceView);
    }
    return nullptr;
}

IProjectView* AppProjectHost::FindFirstView(const std::string& path) {
    // Paths that differ only in ASCII letter case count as the same.
    return FindView([&](const std::string& p) { return TextUtil::EqualNoCase(p, path); });
}

IProjectView* AppProjectHost::FindViewByFileName(const std::string& name) {
    // Matches on the bare file name alone, so of two open documents with the same name in
    // different folders, the first one listed wins.
    return FindView(
        [&](const std::string& p) { return TextUtil::EqualNoCase(TextUtil::NamePart(p), name); });
}

IProjectView* AppProjectHost::ActiveView() {
    return m_docManager ? wxDynamicCast(m_docManager->GetCurrentView(), CSourceView) : nullptr;
}

SaveAnswer AppProjectHost::AskSaveChanges(const std::string& fileName) {
    // The question is in the Dialog table with %1 standing for the name.
    wxString question = Tr("Save changes to %1?");
    question.Replace("%1", wxString::FromUTF8(fileName));
    int answer = UserMessages::Show(question, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxYES)
        return SaveAnswer::Yes;
    if (answer == wxNO)
        return SaveAnswer::No;
    // Closing the box, or any answer other than yes or no, counts as cancel.
    return SaveAnswer::Cancel;
}

bool AppProjectHost::SaveModifiedDocuments() {
    if (!m_docManager)
        return true;
    for (wxDocument* doc : m_docManager->GetDocumentsVector())
        if (!doc->OnSaveModified())
            return false;
    return true;
}

void AppProjectHost::CloseAllDocuments() {
    if (!m_docManager)
        return;
    for (wxDocument* doc : m_docManager->GetDocumentsVector())
        doc->Modify(false);
    m_docManager->CloseDocuments(true);
}

void AppProjectHost::ReportNotLoaded(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        TheOutputLog().Append(line + "\n");
}

void AppProjectHost::ProjectChanged() {
    if (CMainFrame* frame = wxGetApp().MainFrame()) {
        frame->UpdateTitle();
        if (CProjectPane* pane = frame->ProjectPane()) {
            pane->RefreshFiles();
            pane->RebuildLabels();
        }
    }
}

void AppProjectHost::LabelsChanged(const std::string&) {
    // Opening a project rescans every file: the tree is rebuilt once after.
    if (m_labelsPending)
        return;
    // While a rebuild is queued, further calls do nothing, so a burst of changes leads to one
    // RebuildLabels. The flag is cleared inside the callback before the rebuild, so later changes
    // queue a new one.
    m_labelsPending = true;
    wxTheApp->CallAfter([this] {
        m_labelsPending = false;
        if (CMainFrame* frame = wxGetApp().MainFrame())
            if (CProjectPane* pane = frame->ProjectPane())
                pane->RebuildLabels();
    });
}
