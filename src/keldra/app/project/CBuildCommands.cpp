/*
 * Runs the project menu commands and drives downloads. RunDownload checks the project, builds the
 * image, hands a job to the worker and then holds a modal progress dialog. The worker's completion
 * is queued back through CallAfter, and OnDownloadFinished closes the dialog if it is still up,
 * logs the outcome, then reports a failure or resumes the controller. The two halves share
 * m_waitDlg, m_use, m_outcomeIn and m_outcomeCode, which are reset before each start. IsEnabled
 * gates every command on the open project, the connection and an idle worker.
 */
#include "project/CBuildCommands.h"

#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "controller/CControllerLink.h"
#include "controller/CWaitDlg.h"
#include "controller/DownloadFailure.h"
#include "debugger/CDebugSession.h"
#include "editor/CSourceView.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "project/CCompareDlg.h"
#include "project/CMakePackDlg.h"
#include "project/CProject.h"
#include "project/CProjectCommands.h"
#include "project/CProjectPane.h"
#include "project/CProjectSettingDlg.h"
#include "project/ProjectCompiler.h"
#include "ui/UserMessages.h"

#include <filesystem>
#include <map>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

namespace {

// Every id here gets its enabling from IsEnabled through OnUpdate.
const int kCommandIds[] = {ID_PROJECT_ADD,    ID_PROJECT_SETTINGS, ID_PROJECT_MAKE_PACK,
                           ID_COMPILE_ALL,    ID_DOWNLOAD_RAM,     ID_DOWNLOAD_ROM,
                           ID_COMPARE_PROJECT};

const char kAddFilter[] =
    "AllSupportedFiles|*.bmp;*.gif;*.jpg;*.jpe;*.jpeg;*.bas;*.tvb;*.tvf|Bas File(*.bas)|*.bas|"
    "Tarvel Lib File(*.tvb)|*.tvb|TvFont File(*.tvf)|*.tvf|BMP File(*.bmp)|*.bmp|"
    "JPG File(*.jpe;*.jpg;*.jpeg)|*.jpe;*.jpg;*.jpeg|GIF File(*.gif)|*.gif";

// The files as the worker needs them: no label indexes.
std::vector<ProjectFile> FilesForWorker(const std::vector<ProjectFile>& files) {
    // Only path, name, type and autoRun are carried over; every other field of the copy keeps its
    // default.
    std::vector<ProjectFile> copies;
    for (const ProjectFile& file : files) {
        ProjectFile copy;
        copy.path = file.path;
        copy.name = file.name;
        copy.type = file.type;
        copy.autoRun = file.autoRun;
        copies.push_back(std::move(copy));
    }
    return copies;
}

} // namespace

CBuildCommands::CBuildCommands(CProject& project, CControllerLink& link, CDebugSession& session,
                               CMainFrame& frame)
    : m_project(project), m_link(link), m_session(session), m_frame(frame) {
    Bind(wxEVT_MENU, &CBuildCommands::OnAdd, this, ID_PROJECT_ADD);
    Bind(wxEVT_MENU, &CBuildCommands::OnSettings, this, ID_PROJECT_SETTINGS);
    Bind(wxEVT_MENU, &CBuildCommands::OnExportPack, this, ID_PROJECT_MAKE_PACK);
    Bind(wxEVT_MENU, &CBuildCommands::OnCompileAll, this, ID_COMPILE_ALL);
    Bind(wxEVT_MENU, &CBuildCommands::OnDownload, this, ID_DOWNLOAD_RAM);
    Bind(wxEVT_MENU, &CBuildCommands::OnDownload, this, ID_DOWNLOAD_ROM);
    Bind(wxEVT_MENU, &CBuildCommands::OnCompare, this, ID_COMPARE_PROJECT);
    for (int id : kCommandIds)
        Bind(wxEVT_UPDATE_UI, &CBuildCommands::OnUpdate, this, id);
}

// Quit is given the bound kExitWait. When it returns false, the pointer is released rather than
// deleted.
CBuildCommands::~CBuildCommands() {
    // The program does not wait at exit for a download beyond the bound: the
    // worker is then left to its thread, which no longer reports to us.
    if (!m_worker->Quit(CDownloadWorker::kExitWait))
        (void)m_worker.release();
}

bool CBuildCommands::IsEnabled(int id) const {
    bool open = m_project.IsOpen();
    bool connected = m_link.IsConnected();
    // A busy worker blocks compiling, both downloads and Compare, but not Add, Settings or the
    // pack export.
    bool idle = !m_worker->IsBusy();
    switch (id) {
    case ID_PROJECT_ADD:
    case ID_PROJECT_SETTINGS:
    case ID_PROJECT_MAKE_PACK:
        return open;
    case ID_COMPILE_ALL:
        return open && idle;
    case ID_DOWNLOAD_RAM:
        // RAM needs the controller's consent on top of what ROM needs.
        return idle && connected && open && m_link.AllowsRamDownload();
    case ID_DOWNLOAD_ROM:
        return idle && connected && open;
    case ID_COMPARE_PROJECT:
        // Compare needs no open project; its dialog then shows only the controller's side.
        return idle && connected && !m_link.IsLocked();
    default:
        return false;
    }
}

void CBuildCommands::OnUpdate(wxUpdateUIEvent& event) {
    event.Enable(IsEnabled(event.GetId()));
}

void CBuildCommands::Log(const wxString& text) {
    m_frame.AppendLog(text);
}

void CBuildCommands::SaveAll() {
    m_frame.ProjectCommands().SaveAll();
}

void CBuildCommands::OnAdd(wxCommandEvent&) {
    UserMessages::FileRequest request{"Add to project", "bas", kAddFilter,
                                      wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE};
    wxArrayString chosen = UserMessages::AskFiles(request, wxTheApp->GetTopWindow());
    if (chosen.empty())
        return;
    std::vector<std::string> paths;
    for (const wxString& path : chosen)
        paths.push_back(WxToLang(path));
    // Paths are converted from wx strings before they reach the pane; without a project pane the
    // choice is dropped.
    if (CProjectPane* pane = m_frame.ProjectPane())
        pane->AddPaths(paths);
}

void CBuildCommands::OnSettings(wxCommandEvent&) {
    if (!m_project.IsOpen())
        return;
    CProjectSettingDlg dialog(wxTheApp->GetTopWindow(), m_project);
    // The title is refreshed only when the settings were accepted.
    if (dialog.ShowModal() == wxID_OK)
        m_frame.UpdateTitle();
}

void CBuildCommands::OnExportPack(wxCommandEvent&) {
    if (!m_project.IsOpen())
        return;
    CMakePackDlg dialog(wxTheApp->GetTopWindow());
    if (dialog.ShowModal() != wxID_OK)
        return;
    ExportPack(dialog.PackPath());
}

void CBuildCommands::ExportPack(const wxString& packPath) {
    // Documents are saved first, so the image is built from what is on disk.
    SaveAll();
    if (int code = m_project.BuildImage(); code != 0) {
        // A failed build is only logged with its code. A failed pack is also passed to the link's
        // error report.
        Log(wxString::Format("Make Tvj error:%d!\r\n", code));
        return;
    }
    if (int code = m_link.MakePack(m_project.Image()->Bytes().data(), m_project.GetDir(),
                                   WxToLang(packPath), "");
        code != 0) {
        Log(wxString::Format("Make Tpk error:%d!\r\n", code));
        m_link.ReportError(code);
    }
}

int CBuildCommands::CompileAll() {
    if (!m_project.IsOpen())
        return 0;
    SaveAll();
    ProjectCompileReport report;
    {
        // The busy cursor lasts only as long as the compile itself, not the logging.
        wxBusyCursor busy;
        report = ProjectCompiler::Compile(m_project.Files());
    }
    // Missing files and compile errors add up to one count: two missing files and one error log "3
    // errors", and exactly one gives the singular "1 error".
    int errors = 0;
    for (const std::string& name : report.missing) {
        Log("File not found: " + LangToWx(name) + "\r\n");
        ++errors;
    }
    for (const ProjectCompileError& error : report.errors) {
        Log(LangToWx(error.message) + "\r\n");
        ++errors;
    }
    // Runs even with no errors, so the marks of an earlier compile are cleared.
    MarkCompileErrors(report);
    Log(wxString::Format(errors == 1 ? "%d error\r\n" : "%d errors\r\n", errors));
    return errors;
}

void CBuildCommands::ReportFailure(int code, const ProjectCompileReport& compile) {
    m_link.ReportError(code);
    ShowFailure(code, compile);
}

void CBuildCommands::ShowFailure(int code, const ProjectCompileReport& compile) {
    // The Output pane has its lines before the box says the same.
    m_frame.FlushLog();
    UserMessages::Show(LangToWx(DownloadFailureText(TrTable(), code, compile)),
                       wxOK | wxICON_ERROR);
}

void CBuildCommands::OnDownload(wxCommandEvent& event) {
    Download(event.GetId() == ID_DOWNLOAD_ROM ? kDownloadToRom : kDownloadToRam);
}

bool CBuildCommands::Download(DownloadOperation operation) {
    if (m_worker->IsBusy() || !m_link.IsConnected())
        return false;
    SaveAll();
    DownloadRun run = RunDownload(operation, DownloadUse::Command);
    // A worker that refused the job leaves code 0, so nothing is reported. Errors found before the
    // start are reported here.
    if (!run.started && run.code != 0)
        ReportFailure(run.code, run.compile);
    return run.started;
}

IDebugControlHost::DownloadResult CBuildCommands::DownloadForDebug(DownloadOperation operation) {
    if (m_worker->IsBusy() || !m_link.IsConnected())
        return {false, 0};
    DownloadRun run = RunDownload(operation, DownloadUse::Debug);
    // When the worker never started, the first field is true exactly when there is a failure code
    // for the caller to act on.
    if (!run.started)
        return {run.code != 0, run.code};
    return {run.done, run.code};
}

CBuildCommands::DownloadRun CBuildCommands::RunDownload(DownloadOperation operation,
                                                        DownloadUse use) {
    DownloadRun run;
    // Three checks run in order, and each stops before the worker is involved: the project is
    // open, every file exists, and the image builds.
    if (int code = m_project.CheckOpen(); code != 0) {
        run.code = code;
        return run;
    }
    std::vector<std::string> missing = ProjectCompiler::MissingFiles(m_project.Files());
    if (!missing.empty()) {
        for (const std::string& name : missing)
            Log("File not found: " + LangToWx(name) + "\r\n");
        // The missing names go into the run, so the failure box can list them after the log lines.
        run.code = TVL_ERR_FILE_READ;
        run.compile.missing = std::move(missing);
        return run;
    }
    if (int code = m_project.BuildImage(); code != 0) {
        run.code = code;
        return run;
    }

    DownloadJob job;
    job.operation = operation;
    job.files = FilesForWorker(m_project.Files());
    job.image = *m_project.Image();
    job.projectDir = m_project.GetDir();
    // The send callback captures the link, not this object.
    CControllerLink* link = &m_link;
    job.send = [link](DownloadOperation op, const ProjectImage& image, const std::string& dir) {
        return link->Download(image.Bytes().data(), dir,
                              op == kDownloadToRom ? DownloadTarget::Rom : DownloadTarget::Ram);
    };
    std::vector<std::string> names;
    std::vector<uint64_t> sizes;
    for (const ProjectFile& file : job.files) {
        std::error_code ec;
        // The error_code overload does not throw; an unreadable file counts as 0 bytes in the
        // progress.
        uintmax_t size = std::filesystem::file_size(file.path, ec);
        names.push_back(file.name);
        sizes.push_back(ec ? 0 : size);
    }
    // Progress is sized from each file's name and bytes plus the built image's length.
    PackProgress pack(names, sizes, job.image.Bytes().size());

    // These are reset before Start, so the finish handler sees this run's use and no outcome left
    // over from before.
    m_use = use;
    m_outcomeIn = false;
    m_outcomeCode = 0;
    if (!m_worker->Start(std::move(job),
                         [this] { CallAfter(&CBuildCommands::OnDownloadFinished); }))
        return run;
    run.started = true;
    CWaitDlg dialog(
        wxTheApp->GetTopWindow(), std::move(pack), [link] { return link->DownloadProgress(); },
        [this] { return m_worker->CurrentPhase() != CDownloadWorker::Phase::Compiling; });
    // Set only while ShowModal runs. An outcome that arrives after the dialog closed early finds
    // it null and is reported by OnDownloadFinished.
    m_waitDlg = &dialog;
    dialog.ShowModal();
    m_waitDlg = nullptr;
    // These hold what OnDownloadFinished stored if the outcome came in before the dialog returned;
    // otherwise done stays false and code stays 0.
    run.done = m_outcomeIn;
    run.code = m_outcomeCode;
    return run;
}

void CBuildCommands::LogOutcomeDetails(const DownloadOutcome& outcome) {
    for (const std::string& name : outcome.compile.missing)
        Log("File not found: " + LangToWx(name) + "\r\n");
    // Our own compiler's errors, each with its file and line.
    for (const ProjectCompileError& error : outcome.compile.errors)
        Log(LangToWx(error.message) + "\r\n");
    MarkCompileErrors(outcome.compile);
}

void CBuildCommands::MarkCompileErrors(const ProjectCompileReport& report) {
    std::map<int, std::vector<int>> linesByFile;
    for (const ProjectCompileError& error : report.errors)
        if (int index = m_project.FindFile(error.file); index >= 0)
            linesByFile[index].push_back(error.line);
    // Every open non-library source view is cleared first. Files without errors then keep no marks
    // from an earlier compile.
    for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        if (auto* view = wxDynamicCast(doc->GetFirstView(), CSourceView);
            view && !view->IsLibrary())
            view->MarkCompileErrors({});
    // Only files whose view is open and is a CSourceView get marks.
    for (const auto& [index, lines] : linesByFile)
        if (auto* view =
                dynamic_cast<CSourceView*>(m_project.FindFileView(m_project.Files()[index])))
            view->MarkCompileErrors(lines);
}

void CBuildCommands::OnDownloadFinished() {
    // Closed early, the dialog has returned already: the outcome is reported here.
    bool waited = m_waitDlg != nullptr;
    if (m_waitDlg)
        m_waitDlg->Finish();
    DownloadOutcome outcome = m_worker->TakeOutcome();
    m_outcomeIn = waited;
    m_outcomeCode = outcome.code;
    // Missing files and compile errors are logged for every use, before any box appears.
    LogOutcomeDetails(outcome);
    bool listed = !outcome.compile.errors.empty() || !outcome.compile.missing.empty();
    // A debug download returns before the success line and the resume. Its failures go to the
    // caller through RunDownload, unless the dialog had already closed.
    if (m_use == DownloadUse::Debug) {
        if (!waited && outcome.code != 0)
            ReportFailure(outcome.code);
        return;
    }
    if (outcome.code != 0) {
        // When the outcome already listed files or errors in the Output pane, only the box is
        // shown, without the code's log line.
        if (listed)
            ShowFailure(outcome.code, outcome.compile);
        else
            ReportFailure(outcome.code);
        return;
    }
    Log(outcome.operation == kDownloadToRom ? "Down to Controller Rom Success.\r\n"
                                            : "Down to Controller Ram Success.\r\n");
    // After a successful download during debugging, the controller's image is read again, the
    // breakpoints are sent again and the session is marked detached, all before resuming.
    if (m_session.IsDebugging()) {
        m_link.ReadControllerImage();
        m_session.ResendBreaks();
        m_session.SetAttached(false);
    }
    m_link.Resume();
}

void CBuildCommands::OnCompare(wxCommandEvent&) {
    CCompareDlg dialog(wxTheApp->GetTopWindow(), m_project, m_link, m_frame.ProjectCommands());
    dialog.ShowModal();
}
