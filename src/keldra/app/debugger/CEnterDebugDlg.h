#pragma once
// The Enter Debug dialog: how debug mode begins (download to RAM or ROM
// again, restart the stored program, or attach to it as it runs). What it
// offers and proposes is decided beforehand (EnterDebugChoice); OK on a
// program that differs from the project asks before resetting or attaching.

#include "debugger/EnterDebugChoice.h"

#include <array>
#include <wx/dialog.h>

class wxRadioButton;

class CEnterDebugDlg : public wxDialog {
public:
    enum {
        kGroupId = 1012,
        kDownRamId = 1008,
        kDownRomId = 1010,
        kResetId = 1011,
        kAttachId = 1009,
    };

    CEnterDebugDlg(wxWindow* parent, const EnterDebugChoice& choice);

    // The mode the radio buttons show now (kEnterNone when none can be chosen).
    int Mode() const;
    void SetMode(int mode);
    // The mode OK closed the dialog with.
    int ChosenMode() const { return m_chosenMode; }
    bool IsOffered(int mode) const;
    // OK: false when the question about a different program was cancelled
    // and the dialog stays open.
    bool Confirm();

private:
    void OnOk(wxCommandEvent&);

    EnterDebugChoice m_choice;
    std::array<wxRadioButton*, kEnterModeCount> m_radios{};
    int m_chosenMode = kEnterNone;
};
