#pragma once
// The progress dialog of a download: the library's fraction of the pack sent
// as a bar from 0 to 100, and which file is going. Its Cancel stays disabled
// (a download cannot be stopped half-way); Escape or the close box only
// hide it, and the download goes on to its end.

#include "controller/PackProgress.h"

#include <functional>
#include <wx/dialog.h>
#include <wx/timer.h>

class wxGauge;
class wxStaticText;

class CWaitDlg : public wxDialog {
public:
    enum { kMessageId = 1122, kGaugeId = 1180, kCancelId = 1123 };
    static constexpr int kPollMs = 100;

    // progress: the fraction sent so far (0..1); sending: whether the pack
    // is on its way yet (before that the program is being compiled).
    CWaitDlg(wxWindow* parent, PackProgress pack, std::function<float()> progress,
             std::function<bool()> sending);

    // One tick of the timer: the bar and the file named.
    void Poll();
    // The download has ended: the dialog closes.
    void Finish();
    int Position() const;
    wxString FileText() const;

private:
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent&);

    PackProgress m_pack;
    std::function<float()> m_progress;
    std::function<bool()> m_sending;
    wxStaticText* m_message;
    wxStaticText* m_file;
    wxGauge* m_gauge;
    wxTimer m_timer;
};
