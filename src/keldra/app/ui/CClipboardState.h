#pragma once
// Whether the clipboard holds text, as last learned. The Paste command's enabled state asks this
// instead of the clipboard's owner: that question is a round trip to the X server, and on GTK its
// answer wakes the idle loop again, so asked on every idle pass it kept a CPU busy.
// Learned again when the main window is activated and when an editor takes the focus (other
// programs change the clipboard while this one is in the background); set directly after this
// program's own Cut and Copy. User-interface thread only.

class CClipboardState {
public:
    CClipboardState() { Refresh(); }

    bool HasText() const { return m_hasText; }
    // Asks the clipboard again.
    void Refresh();
    // This program has just put text on the clipboard.
    void TextCopied() { m_hasText = true; }

private:
    bool m_hasText = false;
};
