#pragma once
// Shared set-up of the editor's GUI tests: source files in a temporary
// folder opened in real views, the code page of the settings, and every
// window and setting put back after each test.

#include "app/CKeldraApp.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "editor/CScintillaCtrl.h"
#include "editor/CSourceDoc.h"
#include "editor/CSourceView.h"

#include "GuiTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/docview.h>

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override { wxConfigBase::Get()->Write("/Settings/CodePage", 936L); }
    void TearDown() override {
        MessageRecorder discard(wxNO); // nothing of a test is kept
        wxGetApp().Link().Close();
        wxGetApp().Link().SetApi(TvlApi());
        wxGetApp().Project().CloseProject();
        for (wxDocument* doc : Docs()->GetDocumentsVector())
            doc->Modify(false);
        Docs()->CloseDocuments(true);
        PumpEvents();
        wxConfigBase::Get()->DeleteEntry("/Settings/CodePage");
    }
    static wxDocManager* Docs() { return wxGetApp().DocManager(); }

    // Opens a file of the temporary folder (written first when content is given).
    CSourceView* Open(const std::string& name) {
        if (!wxGetApp().OpenDocumentFile(wxString::FromUTF8(dir.File(name))))
            return nullptr;
        PumpEvents();
        return ViewOf(name);
    }
    CSourceView* ViewOf(const std::string& name) {
        for (wxDocument* doc : Docs()->GetDocumentsVector())
            if (wxFileName(doc->GetFilename()).GetFullName() == wxString::FromUTF8(name))
                return wxDynamicCast(doc->GetFirstView(), CSourceView);
        return nullptr;
    }
    // Sends a command to the view as its menu would.
    static void Command(CSourceView* view, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        view->ProcessEvent(event);
    }
    static bool Enabled(CSourceView* view, int id) {
        wxUpdateUIEvent event(id);
        view->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    // Puts the caret at the start of a line.
    static void Caret(CSourceView* view, int line) {
        int pos = view->Editor().PositionFromLine(line);
        view->Editor().SetSelection(pos, pos);
    }
    // Opens the project demo.tvp holding main.bas of twelve lines "a0 = 0",
    // "a1 = 1" ..., and main.bas in a view.
    CSourceView* OpenTwelveLineProject() {
        std::string text;
        for (int i = 0; i < 12; ++i)
            text += "a" + std::to_string(i) + " = " + std::to_string(i) + "\n";
        dir.Write("demo.tvp", "");
        if (!wxGetApp().OpenDocumentFile(wxString::FromUTF8(dir.File("demo.tvp"))))
            return nullptr;
        dir.Write("main.bas", text);
        if (!wxGetApp().Project().AddFile("main.bas"))
            return nullptr;
        return Open("main.bas");
    }
    std::vector<std::pair<int, int>> Breakpoints(const std::string& name) const {
        std::vector<std::pair<int, int>> out;
        int index = -1;
        const CProject& project = wxGetApp().Project();
        while (const Breakpoint* bp = project.NextBreakpoint(dir.File(name), index + 1, index))
            out.push_back({bp->line, bp->enabled});
        return out;
    }
    // Lines carrying the enabled (1) or disabled (0) symbol.
    static std::vector<std::pair<int, int>> Symbols(CSourceView* view) {
        std::vector<std::pair<int, int>> out;
        CScintillaCtrl& e = view->Editor();
        for (int l = e.MarkerNext(0, Sci::kBreakpointMask); l >= 0;
             l = e.MarkerNext(l + 1, Sci::kBreakpointMask))
            out.push_back({l, (e.MarkerGet(l) & Sci::kEnabledBreakpointMask) ? 1 : 0});
        return out;
    }

    TempDir dir;
};
