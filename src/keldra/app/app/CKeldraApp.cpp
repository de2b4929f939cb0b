#include "app/CKeldraApp.h"

#include "app/AppSettings.h"
#include "app/CAboutDlg.h"
#include "app/CKeldraDocManager.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "editor/CSourceDoc.h"
#include "editor/CSourceDocTemplate.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "ui/UserMessages.h"

#include <csignal>
#include <wx/cmdline.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stc/stc.h>
#include <wx/stdpaths.h>

wxIMPLEMENT_APP_NO_MAIN(CKeldraApp);

namespace {

// The find history's profile section through wxConfig.
struct FindHistoryStore {
    std::string GetString(const char* section, const std::string& key, const char* fallback) const {
        return WxToLang(wxConfigBase::Get()->Read(wxString("/") + section + "/" + key, fallback));
    }
    void DeleteSection(const char* section) {
        wxConfigBase::Get()->DeleteGroup(wxString("/") + section);
    }
    void WriteString(const char* section, const std::string& key, const std::string& value) {
        wxConfigBase::Get()->Write(wxString("/") + section + "/" + key, LangToWx(value));
    }
};

} // namespace

wxBEGIN_EVENT_TABLE(CKeldraApp, wxApp) EVT_MENU(wxID_ABOUT, CKeldraApp::OnAbout)
    EVT_MENU(ID_LANG_ENGLISH, CKeldraApp::OnEnglish)
        EVT_MENU(ID_LANG_CHINESE, CKeldraApp::OnChinese)
            EVT_UPDATE_UI(ID_LANG_ENGLISH, CKeldraApp::OnUpdateEnglish)
                EVT_UPDATE_UI(ID_LANG_CHINESE, CKeldraApp::OnUpdateChinese) wxEND_EVENT_TABLE()

                    CKeldraApp::CKeldraApp()
    : m_projectHost(m_docManager) {}

wxDocManager* CKeldraApp::DocManager() const {
    return m_docManager;
}

wxString CKeldraApp::DataDir() const {
    for (const wxString& dir : {m_programDir, m_programDir + "../share/keldra/"})
        if (wxFileName::DirExists(dir + "demo") || wxFileName::FileExists(dir + "tvlang.dat"))
            return dir;
    return m_programDir;
}

bool CKeldraApp::OnInit() {
    // Settings: vendor and application name of the per-user store.
    SetVendorName(AppSettings::kVendorName);
    SetAppName(AppSettings::kAppName);
    AppSettings::Install();

    m_modulePath = wxStandardPaths::Get().GetExecutablePath();
    m_programDir = wxFileName(m_modulePath).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);

    // The language file is chosen now; a missing file leaves the texts in English.
    m_languageInUse =
        AppSettings::ReadLanguage(AppSettings::SystemDefaultLanguage()) == AppSettings::English
            ? AppSettings::English
            : AppSettings::Chinese;
    m_languageFilePath =
        DataDir() + (m_languageInUse == AppSettings::English ? "tvlang.dat" : "tvlang2.dat");

    if (!wxApp::OnInit()) // parses the command line
        return false;
    wxInitAllImageHandlers(); // the help books hold PNG pictures
    // Start-up goes on with the texts in English when the file cannot be read.
    m_lang.Load(WxToLang(m_languageFilePath));
    m_findState.LoadHistory(FindHistoryStore());
    InstallLangMessageBoxes(m_lang);
    SetTrTable(&m_lang);

    // The editing component must be available before any source window opens.
    {
        wxFrame probe(nullptr, wxID_ANY, wxEmptyString);
        auto* editor = new wxStyledTextCtrl(&probe, wxID_ANY);
        if (!editor->GetHandle()) {
            UserMessages::Show("The editing component cannot be created.", wxOK | wxICON_ERROR);
            return false;
        }
    }

    m_docManager = new CKeldraDocManager;
    m_docManager->SetMaxDocsOpen(1000);
    m_project.SetHost(&m_projectHost);
    // The recent list holds projects only (4 entries, "Recent File List").
    m_docManager->FileHistoryLoad(*wxConfigBase::Get());

    m_mainFrame = new CMainFrame(m_docManager, CMainFrame::ProductTitle());
    // Source documents and views get what they work with from their template.
    new CSourceDocTemplate(m_docManager, *m_mainFrame, m_project, m_session, m_link, m_findState);
    SetTopWindow(m_mainFrame);

    // Without a window manager (a bare X server) Maximize does nothing, so the
    // frame first takes the work area itself; with one, Maximize takes over.
    m_mainFrame->SetSize(wxGetClientDisplayRect());
    m_mainFrame->Maximize(true);
    // The window is there before a file given on the command line is read,
    // so a big file shows its progress in it.
    m_mainFrame->Show(true);

    if (!m_commandLineFile.empty()) {
        wxFileName file(m_commandLineFile);
        file.MakeAbsolute();
        if (!OpenDocumentFile(file.GetFullPath()))
            return false;
    }

    // Files changed by other programs are noticed when the user comes back.
    Bind(wxEVT_ACTIVATE_APP, [this](wxActivateEvent& event) {
        if (m_docManager)
            for (wxDocument* doc : m_docManager->GetDocumentsVector())
                if (auto* source = wxDynamicCast(doc, CSourceDoc))
                    source->CheckOutsideChange();
        event.Skip();
    });
    // A polite end (logout, kill): the window closes as if the user closed it,
    // so the settings are saved on the way out.
    SetSignalHandler(SIGTERM, [](int) {
        if (CMainFrame* frame = wxGetApp().MainFrame())
            frame->Close();
    });
    if (m_connectSimulatorAtStart)
        m_mainFrame->ConnectSimulator();
    return true;
}

int CKeldraApp::OnExit() {
    // A main window still waiting for deletion goes before the document
    // manager it refers to.
    DeletePendingObjects();
    // The connection is closed (which leaves debug mode) before the simulator goes.
    m_link.Close();
    m_simulator.Stop();
    if (m_docManager) {
        m_docManager->FileHistorySave(*wxConfigBase::Get());
        delete m_docManager;
        m_docManager = nullptr;
    }
    m_project.SetHost(nullptr);
    {
        FindHistoryStore store;
        m_findState.SaveHistory(store);
    }
    SetTrTable(nullptr);
    delete wxConfigBase::Set(nullptr);
    return wxApp::OnExit();
}

void CKeldraApp::OnInitCmdLine(wxCmdLineParser& parser) {
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    parser.AddSwitch("", "connect-simulator", "connect to the simulator at start");
    parser.AddOption("", "simulator-address", "the simulator's address for this run (HOST:PORT)");
}

bool CKeldraApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    if (parser.GetParamCount() > 0)
        m_commandLineFile = parser.GetParam(0);
    m_connectSimulatorAtStart = parser.Found("connect-simulator");
    parser.Found("simulator-address", &m_simulatorAddress);
    return wxApp::OnCmdLineParsed(parser);
}

wxString CKeldraApp::SimulatorAddress() const {
    return m_simulatorAddress.empty() ? AppSettings::ReadSimulatorAddress() : m_simulatorAddress;
}

bool CKeldraApp::OpenDocumentFile(const wxString& path) {
    wxString ext = path.Right(4).Lower();
    if (ext == ".tvp") {
        if (!m_project.OpenProject(path.utf8_string()))
            return false;
        m_docManager->AddFileToHistory(path);
        return true;
    }
    if (ext == ".bas" || ext == ".tvb")
        return static_cast<CKeldraDocManager*>(m_docManager)->CreateSourceDocument(path) != nullptr;
    UserMessages::Show("not supported file type.", wxOK | wxICON_WARNING);
    return false;
}

bool CKeldraApp::SaveAllModified() {
    if (!m_project.SaveModified())
        return false;
    return m_projectHost.SaveModifiedDocuments();
}

void CKeldraApp::OnAbout(wxCommandEvent&) {
    CAboutDlg dialog(m_mainFrame, m_lang);
    dialog.ShowModal();
}

int CKeldraApp::ChosenLanguage() const {
    // Stored values: 1 is English, anything else Chinese.
    return AppSettings::ReadLanguage(m_languageInUse) == AppSettings::English
               ? AppSettings::English
               : AppSettings::Chinese;
}

void CKeldraApp::ChooseLanguage(int language) {
    if (ChosenLanguage() == language)
        return;
    AppSettings::WriteLanguage(language);
    // Said in the language being left: the table loaded at start.
    m_lang.ShowMessage("Change will come into effect after restart the application.",
                       kMbOk | kMbIconInformation);
}

void CKeldraApp::OnEnglish(wxCommandEvent&) {
    ChooseLanguage(AppSettings::English);
}

void CKeldraApp::OnChinese(wxCommandEvent&) {
    ChooseLanguage(AppSettings::Chinese);
}

void CKeldraApp::OnUpdateEnglish(wxUpdateUIEvent& event) {
    event.Check(ChosenLanguage() == AppSettings::English);
}

void CKeldraApp::OnUpdateChinese(wxUpdateUIEvent& event) {
    event.Check(ChosenLanguage() == AppSettings::Chinese);
}
