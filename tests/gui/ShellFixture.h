#pragma once
// Shared set-up of the shell's GUI tests: the running IDE's main window, its
// controller connection and panes, put back as they were after each test.

#include "app/AppSettings.h"
#include "app/CKeldraApp.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "controller/CControllerCommands.h"
#include "controller/CControllerLink.h"
#include "panes/COutputPane.h"
#include "ui/CDockPanes.h"
#include "util/OutputLog.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/config.h>
#include <wx/docview.h>
#include <wx/textctrl.h>

class ShellFixture : public ::testing::Test {
protected:
    void TearDown() override {
        // Windows the test opened are laid out before they close, as between a user's actions.
        PumpEvents();
        Link().Close();
        Link().SetApi(TvlApi());
        wxGetApp().Simulator().Stop();
        Frame()->ControllerCommands().SetSimulatorDir(wxString());
        wxConfigBase::Get()->DeleteEntry("/Settings/SimulatorAddress");
        wxGetApp().Project().CloseProject();
        if (wxDocManager* docs = wxGetApp().DocManager()) {
            for (wxDocument* doc : docs->GetDocumentsVector())
                doc->Modify(false);
            docs->CloseDocuments(true);
        }
        PumpEvents();
        std::string rest;
        TheOutputLog().Take(rest);
        Output()->Clear(); // the next test reads only what it wrote
    }

    static CMainFrame* Frame() { return wxGetApp().MainFrame(); }
    static CControllerLink& Link() { return wxGetApp().Link(); }
    static COutputPane* Output() { return Frame()->OutputPane(); }

    // Whether the command is enabled after the frame's update handlers ran.
    static bool Enabled(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(Frame());
        Frame()->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    static bool Checked(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(Frame());
        Frame()->GetEventHandler()->ProcessEvent(event);
        return event.GetSetChecked() && event.GetChecked();
    }
    static void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(Frame());
        Frame()->GetEventHandler()->ProcessEvent(event);
    }
    static const PaneSpec& Pane(int toggleId) { return *CDockPanes::SpecByToggle(toggleId); }
    static bool PaneShown(int toggleId) { return Frame()->Panes().IsShown(Pane(toggleId)); }

    // Everything logged so far, flushed into the Output pane.
    static std::string OutputText() {
        Frame()->FlushLog();
        return Output()->Output()->GetValue().utf8_string();
    }
    static void UseSimulatorAddress(const std::string& address) {
        wxConfigBase::Get()->Write("/Settings/SimulatorAddress", wxString(address));
    }
};
