/*
 * Shows the program's log and the controller's messages in a read-only text, and runs typed
 * commands on the controller. A timer reads the controller's messages while connected. Those
 * messages and the reply to each Send pass through AppendWithCapture, which also appends the bytes
 * to the capture file while capturing. Every route ends in AppendText, which first drains any log
 * text still pending. Up and Down in the command line walk the command history, and a double-click
 * on an output line asks the project to open the file and line it names.
 */
#include "panes/COutputPane.h"

#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "panes/MessageLocation.h"
#include "project/CProject.h"
#include "ui/UserMessages.h"
#include "util/OutputLog.h"

#include <cstdio>
#include <vector>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

enum {
    ID_OUTPUT_TEXT = 1004,
    ID_COMMAND_LABEL = 1005,
    ID_COMMAND_EDIT = 1006,
    ID_CLEAR = 1016,
    ID_CAPTURE = 1013,
    ID_SEND = 1107,
};

// These are the longest command sent, in bytes after conversion to the program's code page; the
// most bytes asked of the controller's messages per read; and the longest output line searched for
// a file and line.
constexpr size_t kMaxCommand = 512;
constexpr uint32_t kMessageSize = 4096;
constexpr size_t kMaxLineText = 1024;

// Translated text for the capture button's labels and the capture file dialog.
wxString DialogText(const char* english) {
    return Tr(english);
}

// wx text controls separate lines with "\n" on every platform.
wxString ForDisplay(const wxString& text) {
    wxString shown = text;
    shown.Replace("\r\n", "\n");
    return shown;
}

} // namespace

COutputPane::COutputPane(wxWindow* parent, CControllerLink& link, CProject& project)
    : wxPanel(parent, wxID_ANY), m_link(link), m_project(project), m_timer(this) {
    m_output = new wxTextCtrl(this, ID_OUTPUT_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxVSCROLL);
    m_label = new wxStaticText(this, ID_COMMAND_LABEL, "Command:");
    m_command = new wxTextCtrl(this, ID_COMMAND_EDIT, wxEmptyString, wxDefaultPosition,
                               wxDefaultSize, wxTE_PROCESS_ENTER);
    m_command->SetMaxLength(kMaxCommand);
    m_send = new wxButton(this, ID_SEND, "Send");
    m_capture = new wxButton(this, ID_CAPTURE, "Capture");
    m_clear = new wxButton(this, ID_CLEAR, "Clear");

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(m_label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    bottom->Add(m_command, 1, wxALIGN_CENTER_VERTICAL);
    bottom->Add(m_send, 0, wxLEFT, 4);
    bottom->AddSpacer(16);
    bottom->Add(m_capture, 0);
    bottom->Add(m_clear, 0, wxLEFT, 4);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_output, 1, wxEXPAND);
    column->Add(bottom, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    SetSizer(column);

    TrDialog(this);

    Bind(wxEVT_BUTTON, &COutputPane::OnSend, this, ID_SEND);
    Bind(wxEVT_BUTTON, &COutputPane::OnClear, this, ID_CLEAR);
    Bind(wxEVT_BUTTON, &COutputPane::OnCapture, this, ID_CAPTURE);
    Bind(wxEVT_TEXT_ENTER, &COutputPane::OnSend, this, ID_COMMAND_EDIT);
    Bind(wxEVT_TIMER, &COutputPane::OnTimer, this);
    Bind(wxEVT_CHAR_HOOK, &COutputPane::OnCharHook, this);
    m_command->Bind(wxEVT_KEY_DOWN, &COutputPane::OnCommandKey, this);
    m_output->Bind(wxEVT_LEFT_DCLICK, &COutputPane::OnOutputDoubleClick, this);
    m_timer.Start(kFirstPollMs);
}

void COutputPane::AppendText(const wxString& text) {
    // Log text still pending goes first, so that everything shows in the order it came.
    std::string pending;
    if (TheOutputLog().Take(pending))
        return AppendText(LangToWx(pending) + text);
    if (m_output->GetLastPosition() > kTrimAbove) {
        long cut = m_output->XYToPosition(0, kTrimLines);
        if (cut > 0)
            m_output->Remove(0, cut);
    }
    m_output->SetInsertionPointEnd();
    m_output->WriteText(ForDisplay(text));
    m_output->ShowPosition(m_output->GetLastPosition());
}

void COutputPane::AppendWithCapture(const std::string& text) {
    if (m_capturing) {
        // The file is opened in append mode for each chunk and closed at once, so chunks
        // accumulate and no handle stays open between timer ticks. If it cannot be opened, the
        // warning repeats for every chunk and the text is still shown.
        FILE* file = std::fopen(m_capturePath.fn_str(), "ab");
        if (file) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        } else {
            TrMessage("Can not open file", kMbOk | kMbIconWarning);
        }
    }
    AppendText(LangToWx(text));
}

void COutputPane::Send() {
    if (!m_link.IsConnected()) {
        AppendText("Connect First!\n");
        return;
    }
    // The 512 cap applies to the bytes after conversion, as well as to the characters typed into
    // the edit.
    std::string command = WxToLang(m_command->GetValue()).substr(0, kMaxCommand);
    if (command.empty())
        return;
    m_history.Add(command);
    AppendText(">>" + LangToWx(command) + "\n");
    CommandResult result = m_link.Execute(command, CommandUse::Terminal);
    // A refused command shows its refusal on a line of its own; either way the text also goes to
    // the capture file.
    AppendWithCapture(result.Ok() ? result.reply : result.refusal + "\r\n");
    // Selecting the sent text lets the next typing replace it, while Enter sends it again.
    m_command->SelectAll();
    m_command->SetFocus();
}

void COutputPane::Clear() {
    m_output->Clear();
}

void COutputPane::ToggleCapture() {
    if (m_capturing) {
        m_capture->SetLabel(DialogText("Capture"));
        m_capturing = false;
        return;
    }
    UserMessages::FileRequest request;
    request.message = DialogText("Capture");
    request.defaultExt = "txt";
    request.wildcard = "Txt Files (*.txt)|*.txt|All Files (*.*)|*.*";
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    request.defaultFile = "TvCaptureOut";
    wxArrayString paths = UserMessages::AskFiles(request, this);
    if (paths.empty())
        return;
    wxFileName path(paths[0]);
    // A name typed without an extension gets .txt.
    if (!path.HasExt())
        path.SetExt("txt");
    m_capturePath = path.GetFullPath();
    m_capture->SetLabel(DialogText("Capture..."));
    m_capturing = true;
}

void COutputPane::ReadControllerMessages() {
    if (!m_link.IsConnected())
        return;
    std::string text = m_link.ReadMessages(kMessageSize);
    if (!text.empty())
        AppendWithCapture(text);
}

void COutputPane::OnTimer(wxTimerEvent&) {
    if (!m_link.IsConnected())
        return; // the timer keeps its period
    ReadControllerMessages();
    // After the first connected tick, the 200 ms start period becomes the 110 ms polling period.
    m_timer.Start(kPollMs);
}

bool COutputPane::OpenPlaceAtCaret() {
    long x = 0, y = 0;
    if (!m_output->PositionToXY(m_output->GetInsertionPoint(), &x, &y))
        return false;
    std::string line = WxToLang(m_output->GetLineText(y)).substr(0, kMaxLineText);
    MessageLocation location;
    if (!FindMessageLocation(line, location))
        return false;
    return m_project.GoToSource(location.file, location.line - 1, 1);
}

void COutputPane::OnOutputDoubleClick(wxMouseEvent& event) {
    long position = 0;
    // The caret is moved to the clicked character first, because OpenPlaceAtCaret reads the line
    // holding the caret.
    if (m_output->HitTest(event.GetPosition(), &position) != wxTE_HT_UNKNOWN)
        m_output->SetInsertionPoint(position);
    OpenPlaceAtCaret();
    event.Skip(); // the text control still selects the word
}

void COutputPane::OnCommandKey(wxKeyEvent& event) {
    std::string entry;
    switch (event.GetKeyCode()) {
    case WXK_UP:
        if (m_history.Older(entry)) {
            m_command->ChangeValue(LangToWx(entry));
            m_command->SetInsertionPointEnd();
        }
        // Up and Down are not skipped, so the caret does not move on its own; ChangeValue sends no
        // text-change event.
        return;
    case WXK_DOWN:
        if (m_history.Newer(entry)) {
            m_command->ChangeValue(LangToWx(entry));
            m_command->SetInsertionPointEnd();
        }
        return;
    default:
        event.Skip();
    }
}

void COutputPane::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
        return; // a pane is never closed by Escape
    event.Skip();
}
