#pragma once
// The Manual pane: six rows, each choosing an axis, showing its DPOS, jogging it while Left or
// Right is held down and moving it by a typed distance (relative or absolute).

#include "panes/ManualControl.h"

#include <array>

#include <wx/panel.h>
#include <wx/timer.h>

class CControllerLink;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class CManualPane : public wxPanel {
public:
    static constexpr int kEthernetPollMs = 200;
    static constexpr int kSerialPollMs = 400;

    CManualPane(wxWindow* parent, CControllerLink& link);

    void Poll();
    // The row's buttons: pressing, releasing, Move.
    void Press(int row, int direction);
    void Release(int row);
    void Move(int row);

    struct RowControls {
        wxChoice* axis = nullptr;
        wxButton* left = nullptr;
        wxButton* right = nullptr;
        wxTextCtrl* dpos = nullptr;
        wxTextCtrl* distance = nullptr;
        wxCheckBox* absolute = nullptr;
        wxButton* move = nullptr;
    };
    const RowControls& Row(int row) const { return m_rows[size_t(row)]; }
    const ManualControl& Control() const { return m_control; }

private:
    void Fill();
    void ShowRow(int row);
    void OnTimer(wxTimerEvent&) { Poll(); }

    CControllerLink& m_link;
    ManualControl m_control;
    bool m_shownFilled = false;
    int m_jogRow = -1; // the row whose button is held down
    std::array<RowControls, ManualControl::kRows> m_rows;
    wxTimer m_timer;
};
