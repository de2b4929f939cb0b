/*
 * Fills the Compare dialog: the version fields and one row per file from
 * ProjectDialogRules::CompareRows, with the project's freshly built image on one side and the
 * controller's stored image on the other. Everything is done once, in the constructor, through
 * Fill. Without a connection the dialog opens empty.
 */
#include "project/CCompareDlg.h"

#include "controller/CControllerLink.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "project/CProject.h"
#include "project/CProjectCommands.h"
#include "project/ProjectDialogRules.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CCompareDlg::CCompareDlg(wxWindow* parent, CProject& project, CControllerLink& link,
                         CProjectCommands& projectCommands)
    : wxDialog(parent, wxID_ANY, "Compare", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // Four columns: label, field, label, field, so both versions sit on one line.
    auto* versions = new wxFlexGridSizer(4, 6, 6);
    versions->Add(new wxStaticText(this, wxID_ANY, "Version of PC:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pcVersion = new wxTextCtrl(this, kPcVersionId, wxEmptyString, wxDefaultPosition,
                                 wxSize(100, -1), wxTE_READONLY);
    versions->Add(m_pcVersion);
    versions->Add(new wxStaticText(this, wxID_ANY, "Version of Controller:"), 0,
                  wxALIGN_CENTER_VERTICAL);
    m_controllerVersion = new wxTextCtrl(this, kControllerVersionId, wxEmptyString,
                                         wxDefaultPosition, wxSize(100, -1), wxTE_READONLY);
    versions->Add(m_controllerVersion);
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxSize(470, 260),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    // The order here must match the Column enum, which names the list's column indexes.
    const std::pair<const char*, int> columns[] = {
        {"Pc File", 120}, {"AutoRun", 70}, {"Controller File", 120}, {"AutoRun", 70}, {"Same", 70}};
    for (const auto& [title, width] : columns)
        m_list->AppendColumn(Tr(title, CLangTable::Control), wxLIST_FORMAT_LEFT, width);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // Cancel is the only button and closes the dialog.
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(versions, 0, wxALL, 10);
    column->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    TrDialog(this);
    Fill(project, link, projectCommands);
    CentreOnParent();
}

void CCompareDlg::Fill(CProject& project, CControllerLink& link,
                       CProjectCommands& projectCommands) {
    // Nothing is saved, built or read while disconnected.
    if (!link.IsConnected())
        return;
    // Saving first makes the built image match the files on disk.
    projectCommands.SaveAll();
    const ProjectImage* pc = nullptr;
    if (project.IsOpen()) {
        // Failures leave what the image holds; the rows show it.
        project.BuildImage();
        // With no image after the build, the PC side is passed as null; the version text is still
        // shown whenever a project is open.
        if (ProjectImage* image = project.Image()) {
            link.MakeRealImage(project.GetDir(), image->Bytes().data());
            pc = image;
        }
        m_pcVersion->SetValue(LangToWx(project.GetUserVersion()));
    }
    const ProjectImage* controller = nullptr;
    // The controller side is used only when the read returns 0 and an image exists; otherwise null
    // goes to CompareRows.
    if (link.ReadControllerImage() == 0 && link.ControllerImage()) {
        controller = link.ControllerImage();
        m_controllerVersion->SetValue(LangToWx(ProjectDialogRules::ImageVersionText(*controller)));
    }
    for (const ProjectDialogRules::CompareRow& row :
         ProjectDialogRules::CompareRows(pc, controller)) {
        // Rows are appended at the end, keeping the order CompareRows returns.
        long item = m_list->InsertItem(m_list->GetItemCount(), LangToWx(row.pcName));
        m_list->SetItem(item, kPcAutoRun, LangToWx(row.pcAutoRun));
        m_list->SetItem(item, kControllerFile, LangToWx(row.controllerName));
        m_list->SetItem(item, kControllerAutoRun, LangToWx(row.controllerAutoRun));
        m_list->SetItem(item, kSame, LangToWx(row.same));
    }
}

wxString CCompareDlg::PcVersion() const {
    return m_pcVersion->GetValue();
}

wxString CCompareDlg::ControllerVersion() const {
    return m_controllerVersion->GetValue();
}
