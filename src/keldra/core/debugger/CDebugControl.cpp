/*
 * Drives debug mode and the run commands on top of CControllerLink and CDebugSession, while the
 * host supplies the dialogs, downloads and panes. StartDebugging reads the controller's
 * specification and lets the host choose an entry mode from ExamineController's facts. It then
 * performs any download or restart, enters the session and resends the breakpoints. Go and Step
 * call EnsureDebugging first, so they can start debug mode themselves; Pause, Reset Program and
 * Run to Cursor never do. The enable rules read the link and session on each call.
 */
#include "debugger/CDebugControl.h"

#include "controller/CControllerLink.h"
#include "controller/DownloadFailure.h"
#include "lang/CLangTable.h"
#include "project/CProject.h"

CDebugControl::CDebugControl(CControllerLink& link, CProject& project, CLangTable& lang,
                             CDebugSession& session, IDebugControlHost* host)
    : m_link(link), m_project(project), m_lang(lang), m_session(session), m_host(host) {}

DebugState CDebugControl::State() const {
    if (!m_link.IsConnected())
        return DebugState::Disconnected;
    if (!m_session.IsDebugging())
        return DebugState::Connected;
    return m_session.IsAttached() ? DebugState::Attached : DebugState::Running;
}

// ---------------------------------------------------------------- debug mode

EnterDebugChoice CDebugControl::ExamineController() {
    EnterDebugFacts facts;
    facts.projectOpen = m_project.IsOpen();
    facts.ramAllowed = m_link.AllowsRamDownload();
    // Readable only when the read reports 0 and an image is actually held afterwards.
    facts.programReadable = m_link.ReadControllerImage() == 0 && m_link.ControllerImage();
    if (facts.programReadable && facts.projectOpen) {
        // Saving comes before the build, so BuildImage works from the saved files.
        if (m_host)
            m_host->SaveAll();
        // A project whose image cannot be built does not match.
        if (m_project.BuildImage() == 0 && m_project.Image()) {
            // The controller-side image is prepared from the project's directory and image bytes
            // before MatchesController compares them; when the build fails, programsMatch is not
            // set here.
            m_link.MakeRealImage(m_project.GetDir(), m_project.Image()->Bytes().data());
            facts.programsMatch = m_project.MatchesController();
        }
    }
    return ChooseEnterDebugMode(facts);
}

bool CDebugControl::StartDebugging() {
    if (!m_link.IsConnected())
        return false;
    m_link.ReadSpecification(); // a failed read keeps what was known
    if (m_link.IsLocked()) {
        m_session.Log("Controller is locked, can not enter debug mode.\r\n");
        return false;
    }
    // Without a host there is no dialog to choose how to enter, so debug mode stays off.
    if (!m_host)
        return false;
    int mode = kEnterNone;
    if (!m_host->RunEnterDebugDialog(ExamineController(), mode))
        return false;
    switch (mode) {
    case kEnterDownRam:
    case kEnterDownRom: {
        IDebugControlHost::DownloadResult result =
            m_host->RequestDownload(mode == kEnterDownRam ? kDownloadToRam : kDownloadToRom);
        // done false means the host did not carry out the download; a nonzero code is a failure
        // that is both reported on the link and shown to the user.
        if (!result.done)
            return false;
        if (result.code != 0) {
            m_link.ReportError(result.code);
            m_lang.ShowMessage(DownloadFailureText(m_lang, result.code));
            return false;
        }
        // The program stays where the download left it: the debugger takes over.
        m_link.ReadControllerImage();
        break;
    }
    case kEnterResetOnly:
        // Stopping and then running the stored program restarts it from the top without a
        // download.
        m_link.Stop();
        m_link.RunStoredProgram();
        break;
    default: // attach, or nothing could be chosen
        break;
    }
    if (!m_session.Enter())
        return false; // the connection went on the way
    // Enter does not touch the controller's breakpoint table; ResendBreaks clears it and sends the
    // project's enabled breakpoints.
    m_session.ResendBreaks();
    m_host->ShowDebugPanes();
    // Checked again, since IsDebugging also needs the connection to still be up.
    return m_session.IsDebugging();
}

void CDebugControl::StopDebugging() {
    if (m_session.IsDebugging())
        m_session.Leave();
}

void CDebugControl::ToggleDebugging() {
    if (!m_link.IsConnected())
        return;
    if (m_session.IsDebugging())
        StopDebugging();
    else
        StartDebugging();
}

bool CDebugControl::EnsureDebugging() {
    if (!m_link.IsConnected())
        return false;
    return m_session.IsDebugging() || StartDebugging();
}

// ---------------------------------------------------------------- running

void CDebugControl::Go() {
    if (!EnsureDebugging())
        return;
    if (m_link.PollState() != kStatePaused) {
        // An ended or stopped program starts again from the top, paused there.
        ResetProgram();
        // If the reset did not leave the program paused, Go sends nothing.
        if (m_link.PollState() != kStatePaused)
            return;
    }
    m_session.Go();
}

void CDebugControl::Pause() {
    if (m_link.IsConnected())
        m_session.Pause();
}

void CDebugControl::ResetProgram() {
    m_session.ResetProgram();
}

void CDebugControl::Step(StepKind kind) {
    if (!EnsureDebugging())
        return;
    m_session.Step(kind);
}

bool CDebugControl::RunToCursor(const std::string& path, int line) {
    // Unlike Go and Step, Run to Cursor does not start debug mode.
    if (!m_link.IsConnected() || !m_session.IsDebugging())
        return false;
    return m_session.RunToCursor(path, line);
}

// ---------------------------------------------------------------- enable rules

bool CDebugControl::CanToggle() const {
    return m_link.IsConnected();
}

bool CDebugControl::CanGo() const {
    // Go stays enabled with debug mode off, since Go enters debug mode itself.
    return m_link.IsConnected() && m_link.GetState() != kStateRunning;
}

bool CDebugControl::CanPause() const {
    return m_link.IsConnected() && m_session.IsDebugging() && m_link.GetState() == kStateRunning;
}

bool CDebugControl::CanResetProgram() const {
    return m_link.IsConnected() && m_session.IsDebugging();
}

bool CDebugControl::CanStep() const {
    return m_link.IsConnected() && m_session.CanStep();
}
