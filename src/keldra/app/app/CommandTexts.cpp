/*
 * Maps command ids to their English status prompt and tool tip through a fixed table, and returns
 * them translated by the application's language object. CommandTextOf scans the table in order and
 * falls back to one shared empty entry, so callers always get a reference and never null. The two
 * text functions build on it: they return an empty string when the text is empty, and otherwise
 * look the text up and convert the result with LangToWx.
 */
#include "app/CommandTexts.h"

#include "app/CKeldraApp.h"
#include "app/CommandIds.h"
#include "lang/CLangTable.h"
#include "lang/LangWx.h"

#include <wx/defs.h>

namespace {

const CommandText kTexts[] = {
    {wxID_NEW, "Create a new document", "New"},
    {wxID_OPEN, "Open an existing document", "Open"},
    {wxID_SAVE, "Save the active document", "Save"},
    {ID_FILE_SAVE_ALL, "Save the project and all modified documents", "Save All"},
    {wxID_CUT, "Cut the selection and put it on the Clipboard", "Cut"},
    {wxID_COPY, "Copy the selection and put it on the Clipboard", "Copy"},
    {wxID_PASTE, "Insert Clipboard contents", "Paste"},
    {wxID_PRINT, "Print the active document", "Print"},
    {ID_CONNECT, "Connect to the controller", "Connect"},
    {ID_CONNECT_SIMULATOR, "Connect to the tvsimulator", "tvsimulator"},
    {ID_DISCONNECT, "Disconnect from the controller", "Disonnect"},
    {ID_CONTROLLER_STATE, "States to the controller", "States"},
    {ID_CONTROLLER_RESET, "Reset the controller", "Reset"},
    {ID_EMERGENCY_STOP, "Emerge Stop", "Stop"},
    {ID_DOWNLOAD_RAM, "Down the project to the ram of controller and start", "Down ram"},
    {ID_DOWNLOAD_ROM, "Down the project to the rom of controller and start", "Down rom"},
    {ID_LOCK, "Lock the controller", "Lock"},
    {ID_UNLOCK, "Unlock the controller", "Unlock"},
    {ID_COMPILE_ALL, "Compile and check  the current project", "Compile all"},
    {ID_DEBUG_START_STOP, "Start or stop the debug state", "Debug state"},
    {ID_DEBUG_GO, "Run the Program", "Run(F5)"},
    {ID_DEBUG_PAUSE, "Pause the Program", "Pause"},
    {ID_DEBUG_RESET_PROGRAM, "Reset the Program", "Reset"},
    {ID_DEBUG_STEP_INTO, "Step into the next statement", "Step into(F11)"},
    {ID_DEBUG_STEP_OVER, "Step over the next statement", "Step over(F10)"},
    {ID_DEBUG_STEP_OUT, "Step out the current sub", "Step out(Shift+F11)"},
    {ID_DEBUG_RUN_TO_CURSOR, "Run to the cursor line", "Run to Cursor"},
    {ID_DEBUG_TOGGLE_BREAKPOINT, "Insert or remove a breakpoint", "Toggle Breakpoint"},
    {ID_GO_BACK, "Go back to the previous position", "Go Back"},
    {ID_GO_FORWARD, "Go forward to the next position", "Go Forward"},
    {ID_PANE_PROJECT, "Show or hide the Project Window", "Toggle Project Window"},
    {ID_PANE_OUTPUT, "Show or hide the Output Window", "Toggle Output Window"},
    {ID_PANE_TASK, "Show or hide the Task Window", "Toggle Task Window"},
    {ID_PANE_WATCH, "Show or hide the Watch Window", "Toggle Watch Window"},
    {ID_PANE_AXIS_PARAMETERS, "Show or hide the Axis Parameters Window",
     "Toggle Parameters Window"},
    {ID_PROJECT_SAVE, "Save the project", ""},
};

// Has static storage, so the reference CommandTextOf returns for an unknown id stays valid; it
// holds id 0 and empty texts.
const CommandText kNone{0, "", ""};

} // namespace

// The first match wins. For example, ID_PROJECT_SAVE gives a prompt and an empty tip, while
// wxID_EXIT is not in the table and gives kNone.
const CommandText& CommandTextOf(int id) {
    for (const CommandText& text : kTexts)
        if (text.id == id)
            return text;
    return kNone;
}

wxString StatusPromptOf(int id) {
    const CommandText& text = CommandTextOf(id);
    // Empty prompts skip the lookup, so a command without a prompt shows an empty status text.
    if (!*text.prompt)
        return wxString();
    std::string out;
    // The lookup writes its result into out, which starts empty. The language object is reached
    // through wxGetApp, so this needs the application object to exist.
    wxGetApp().Lang().LookupStatus(text.prompt, out);
    return LangToWx(out);
}

wxString TooltipOf(int id) {
    const CommandText& text = CommandTextOf(id);
    if (!*text.tooltip)
        return wxString();
    std::string out;
    wxGetApp().Lang().LookupTooltip(text.tooltip, out);
    return LangToWx(out);
}
