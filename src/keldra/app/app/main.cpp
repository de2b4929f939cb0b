#include "app/CKeldraApp.h"

// The application object is created here rather than through a static
// initialiser, which a static library would drop; the GUI tests create their
// own instance the same way.
int main(int argc, char** argv) {
    wxApp::SetInstance(new CKeldraApp);
    return wxEntry(argc, argv);
}
