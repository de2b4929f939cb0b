#include "app/CKeldraApp.h"

// The application object is declared with CKeldraApp; this file only adds
// the platform's entry point, so that the GUI tests can link everything else.
wxIMPLEMENT_WXWIN_MAIN
