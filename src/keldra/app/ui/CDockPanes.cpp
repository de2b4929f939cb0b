/*
 * Keeps the fixed table of docking panes and a CPaneManager (a wxAuiManager) bound to the main
 * frame. The expected order is: construct, call SetCentre, Add each pane in table order, then
 * LoadSizes applies the stored layout and sizes. Each Entry pairs a pane's spec with three sizes:
 * floating, docked at a side, and docked at the bottom. These survive hiding because CaptureSize
 * records them when a pane is hidden, closed or saved, and ApplySize sets them back before it is
 * shown. Keys pressed in a floating pane are forwarded to the frame's commands.
 */
#include "ui/CDockPanes.h"

#include "app/AppSettings.h"
#include "app/CommandIds.h"
#include "app/CommandRegistry.h"
#include "lang/CLangTable.h"
#include "lang/Tr.h"

#include <algorithm>

#include <wx/aui/floatpane.h>
#include <wx/frame.h>

namespace {

// The Watch pane's bar id is ours to choose: the others take 124 to 127 and 130 to 132.
constexpr int kWatchBarId = 133;
// Bar ids also name the pane's settings section, so each must stay unique and unchanged.
constexpr int kScopeBarId = 134;
// The first floating pane opens at (100, 100) and each later one is offset by (60, 40). Manual is
// at (100, 100), In at (160, 140), Op at (220, 180) and Scope at (280, 220).
const wxPoint kFloatAt(100, 100);
const wxPoint kFloatStep(60, 40);

} // namespace

const std::vector<PaneSpec>& CDockPanes::Specs() {
    using S = PaneSpec;
    // The table order is the creation order. Add derives each pane's position on its side from it,
    // so Task, Axis Parameters and Watch take rows 0, 1 and 2 at the right. Panes whose allowed
    // sides are 0 can only float.
    static const std::vector<PaneSpec> specs = {
        {"Project", "Project", 124, {220, 300}, S::Left, S::Left, true, ID_PANE_PROJECT},
        {"Output", "Output", 125, {300, 250}, S::Bottom, S::Bottom, true, ID_PANE_OUTPUT},
        {"Task", "Task", 126, {300, 400}, S::Right, S::Right, false, ID_PANE_TASK},
        {"Axis Parameters",
         "AxisParameters",
         127,
         {300, 400},
         S::Left | S::Right | S::Bottom,
         S::Right,
         false,
         ID_PANE_AXIS_PARAMETERS},
        {"Manual", "Manual", 130, {550, 350}, 0, S::Floating, false, ID_PANE_MANUAL},
        {"In", "In", 131, {400, 400}, 0, S::Floating, false, ID_PANE_IN},
        {"Op", "Op", 132, {400, 450}, 0, S::Floating, false, ID_PANE_OP},
        {"Scope", "Scope", kScopeBarId, {900, 420}, S::Bottom, S::Floating, false, ID_PANE_SCOPE},
        {"Watch",
         "Watch",
         kWatchBarId,
         {230, 150},
         S::Left | S::Right | S::Bottom,
         S::Right,
         false,
         ID_PANE_WATCH},
    };
    return specs;
}

// Linear search; returns null for an id that belongs to no pane.
const PaneSpec* CDockPanes::SpecByToggle(int toggleId) {
    for (const PaneSpec& paneDef : Specs())
        if (paneDef.toggleId == toggleId)
            return &paneDef;
    return nullptr;
}

CDockPanes::CDockPanes(wxFrame* frame) : m_frame(frame) {
    m_manager.SetManagedWindow(frame);
    // Dragging shows the outline only: cheap and clean without a compositor.
    m_manager.SetFlags((m_manager.GetFlags() & ~wxAUI_MGR_TRANSPARENT_HINT) |
                       wxAUI_MGR_RECTANGLE_HINT);
    // A dock may take most of the window (the default caps it at 30%, which
    // cut the Output pane's first 250 px and any larger stored height).
    m_manager.SetDockSizeConstraint(0.8, 0.8);
    // A pane closed by its own close button keeps the size the user gave it.
    m_manager.Bind(wxEVT_AUI_PANE_CLOSE, [this](wxAuiManagerEvent& event) {
        // The size is captured while the pane is still shown. Skip then lets the manager hide it.
        if (wxAuiPaneInfo* info = event.GetPane())
            for (Entry& e : m_entries)
                if (info->name == e.paneDef->name)
                    CaptureSize(e);
        event.Skip();
    });
}

CDockPanes::~CDockPanes() {
    UnInit();
}

void CDockPanes::UnInit() {
    // The manager is uninitialised only while it manages a window.
    if (m_manager.GetManagedWindow())
        m_manager.UnInit();
}

void CDockPanes::SetCentre(wxWindow* window) {
    m_manager.AddPane(window, wxAuiPaneInfo().Name("Centre").CentrePane().PaneBorder(false));
}

void CDockPanes::Add(const PaneSpec& paneDef, wxWindow* window) {
    wxAuiPaneInfo info;
    // Floating panes open side by side, each a step from the one before.
    int floating = 0;
    // Counts only the floating panes already added, which gives this pane's step number.
    for (const Entry& e : m_entries)
        floating += e.paneDef->startSide == PaneSpec::Floating;
    info.Name(paneDef.name)
        .DestroyOnClose(false)
        .FloatingPosition(kFloatAt + kFloatStep * floating);
    ApplyTraits(info, paneDef);
    // Task, Axis Parameters and Watch stack at the right in their table order.
    int row = 0;
    // Counts the panes already added with the same start side; this becomes the row. The count is
    // unused for floating panes.
    for (const Entry& e : m_entries)
        if (e.paneDef->startSide == paneDef.startSide)
            ++row;
    switch (paneDef.startSide) {
    case PaneSpec::Left:
        info.Left().Position(row);
        break;
    case PaneSpec::Right:
        info.Right().Position(row);
        break;
    case PaneSpec::Bottom:
        info.Bottom().Position(row);
        break;
    case PaneSpec::Floating:
        info.Float();
        break;
    }
    info.Show(paneDef.shownAtStart);
    m_manager.AddPane(window, info);
    window->Bind(wxEVT_CHAR_HOOK, [this, window](wxKeyEvent& event) { OnPaneKey(window, event); });
    // The spec is kept by address, so it must outlive this object, as the static table entries do.
    m_entries.push_back({&paneDef, PaneSizes::FromDefault(paneDef.defaultSize)});
}

void CDockPanes::ApplyTraits(wxAuiPaneInfo& info, const PaneSpec& paneDef) {
    // Dock permissions come from the spec's side bits. Docking at the top is always refused.
    info.Caption(Tr(paneDef.title))
        .CloseButton(true)
        .MinSize(PaneSizes::kMinDocked.cx, PaneSizes::kMinDocked.cy)
        .LeftDockable(paneDef.allowedSides & PaneSpec::Left)
        .RightDockable(paneDef.allowedSides & PaneSpec::Right)
        .BottomDockable(paneDef.allowedSides & PaneSpec::Bottom)
        .TopDockable(false)
        .Floatable(true);
}

CDockPanes::Entry* CDockPanes::Find(const PaneSpec& paneDef) {
    for (Entry& e : m_entries)
        if (e.paneDef->barId == paneDef.barId)
            return &e;
    return nullptr;
}

void CDockPanes::ApplySize(Entry& entry) {
    // The floating size is always set. The best size follows the current dock: the vertical size
    // at left or right, otherwise the horizontal one.
    wxAuiPaneInfo& info = m_manager.GetPane(entry.paneDef->name);
    const PaneSizes& s = entry.sizes;
    info.FloatingSize(s.floating.cx, s.floating.cy);
    if (info.dock_direction == wxAUI_DOCK_LEFT || info.dock_direction == wxAUI_DOCK_RIGHT)
        info.BestSize(s.vert.cx, s.vert.cy);
    else
        info.BestSize(s.horz.cx, s.horz.cy);
}

void CDockPanes::CaptureSize(Entry& entry) {
    wxAuiPaneInfo& info = m_manager.GetPane(entry.paneDef->name);
    // A hidden pane's window may not reflect a usable size, so the last captured size is kept.
    if (!info.IsOk() || !info.IsShown())
        return; // a hidden pane keeps what it had
    if (info.IsFloating()) {
        // The floating frame's size is used when the frame exists; otherwise the size the manager
        // stores for the pane. A zero-sized result is ignored.
        wxSize size = info.frame ? info.frame->GetSize() : info.floating_size;
        if (size.x > 0 && size.y > 0)
            entry.sizes.floating = {size.x, size.y};
        return;
    }
    wxSize size = info.window->GetSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // Side docks fill the vertical size; any other dock fills the horizontal one.
    if (info.dock_direction == wxAUI_DOCK_LEFT || info.dock_direction == wxAUI_DOCK_RIGHT)
        entry.sizes.vert = {size.x, size.y};
    else
        entry.sizes.horz = {size.x, size.y};
}

void CDockPanes::LoadSizes() {
    const wxString layout = AppSettings::ReadPaneLayout();
    // The false argument defers the update until the sizes below have been applied.
    if (!layout.empty() && m_manager.LoadPerspective(layout, false)) {
        // The stored layout holds captions in the language of its day.
        for (Entry& e : m_entries)
            if (wxAuiPaneInfo& info = m_manager.GetPane(e.paneDef->name); info.IsOk())
                ApplyTraits(info, *e.paneDef);
    }
    for (Entry& e : m_entries) {
        AppSettings::ReadPaneSizes(e.paneDef->barId, e.sizes);
        ApplySize(e);
    }
    // Clears the dock sizes the layout brought, so the panes' best sizes set above decide the
    // layout in this single Update.
    m_manager.ForgetDockSizes();
    m_manager.Update();
}

void CDockPanes::SaveSizes() {
    for (Entry& e : m_entries) {
        // Each size is captured from the pane's current state before it is written. The layout is
        // written last.
        CaptureSize(e);
        AppSettings::WritePaneSizes(e.paneDef->barId, e.sizes);
    }
    AppSettings::WritePaneLayout(m_manager.SavePerspective());
}

bool CDockPanes::IsShown(const PaneSpec& paneDef) {
    wxAuiPaneInfo& info = m_manager.GetPane(paneDef.name);
    return info.IsOk() && info.IsShown();
}

void CDockPanes::Show(const PaneSpec& paneDef, bool show) {
    wxAuiPaneInfo& info = m_manager.GetPane(paneDef.name);
    // Does nothing for a pane the manager does not know, or one already in the requested state.
    if (!info.IsOk() || info.IsShown() == show)
        return;
    Entry* entry = Find(paneDef);
    // Hiding first records the size. Showing first applies the stored size so the coming Update
    // lays the pane out with it.
    if (!show && entry)
        CaptureSize(*entry);
    else if (entry)
        ApplySize(*entry);
    info.Show(show);
    m_manager.Update();
    // Runs after Update, because a floating pane's frame may only exist once the manager has laid
    // it out.
    if (show && entry)
        FitFloating(*entry, info);
    // Without a window manager a floating pane must be raised by hand.
    if (show && info.IsFloating() && info.frame)
        info.frame->Raise();
}

void CDockPanes::FitFloating(Entry& entry, wxAuiPaneInfo& info) {
    if (!info.IsFloating() || !info.frame)
        return;
    wxSize best = info.window->GetBestSize();
    wxSize client = info.frame->GetClientSize();
    // The frame grows by the content's shortfall. With a best size of 400×450 and a client area of
    // 380×400, the growth is 20×50, so a 400×430 frame becomes 420×480 and is stored as the
    // floating size.
    wxSize grow(std::max(0, best.x - client.x), std::max(0, best.y - client.y));
    if (grow.x == 0 && grow.y == 0)
        return;
    wxSize size = info.frame->GetSize() + grow;
    info.FloatingSize(size);
    info.frame->SetSize(size);
    entry.sizes.floating = {size.x, size.y};
    m_manager.Update();
}

wxWindow* CDockPanes::Window(const PaneSpec& paneDef) {
    wxAuiPaneInfo& info = m_manager.GetPane(paneDef.name);
    return info.IsOk() ? info.window : nullptr;
}

void CDockPanes::OnPaneKey(wxWindow* pane, wxKeyEvent& event) {
    // A docked pane is inside the main window, whose own table already works.
    if (wxGetTopLevelParent(pane) == m_frame) {
        event.Skip();
        return;
    }
    int command = CommandOfKey(event.GetKeyCode(), event.GetModifiers());
    // 0 means the key maps to no command; it goes on to the pane.
    if (command == 0) {
        event.Skip();
        return;
    }
    // The frame's update handlers decide whether the command is enabled. GetSetEnabled is true
    // only if one of them gave an answer.
    wxUpdateUIEvent update(command);
    update.SetEventObject(m_frame);
    m_frame->GetEventHandler()->ProcessEvent(update);
    if (update.GetSetEnabled() && !update.GetEnabled())
        return; // a disabled command swallows its key, as a menu does
    // The command is then run as if it had been chosen from the frame's menu.
    wxCommandEvent run(wxEVT_MENU, command);
    run.SetEventObject(m_frame);
    m_frame->GetEventHandler()->ProcessEvent(run);
}

const PaneSizes& CDockPanes::Sizes(const PaneSpec& paneDef) const {
    for (const Entry& e : m_entries)
        if (e.paneDef->barId == paneDef.barId)
            return e.sizes;
    // A pane that was never added gets default-constructed sizes.
    static const PaneSizes none;
    return none;
}
