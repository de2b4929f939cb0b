#pragma once
// The recent list: the last four projects, kept under "Recent File List" as
// "File1" to "File4"; each menu entry shows "Open this project" in the status bar.

#include <wx/filehistory.h>

class wxConfigBase;

class CRecentProjects : public wxFileHistory {
public:
    static constexpr size_t kMaxEntries = 4;

    CRecentProjects() : wxFileHistory(kMaxEntries) {}

    void Load(const wxConfigBase& config) override;
    void Save(wxConfigBase& config) override;

    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t i) override;
    void AddFilesToMenu() override;
    void AddFilesToMenu(wxMenu* menu) override;

private:
    // Gives every entry of every menu the status prompt.
    void SetPrompts();
};
