#pragma once
// What the "download failed" box says: the failure and its reason in the
// interface language, so that the user reads why without closing the box to
// look at the Output pane. The reason is the first file that cannot be read,
// else the first compile error with its place, else the code's description.

#include "lang/CLangTable.h"
#include "project/ProjectCompiler.h"

#include <string>

// Codes a download can fail with, whose descriptions the language files
// translate: the library's, the compiler's, the controller's and the IDE's.
bool IsDownloadReasonCode(int code);

// The reason alone, one line ("" for code 0 with nothing listed).
std::string DownloadFailureReason(CLangTable& lang, int code,
                                  const ProjectCompileReport& compile = {});
// "Download failed!" and the reason on the next line, both translated.
std::string DownloadFailureText(CLangTable& lang, int code,
                                const ProjectCompileReport& compile = {});
