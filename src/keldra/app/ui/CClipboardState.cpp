#include "ui/CClipboardState.h"

#include <wx/clipbrd.h>

void CClipboardState::Refresh() {
    // Asked with a wait for the owner's answer (GTK's asking without one loses questions
    // asked soon after each other); this runs on activation and focus only.
    wxClipboardLocker open;
    m_hasText = !!open && (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
                           wxTheClipboard->IsSupported(wxDF_TEXT));
}
