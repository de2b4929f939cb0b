// Idle time with a source window open: the clipboard's owner is not asked on every idle pass,
// and a file above the wrap limit opens without word wrap.

#include "EditorFixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atomic>
#include <poll.h>
#include <thread>
#include <wx/toolbar.h>

namespace {

// Another X client that owns the clipboard with a text on it and counts the questions it is
// asked (every query of the clipboard, by whatever path, reaches it). It answers from its
// own thread and connection, so that a program waiting for the answer gets it.
class ForeignClipboardOwner {
public:
    ForeignClipboardOwner() {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        XSync(m_display, False);
        m_owns = XGetSelectionOwner(m_display, m_clipboard) == m_window;
        m_thread = std::thread([this] { Serve(); });
    }
    ~ForeignClipboardOwner() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display) {
            XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
    }
    bool Owns() const { return m_owns; }
    int Questions() const { return m_questions; }

private:
    void Serve() {
        while (!m_stop) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == SelectionRequest)
                    Answer(event.xselectionrequest);
            }
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, 20);
        }
    }
    void Answer(const XSelectionRequestEvent& request) {
        ++m_questions;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property != None ? request.property : request.target;
        if (request.target == m_targets) {
            Atom offered[] = {m_targets, m_utf8};
            XChangeProperty(m_display, request.requestor, reply.property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(offered), 2);
        } else if (request.target == m_utf8) {
            const char text[] = "pasted";
            XChangeProperty(m_display, request.requestor, reply.property, m_utf8, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(text),
                            sizeof text - 1);
        } else {
            reply.property = None;
        }
        XSendEvent(m_display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(m_display);
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_clipboard = 0, m_targets = 0, m_utf8 = 0;
    bool m_owns = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_questions{0};
    std::thread m_thread;
};

// Idle passes of the whole program, each after the events that were waiting.
void IdlePasses(int count) {
    for (int i = 0; i < count; ++i) {
        wxTheApp->ProcessPendingEvents();
        DispatchWaiting();
        wxTheApp->ProcessIdle();
    }
}

class EditorIdleTest : public EditorFixture {
protected:
    void TearDown() override {
        wxConfigBase::Get()->DeleteEntry("/View/Autolinefeed");
        EditorFixture::TearDown();
    }
    static CMainFrame* Frame() { return wxGetApp().MainFrame(); }
};

} // namespace

TEST_F(EditorIdleTest, IdlePassesDoNotAskTheClipboard) {
    dir.Write("idle.bas", "a = 1\n");
    CSourceView* view = Open("idle.bas");
    ASSERT_NE(view, nullptr);
    ForeignClipboardOwner owner;
    ASSERT_TRUE(owner.Owns());

    // Coming back to the window, the text another program copied can be pasted.
    wxActivateEvent activate(wxEVT_ACTIVATE, true);
    Frame()->ProcessWindowEvent(activate);
    EXPECT_TRUE(Enabled(view, wxID_PASTE));
    EXPECT_GT(owner.Questions(), 0);

    // Idle time updates the toolbar's Paste button, yet the owner is asked no more.
    IdlePasses(10);
    const int settled = owner.Questions();
    IdlePasses(200);
    EXPECT_EQ(owner.Questions(), settled) << "asked during 200 idle passes";
    ASSERT_NE(Frame()->GetToolBar(), nullptr);
    EXPECT_TRUE(Frame()->GetToolBar()->GetToolEnabled(wxID_PASTE));

    // The Paste command itself takes the text.
    Command(view, wxID_PASTE);
    EXPECT_EQ(view->Editor().GetTextRange(0, 6), "pasted");
}

TEST_F(EditorIdleTest, FilesAboveTheWrapLimitOpenWithoutWordWrap) {
    wxConfigBase::Get()->Write("/View/Autolinefeed", 1L);
    const std::string line = "    counter = counter + 1 ' a line of a generated program\n";
    struct Case {
        const char* name;
        size_t bytes;
        bool wrapped;
    };
    const Case cases[] = {
        {"small.bas", 4096, true},
        {"below.bas", CSourceView::kWrapLimitBytes - line.size(), true},
        {"above.bas", CSourceView::kWrapLimitBytes + line.size(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        while (text.size() + line.size() <= c.bytes)
            text += line;
        dir.Write(c.name, text);
        CSourceView* view = Open(c.name);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Editor().IsWordWrap(), c.wrapped);
        wxUpdateUIEvent update(ID_VIEW_AUTO_LINEFEED);
        view->ProcessEvent(update);
        EXPECT_EQ(update.GetChecked(), c.wrapped);
    }
    // Auto Linefeed on the big file's window wraps it, and keeps the setting on.
    CSourceView* big = ViewOf("above.bas");
    ASSERT_NE(big, nullptr);
    Command(big, ID_VIEW_AUTO_LINEFEED);
    EXPECT_TRUE(big->Editor().IsWordWrap());
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/View/Autolinefeed", 0), 1);
}
