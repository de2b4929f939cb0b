#pragma once
// The docking panes of the main window, managed by wxAUI around the MDI
// client: each pane has a stable name, its bar id (also the suffix of the
// settings section of its sizes), the sides it may dock at, where it starts
// and whether it is shown at start. Showing and hiding never destroys a pane.

#include "ui/PaneSizes.h"

#include <string>
#include <vector>
#include <wx/aui/framemanager.h>

class wxFrame;
class wxWindow;

struct PaneSpec {
    enum Side { Left = 1, Right = 2, Bottom = 4, Floating = 0 };
    const char* title; // English; translated with the Dialog table
    const char* name;  // stable name in the docking manager
    int barId;
    Size2 defaultSize;
    int allowedSides; // Side bits; 0: floating only
    Side startSide;
    bool shownAtStart;
    int toggleId;
};

// The docking manager, able to forget the sizes its docks took so that the
// panes' best sizes are laid out again.
class CPaneManager : public wxAuiManager {
public:
    void ForgetDockSizes() {
        for (size_t i = 0; i < m_docks.GetCount(); ++i)
            m_docks.Item(i).size = 0;
    }
};

class CDockPanes {
public:
    // The panes in creation order.
    static const std::vector<PaneSpec>& Specs();
    static const PaneSpec* SpecByToggle(int toggleId);

    explicit CDockPanes(wxFrame* frame);
    ~CDockPanes();

    // Adds the centre window (the MDI client) and a pane with its window.
    void SetCentre(wxWindow* window);
    void Add(const PaneSpec& paneDef, wxWindow* window);
    // Applies the stored layout (where each pane is, and whether shown) and
    // the stored sizes, and lays everything out.
    void LoadSizes();
    // Stores the layout and the six sizes of every pane, from what each shows now.
    void SaveSizes();
    void UnInit();

    bool IsShown(const PaneSpec& paneDef);
    void Show(const PaneSpec& paneDef, bool show);
    void Toggle(const PaneSpec& paneDef) { Show(paneDef, !IsShown(paneDef)); }
    wxWindow* Window(const PaneSpec& paneDef);
    const PaneSizes& Sizes(const PaneSpec& paneDef) const;
    wxAuiManager& Manager() { return m_manager; }

private:
    struct Entry {
        const PaneSpec* paneDef;
        PaneSizes sizes;
    };
    Entry* Find(const PaneSpec& paneDef);
    void ApplySize(Entry& entry);
    // What a stored layout must not change: caption, buttons, minimum size, sides.
    void ApplyTraits(wxAuiPaneInfo& info, const PaneSpec& paneDef);
    // Keys pressed in a floating pane reach the main window's commands.
    void OnPaneKey(wxWindow* pane, wxKeyEvent& event);
    void CaptureSize(Entry& entry);
    // A floating pane opens no smaller than its content; a larger size given is kept.
    void FitFloating(Entry& entry, wxAuiPaneInfo& info);

    wxFrame* m_frame;
    CPaneManager m_manager;
    std::vector<Entry> m_entries;
};
