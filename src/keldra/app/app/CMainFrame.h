#pragma once
// The main window: an MDI parent frame holding the source windows, with the
// menus, the toolbar, the status bar and the docking panes around them. It
// owns the output log's flush and carries the commands of several areas,
// each in its own handler pushed onto the frame.

#include <memory>
#include <wx/docmdi.h>
#include <wx/timer.h>

class CControllerCommands;
class CDebugCommands;
class CDockPanes;
class CHelpCommands;
class COutputPane;
class CPaneCommands;
class CBuildCommands;
class CClipboardState;
class CBreakpointCommands;
class CProjectCommands;
class CProjectPane;
class CTaskPane;
class CUnavailableCommands;
class CWatchPane;
struct PaneSpec;

class CMainFrame : public wxDocMDIParentFrame {
public:
    static constexpr int kLogFlushMs = 50;

    CMainFrame(wxDocManager* manager, const wxString& title);
    ~CMainFrame() override;

    // The product title, with the project's file name in front while one is open.
    void UpdateTitle();
    static wxString ProductTitle();

    // Moves the pending log text into the Output pane in one insertion.
    void FlushLog();
    // Appends to the pending log text (user-interface thread).
    void AppendLog(const wxString& text);
    // Shows Task and Watch when debug mode starts, hides them when it ends.
    void ShowDebugPanes();
    void HideDebugPanes();
    // Refreshes the status bar's connection and lock-key panes.
    void UpdateStatusBar();
    // Whether the clipboard holds text, kept without asking it on every idle pass.
    CClipboardState& Clipboard() { return *m_clipboard; }
    bool ConnectSimulator();

    CDockPanes& Panes() { return *m_panes; }
    COutputPane* OutputPane() const { return m_outputPane; }
    CTaskPane* TaskPane() const { return m_taskPane; }
    CWatchPane* WatchPane() const { return m_watchPane; }
    CControllerCommands& ControllerCommands() { return *m_controllerCommands; }
    CDebugCommands& DebugCommands() { return *m_debugCommands; }
    CHelpCommands& HelpCommands() { return *m_helpCommands; }
    CProjectCommands& ProjectCommands() { return *m_projectCommands; }
    CBuildCommands& BuildCommands() { return *m_buildCommands; }
    CBreakpointCommands& BreakpointCommands() { return *m_breakpointCommands; }
    CProjectPane* ProjectPane() const { return m_projectPane; }

private:
    void CreateToolBarButtons();
    void CreateStatusBarPanes();
    void CreatePanes();
    void SetAccelerators();
    void LoadIcon();
    wxWindow* CreatePaneWindow(const PaneSpec& paneDef);
    void OnClose(wxCloseEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);
    void OnLogTimer(wxTimerEvent&) { FlushLog(); }
    void OnIdle(wxIdleEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // The connection pane: its text is kept by the link, so it is cheap to compare.
    void UpdateConnectionText();
    // The lock-key panes: each key's state is a question to the X server, asked only when
    // the window is activated or a lock key is pressed, not on every idle pass.
    void UpdateKeyIndicators();

    std::unique_ptr<CDockPanes> m_panes;
    std::unique_ptr<CClipboardState> m_clipboard;
    COutputPane* m_outputPane = nullptr;
    CTaskPane* m_taskPane = nullptr;
    CWatchPane* m_watchPane = nullptr;
    CProjectPane* m_projectPane = nullptr;
    CBuildCommands* m_buildCommands = nullptr;
    CBreakpointCommands* m_breakpointCommands = nullptr;
    CProjectCommands* m_projectCommands = nullptr;
    CControllerCommands* m_controllerCommands = nullptr;
    CDebugCommands* m_debugCommands = nullptr;
    CPaneCommands* m_paneCommands = nullptr;
    CHelpCommands* m_helpCommands = nullptr;
    CUnavailableCommands* m_unavailableCommands = nullptr;
    int m_pushedHandlers = 0;
    wxMenu* m_recentMenu = nullptr;
    wxTimer m_logTimer;
    wxDECLARE_EVENT_TABLE();
};
