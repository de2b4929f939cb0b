/*
 * Builds the Edit Breakpoints dialog over m_edit, a CBreakpointEdit made from the project's
 * breakpoints, and keeps the list box and that copy in step. Row i of the list is index i of
 * m_edit, so each removal deletes from both at the same position. Selecting a row fills the path,
 * condition and hit count through ShowSelection, and edits to the two fields go back to the
 * selected row through KeepFields. Ok applies the copy with the project and session, and Finish
 * closes the dialog whether or not it runs modally.
 */
#include "debugger/CEditBreakpointsDlg.h"

#include "debugger/CDebugSession.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "project/CProject.h"
#include "ui/UserMessages.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <climits>

CEditBreakpointsDlg::CEditBreakpointsDlg(wxWindow* parent, CProject& project,
                                         CDebugSession& session)
    : wxDialog(parent, wxID_ANY, "Edit Breakpoints", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_project(project), m_session(session), m_edit(project.Breakpoints()) {
    m_path = new wxTextCtrl(this, kPathId, wxEmptyString, wxDefaultPosition, wxSize(420, -1),
                            wxTE_READONLY);
    m_list = new wxCheckListBox(this, kListId, wxDefaultPosition, wxSize(420, 220));
    // Rows are appended in m_edit's order, which is what ties each list row to its breakpoint
    // index.
    for (size_t i = 0; i < m_edit.Count(); ++i) {
        m_list->Append(wxString::FromUTF8(m_edit.RowText(i)));
        m_list->Check(static_cast<unsigned>(i), m_edit.IsChecked(i));
    }
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, "Condition:"), 0, wxALIGN_CENTER_VERTICAL);
    m_condition = new wxTextCtrl(this, kConditionId);
    fields->Add(m_condition, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "Hit count:"), 0, wxALIGN_CENTER_VERTICAL);
    m_hitCount = new wxSpinCtrl(this, kHitCountId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, 0, INT_MAX, 0);
    fields->Add(m_hitCount, 0);

    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxButton(this, wxID_OK, "OK"), 0, wxEXPAND | wxBOTTOM, 6);
    // Cancel has no binding here, so wxDialog's default handling closes the dialog and m_edit is
    // never applied.
    side->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxBOTTOM, 18);
    side->Add(new wxButton(this, kEditCodeId, "Edit Code"), 0, wxEXPAND | wxBOTTOM, 6);
    side->Add(new wxButton(this, kRemoveId, "Remove"), 0, wxEXPAND | wxBOTTOM, 6);
    side->Add(new wxButton(this, kRemoveAllId, "Remove All"), 0, wxEXPAND);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_path, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(m_list, 1, wxEXPAND | wxBOTTOM, 6);
    left->Add(fields, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 1, wxEXPAND | wxALL, 10);
    row->Add(side, 0, wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(row);
    TrDialog(this);

    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelection(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EditCode(); });
    m_list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& event) {
        unsigned row = static_cast<unsigned>(event.GetInt());
        // The check event carries the toggled row in GetInt. The new state is read back from the
        // list and stored in the copy.
        m_edit.SetChecked(row, m_list->IsChecked(row));
    });
    m_list->Bind(wxEVT_KEY_DOWN, &CEditBreakpointsDlg::OnKey, this);
    m_condition->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { KeepFields(); });
    m_hitCount->Bind(wxEVT_SPINCTRL, [this](wxCommandEvent&) { KeepFields(); });
    // Both a spin and typed text update the copy, so the hit count is kept however it was changed.
    m_hitCount->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { KeepFields(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Ok(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EditCode(); }, kEditCodeId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); }, kRemoveId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveAll(); }, kRemoveAllId);
    // No row is selected yet, so the fields start empty and disabled.
    ShowSelection();
    CentreOnParent();
}

void CEditBreakpointsDlg::Select(int row) {
    m_list->SetSelection(row);
    ShowSelection();
}

void CEditBreakpointsDlg::ShowSelection() {
    int row = m_list->GetSelection();
    bool selected = row != wxNOT_FOUND;
    const Breakpoint* bp = selected ? &m_edit.At(static_cast<size_t>(row)) : nullptr;
    m_path->ChangeValue(selected ? wxString::FromUTF8(m_edit.PathText(static_cast<size_t>(row)))
                                 : wxString());
    // Filling the fields is no edit of them.
    m_condition->ChangeValue(bp ? LangToWx(bp->condition) : wxString());
    m_hitCount->SetValue(bp ? bp->hitCount : 0);
    // Without a selection the fields are disabled, since KeepFields would have no row to write to.
    m_condition->Enable(selected);
    m_hitCount->Enable(selected);
}

void CEditBreakpointsDlg::KeepFields() {
    int row = m_list->GetSelection();
    if (row == wxNOT_FOUND)
        return;
    // The condition and hit count are always stored together, both taken from the fields as they
    // stand.
    m_edit.SetCondition(static_cast<size_t>(row), WxToLang(m_condition->GetValue()),
                        m_hitCount->GetValue());
}

void CEditBreakpointsDlg::OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE)
        RemoveSelected();
    else
        event.Skip();
}

void CEditBreakpointsDlg::RemoveSelected() {
    int row = m_list->GetSelection();
    if (row == wxNOT_FOUND)
        return;
    m_edit.Remove(static_cast<size_t>(row));
    m_list->Delete(static_cast<unsigned>(row));
    // The next row is selected, so that Delete can be pressed again.
    if (!m_list->IsEmpty())
        m_list->SetSelection(std::min<int>(row, static_cast<int>(m_list->GetCount()) - 1));
    ShowSelection();
}

void CEditBreakpointsDlg::RemoveAll() {
    m_edit.RemoveAll();
    // Clearing leaves no selection, so ShowSelection empties and disables the fields.
    m_list->Clear();
    ShowSelection();
}

void CEditBreakpointsDlg::EditCode() {
    int row = m_list->GetSelection();
    if (row == wxNOT_FOUND)
        return;
    const Breakpoint& bp = m_edit.At(static_cast<size_t>(row));
    // If the file cannot be opened, a warning is shown and the dialog stays open with nothing
    // applied.
    if (!m_project.GoToPath(bp.path, bp.line, 0)) {
        TrMessage("Open file failed.", kMbOk | kMbIconWarning);
        return;
    }
    // Only after the line is opened does Edit Code apply the copy and close, as OK does.
    Ok();
}

bool CEditBreakpointsDlg::Ok() {
    CBreakpointEdit::Result result = m_edit.Apply(m_project, m_session);
    if (!result.applied) {
        // The refused row is selected so that its condition is in the field that gets the focus
        // after the message.
        Select(result.refusedRow);
        UserMessages::Show(Tr("The controller refused the condition:") + "\n" +
                               LangToWx(result.message),
                           wxOK | wxICON_WARNING, this);
        m_condition->SetFocus();
        return false;
    }
    // Only when the whole copy was applied does the dialog close as OK.
    Finish(wxID_OK);
    return true;
}

void CEditBreakpointsDlg::Finish(int code) {
    if (IsModal())
        EndModal(code);
    else {
        // A modeless dialog only hides, keeping the code for GetReturnCode.
        SetReturnCode(code);
        Hide();
    }
}
