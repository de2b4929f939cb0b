#pragma once
// Debug control: entering and leaving debug mode, and the commands that run
// the program under the debugger (Go, Pause, Reset Program, the steps, Run
// to Cursor). Go and the steps enter debug mode first when it is off. It
// keeps no state of its own: where the IDE stands (disconnected, connected,
// running under the debugger, attached to a stopped program) is read from the
// connection and the debug session. No GUI code: the dialogs, downloads and
// panes are the host's. User-interface thread.

#include "debugger/CDebugSession.h"
#include "debugger/EnterDebugChoice.h"
#include "debugger/IDebugControlHost.h"

class CControllerLink;
class CLangTable;
class CProject;

enum class DebugState {
    Disconnected, // no controller handle
    Connected,    // debug mode off
    Running,      // debug mode on, not attached to a stopped program
    Attached      // debug mode on, attached
};

class CDebugControl {
public:
    CDebugControl(CControllerLink& link, CProject& project, CLangTable& lang,
                  CDebugSession& session, IDebugControlHost* host = nullptr);

    void SetHost(IDebugControlHost* host) { m_host = host; }
    DebugState State() const;

    // What the Enter Debug dialog offers now: reads the controller's program
    // and, with a project open, saves everything, builds the project's image
    // and compares the two.
    EnterDebugChoice ExamineController();
    // True when debug mode is on afterwards.
    bool StartDebugging();
    void StopDebugging();
    // Start/Stop Debug: stops while debugging, else starts (when connected).
    void ToggleDebugging();

    void Go();
    void Pause();
    void ResetProgram();
    void Step(StepKind kind);
    // False when nothing was sent (not debugging, a file the controller's
    // program does not hold).
    bool RunToCursor(const std::string& path, int line);

    // The enable rules of the commands.
    bool CanToggle() const;
    bool CanGo() const;
    bool CanPause() const;
    bool CanResetProgram() const;
    bool CanStep() const;

private:
    // Debug mode on, entered now when it is off; false when it stays off.
    bool EnsureDebugging();

    CControllerLink& m_link;
    CProject& m_project;
    CLangTable& m_lang;
    CDebugSession& m_session;
    IDebugControlHost* m_host;
};
