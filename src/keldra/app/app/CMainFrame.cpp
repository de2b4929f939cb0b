#include "app/CMainFrame.h"

#include "app/CHelpCommands.h"
#include "app/CKeldraApp.h"
#include "app/CUnavailableCommands.h"
#include "app/CommandIds.h"
#include "app/CommandRegistry.h"
#include "app/MainMenus.h"
#include "app/ProgramIcon.h"
#include "app/ToolIcons.h"
#include "controller/CControllerCommands.h"
#include "debugger/CBreakpointCommands.h"
#include "debugger/CDebugCommands.h"
#include "debugger/CTaskPane.h"
#include "debugger/CWatchPane.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "panes/CAxisParaPane.h"
#include "panes/CEmptyPane.h"
#include "panes/CInPane.h"
#include "panes/CManualPane.h"
#include "panes/COpPane.h"
#include "panes/COutputPane.h"
#include "panes/CScopePane.h"
#include "project/CBuildCommands.h"
#include "project/CProjectCommands.h"
#include "project/CProjectPane.h"
#include "ui/CClipboardState.h"
#include "ui/CDockPanes.h"
#include "ui/CPaneCommands.h"
#include "util/OutputLog.h"

#include <wx/accel.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

wxBEGIN_EVENT_TABLE(CMainFrame, wxDocMDIParentFrame) EVT_DROP_FILES(CMainFrame::OnDropFiles)
    wxEND_EVENT_TABLE()

        namespace {

    // The toolbar, left to right; 0 is a separator.
    const int kToolBar[] = {wxID_NEW,
                            wxID_OPEN,
                            wxID_SAVE,
                            ID_FILE_SAVE_ALL,
                            0,
                            ID_CONNECT,
                            ID_DISCONNECT,
                            ID_DOWNLOAD_RAM,
                            ID_DOWNLOAD_ROM,
                            0,
                            wxID_CUT,
                            wxID_COPY,
                            wxID_PASTE,
                            0,
                            wxID_PRINT,
                            0,
                            ID_GO_BACK,
                            ID_GO_FORWARD,
                            0,
                            ID_DEBUG_RESET_PROGRAM,
                            ID_DEBUG_GO,
                            ID_DEBUG_PAUSE,
                            ID_DEBUG_STEP_INTO,
                            ID_DEBUG_STEP_OVER,
                            ID_DEBUG_STEP_OUT,
                            ID_DEBUG_RUN_TO_CURSOR,
                            ID_DEBUG_TOGGLE_BREAKPOINT,
                            0,
                            ID_EMERGENCY_STOP};

} // namespace

CMainFrame::CMainFrame(wxDocManager* manager, const wxString& title)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 768),
                          wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU),
      m_clipboard(std::make_unique<CClipboardState>()), m_logTimer(this) {
    SetMenuBar(CreateFrameMenuBar(&m_recentMenu));
    CreateToolBarButtons();
    CreateStatusBarPanes();

    // Handlers pushed later see the events first; the list of commands whose
    // areas are not built yet goes first so that it only catches the rest.
    CKeldraApp& app = wxGetApp();
    CControllerLink& link = app.Link();
    m_panes = std::make_unique<CDockPanes>(this);
    m_unavailableCommands = new CUnavailableCommands;
    CProject& project = app.Project();
    CDebugSession& session = app.Session();
    m_projectCommands = new CProjectCommands(
        project, [&app](const wxString& path) { return app.OpenDocumentFile(path); });
    m_controllerCommands = new CControllerCommands(
        link, session, project, app.Simulator(), [&app] { return app.SimulatorAddress(); },
        app.ProgramDir());
    m_debugCommands = new CDebugCommands(session, link, project, app.Lang(), *this);
    m_paneCommands = new CPaneCommands(this, *m_panes, session);
    m_helpCommands = new CHelpCommands;
    m_buildCommands = new CBuildCommands(project, link, session, *this);
    m_breakpointCommands = new CBreakpointCommands(project, session, this);
    for (wxEvtHandler* handler :
         {static_cast<wxEvtHandler*>(m_unavailableCommands),
          static_cast<wxEvtHandler*>(m_projectCommands),
          static_cast<wxEvtHandler*>(m_controllerCommands),
          static_cast<wxEvtHandler*>(m_debugCommands), static_cast<wxEvtHandler*>(m_paneCommands),
          static_cast<wxEvtHandler*>(m_helpCommands), static_cast<wxEvtHandler*>(m_buildCommands),
          static_cast<wxEvtHandler*>(m_breakpointCommands)}) {
        PushEventHandler(handler);
        ++m_pushedHandlers;
    }

    CreatePanes();
    // Room for the menus, the Output pane at its first height and a source window: smaller,
    // GTK squeezes the tabs of the source windows and of the Project pane below their size.
    SetMinSize(FromDIP(wxSize(640, 640)));
    SetAccelerators();
    LoadIcon();
#ifdef __WXGTK__
    // Shown at once, not held back until the window manager tells the size of its frame: held
    // back, the window is first laid out a few pixels wide and GTK warns about its toolbar.
    m_deferShow = false;
#endif
    DragAcceptFiles(true);

    // Bound after the framework's own close handler, so it runs first: every
    // question is asked before the framework closes any window.
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_TIMER, &CMainFrame::OnLogTimer, this, m_logTimer.GetId());
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    Bind(wxEVT_ACTIVATE, &CMainFrame::OnActivate, this);
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
    m_logTimer.Start(kLogFlushMs);
    UpdateTitle();
    UpdateKeyIndicators();
}

CMainFrame::~CMainFrame() {
    m_logTimer.Stop();
    // The pane sizes are kept for the next run while the panes still exist.
    m_panes->SaveSizes();
    m_panes->UnInit();
    for (; m_pushedHandlers > 0; --m_pushedHandlers)
        PopEventHandler(true);
    // The document manager may be gone already at exit.
    if (wxDocManager* manager = wxDocManager::GetDocumentManager())
        manager->FileHistoryRemoveMenu(m_recentMenu);
}

void CMainFrame::CreateToolBarButtons() {
    wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    bar->SetToolBitmapSize(wxSize(kToolIconSize, kToolIconSize));
    for (int id : kToolBar) {
        if (id == 0)
            bar->AddSeparator();
        else
            bar->AddTool(id, wxEmptyString, ToolIconOf(id), TooltipOf(id), wxITEM_NORMAL);
        if (id != 0)
            bar->SetToolLongHelp(id, StatusPromptOf(id));
    }
    bar->Realize();
}

void CMainFrame::CreateStatusBarPanes() {
    wxStatusBar* bar = CreateStatusBar(kStatusPaneCount);
    int widths[kStatusPaneCount] = {-1, 0, 0, 0, 0, 0};
    widths[kStatusCaret] = bar->GetTextExtent("Line: 999, Col: 999, Chars: 999999").x + 16;
    widths[kStatusConnection] = bar->GetTextExtent("192.168.0.100:Unconnected").x + 16;
    for (int i : {kStatusCaps, kStatusNum, kStatusScroll})
        widths[i] = bar->GetTextExtent("SCRL").x + 12;
    bar->SetStatusWidths(kStatusPaneCount, widths);
    SetStatusText(Tr("Ready", CLangTable::StatusPrompt), kStatusMessage);
    SetStatusBarPane(kStatusMessage);
}

wxWindow* CMainFrame::CreatePaneWindow(const PaneSpec& paneDef) {
    CControllerLink& link = wxGetApp().Link();
    switch (paneDef.toggleId) {
    case ID_PANE_OUTPUT:
        return m_outputPane = new COutputPane(this, link, wxGetApp().Project());
    case ID_PANE_TASK:
        return m_taskPane = new CTaskPane(this, link, wxGetApp().Session());
    case ID_PANE_WATCH:
        return m_watchPane = new CWatchPane(this, link, wxGetApp().Session());
    case ID_PANE_AXIS_PARAMETERS:
        return new CAxisParaPane(this, link);
    case ID_PANE_MANUAL:
        return new CManualPane(this, link);
    case ID_PANE_IN:
        return new CInPane(this, link);
    case ID_PANE_OP:
        return new COpPane(this, link);
    case ID_PANE_SCOPE:
        return new CScopePane(this, link);
    case ID_PANE_PROJECT:
        return m_projectPane = new CProjectPane(this, wxGetApp().Project());
    default:
        return new CEmptyPane(this);
    }
}

void CMainFrame::CreatePanes() {
    m_panes->SetCentre(GetClientWindow());
    for (const PaneSpec& paneDef : CDockPanes::Specs())
        m_panes->Add(paneDef, CreatePaneWindow(paneDef));
    m_panes->LoadSizes();
}

void CMainFrame::SetAccelerators() {
    const std::vector<wxAcceleratorEntry>& entries = CommandAccelerators();
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void CMainFrame::LoadIcon() {
    wxIconBundle icons = ProgramIconSizes();
    if (!icons.IsEmpty())
        SetIcons(icons);
}

wxString CMainFrame::ProductTitle() {
    return Tr("Keldra", CLangTable::Info) + " V1.7";
}

void CMainFrame::UpdateTitle() {
    const CProject& project = wxGetApp().Project();
    wxString title = ProductTitle();
    if (!project.GetFileName().empty())
        title = wxString::FromUTF8(project.GetFileName()) + " - " + title;
    SetTitle(title);
}

void CMainFrame::AppendLog(const wxString& text) {
    TheOutputLog().Append(WxToLang(text));
}

void CMainFrame::FlushLog() {
    std::string pending;
    if (TheOutputLog().Take(pending) && m_outputPane)
        m_outputPane->AppendText(LangToWx(pending));
}

void CMainFrame::ShowDebugPanes() {
    for (int id : {ID_PANE_TASK, ID_PANE_WATCH})
        if (const PaneSpec* paneDef = CDockPanes::SpecByToggle(id))
            m_panes->Show(*paneDef, true);
}

void CMainFrame::HideDebugPanes() {
    for (int id : {ID_PANE_TASK, ID_PANE_WATCH})
        if (const PaneSpec* paneDef = CDockPanes::SpecByToggle(id))
            m_panes->Show(*paneDef, false);
    // The source views redraw their markers once they draw them.
}

bool CMainFrame::ConnectSimulator() {
    return m_controllerCommands->ConnectSimulator();
}

void CMainFrame::UpdateStatusBar() {
    UpdateConnectionText();
    UpdateKeyIndicators();
}

void CMainFrame::UpdateConnectionText() {
    if (wxStatusBar* bar = GetStatusBar()) {
        const wxString text = LangToWx(wxGetApp().Link().GetStateText());
        if (bar->GetStatusText(kStatusConnection) != text)
            bar->SetStatusText(text, kStatusConnection);
    }
}

void CMainFrame::UpdateKeyIndicators() {
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    auto set = [&](int pane, const wxString& text) {
        if (bar->GetStatusText(pane) != text)
            bar->SetStatusText(text, pane);
    };
    set(kStatusCaps, wxGetKeyState(WXK_CAPITAL) ? "CAP" : "");
    set(kStatusNum, wxGetKeyState(WXK_NUMLOCK) ? "NUM" : "");
    set(kStatusScroll, wxGetKeyState(WXK_SCROLL) ? "SCRL" : "");
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
    UpdateConnectionText();
    event.Skip();
}

void CMainFrame::OnActivate(wxActivateEvent& event) {
    // Other programs may have changed the clipboard and the lock keys meanwhile.
    if (event.GetActive()) {
        m_clipboard->Refresh();
        UpdateKeyIndicators();
    }
    event.Skip();
}

void CMainFrame::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Read once the key has been handled, when the server has switched the lock.
    if (key == WXK_CAPITAL || key == WXK_NUMLOCK || key == WXK_SCROLL)
        CallAfter(&CMainFrame::UpdateKeyIndicators);
    event.Skip();
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    // The project is asked first, then each modified document; only when every
    // answer is in does the framework close the windows (a "No" has already
    // marked its document unmodified, so nothing is asked twice).
    if (event.CanVeto() && !wxGetApp().SaveAllModified()) {
        event.Veto();
        return;
    }
    event.Skip();
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
    for (int i = 0; i < event.GetNumberOfFiles(); ++i)
        wxGetApp().OpenDocumentFile(event.GetFiles()[i]);
}
