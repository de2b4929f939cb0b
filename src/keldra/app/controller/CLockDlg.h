#pragma once
// "Lock": the password twice.

#include "controller/CPasswordDlg.h"

class CLockDlg : public CPasswordDlg {
public:
    explicit CLockDlg(wxWindow* parent) : CPasswordDlg(parent, Mode::Lock) {}
};
