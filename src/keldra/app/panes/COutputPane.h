#pragma once
// The Output pane: the program's output log and the command terminal. The
// log and the controller's messages land in the large read-only text; below
// it the user types BASIC commands that run on the controller at once, with a
// history of the last 20. The traffic can be captured into a text file, and a
// double-click on a message that names a file and line opens that place.

#include "panes/CommandHistory.h"

#include <string>
#include <wx/panel.h>
#include <wx/timer.h>

class CControllerLink;
class CProject;
class wxButton;
class wxStaticText;
class wxTextCtrl;

class COutputPane : public wxPanel {
public:
    static constexpr int kTrimAbove = 1000000;
    static constexpr int kTrimLines = 1000;
    static constexpr int kFirstPollMs = 200;
    static constexpr int kPollMs = 110;

    COutputPane(wxWindow* parent, CControllerLink& link, CProject& project);

    // Appends at the end and shows it; above 1,000,000 characters the first
    // 1000 lines go first. "\n" becomes "\r\n" as in every text of the log.
    void AppendText(const wxString& text);
    // Appends text in the program's code page as the controller sent it, and writes those
    // bytes unchanged to the capture file while capturing.
    void AppendWithCapture(const std::string& text);

    // Runs the command line on the controller (the Send button, Enter).
    void Send();
    void Clear();
    // Starts capturing into a chosen file, or stops.
    void ToggleCapture();
    bool IsCapturing() const { return m_capturing; }
    // Reads what the controller printed since the last time (timer).
    void ReadControllerMessages();
    // Opens the place named by the output line holding the caret.
    bool OpenPlaceAtCaret();

    wxTextCtrl* Output() const { return m_output; }
    wxTextCtrl* CommandLine() const { return m_command; }
    wxButton* CaptureButton() const { return m_capture; }
    const CommandHistory& History() const { return m_history; }

private:
    void OnSend(wxCommandEvent&) { Send(); }
    void OnClear(wxCommandEvent&) { Clear(); }
    void OnCapture(wxCommandEvent&) { ToggleCapture(); }
    void OnTimer(wxTimerEvent&);
    void OnCommandKey(wxKeyEvent& event);
    void OnOutputDoubleClick(wxMouseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    CControllerLink& m_link;
    CProject& m_project;
    wxTextCtrl* m_output = nullptr;
    wxStaticText* m_label = nullptr;
    wxTextCtrl* m_command = nullptr;
    wxButton* m_send = nullptr;
    wxButton* m_capture = nullptr;
    wxButton* m_clear = nullptr;
    wxTimer m_timer;
    CommandHistory m_history;
    bool m_capturing = false;
    wxString m_capturePath;
};
