/*
 * Keeps a wxFileHistory of recent projects in the configuration under File1 to File4, and after
 * each change to the list or its menus gives every entry the status prompt of the wxID_FILE1
 * command.
 */
#include "app/CRecentProjects.h"

#include "app/CommandRegistry.h"

#include <wx/config.h>
#include <wx/menu.h>

namespace {
const char* const kSection = "/Recent File List/";
// The index is zero-based and the key one-based, so index 0 gives File1.
wxString Key(size_t i) {
    return wxString::Format("%sFile%zu", kSection, i + 1);
}
} // namespace

void CRecentProjects::Load(const wxConfigBase& config) {
    // Read oldest first, so that the first entry ends up on top.
    for (size_t i = kMaxEntries; i-- > 0;) {
        wxString file;
        if (config.Read(Key(i), &file) && !file.empty())
            AddFileToHistory(file);
    }
}

void CRecentProjects::Save(wxConfigBase& config) {
    // Keys past the current count are deleted, so a shorter list leaves no stale entry behind.
    for (size_t i = 0; i < kMaxEntries; ++i) {
        if (i < GetCount())
            config.Write(Key(i), GetHistoryFile(i));
        else
            config.DeleteEntry(Key(i), false);
    }
    config.Flush();
}

void CRecentProjects::AddFileToHistory(const wxString& file) {
    wxFileHistory::AddFileToHistory(file);
    SetPrompts();
}

void CRecentProjects::RemoveFileFromHistory(size_t i) {
    wxFileHistory::RemoveFileFromHistory(i);
    SetPrompts();
}

void CRecentProjects::AddFilesToMenu() {
    wxFileHistory::AddFilesToMenu();
    SetPrompts();
}

void CRecentProjects::AddFilesToMenu(wxMenu* menu) {
    wxFileHistory::AddFilesToMenu(menu);
    SetPrompts();
}

void CRecentProjects::SetPrompts() {
    const wxString prompt = StatusPromptOf(wxID_FILE1);
    for (wxList::compatibility_iterator node = GetMenus().GetFirst(); node;
         node = node->GetNext()) {
        auto* menu = static_cast<wxMenu*>(node->GetData());
        for (size_t i = 0; i < GetCount(); ++i)
            if (wxMenuItem* item = menu->FindItem(GetBaseId() + static_cast<int>(i)))
                item->SetHelp(prompt);
    }
}
