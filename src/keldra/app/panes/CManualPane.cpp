/*
 * Lets the user jog and move axes by hand through a ManualControl. Each control row gets an axis
 * choice, hold-to-jog buttons, a read-only position, a distance field and an absolute flag. Press,
 * Move and Poll call Fill before any command, and Release calls it for the row it accepts. Fill
 * rebuilds the axis choices once per connection and otherwise only marks the positions stale.
 * m_jogRow remembers the one row whose jog is running, so its release is sent once.
 */
#include "panes/CManualPane.h"

#include "controller/CControllerLink.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "panes/ReadingMarks.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CManualPane::CManualPane(wxWindow* parent, CControllerLink& link)
    : wxPanel(parent, wxID_ANY), m_link(link), m_timer(this) {
    // Seven columns, so the controls of each row must be added in the same order as the headings
    // above them.
    auto* grid = new wxFlexGridSizer(7, 4, 6);
    for (const char* heading :
         {"Axis", "LeftVMove", "RightVMove", "DPOS", "Distance", "Absolute", ""})
        grid->Add(new wxStaticText(this, wxID_ANY, heading));
    for (int i = 0; i < ManualControl::kRows; ++i) {
        RowControls& r = m_rows[size_t(i)];
        r.axis = new wxChoice(this, 1027 + i, wxDefaultPosition, wxSize(60, -1));
        r.left = new wxButton(this, 1041 + 4 * i, "Left");
        r.right = new wxButton(this, 1042 + 4 * i, "Right");
        r.dpos =
            new wxTextCtrl(this, 1063 + i, "", wxDefaultPosition, wxSize(100, -1), wxTE_READONLY);
        r.distance = new wxTextCtrl(this, 1040 + 4 * i, "", wxDefaultPosition, wxSize(90, -1));
        r.absolute = new wxCheckBox(this, 1033 + i, "");
        r.move = new wxButton(this, 1039 + 4 * i, "Move");
        for (wxWindow* w : std::initializer_list<wxWindow*>{r.axis, r.left, r.right, r.dpos,
                                                            r.distance, r.absolute, r.move})
            grid->Add(w, 0, wxALIGN_CENTER_VERTICAL);
        // Jogs run while the button is held: raw presses and releases, then the usual
        // handling. Losing the mouse or the focus counts as a release.
        r.left->Bind(wxEVT_LEFT_DOWN, [this, i](wxMouseEvent& e) {
            Press(i, -1);
            e.Skip();
        });
        r.right->Bind(wxEVT_LEFT_DOWN, [this, i](wxMouseEvent& e) {
            Press(i, +1);
            e.Skip();
        });
        for (wxButton* b : {r.left, r.right}) {
            b->Bind(wxEVT_LEFT_UP, [this, i](wxMouseEvent& e) {
                Release(i);
                e.Skip();
            });
            // Unlike the other handlers, the capture-lost handler does not call Skip.
            b->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this, i](wxMouseCaptureLostEvent&) { Release(i); });
            b->Bind(wxEVT_KILL_FOCUS, [this, i](wxFocusEvent& e) {
                Release(i);
                e.Skip();
            });
        }
        r.move->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { Move(i); });
        // The choice index is used as the axis number, since Fill appends the axes 0 to
        // AxisCount-1 in order.
        r.axis->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent&) {
            m_control.ChooseAxis(i, m_rows[size_t(i)].axis->GetSelection());
            ShowRow(i);
        });
        r.absolute->Bind(wxEVT_CHECKBOX,
                         [this, i](wxCommandEvent& e) { m_control.SetAbsolute(i, e.IsChecked()); });
    }
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxALL, 8);
    SetSizer(outer);
    TrDialog(this);
    Fill();
    Bind(wxEVT_TIMER, &CManualPane::OnTimer, this);
    m_timer.Start(300);
}

// A failed Fill clears m_shownFilled, so the next success rebuilds the choices. Once filled, later
// calls return early, leaving the user's axis choices and absolute flags untouched.
void CManualPane::Fill() {
    if (!m_control.Fill(m_link)) {
        m_shownFilled = false;
        for (int i = 0; i < ManualControl::kRows; ++i)
            ShowRow(i); // the positions turn stale
        return;
    }
    if (m_shownFilled)
        return;
    m_shownFilled = true;
    for (int i = 0; i < ManualControl::kRows; ++i) {
        RowControls& r = m_rows[size_t(i)];
        r.axis->Clear();
        for (int a = 0; a < m_control.AxisCount(); ++a)
            r.axis->Append(wxString::Format("%d", a));
        r.axis->SetSelection(m_control.RowAt(i).axis); // -1: none
        r.absolute->SetValue(false);
        ShowRow(i);
    }
}

// The text is written only when it differs, and ChangeValue sends no change event. The age mark is
// updated on every call.
void CManualPane::ShowRow(int row) {
    wxTextCtrl* dpos = m_rows[size_t(row)].dpos;
    wxString text = LangToWx(m_control.DposText(row));
    if (dpos->GetValue() != text)
        dpos->ChangeValue(text);
    MarkWindowAge(dpos, m_control.RowAt(row).age);
}

void CManualPane::Poll() {
    if (!m_link.IsConnected()) {
        // The jog row is forgotten without a release being sent, since the link is down.
        m_jogRow = -1;
        Fill(); // forgets the rows, so that the next connection refills them
        return;
    }
    if (!IsShownOnScreen())
        return;
    Fill();
    // Bit i set means row i's position changed. For example, 0b101 redraws rows 0 and 2, so kRows
    // must fit in the bits of an unsigned.
    unsigned changed = m_control.PollDpos(m_link);
    for (int i = 0; i < ManualControl::kRows; ++i)
        if (changed & (1u << i))
            ShowRow(i);
    int period = m_link.GetConnectType() < TVL_CONNECT_ETHERNET ? kSerialPollMs : kEthernetPollMs;
    if (m_timer.GetInterval() != period)
        m_timer.Start(period);
}

// m_jogRow is set only when JogPress succeeds, so releasing after a refused press sends nothing.
void CManualPane::Press(int row, int direction) {
    Fill();
    if (m_control.JogPress(m_link, row, direction))
        m_jogRow = row;
}

void CManualPane::Release(int row) {
    // Only the row that was pressed, and only once.
    if (m_jogRow != row)
        return;
    // Cleared before the release is sent. A mouse-up followed by a focus loss therefore sends one
    // release, not two.
    m_jogRow = -1;
    Fill();
    m_control.JogRelease(m_link, row);
}

// Nothing is sent while disconnected. The distance is handed over as typed, in the program's code
// page.
void CManualPane::Move(int row) {
    if (!m_link.IsConnected())
        return;
    Fill();
    m_control.Move(m_link, row, WxToLang(m_rows[size_t(row)].distance->GetValue()));
}
