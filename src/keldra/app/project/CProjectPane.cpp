/*
 * Builds the Project pane as a notebook with two pages: a virtual grid list of the project's
 * files, and a tree of each file's labels. The list keeps no rows of its own. RefreshFiles sets
 * only the row count, and OnGetCell reads every cell from CProject::Files() each time it is drawn.
 * Every change to the project must therefore be followed by RefreshFiles; ProjectEdited does this
 * and also updates the frame title. The tree is rebuilt from the files' labels only while its tab
 * is shown. Edits, removals and additions go to CProject first, then to ProjectEdited, and to
 * RebuildLabels when the set of files changes.
 */
#include "project/CProjectPane.h"

#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/CommandRegistry.h"
#include "common/TextUtil.h"
#include "lang/LangWx.h"
#include "lang/Tr.h"
#include "project/CProject.h"
#include "project/ProjectFileAdder.h"
#include "project/ProjectPaneRules.h"
#include "ui/CGridEvent.h"
#include "ui/CGridListCtrl.h"
#include "ui/UserMessages.h"

#include <filesystem>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

namespace {

// The line of a label in the tree; file items carry none.
class LabelLine : public wxTreeItemData {
public:
    // Stores a label's source line in its tree item. The wxTreeCtrl owns this data and deletes it
    // with the item, which happens on each rebuild.
    explicit LabelLine(int line) : line(line) {}
    int line;
};

// Routes a drop through AddPaths, the same path the context menu uses. The names are converted to
// the language encoding first.
class FileDropTarget : public wxFileDropTarget {
public:
    explicit FileDropTarget(CProjectPane* pane) : m_pane(pane) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        std::vector<std::string> paths;
        for (const wxString& name : names)
            paths.push_back(WxToLang(name));
        m_pane->AddPaths(paths);
        // The drop is accepted even when some files are refused; AddPaths reports each refusal
        // itself.
        return true;
    }

private:
    CProjectPane* m_pane;
};

// Looks the text up in the Control table. DialogText uses Tr's default table.
wxString Control(const char* english) {
    return Tr(english, CLangTable::Control);
}
wxString DialogText(const char* english) {
    return Tr(english);
}

} // namespace

CProjectPane::CProjectPane(CMainFrame* frame, CProject& project)
    : wxPanel(frame, wxID_ANY), m_frame(*frame), m_project(project) {
    m_tabs = new wxNotebook(this, kTabsId, wxDefaultPosition, wxDefaultSize, wxNB_BOTTOM);
    m_list = new CGridListCtrl(m_tabs, kFileListId);
    // The column order must match the Column enum, because OnGetCell and OnEndEdit compare against
    // kNameColumn and kAutoRunColumn.
    m_list->AppendColumn(Control("FileName"), wxLIST_FORMAT_LEFT, 120);
    m_list->AppendColumn(Control("AutoRun"), wxLIST_FORMAT_LEFT, 75);
    m_tree = new wxTreeCtrl(m_tabs, kLabelTreeId, wxDefaultPosition, wxDefaultSize,
                            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    // The file list is page 0 and the label tree is page 1. ShowLabelView, LabelViewShown and
    // OnTabChanged all hard-code these indexes.
    m_tabs->AddPage(m_list, DialogText("FileView"), true);
    m_tabs->AddPage(m_tree, DialogText("LabelView"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND);
    SetSizer(sizer);

    m_list->Bind(EVT_GRID_GETCELL, &CProjectPane::OnGetCell, this);
    m_list->Bind(EVT_GRID_ENDEDIT, &CProjectPane::OnEndEdit, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CProjectPane::OnActivated, this);
    m_list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CProjectPane::OnContextMenu, this);
    // Keys are taken from the list's event window rather than from the list itself.
    m_list->EventWindow()->Bind(wxEVT_KEY_DOWN, &CProjectPane::OnListKey, this);
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CProjectPane::OnTabChanged, this);
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CProjectPane::OnTreeActivated, this);
    // The pane and the list each get their own drop target, so dropping on the list or on the rest
    // of the pane adds files the same way.
    SetDropTarget(new FileDropTarget(this));
    m_list->SetDropTarget(new FileDropTarget(this));
    RefreshFiles();
}

void CProjectPane::RefreshFiles() {
    // Only the row count is set here. Refresh makes the list ask OnGetCell again for every visible
    // cell.
    m_list->SetItemCount(static_cast<long>(m_project.Files().size()));
    m_list->Refresh();
}

void CProjectPane::OnGetCell(CGridEvent& event) {
    const auto& files = m_project.Files();
    // A row past the end of the file list, for example one drawn before the next RefreshFiles
    // after a removal, is left blank.
    if (event.Row() < 0 || event.Row() >= static_cast<int>(files.size()))
        return;
    const ProjectFile& file = files[static_cast<size_t>(event.Row())];
    GridCellInfo& cell = event.Cell();
    if (event.Column() == kNameColumn) {
        cell.text = LangToWx(file.name);
    } else {
        cell.text = ProjectPaneRules::AutoRunText(file.autoRun);
        cell.editable = ProjectPaneRules::HasAutoRun(file.type);
    }
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a missing or unreadable path
    // simply shows grey text with a tip. The check runs on every draw, so the row changes as soon
    // as the file appears or goes.
    if (!std::filesystem::is_regular_file(file.path, ec)) {
        cell.textColour = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
        cell.tip = "File not found: " + LangToWx(file.path);
    }
}

void CProjectPane::OnEndEdit(CGridEvent& event) {
    // Cancelled edits, and edits in any column other than autorun, change nothing.
    if (event.IsCancelled() || event.Column() != kAutoRunColumn)
        return;
    int number = ProjectPaneRules::ParseAutoRun(WxToLang(event.Text()).c_str());
    if (!ProjectPaneRules::AutoRunFits(number)) {
        // Refused rather than cut down: a larger number would run another task.
        wxString text = Tr("An autorun number is from 0 to %d, or empty for none.");
        UserMessages::Show(wxString::Format(text, ProjectFileList::kMaxAutoRun),
                           wxOK | wxICON_WARNING, this);
        return;
    }
    // The project is addressed by the file name shown in the row, not by the row index.
    std::string name = WxToLang(m_list->GetItemText(event.Row(), kNameColumn));
    m_project.SetAutoRun(name, number);
    ProjectEdited();
}

void CProjectPane::ProjectEdited() {
    m_frame.UpdateTitle();
    RefreshFiles();
}

int CProjectPane::SelectedRow() const {
    // Returns -1 when nothing is selected. The range checks in RemoveRow and EnterRow then turn
    // the call into a no-op.
    return static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CProjectPane::OpenRow(int row) {
    const auto& files = m_project.Files();
    if (row < 0 || row >= static_cast<int>(files.size()))
        return;
    const ProjectFile& file = files[static_cast<size_t>(row)];
    // Double-click passes on only the files the editor can take; every other type is ignored
    // without a message.
    if (ProjectPaneRules::OpensInEditor(file.type))
        m_project.OpenFile(file.name);
}

void CProjectPane::EnterRow(int row) {
    const auto& files = m_project.Files();
    // Enter passes any file to the project, with no type check.
    if (row >= 0 && row < static_cast<int>(files.size()))
        m_project.OpenFile(files[static_cast<size_t>(row)].name);
}

void CProjectPane::RemoveRow(int row) {
    // Bounds are checked against the list's item count, which RefreshFiles keeps equal to the
    // project's file count.
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // Only the project forgets the file; it stays on disk.
    m_project.RemoveFile(WxToLang(m_list->GetItemText(row, kNameColumn)));
    ProjectEdited();
    // The removed file's labels must also leave the tree.
    RebuildLabels();
}

void CProjectPane::OnActivated(wxListEvent& event) {
    OpenRow(static_cast<int>(event.GetIndex()));
}

void CProjectPane::OnListKey(wxKeyEvent& event) {
    // While a cell editor is open, the keys belong to it. Skip passes them on, so Delete and Enter
    // edit the text instead of removing or opening a row.
    if (m_list->ActiveEditor()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        RemoveRow(SelectedRow());
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Enter opens any file: one the editor cannot take meets the
        // application's "not supported" message; a double-click stays quiet.
        EnterRow(SelectedRow());
        return;
    default:
        event.Skip();
    }
}

void CProjectPane::OnContextMenu(wxListEvent&) {
    wxMenu menu;
    // The items read as in the main window's Project menu.
    for (int id : {ID_PROJECT_ADD, ID_PROJECT_SETTINGS, ID_PROJECT_MAKE_PACK})
        if (const CommandSpec* command = CommandById(id))
            menu.Append(id, wxString::FromUTF8(command->text));
    TrMenu(&menu);
    PopupMenu(&menu);
}

void CProjectPane::AddPaths(const std::vector<std::string>& paths) {
    // Returns one message for each path that was not added.
    std::vector<std::string> problems = ProjectFileAdder::AddPaths(m_project, paths, TrTable());
    for (const std::string& problem : problems)
        UserMessages::Show(LangToWx(problem), wxOK | wxICON_WARNING, this);
    // The rows and title are refreshed even when nothing was added.
    ProjectEdited();
    RebuildLabels();
}

void CProjectPane::ShowLabelView(bool labels) {
    m_tabs->SetSelection(labels ? 1 : 0);
    // Rebuilds here too, because choosing the page that is already selected raises no page-change
    // event.
    if (labels)
        RebuildLabels();
}

bool CProjectPane::LabelViewShown() const {
    return m_tabs->GetSelection() == 1;
}

void CProjectPane::OnTabChanged(wxBookCtrlEvent& event) {
    // Skip lets the notebook's default processing finish the page change.
    event.Skip();
    if (event.GetSelection() == 1)
        RebuildLabels();
}

void CProjectPane::RebuildLabels() {
    // A hidden tree is not kept current. Showing the label view rebuilds it through OnTabChanged
    // or ShowLabelView.
    if (!LabelViewShown())
        return; // built when the view is chosen
    // Freeze and Thaw make the whole rebuild a single redraw.
    m_tree->Freeze();
    m_tree->DeleteAllItems();
    // The root is hidden (wxTR_HIDE_ROOT), so the files appear at the top level. Files without
    // labels get no item.
    wxTreeItemId root = m_tree->AddRoot("");
    for (const ProjectFile& file : m_project.Files()) {
        if (file.labels.empty())
            continue;
        wxTreeItemId item = m_tree->AppendItem(root, LangToWx(file.name));
        for (const ProjectPaneRules::LabelRow& row : ProjectPaneRules::LabelRows(file.labels))
            m_tree->AppendItem(item, LangToWx(row.text), -1, -1, new LabelLine(row.line));
        m_tree->Expand(item);
    }
    m_tree->Thaw();
}

void CProjectPane::SelectLabel(const std::string& fileName, int line) {
    if (!LabelViewShown() || m_tree->IsEmpty())
        return;
    wxTreeItemIdValue cookie;
    wxTreeItemId root = m_tree->GetRootItem();
    for (wxTreeItemId file = m_tree->GetFirstChild(root, cookie); file.IsOk();
         file = m_tree->GetNextChild(root, cookie)) {
        // File names are compared without case. An item with no children is not a file with
        // labels.
        if (!m_tree->HasChildren(file) ||
            !TextUtil::EqualNoCase(WxToLang(m_tree->GetItemText(file)), fileName))
            continue;
        std::vector<ProjectPaneRules::LabelRow> rows;
        std::vector<wxTreeItemId> items;
        wxTreeItemIdValue inner;
        for (wxTreeItemId child = m_tree->GetFirstChild(file, inner); child.IsOk();
             child = m_tree->GetNextChild(file, inner)) {
            auto* data = static_cast<LabelLine*>(m_tree->GetItemData(child));
            rows.push_back({"", data ? data->line : 0});
            items.push_back(child);
        }
        // The rows and items were pushed in the same order, so the returned index picks the
        // matching tree item. A negative result means no label holds the line, and the selection
        // is left unchanged.
        int row = ProjectPaneRules::RowOfLine(rows, line);
        if (row < 0)
            return;
        wxTreeItemId first = m_tree->GetFirstVisibleItem();
        if (first.IsOk())
            m_tree->ScrollTo(first);
        m_tree->SelectItem(items[static_cast<size_t>(row)]);
        m_tree->EnsureVisible(items[static_cast<size_t>(row)]);
        return;
    }
}

bool CProjectPane::OpenLabel(const wxTreeItemId& item) {
    if (!item.IsOk())
        return false;
    auto* data = static_cast<LabelLine*>(m_tree->GetItemData(item));
    wxTreeItemId parent = m_tree->GetItemParent(item);
    // A file item has no data, and an item directly under the root is never a label.
    if (!data || !parent.IsOk() || parent == m_tree->GetRootItem())
        return false;
    // The file name comes from the parent item's text, and the column is always 0. A failure shows
    // a translated message.
    if (!m_project.GoToSource(WxToLang(m_tree->GetItemText(parent)), data->line, 0)) {
        TrMessage("Open file failed.");
        return false;
    }
    return true;
}

void CProjectPane::OnTreeActivated(wxTreeEvent& event) {
    OpenLabel(event.GetItem());
}
