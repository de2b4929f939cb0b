#pragma once
// The Project pane: the file view (the project's files with their autorun
// numbers, edited in place; Delete removes a file from the project, Enter and
// double-click open it; files are added by the context menu or by dropping
// them) and the label view (each file's subs and labels from the label
// index; double-click or Enter jumps to one). It owns no data: it shows the
// project and refreshes when told.

#include <wx/panel.h>
#include <wx/treebase.h>

class CGridEvent;
class CGridListCtrl;
class CMainFrame;
class CProject;
class wxListEvent;
class wxNotebook;
class wxBookCtrlEvent;
class wxTreeCtrl;

class CProjectPane : public wxPanel {
public:
    enum { kFileListId = 1003, kLabelTreeId = 1001, kTabsId = 1000 };
    enum Column { kNameColumn, kAutoRunColumn };

    // frame: the parent, whose title follows edits of the project made here.
    CProjectPane(CMainFrame* frame, CProject& project);

    // The project's files changed: new row count, rows redrawn.
    void RefreshFiles();
    // The label indexes changed: the tree is rebuilt while it is shown.
    void RebuildLabels();
    // Selects the sub or label a line of a file belongs to (the caret moved).
    void SelectLabel(const std::string& fileName, int line);
    // Adds files by path (the menu and dropping both come here); the reasons
    // for files not added are shown.
    void AddPaths(const std::vector<std::string>& paths);

    CGridListCtrl* FileList() const { return m_list; }
    wxTreeCtrl* LabelTree() const { return m_tree; }
    void ShowLabelView(bool labels);
    bool LabelViewShown() const;

    // Opens the file of a row when it opens in an editor (double-click); opens
    // any row's file, or says it cannot (Enter); removes a row.
    void OpenRow(int row);
    void EnterRow(int row);
    void RemoveRow(int row);
    // Jumps to the label of a tree item; false when it names none.
    bool OpenLabel(const wxTreeItemId& item);

private:
    void OnGetCell(CGridEvent& event);
    void OnEndEdit(CGridEvent& event);
    void OnActivated(wxListEvent& event);
    void OnListKey(wxKeyEvent& event);
    void OnContextMenu(wxListEvent& event);
    void OnTabChanged(wxBookCtrlEvent& event);
    void OnTreeActivated(wxTreeEvent& event);
    int SelectedRow() const;
    void ProjectEdited();

    CMainFrame& m_frame;
    CProject& m_project;
    wxNotebook* m_tabs = nullptr;
    CGridListCtrl* m_list = nullptr;
    wxTreeCtrl* m_tree = nullptr;
};
