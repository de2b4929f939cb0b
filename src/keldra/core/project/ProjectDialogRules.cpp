/*
 * Decides what the Project Setting and compare dialogs show and change, from plain data.
 * ChooseType matches a controller type against the fixed list from ControllerTypes, ApplySetting
 * writes only changed values into the project, and CompareRows pairs the entries of two project
 * images by name for the comparison table; ImageVersionText gives an image header's version text.
 */
#include "project/ProjectDialogRules.h"

#include "common/TextUtil.h"
#include "project/CProject.h"
#include "project/ProjectPaneRules.h"

#include <cstring>

namespace ProjectDialogRules {

const std::vector<std::string>& ControllerTypes() {
    static const std::vector<std::string> types = {"RHX200", "RHX300", "RHX400", "RHX100",
                                                   "RHX100R"};
    return types;
}

TypeChoice ChooseType(const std::string& typeName) {
    TypeChoice choice;
    choice.entries = ControllerTypes();
    if (typeName.empty())
        return choice;
    int count = static_cast<int>(choice.entries.size());
    // k runs from 1 to count, so i visits 1, 2, 3, 4 and then 0: "RHX" selects index 1 ("RHX300"),
    // "rhx100" selects 3 and never the later "RHX100R", and "RHX200" is found only on the last
    // step, at 0.
    for (int k = 1; k <= count; ++k) {
        int i = k % count;
        if (TextUtil::StartsWithNoCase(choice.entries[i], typeName)) {
            choice.selected = i;
            return choice;
        }
    }
    // A type no entry begins with is kept as its own entry at the end and selected there, at index
    // count (5).
    choice.entries.push_back(typeName);
    choice.selected = count;
    return choice;
}

bool ApplySetting(CProject& project, const std::string& type, const std::string& version) {
    // The length check comes before any change, so a false result leaves the project untouched.
    if (version.size() > static_cast<size_t>(CProject::kMaxVersionLength))
        return false;
    if (!type.empty() && type != project.GetTypeName())
        project.SetControllerType(type);
    if (version != project.GetUserVersion())
        project.SetUserVersion(version);
    return true;
}

namespace {
bool SameEntry(const ProjectImage& a, size_t i, const ProjectImage& b, size_t j) {
    return a.EntryAutoRun(i) == b.EntryAutoRun(j) && a.EntryType(i) == b.EntryType(j) &&
           a.EntryValue(i, 0) == b.EntryValue(j, 0) && a.EntryValue(i, 1) == b.EntryValue(j, 1);
}
} // namespace

std::vector<CompareRow> CompareRows(const ProjectImage* pc, const ProjectImage* controller) {
    using ProjectPaneRules::AutoRunText;
    std::vector<CompareRow> rows;
    // A null image counts as zero entries, so it is never dereferenced.
    unsigned pcCount = pc ? pc->FileCount() : 0;
    unsigned controllerCount = controller ? controller->FileCount() : 0;
    std::vector<bool> matched(controllerCount, false);
    for (unsigned i = 0; i < pcCount; ++i) {
        CompareRow row;
        row.pcName = pc->EntryName(i);
        row.pcAutoRun = AutoRunText(pc->EntryAutoRun(i));
        row.same = "No";
        // Every controller entry with the same name is marked matched; when several match, the row
        // shows the last of them.
        for (unsigned j = 0; j < controllerCount; ++j) {
            if (!TextUtil::EqualNoCase(row.pcName, controller->EntryName(j)))
                continue;
            matched[j] = true;
            row.controllerName = controller->EntryName(j);
            row.controllerAutoRun = AutoRunText(controller->EntryAutoRun(j));
            row.same = SameEntry(*pc, i, *controller, j) ? "Yes" : "No";
        }
        rows.push_back(std::move(row));
    }
    // Controller entries left unmatched get rows with empty project columns, placed after all
    // project rows.
    for (unsigned j = 0; j < controllerCount; ++j) {
        if (matched[j])
            continue;
        rows.push_back(
            {"", "", controller->EntryName(j), AutoRunText(controller->EntryAutoRun(j)), "No"});
    }
    return rows;
}

std::string ImageVersionText(const ProjectImage& image) {
    const auto& bytes = image.Bytes();
    std::string text;
    // Reads header bytes 4 to 11, stopping at a zero byte or at the end of a short image; "1.2"
    // comes back as "1.2" followed by five blanks.
    for (size_t i = 4; i < 12 && i < bytes.size() && bytes[i] != 0; ++i)
        text.push_back(static_cast<char>(bytes[i]));
    text.resize(8, ' ');
    return text;
}

} // namespace ProjectDialogRules
