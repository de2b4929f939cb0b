/*
 * Shows a download's progress by polling two callbacks every kPollMs. The sending callback tells
 * whether the pack is on its way, the progress callback gives the fraction sent, and the pack
 * turns that fraction into the file being sent. Finish, Escape and the close box all stop the
 * timer before ending the modal loop. Finish ends it with wxID_OK, the other two with wxID_CANCEL.
 */
#include "controller/CWaitDlg.h"

#include "lang/LangWx.h"
#include "lang/Tr.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CWaitDlg::CWaitDlg(wxWindow* parent, PackProgress pack, std::function<float()> progress,
                   std::function<bool()> sending)
    : wxDialog(parent, wxID_ANY, Tr("DownloadFile")), m_pack(std::move(pack)),
      m_progress(std::move(progress)), m_sending(std::move(sending)), m_timer(this) {
    m_message = new wxStaticText(this, kMessageId, Tr("WaitDlgDown", CLangTable::Control));
    m_file = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(360, -1),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    m_gauge = new wxGauge(this, kGaugeId, 100, wxDefaultPosition, wxSize(360, -1));
    auto* cancel = new wxButton(this, kCancelId, "Cancel");
    // Nothing in this dialog enables Cancel again.
    cancel->Disable();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_message, 0, wxALL, 10);
    column->Add(m_file, 0, wxLEFT | wxRIGHT, 10);
    column->Add(m_gauge, 0, wxEXPAND | wxALL, 10);
    column->Add(cancel, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(column);
    TrDialog(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); }, m_timer.GetId());
    Bind(wxEVT_CHAR_HOOK, &CWaitDlg::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CWaitDlg::OnClose, this);
    // The first poll fills the bar and the file line before the dialog is shown, instead of
    // leaving them blank until the first tick.
    Poll();
    m_timer.Start(kPollMs);
    CentreOnParent();
}

void CWaitDlg::Poll() {
    // With no sending callback, or before sending starts, the bar rests at 0 and the file line
    // reads "Compiling...".
    if (!m_sending || !m_sending()) {
        m_file->SetLabel("Compiling...");
        m_gauge->SetValue(0);
        return;
    }
    float fraction = m_progress ? m_progress() : 0.0f;
    // Truncated: 0.996 shows 99.
    int position = static_cast<int>(fraction * 100.0f);
    m_gauge->SetValue(std::clamp(position, 0, 100));
    // A negative index from FileAt shows "..." instead of a file name.
    int file = m_pack.FileAt(fraction);
    wxString label = file >= 0 ? LangToWx(m_pack.Name(file)) : wxString("...");
    // Setting the label only when it differs avoids redrawing the same text on every tick.
    if (m_file->GetLabel() != label)
        m_file->SetLabel(label);
}

void CWaitDlg::Finish() {
    m_timer.Stop();
    // When the dialog is not modal, only the timer stops.
    if (IsModal())
        EndModal(wxID_OK);
}

int CWaitDlg::Position() const {
    return m_gauge->GetValue();
}

wxString CWaitDlg::FileText() const {
    return m_file->GetLabel();
}

void CWaitDlg::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        m_timer.Stop();
        if (IsModal())
            EndModal(wxID_CANCEL);
        return;
    }
    // Every other key goes on to normal processing.
    event.Skip();
}

// The event is not skipped, so wxWidgets' default close handling does not run; the dialog only
// stops polling and ends its modal loop.
void CWaitDlg::OnClose(wxCloseEvent&) {
    m_timer.Stop();
    if (IsModal())
        EndModal(wxID_CANCEL);
}
