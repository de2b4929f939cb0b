#pragma once
// The commands that build and send the project: Add to project, Settings,
// Export Tpkfile, Compile All, Download to RAM and ROM, Compare Project.
// Downloads run on the download worker while the progress dialog shows how
// far they are; while one runs no other can start. Pushed onto the frame's
// handler chain.

#include "controller/CDownloadWorker.h"

#include <wx/event.h>

class CControllerLink;
class CProject;
class CWaitDlg;

class CBuildCommands : public wxEvtHandler {
public:
    CBuildCommands(CProject& project, CControllerLink& link);
    ~CBuildCommands() override;

    bool IsEnabled(int id) const;
    // Compiles the project and lists every error in the Output pane;
    // returns the number of errors (files missing count as errors).
    int CompileAll();
    // Starts a download; false when it could not start (reported).
    bool Download(DownloadOperation operation);
    void ExportPack(const wxString& packPath);
    bool IsDownloading() const { return m_worker.IsBusy(); }
    // The pack is on its way (the program compiled cleanly).
    bool IsSending() const { return m_worker.CurrentPhase() == CDownloadWorker::Phase::Sending; }
    // The progress dialog of the running download, or null.
    CWaitDlg* WaitDialog() const { return m_waitDlg; }

private:
    void OnAdd(wxCommandEvent&);
    void OnSettings(wxCommandEvent&);
    void OnExportPack(wxCommandEvent&);
    void OnCompileAll(wxCommandEvent&) { CompileAll(); }
    void OnDownload(wxCommandEvent& event);
    void OnCompare(wxCommandEvent&);
    void OnUpdate(wxUpdateUIEvent& event);
    void OnDownloadFinished();
    void ReportFailure(int code);
    void Log(const wxString& text);
    void SaveAll();

    CProject& m_project;
    CControllerLink& m_link;
    CDownloadWorker m_worker;
    CWaitDlg* m_waitDlg = nullptr;
};
