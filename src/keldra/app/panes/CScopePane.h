#pragma once
// The Scope pane: chosen channels sampled by the controller at its servo tick, plotted
// against time, live or captured around a trigger; paused, zoomed and panned, read with two
// cursors, exported as CSV (the samples shown) and PNG (the plot).

#include "scope/ScopeRecorder.h"
#include "scope/ScopeView.h"

#include <wx/panel.h>
#include <wx/timer.h>

class CControllerLink;
class CScopePlot;
class wxButton;
class wxTextCtrl;
class wxToggleButton;

class CScopePane : public wxPanel {
public:
    static constexpr int kPollMs = 50;

    CScopePane(wxWindow* parent, CControllerLink& link);
    ~CScopePane() override;

    // Start with what the fields say; false (with the reason in the Output pane) when they
    // say something the controller cannot do.
    bool StartTrace();
    void StopTrace();
    void Poll();
    void SetPaused(bool paused);
    bool ExportCsv(const wxString& path);
    bool ExportPng(const wxString& path);

    wxTextCtrl* ChannelsField() const { return m_channels; }
    wxTextCtrl* PeriodField() const { return m_period; }
    wxTextCtrl* TriggerField() const { return m_trigger; }
    wxTextCtrl* PreField() const { return m_pre; }
    wxTextCtrl* SamplesField() const { return m_samples; }
    const ScopeRecorder& Recorder() const { return m_recorder; }
    ScopeView& View() { return m_view; }
    CScopePlot* Plot() const { return m_plot; }

private:
    void OnTimer(wxTimerEvent&) { Poll(); }
    void AskAndExport(bool csv);
    void SetStartLabel(const char* text);

    CControllerLink& m_link;
    ScopeRecorder m_recorder;
    ScopeView m_view;
    wxTextCtrl* m_channels;
    wxTextCtrl* m_period;
    wxTextCtrl* m_trigger;
    wxTextCtrl* m_pre;
    wxTextCtrl* m_samples;
    wxButton* m_start;
    wxToggleButton* m_pause;
    CScopePlot* m_plot;
    wxTimer m_timer;
};
