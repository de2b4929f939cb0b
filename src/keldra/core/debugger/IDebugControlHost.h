#pragma once
// What starting and stopping debug mode asks of the application: saving the
// open files, the Enter Debug dialog, a download with its progress dialog and
// the debug panes. The IDE implements it; tests fake it.

#include "controller/CDownloadWorker.h"
#include "debugger/EnterDebugChoice.h"

class IDebugControlHost {
public:
    struct DownloadResult {
        bool done = false; // false when the progress dialog was closed before the end
        int code = 0;      // the download's code once done
    };

    virtual ~IDebugControlHost() = default;
    // Saves the project and every modified source.
    virtual void SaveAll() = 0;
    // Shows the Enter Debug dialog offering choice. False on Cancel; else mode
    // is the chosen mode (kEnterNone when none could be chosen).
    virtual bool RunEnterDebugDialog(const EnterDebugChoice& choice, int& mode) = 0;
    // Packs and sends the project through the download worker while the
    // progress dialog shows how far it is. Failures are left to the caller.
    virtual DownloadResult RequestDownload(DownloadOperation operation) = 0;
    // Debug mode started: show the Task and Watch panes.
    virtual void ShowDebugPanes() = 0;
};
