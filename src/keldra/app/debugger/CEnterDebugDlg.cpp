/*
 * Builds the Enter Debug dialog from an EnterDebugChoice: one radio button per mode in mode order,
 * each enabled as the choice allows, with the proposed mode set. Mode reads back the first button
 * that is both set and enabled. OK runs Confirm, which may ask about a mode the choice flags,
 * records the mode in m_chosenMode and lets the modal loop end. Cancel is left to wxDialog's
 * default handling, so m_chosenMode keeps its starting value of kEnterNone.
 */
#include "debugger/CEnterDebugDlg.h"

#include "lang/CLangTable.h"
#include "lang/Tr.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {
struct RadioDef {
    int id;
    const char* text;
};
// In the order of the modes.
const RadioDef kRadios[kEnterModeCount] = {
    {CEnterDebugDlg::kDownRamId, "Down ram again"},
    {CEnterDebugDlg::kDownRomId, "Down rom again"},
    {CEnterDebugDlg::kResetId, "No download, Reset"},
    {CEnterDebugDlg::kAttachId, "Attach to current"},
};
} // namespace

CEnterDebugDlg::CEnterDebugDlg(wxWindow* parent, const EnterDebugChoice& choice)
    : wxDialog(parent, wxID_ANY, "Enter Debug"), m_choice(choice) {
    // The radio buttons are the dialog's own children, so that the language
    // table translates them with the rest.
    auto* group =
        new wxStaticBoxSizer(new wxStaticBox(this, kGroupId, "Select enter mode"), wxVERTICAL);
    for (int mode = 0; mode < kEnterModeCount; ++mode) {
        m_radios[mode] =
            new wxRadioButton(this, kRadios[mode].id, kRadios[mode].text, wxDefaultPosition,
                              wxDefaultSize, mode == 0 ? wxRB_GROUP : 0);
        m_radios[mode]->Enable(choice.enabled[mode]);
        group->Add(m_radios[mode], 0, wxALL, 6);
    }
    // SetMode ignores a proposed mode outside 0 to kEnterModeCount - 1, and no button is set by it
    // then.
    SetMode(choice.selected);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(cancel);
    // Enter takes the proposed mode; with none to choose it can only cancel.
    (Mode() == kEnterNone ? cancel : ok)->SetDefault();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, 0, wxEXPAND | wxALL, 10);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);
    TrDialog(this);
    Bind(wxEVT_BUTTON, &CEnterDebugDlg::OnOk, this, wxID_OK);
    CentreOnParent();
}

bool CEnterDebugDlg::IsOffered(int mode) const {
    // A mode out of range is never offered, and its button is never read.
    return mode >= 0 && mode < kEnterModeCount && m_radios[mode]->IsEnabled();
}

int CEnterDebugDlg::Mode() const {
    // A radio group always shows one button set; a disabled one was not chosen.
    for (int mode = 0; mode < kEnterModeCount; ++mode)
        if (m_radios[mode]->GetValue() && IsOffered(mode))
            return mode;
    return kEnterNone;
}

void CEnterDebugDlg::SetMode(int mode) {
    if (mode >= 0 && mode < kEnterModeCount)
        m_radios[mode]->SetValue(true);
}

bool CEnterDebugDlg::Confirm() {
    int mode = Mode();
    // A cancelled question returns before m_chosenMode changes, so the dialog stays open and any
    // earlier choice is kept.
    if (m_choice.NeedsConfirmation(mode) &&
        TrMessage("Controller program is different from the project, do you want to attach really?",
                  kMbOkCancel | kMbIconQuestion) == kIdCancel)
        return false;
    // The mode is recorded only here, for ChosenMode to return after ShowModal ends.
    m_chosenMode = mode;
    return true;
}

void CEnterDebugDlg::OnOk(wxCommandEvent&) {
    // When Confirm refuses, the event is consumed without ending the dialog, so it stays open.
    if (Confirm())
        EndModal(wxID_OK);
}
