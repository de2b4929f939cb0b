/*
 * At most one modeless find or replace dialog exists at a time, tracked by s_current, and opening
 * the other kind destroys the current one first. Before each command the dialog copies its fields
 * into the shared CFindState and lets CFindCommands act on whichever source view is current, not
 * on the view it was opened from. While the dialog is current, the state's onHistoryChanged
 * callback refills its combo box, and CloseCurrent and the destructor both clear that callback.
 */
#include "editor/CSourceFindDlg.h"

#include "editor/CFindCommands.h"
#include "editor/CFindState.h"
#include "editor/CSourceView.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Null when no dialog is open.
CSourceFindDlg* CSourceFindDlg::s_current = nullptr;

namespace {

enum ControlId { kFindNextId = wxID_OK, kReplaceId = 1024, kReplaceAllId = 1025 };

// The document manager's current view, or null when there is none or it is not a source view;
// every search follows this view.
CSourceView* ActiveSourceView() {
    wxDocManager* docs = wxDocManager::GetDocumentManager();
    return docs ? wxDynamicCast(docs->GetCurrentView(), CSourceView) : nullptr;
}

} // namespace

CSourceFindDlg* CSourceFindDlg::Open(wxWindow* parent, CFindState& state, bool findOnly,
                                     const wxString& initialText) {
    // A dialog of the same kind is reused and only its search text is replaced, so the options and
    // replacement text the user set are kept.
    if (s_current && s_current->m_findOnly == findOnly) {
        s_current->m_find->SetValue(initialText);
        s_current->Show();
        s_current->Raise();
        return s_current;
    }
    // A dialog of the other kind is destroyed first, so find and replace never show together.
    CloseCurrent();
    s_current = new CSourceFindDlg(parent, state, findOnly, initialText);
    s_current->Show();
    return s_current;
}

void CSourceFindDlg::CloseCurrent() {
    if (s_current) {
        CSourceFindDlg* dialog = s_current;
        // s_current is cleared before Destroy, whose destruction can come later, so that the
        // destructor sees it is no longer current and leaves a newer dialog's callback alone.
        s_current = nullptr;
        dialog->m_state.onHistoryChanged = nullptr;
        dialog->Destroy();
    }
}

CSourceFindDlg::CSourceFindDlg(wxWindow* parent, CFindState& state, bool findOnly,
                               const wxString& initialText)
    : wxDialog(parent, wxID_ANY, findOnly ? "Find" : "Replace"), m_state(state),
      m_findOnly(findOnly) {
    // Two columns, a label and a field, with 5-pixel gaps; the replace row is built only for the
    // replace dialog.
    auto* fields = new wxFlexGridSizer(2, 5, 5);
    fields->Add(new wxStaticText(this, wxID_ANY, "Fi&nd what:"), 0, wxALIGN_CENTER_VERTICAL);
    m_find = new wxComboBox(this, 1152, wxEmptyString, wxDefaultPosition, wxSize(260, -1));
    fields->Add(m_find, 1, wxEXPAND);
    if (!findOnly) {
        fields->Add(new wxStaticText(this, wxID_ANY, "Re&place with:"), 0, wxALIGN_CENTER_VERTICAL);
        m_replace = new wxTextCtrl(this, 1153, LangToWx(state.replaceText));
        fields->Add(m_replace, 1, wxEXPAND);
    }
    auto* options = new wxBoxSizer(wxVERTICAL);
    m_wholeWord = new wxCheckBox(this, 1040, "Match &whole word only");
    m_matchCase = new wxCheckBox(this, 1041, "Match &case");
    m_regex = new wxCheckBox(this, 1042, "Regular &expression");
    m_wholeWord->SetValue(state.wholeWord);
    m_matchCase->SetValue(state.matchCase);
    m_regex->SetValue(state.regularExpression);
    for (wxCheckBox* box : {m_wholeWord, m_matchCase, m_regex})
        options->Add(box, 0, wxBOTTOM, 4);
    // Only the find dialog has a direction; the replace dialog always searches down (see Store).
    if (findOnly) {
        auto* direction = new wxStaticBoxSizer(wxHORIZONTAL, this, "Direction");
        m_up = new wxRadioButton(direction->GetStaticBox(), 1056, "&Up", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
        m_down = new wxRadioButton(direction->GetStaticBox(), 1057, "&Down");
        (state.searchDown ? m_down : m_up)->SetValue(true);
        direction->Add(m_up, 0, wxRIGHT, 8);
        direction->Add(m_down);
        options->Add(direction);
    }
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto addButton = [&](int id, const char* text) {
        auto* button = new wxButton(this, id, text);
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
        return button;
    };
    // As the default button, Find Next runs when Enter is pressed in the fields.
    addButton(kFindNextId, "&Find Next")->SetDefault();
    if (!findOnly) {
        addButton(kReplaceId, "&Replace");
        addButton(kReplaceAllId, "Replace &All");
    }
    addButton(wxID_CANCEL, "Cancel");

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(fields, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(options);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxALL, 10);
    top->Add(buttons, 0, wxALL, 10);
    SetSizerAndFit(top);

    TrDialog(this);
    FillHistory();
    m_find->SetValue(initialText);
    // From here on, each change of the shared history refills the list.
    m_state.onHistoryChanged = [this] { FillHistory(); };

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Run(FindNextAction); }, kFindNextId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Run(ReplaceAction); }, kReplaceId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Run(ReplaceAllAction); }, kReplaceAllId);
    // Cancel destroys the dialog rather than hiding it, the same way closing the window does.
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) { CloseCurrent(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CSourceFindDlg::OnClose, this);
}

CSourceFindDlg::~CSourceFindDlg() {
    // Only the current dialog clears the callback, so an older dialog destroyed late cannot undo a
    // newer one's.
    if (s_current == this) {
        s_current = nullptr;
        m_state.onHistoryChanged = nullptr;
    }
}

void CSourceFindDlg::OnClose(wxCloseEvent&) {
    CloseCurrent();
}

void CSourceFindDlg::FillHistory() {
    // Items listed top first, kept as the user saw them; the history adds to the top.
    std::vector<std::string> items;
    for (unsigned i = 0; i < m_find->GetCount(); ++i)
        items.push_back(WxToLang(m_find->GetString(i)));
    FillFindHistoryList(m_state.GetHistory(), items);
    // The typed text is saved around Clear, which on a combo box empties the edit field as well as
    // the list.
    const wxString typed = m_find->GetValue();
    m_find->Clear();
    for (const std::string& item : items)
        m_find->Append(LangToWx(item));
    m_find->SetValue(typed);
}

void CSourceFindDlg::Store(CFindState& state) const {
    state.findText = WxToLang(m_find->GetValue());
    // The replacement text and the direction are read only from controls that exist; without a
    // direction the search goes down.
    if (m_replace)
        state.replaceText = WxToLang(m_replace->GetValue());
    state.wholeWord = m_wholeWord->GetValue();
    state.matchCase = m_matchCase->GetValue();
    state.regularExpression = m_regex->GetValue();
    if (m_down)
        state.searchDown = m_down->GetValue();
    else
        state.searchDown = true;
}

void CSourceFindDlg::Run(Action action) {
    CSourceView* view = ActiveSourceView();
    // Without a current source view nothing is stored either, so the state keeps its earlier
    // values.
    if (!view)
        return;
    Store(m_state);
    switch (action) {
    case FindNextAction:
        CFindCommands::FindNext(*view, m_state);
        break;
    case ReplaceAction:
        CFindCommands::Replace(*view, m_state);
        break;
    case ReplaceAllAction:
        CFindCommands::ReplaceAll(*view, m_state);
        break;
    }
}

// Moves the dialog off a screen point that it covers. It goes above the point when its height is
// less than the point's y; for example, a height of 300 with y 500 puts its top at 180. Otherwise
// it goes 40 pixels below the point if it still fits on the display; otherwise it stays where it
// is.
void CSourceFindDlg::MoveOffPoint(const wxPoint& screen) {
    const wxRect rect = GetScreenRect();
    if (!rect.Contains(screen))
        return;
    // The height of the display the dialog is on, or of the first display when it is on none.
    const int screenHeight = wxDisplay(wxDisplay::GetFromWindow(this) == wxNOT_FOUND
                                           ? 0u
                                           : static_cast<unsigned>(wxDisplay::GetFromWindow(this)))
                                 .GetGeometry()
                                 .height;
    if (rect.height < screen.y)
        Move(rect.x, screen.y - 20 - rect.height);
    else if (rect.height + screen.y < screenHeight)
        Move(rect.x, screen.y + 40);
}
