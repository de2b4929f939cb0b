#pragma once
// A source view: one document in an editing component, configured as a
// TvBasic editor (colouring, margins, folding, fonts, guides, wrap, automatic
// indentation, status text, context menu, printing), with its links to the
// project and the debugger: breakpoint symbols that follow edits, the line
// arrow, re-scanning labels after typing, hover tips, Run to Cursor and Add
// to Watch. It is also the view the project talks to through IProjectView.

#include "editor/CScintillaCtrl.h"
#include "project/IProjectHost.h"

#include <memory>
#include <string>
#include <wx/docview.h>
#include <wx/timer.h>

class CControllerLink;
class CDebugSession;
class CFindState;
class CMainFrame;
class CProject;
class CSourceDoc;
class wxFont;
class wxPrintout;
class wxPrintDialogData;

class CSourceView : public wxView, public IProjectView, public IScintillaListener {
public:
    // Marker modes of GoToLine.
    enum MarkerMode { kNoArrow = 0, kErrorLine = 1, kDebugLine = 2 };
    static constexpr int kRescanDelayMs = 1000;
    static constexpr int kDwellMs = 450;
    // Files bigger than this open without word wrap, whatever the setting: wrapping lays out
    // every line of the file. View > Auto Linefeed still turns it on for the window.
    static constexpr size_t kWrapLimitBytes = 1 << 20;

    // The frame shows the view's status texts and its Project pane follows
    // the caret; the find state is shared by every source view.
    CSourceView(CMainFrame& frame, CProject& project, CDebugSession& session, CControllerLink& link,
                CFindState& findState);
    ~CSourceView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    wxPrintout* OnCreatePrintout() override;
    // What the print dialog opens with: the page setup's paper, and the
    // Selection choice offered and chosen when text is selected.
    wxPrintDialogData PrintChoices() const;

    CScintillaCtrl& Editor() { return *m_editor; }
    bool HasEditor() const { return m_editor && m_editor->Exists(); }
    CSourceDoc* Doc() const;
    bool IsLibrary() const;
    // Puts a file's text into the component, showing progress for a big one.
    void LoadText(const std::string& utf8);
    // The caret's line and column (one-based) in the status bar, when this view is active.
    void ShowStatusText();

    // --- markers (CSourceViewMarkers.cpp) ---
    void ShowBreakpointMarkers();
    // Every open source window redraws its breakpoint and line markers (the
    // breakpoints changed elsewhere).
    static void RedrawAllMarkers();
    void ShowLineMarker();
    // The lines (zero-based) of the last compile's errors in this file; none clears them.
    void MarkCompileErrors(const std::vector<int>& lines);
    std::vector<int> CompileErrorLines() const;
    void SyncBreakpointsFromMarkers();
    void ToggleBreakpoint();
    void RunToCursor();
    void AddToWatch();
    bool CanRunToCursor() const;
    // While the program is stopped, the values of the variables on the
    // debugger's current line, shown under it; cleared when it runs again.
    void ShowInlineValues();
    void ClearInlineValues();
    // The line the values are shown under (-1: none) and their text.
    int InlineValuesLine() const { return m_inlineLine; }
    std::string InlineValuesText() const;
    int MarkedLine() const { return m_markedLine; }
    int MarkerMode() const { return m_markerMode; }
    bool RescanPending() const { return m_rescanPending; }
    // The re-scan that the timer runs one second after the last change.
    void RescanNow();
    // The tip that hovering over word shows (empty when none).
    std::string HoverText(const std::string& word) const;
    // The tip over the breakpoint symbol of a line: when the breakpoint stops (empty when
    // there is none, or it stops every time).
    std::string BreakpointTipText(int line) const;

    // --- words and fonts ---
    std::string GetWordAt(int position) const;
    // The word Go to Definition offers; empty when there is none.
    std::string DefinitionWordAtCaret() const;
    void GoToDefinition();
    void ApplyFont(int points, const std::string& face);
    void ApplyViewSettings();
    // The font dialog, opened on the font in use; the choice goes to every view.
    void ChooseFont();
    // A font chosen: stored for the next start and applied to every open view.
    static void ApplyChosenFont(const wxFont& chosen);

    // IProjectView
    std::string DocumentPath() const override;
    int CaretPosition() const override;
    int CaretLine() const override;
    void GoToLine(int line, int mode) override;
    void SetVisibleNames(const std::string& subsAndLabels, const std::string& variables) override;
    void Activate() override;
    bool GetWholeText(std::string& text) const override;
    void ClearRescanPending() override { m_rescanPending = false; }

    // IScintillaListener
    void OnCharAdded(int ch) override;
    void OnModifyAttemptReadOnly() override;
    void OnDoubleClick() override;
    void OnTextModified(int type, int line, int linesAdded) override;
    void OnSavePointChanged() override;
    void OnDwellStart(int position) override;
    void OnDwellEnd() override;
    void OnZoom() override;
    void OnSetFocus() override;
    void OnUpdateUI() override;
    void OnContextMenu(const wxPoint& screen) override;

private:
    void Configure();
    void SizeNumberMargin();
    std::string RelativeName() const;
    void RefreshVisibleNames();

    void OnRescanTimer(wxTimerEvent&);
    void OnCommand(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    bool IsCommandEnabled(int id) const;
    void OnMouseWheel(wxMouseEvent& event);
    // The mouse over the symbol margin: the tip of the breakpoint under it.
    void ShowMarginTip(const wxPoint& point);

    CMainFrame& m_frame;
    CProject& m_project;
    CDebugSession& m_session;
    CControllerLink& m_link;
    CFindState& m_findState;
    std::unique_ptr<CScintillaCtrl> m_editor;
    bool m_rescanPending = false;
    bool m_statusPending = false; // a status text update is queued
    int m_markedLine = 0;
    int m_markerMode = kNoArrow;
    int m_inlineLine = -1;
    bool m_indentGuides = true;
    bool m_wordWrap = true;
    bool m_tooBigToWrap = false; // the text loaded is above kWrapLimitBytes
    bool m_wrapChosen = false;   // wrap turned on in this window although it is that big
    std::string m_defineWord;
    wxTimer m_rescanTimer;

    wxDECLARE_CLASS(CSourceView);
};
