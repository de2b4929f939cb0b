#pragma once
// The rules of the project dialogs, without windows: the controller types
// offered by Project Setting and what its OK changes, and the rows of the
// comparison of the project with the controller's stored program.

#include "project/ProjectImage.h"

#include <string>
#include <vector>

class CProject;

namespace ProjectDialogRules {

// The controller types offered, in order.
const std::vector<std::string>& ControllerTypes();

struct TypeChoice {
    std::vector<std::string> entries;
    int selected = -1; // -1: none
};
// The entries shown for a project's type and the one selected: the first
// entry that begins with the type (letters without regard to case, searching
// from the second entry and wrapping to the first); a type no entry begins
// with is added as a further entry.
TypeChoice ChooseType(const std::string& typeName);

// Project Setting's OK: false (nothing changed) when the version is longer
// than the project takes; otherwise sets the type and the version where they
// differ (compared with case). An empty type leaves the type.
bool ApplySetting(CProject& project, const std::string& type, const std::string& version);

struct CompareRow {
    std::string pcName;
    std::string pcAutoRun;
    std::string controllerName;
    std::string controllerAutoRun;
    std::string same; // "Yes" or "No"
};
// One row per project entry (matched by name, without regard to case, with
// the controller's entry; "Yes" when type, autorun, size and checksum agree),
// then one per controller entry no project entry names. Either image may be null.
std::vector<CompareRow> CompareRows(const ProjectImage* pc, const ProjectImage* controller);

// The program version in an image header: up to its first zero byte, at most
// 8 characters, padded with blanks to 8.
std::string ImageVersionText(const ProjectImage& image);

} // namespace ProjectDialogRules
