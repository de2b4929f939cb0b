#pragma once
// A source view: the editing component in a child frame. It is also the view
// the project talks to through IProjectView.

#include "project/IProjectHost.h"

#include <wx/docview.h>

class wxStyledTextCtrl;

class CKeldraView : public wxView, public IProjectView {
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    wxStyledTextCtrl* Editor() const { return m_editor; }

    // IProjectView
    std::string DocumentPath() const override;
    int CaretPosition() const override;
    int CaretLine() const override;
    void GoToLine(int line, int mode) override;
    void SetVisibleNames(const std::string& subsAndLabels, const std::string& variables) override;
    void Activate() override;

private:
    wxStyledTextCtrl* m_editor = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CKeldraView);
};
