#pragma once
// The commands that build and send the project: Add to project, Settings,
// Export Tpkfile, Compile All, Download to RAM and ROM, Compare Project.
// Downloads run on the download worker while the progress dialog shows how
// far they are; while one runs no other can start. Pushed onto the frame's
// handler chain.

#include "controller/CDownloadWorker.h"
#include "debugger/IDebugControlHost.h"

#include <memory>
#include <wx/event.h>

class CControllerLink;
class CDebugSession;
class CMainFrame;
class CProject;
class CWaitDlg;

class CBuildCommands : public wxEvtHandler {
public:
    // frame: its Output and Project panes, its title and its project commands.
    CBuildCommands(CProject& project, CControllerLink& link, CDebugSession& session,
                   CMainFrame& frame);
    ~CBuildCommands() override;

    bool IsEnabled(int id) const;
    // Compiles the project and lists every error in the Output pane;
    // returns the number of errors (files missing count as errors).
    int CompileAll();
    // Starts a download; false when it could not start (reported).
    bool Download(DownloadOperation operation);
    // A download for entering debug mode: no success line and the program is
    // not resumed; failures are left to the caller (except those that come in
    // after the progress dialog was closed early).
    IDebugControlHost::DownloadResult DownloadForDebug(DownloadOperation operation);
    void ExportPack(const wxString& packPath);
    bool IsDownloading() const { return m_worker->IsBusy(); }
    // The pack is on its way (the program compiled cleanly).
    bool IsSending() const { return m_worker->CurrentPhase() == CDownloadWorker::Phase::Sending; }
    // The progress dialog of the running download, or null.
    CWaitDlg* WaitDialog() const { return m_waitDlg; }

private:
    enum class DownloadUse { Command, Debug };
    struct DownloadRun {
        bool started = false;         // the worker took the job
        bool done = false;            // the outcome came in while the progress dialog was up
        int code = 0;                 // a failure before the worker started, or the outcome's
        ProjectCompileReport compile; // files found missing before the worker started
    };
    DownloadRun RunDownload(DownloadOperation operation, DownloadUse use);
    void LogOutcomeDetails(const DownloadOutcome& outcome);
    // Every open source window marks the report's error lines in its file
    // and clears the marks of an earlier compile.
    void MarkCompileErrors(const ProjectCompileReport& report);

    void OnAdd(wxCommandEvent&);
    void OnSettings(wxCommandEvent&);
    void OnExportPack(wxCommandEvent&);
    void OnCompileAll(wxCommandEvent&) { CompileAll(); }
    void OnDownload(wxCommandEvent& event);
    void OnCompare(wxCommandEvent&);
    void OnUpdate(wxUpdateUIEvent& event);
    void OnDownloadFinished();
    // The code's line in the Output pane, then the box with the reason.
    void ReportFailure(int code, const ProjectCompileReport& compile = {});
    // The box that says the download failed and why, once the Output pane has its lines.
    void ShowFailure(int code, const ProjectCompileReport& compile);
    void Log(const wxString& text);
    void SaveAll();

    CProject& m_project;
    CControllerLink& m_link;
    CDebugSession& m_session;
    CMainFrame& m_frame;
    // Held by pointer: at exit a download that outlasts the wait keeps it (see the destructor).
    std::unique_ptr<CDownloadWorker> m_worker = std::make_unique<CDownloadWorker>();
    CWaitDlg* m_waitDlg = nullptr;
    DownloadUse m_use = DownloadUse::Command;
    bool m_outcomeIn = false;
    int m_outcomeCode = 0;
};
