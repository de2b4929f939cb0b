/*
 * Builds the check-list dialog for the axis and IO selections. The factories make the item texts
 * and the limit. The constructor ticks the items named in the incoming selection text. Confirm
 * turns the ticked items back into a selection text and ends the dialog with OK.
 */
#include "panes/CSelectionDlg.h"

#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "panes/SelectionText.h"

#include <wx/checklst.h>
#include <wx/sizer.h>

CSelectionDlg* CSelectionDlg::ForAxes(wxWindow* parent, int axisCount, const std::string& text) {
    // Negative counts give no items and counts above 256 are cut to 256: 300 axes give 256 items,
    // and -1 gives none.
    int n = std::min(std::max(axisCount, 0), 256);
    std::string word = TrText("Axis");
    std::vector<std::string> items;
    for (int i = 0; i < n; ++i)
        items.push_back(AxisItemText(word, i));
    // The clamped count is also the limit used to read and write the selection text.
    return new CSelectionDlg(parent, "Axises Select", n, items, text);
}

CSelectionDlg* CSelectionDlg::ForIoGroups(wxWindow* parent, const std::string& text) {
    std::vector<std::string> items;
    for (int g = 0; g < 16; ++g)
        items.push_back(IoGroupText(g));
    return new CSelectionDlg(parent, "IO Select", 16, items, text);
}

CSelectionDlg::CSelectionDlg(wxWindow* parent, const char* title, int limit,
                             const std::vector<std::string>& items, const std::string& text)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_limit(limit), m_text(text) {
    m_list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(200, 300));
    // The flags are read by list position, and both factories pass as many items as the limit.
    std::vector<bool> chosen = ReadSelectionText(text, limit);
    for (size_t i = 0; i < items.size(); ++i) {
        m_list->Append(LangToWx(items[i]));
        if (chosen[i])
            m_list->Check(unsigned(i));
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    TrDialog(this);
    Bind(wxEVT_BUTTON, &CSelectionDlg::OnOk, this, wxID_OK);
}

void CSelectionDlg::Confirm() {
    std::vector<SelectionItem> items;
    // Each item's number is its list position, so the ticked third row becomes number 2 in the
    // text.
    for (unsigned i = 0; i < m_list->GetCount(); ++i)
        items.push_back({int(i), m_list->IsChecked(i)});
    m_text = SelectionFromItems(items, m_limit);
    // Confirm can also run while no modal loop is active; then only the return code is set and the
    // dialog stays shown.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
