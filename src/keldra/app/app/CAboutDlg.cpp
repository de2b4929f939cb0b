/*
 * Builds the About dialog: the program icon beside a product line, with an OK button below them.
 * The product line is a looked-up name followed by kVersion. The dialog is translated through the
 * language table after layout, then fitted again and centred on its parent.
 */
#include "app/CAboutDlg.h"

#include "app/ProgramIcon.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {
enum { ID_ICON = 1005, ID_PRODUCT = 1017 };
} // namespace

CAboutDlg::CAboutDlg(wxWindow* parent, CLangTable& lang)
    : wxDialog(parent, wxID_ANY, "About Keldra") {
    std::string product;
    lang.LookupInfo("Tarvel Development Tools", product);
    m_product = new wxStaticText(this, ID_PRODUCT, LangToWx(product) + kVersion);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, ID_ICON, ProgramIcon()), 0, wxALL, 12);
    row->Add(m_product, 0, wxALIGN_CENTER_VERTICAL | wxALL, 12);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row);
    column->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(column);
    // The product line is set above; the rest (title, OK) goes through the Dialog table.
    lang.TranslateDialog(this);
    // The product label is set again after translation, so the looked-up name with the version
    // stands whatever TranslateDialog did to that control.
    m_product->SetLabel(LangToWx(product) + kVersion);
    // Fitted again because translated labels may differ in width from the ones laid out above.
    Fit();
    CentreOnParent();
}
