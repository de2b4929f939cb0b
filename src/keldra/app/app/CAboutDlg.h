#pragma once
// The About box: the program's icon and the product line of the Info table
// with the version, in the interface's language.

#include <wx/dialog.h>

class CLangTable;
class wxStaticText;

class CAboutDlg : public wxDialog {
public:
    CAboutDlg(wxWindow* parent, CLangTable& lang);

    wxStaticText* ProductLine() const { return m_product; }
    static constexpr const char* kVersion = " V1.7";

private:
    wxStaticText* m_product = nullptr;
};
