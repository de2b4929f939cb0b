/*
 * Builds the scope's setting fields and buttons above a CScopePlot. StartTrace checks the fields
 * into a ScopeSetup, starts the ScopeRecorder on the controller and starts a 50 ms timer. On each
 * tick, Poll reads more samples, moves or fits the view and redraws. It stops the trace once the
 * recorder has stopped or the link is lost. The plot reads the recorder's capture and m_view
 * directly, so changes to either show on its next repaint. The exports write the samples in view
 * as CSV, or the plot as drawn as PNG.
 */
#include "panes/CScopePane.h"

#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "panes/CScopePlot.h"
#include "panes/NumberText.h"
#include "ui/UserMessages.h"
#include "util/OutputLog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/wrapsizer.h>

#include <cmath>
#include <fstream>

namespace {

// A whole number from low to high typed into a field, or nothing.
std::optional<uint32_t> FieldCount(wxTextCtrl* field, double low, double high) {
    std::optional<double> v = ParseTypedNumber(WxToLang(field->GetValue()));
    // A value outside the range, or with a fraction, gives nothing: for the period (1 to 60000),
    // "2.5" and "0" are refused and "60000" is accepted.
    if (!v || *v < low || *v > high || std::trunc(*v) != *v)
        return std::nullopt;
    return uint32_t(*v);
}

} // namespace

CScopePane::CScopePane(wxWindow* parent, CControllerLink& link)
    : wxPanel(parent, wxID_ANY), m_link(link), m_timer(this) {
    // The settings wrap onto further lines in a narrow pane: squeezed below their size,
    // labels are clipped and GTK complains. A label stays on the line of its field.
    auto* row = new wxWrapSizer(wxHORIZONTAL, wxREMOVE_LEADING_SPACES);
    // Each field is a label and its text control in one horizontal sizer, so wrapping moves them
    // together. The text control is returned so it can be kept as a member.
    auto field = [&](const char* label, const char* value, int width) {
        auto* pair = new wxBoxSizer(wxHORIZONTAL);
        pair->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        auto* text = new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxSize(width, -1));
        pair->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
        row->Add(pair, 0, wxALIGN_CENTER_VERTICAL | wxBOTTOM, 2);
        return text;
    };
    m_channels = field("Channels:", "DPOS(0) MPOS(0) SPEED(0) FE(0)", 220);
    m_period = field("Period:", "1", 40);
    m_trigger = field("Trigger:", "", 120);
    m_pre = field("Pre %:", "10", 36);
    m_samples = field("Samples:", "10000", 64);
    m_start = new wxButton(this, wxID_ANY, "Start");
    m_pause = new wxToggleButton(this, wxID_ANY, "Pause");
    auto* fit = new wxButton(this, wxID_ANY, "Fit");
    auto* csv = new wxButton(this, wxID_ANY, "Export CSV");
    auto* png = new wxButton(this, wxID_ANY, "Export PNG");
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_start, m_pause, fit, csv, png})
        row->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxBOTTOM, 4);
    m_plot = new CScopePlot(this, m_view);
    // The plot draws the recorder's capture through this pointer and m_view by reference, so it
    // picks up new samples on its next repaint.
    m_plot->SetCapture(&m_recorder.Capture());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, 2);
    sizer->Add(m_plot, 1, wxEXPAND);
    SetSizer(sizer);
    TrDialog(this);

    // One button both starts and stops, and SetStartLabel switches its label.
    m_start->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_recorder.Running())
            StopTrace();
        else
            StartTrace();
    });
    m_pause->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) { SetPaused(e.IsChecked()); });
    fit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_view.Fit(m_recorder.Capture());
        m_plot->Refresh();
    });
    csv->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AskAndExport(true); });
    png->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AskAndExport(false); });
    Bind(wxEVT_TIMER, &CScopePane::OnTimer, this);
}

CScopePane::~CScopePane() {
    m_timer.Stop();
}

bool CScopePane::StartTrace() {
    ScopeSetup setup;
    std::string error;
    if (!ParseScopeChannels(WxToLang(m_channels->GetValue()), setup.channels, error)) {
        LogMessage("%s\r\n", error.c_str());
        return false;
    }
    auto period = FieldCount(m_period, 1, 60000);
    auto pre = FieldCount(m_pre, 0, 100);
    // All three fields are checked even when there is no trigger.
    auto samples = FieldCount(m_samples, 1, 1e8);
    if (!period || !pre || !samples) {
        LogMessage("The period (1-60000), pre-trigger share (0-100) and samples must be whole "
                   "numbers\r\n");
        return false;
    }
    setup.periodTicks = *period;
    std::string trigger = WxToLang(m_trigger->GetValue());
    // The pre-trigger share and sample count go into the setup only when there is a trigger; the
    // sample count still sizes the first view window below.
    if (!trigger.empty()) {
        auto parsed = ParseTraceTrigger(trigger, setup.channels);
        if (!parsed) {
            LogMessage("The trigger must read CHANNEL:rise|fall:LEVEL on a traced channel\r\n");
            return false;
        }
        setup.triggerChannel = parsed->channel;
        setup.rising = parsed->rising;
        setup.level = parsed->level;
        setup.preTriggerPercent = *pre;
        setup.samples = *samples;
    }
    // This is checked after the fields, so their errors are logged even while disconnected. A
    // missing connection returns false without a message.
    if (!m_link.IsConnected())
        return false;
    if (int code = m_recorder.Start(m_link, setup); code != 0) {
        m_link.ReportError(code);
        return false;
    }
    // Each trace gets a fresh view. Its window starts at 0 and is min(samples, 5000) times the
    // period: 10000 samples at period 2 give 10000, and 1000 samples at period 3 give 3000.
    m_view = ScopeView();
    m_view.SetWindow(0, std::min(double(*samples), 5000.0) * *period);
    m_view.SetPaused(false);
    m_pause->SetValue(false);
    SetStartLabel("Stop");
    m_timer.Start(kPollMs);
    m_plot->Refresh();
    return true;
}

void CScopePane::StopTrace() {
    m_recorder.Stop(m_link);
    // Poll calls StopTrace both when the recorder has already stopped and when the link is lost,
    // so Stop is reached in both states.
    m_timer.Stop();
    SetStartLabel("Start");
}

void CScopePane::SetStartLabel(const char* text) {
    wxString label = Tr(text);
    if (m_start->GetLabel() == label)
        return;
    m_start->SetLabel(label);
    Layout(); // the new label may be wider
}

void CScopePane::Poll() {
    // If the recorder stopped between ticks, the trace ends before anything is read.
    if (!m_recorder.Running()) {
        StopTrace();
        return;
    }
    if (!m_link.IsConnected()) {
        StopTrace();
        return;
    }
    if (int code = m_recorder.Poll(m_link); code != 0)
        m_link.ReportError(code);
    // While running, or without a trigger, the view follows the newest samples.
    if (m_recorder.Setup().triggerChannel && !m_recorder.Running())
        m_view.Fit(m_recorder.Capture()); // the capture is complete: show all of it
    else
        m_view.Follow(m_recorder.Capture());
    if (!m_recorder.Running())
        StopTrace();
    // A paused view keeps reading samples but skips the redraw.
    if (!m_view.Paused())
        m_plot->Refresh();
}

void CScopePane::SetPaused(bool paused) {
    m_view.SetPaused(paused);
    m_pause->SetValue(paused);
    m_plot->Refresh();
}

bool CScopePane::ExportCsv(const wxString& path) {
    size_t first = 0, last = 0;
    m_view.ShownSamples(m_recorder.Capture(), first, last);
    // Binary mode keeps WriteCsv's line ends as written. The flush check reports failure both for
    // an open that failed and for a write that failed.
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    if (out)
        m_recorder.Capture().WriteCsv(out, first, last);
    if (!out.flush()) {
        LogMessage("Can not write %s\r\n", path.utf8_string().c_str());
        return false;
    }
    return true;
}

bool CScopePane::ExportPng(const wxString& path) {
    if (!m_plot->SavePng(path)) {
        LogMessage("Can not write %s\r\n", path.utf8_string().c_str());
        return false;
    }
    return true;
}

void CScopePane::AskAndExport(bool csv) {
    UserMessages::FileRequest request;
    request.message = csv ? "Export CSV" : "Export PNG";
    request.defaultExt = csv ? "csv" : "png";
    request.wildcard = csv ? "CSV (*.csv)|*.csv" : "PNG (*.png)|*.png";
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    request.defaultFile = csv ? "scope.csv" : "scope.png";
    wxArrayString paths = UserMessages::AskFiles(request, this);
    // Cancelling the dialog exports nothing.
    if (paths.empty())
        return;
    if (csv)
        ExportCsv(paths[0]);
    else
        ExportPng(paths[0]);
}
