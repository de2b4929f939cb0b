#pragma once
// GUI tests that debug the demo project: a copy of it in a temporary folder,
// opened in the IDE and connected to a simulator of the test's own.

#include "ShellFixture.h"
#include "SimulatorProcess.h"
#include "TempDir.h"
#include "app/CKeldraApp.h"
#include "debugger/CDebugSession.h"
#include "debugger/CTaskPane.h"
#include "editor/CSourceView.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <wx/filename.h>
#include <wx/time.h>

class DemoDebugFixture : public ShellFixture {
protected:
    // Copies the demo, opens the project and then each of files, and connects.
    void OpenDemoAndConnect(std::initializer_list<const char*> files = {}) {
        for (const auto& entry : std::filesystem::directory_iterator(KELDRA_DEMO_DIR))
            std::filesystem::copy_file(entry.path(), dir.Path() / entry.path().filename());
        {
            MessageRecorder dontSave(wxNO);
            ASSERT_TRUE(wxGetApp().OpenDocumentFile(dir.File("demo.tvp")));
            for (const char* file : files)
                ASSERT_TRUE(wxGetApp().OpenDocumentFile(dir.File(file)));
        }
        PumpEvents(); // the project's source windows are laid out, as before a user's next step
        UseSimulatorAddress(simulator.Address());
        ASSERT_TRUE(Frame()->ConnectSimulator());
    }
    void TearDown() override {
        // Closing a project keeps its breakpoints: none is left for the next test.
        wxGetApp().Project().ClearBreakpoints();
        MessageRecorder dontSave(wxNO);
        ShellFixture::TearDown();
    }

    // Ticks the Task pane, which follows the program, until the debugger is
    // attached to a stopped program; bounded.
    static bool WaitForStop() {
        wxLongLong until = wxGetLocalTimeMillis() + 20000;
        while (wxGetLocalTimeMillis() < until && Link().IsConnected()) {
            Frame()->TaskPane()->Poll();
            if (wxGetApp().Session().IsAttached())
                return true;
            wxMilliSleep(5);
            PumpEvents();
        }
        return false;
    }
    static CSourceView* ViewOf(const std::string& name) {
        for (wxDocument* doc : wxGetApp().DocManager()->GetDocumentsVector())
            if (wxFileName(doc->GetFilename()).GetFullName() == wxString::FromUTF8(name))
                return wxDynamicCast(doc->GetFirstView(), CSourceView);
        return nullptr;
    }

    TempDir dir;
    SimulatorProcess simulator{{}, {}};
};
