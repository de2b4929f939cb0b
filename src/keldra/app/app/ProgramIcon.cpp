/*
 * Picks the program's icon, trying a title.ico in the current folder, then one in the data folder,
 * then the shipped keldra.svg, and can expand that icon into one icon bundle with every size a
 * window might ask for.
 */
#include "app/ProgramIcon.h"

#include "app/CKeldraApp.h"

#include <wx/filename.h>

wxBitmapBundle ProgramIcon() {
    const wxString data = wxGetApp().DataDir();
    // The bare name is looked for before the data folder's copy, so a title.ico beside the program
    // wins; a file that exists but loads no icons falls through to the next candidate.
    for (const wxString& path : {wxString("title.ico"), data + "title.ico"})
        if (wxFileName::FileExists(path)) {
            wxIconBundle icons(path, wxBITMAP_TYPE_ICO);
            if (icons.IsOk() && !icons.IsEmpty())
                return wxBitmapBundle::FromIconBundle(icons);
        }
    if (wxFileName::FileExists(data + "keldra.svg"))
        return wxBitmapBundle::FromSVGFile(data + "keldra.svg", wxSize(48, 48));
    return wxBitmapBundle();
}

// Each size is rendered from the one bundle, so the SVG fallback scales cleanly; an empty bundle
// is returned when no icon was found.
wxIconBundle ProgramIconSizes() {
    wxIconBundle icons;
    const wxBitmapBundle icon = ProgramIcon();
    if (icon.IsOk())
        for (int size : {16, 24, 32, 48, 64, 128})
            icons.AddIcon(icon.GetIcon(wxSize(size, size)));
    return icons;
}
