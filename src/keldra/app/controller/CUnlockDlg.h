#pragma once
// "Unlock": the password once.

#include "controller/CPasswordDlg.h"

class CUnlockDlg : public CPasswordDlg {
public:
    explicit CUnlockDlg(wxWindow* parent) : CPasswordDlg(parent, Mode::Unlock) {}
};
