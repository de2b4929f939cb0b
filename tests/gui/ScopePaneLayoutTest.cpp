// The Scope pane's settings row in a narrow pane: its controls move to further lines instead of
// being squeezed below their size (which GTK answers with warnings and clipped labels).
#include "app/CKeldraApp.h"
#include "panes/CScopePane.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>
#include <iterator>
#include <wx/anybutton.h>
#include <wx/frame.h>

namespace {

TEST(ScopePaneLayout, ANarrowPaneWrapsItsSettingsInsteadOfSqueezingThem) {
    for (int width : {1000, 600, 330}) {
        SCOPED_TRACE(width);
        GtkWarningRecorder gtk;
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Scope", wxDefaultPosition, wxSize(width, 400));
        auto* pane = new CScopePane(frame, wxGetApp().Link());
        frame->Show();
        PumpEvents();
        const int paneWidth = pane->GetClientSize().x;
        ASSERT_GT(paneWidth, 0);
        int buttons = 0;
        for (wxWindow* child : pane->GetChildren()) {
            wxRect at = child->GetRect();
            EXPECT_GE(at.GetLeft(), 0) << child->GetLabel();
            EXPECT_LE(at.GetRight() + 1, paneWidth) << child->GetLabel();
            if (dynamic_cast<wxAnyButton*>(child)) {
                ++buttons;
                EXPECT_GE(at.width, child->GetBestSize().x) << child->GetLabel();
            }
        }
        EXPECT_EQ(buttons, 5);
        EXPECT_EQ(gtk.Given(), std::vector<std::string>{});
        // Nothing lies on top of another control, the plot included.
        const wxWindowList& children = pane->GetChildren();
        for (auto a = children.begin(); a != children.end(); ++a)
            for (auto b = std::next(a); b != children.end(); ++b)
                EXPECT_FALSE((*a)->GetRect().Intersects((*b)->GetRect()))
                    << (*a)->GetLabel() << " and " << (*b)->GetLabel();
        frame->Destroy();
        PumpEvents();
    }
}

} // namespace
