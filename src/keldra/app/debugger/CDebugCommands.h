#pragma once
// The debug commands of the main window: Start/Stop Debug, Go, Pause, Reset
// Program and the three steps. What they do and when they are enabled is
// debug control's (CDebugControl); this handler shows its dialogs: Enter
// Debug, and the download's progress through the build commands. Pushed onto
// the frame's handler chain.

#include "debugger/CDebugControl.h"

#include <wx/event.h>

class CBuildCommands;
class CControllerLink;
class CDebugSession;
class CEnterDebugDlg;
class CLangTable;
class CMainFrame;
class CProject;

class CDebugCommands : public wxEvtHandler, private IDebugControlHost {
public:
    // frame: its panes, and its build and project commands that save and download.
    CDebugCommands(CDebugSession& session, CControllerLink& link, CProject& project,
                   CLangTable& lang, CMainFrame& frame);

    bool IsEnabled(int id) const;
    CDebugControl& Control() { return m_control; }
    // The Enter Debug dialog while it is up, or null.
    CEnterDebugDlg* EnterDialog() const { return m_enterDlg; }

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdate(wxUpdateUIEvent& event) { event.Enable(IsEnabled(event.GetId())); }

    // IDebugControlHost
    void SaveAll() override;
    bool RunEnterDebugDialog(const EnterDebugChoice& choice, int& mode) override;
    DownloadResult RequestDownload(DownloadOperation operation) override;
    void ShowDebugPanes() override;

    CMainFrame& m_frame;
    CDebugControl m_control;
    CEnterDebugDlg* m_enterDlg = nullptr;
};
