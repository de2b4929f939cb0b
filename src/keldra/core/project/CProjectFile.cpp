// Reading and writing the project file (.tvp).

#include "common/CIniFile.h"
#include "common/ProjectFileList.h"
#include "common/TextUtil.h"
#include "project/CProject.h"

#include <algorithm>
#include <array>
#include <string>

namespace {
const char kController[] = "Controller";
const char kFileList[] = "FileList";
const char kBreakList[] = "BreakList";
// Keys of a breakpoint's condition and hit count: readers that do not know
// them pass them by and keep the breakpoint plain.
const char kBreakCondition[] = "BreakCondition";
const char kBreakHitCount[] = "BreakHitCount";
constexpr size_t kMaxBreakConditionLength = 1000;
const char kOpenList[] = "OpenList";
const char kWatchList[] = "WatchList";

// Builds a numbered key such as Indexed("BreakFile", 3) → "BreakFile3"; every list here is
// numbered from 1, so the read loops run 1..count and the writers use index + 1.
std::string Indexed(const char* key, int i) {
    return key + std::to_string(i);
}

// The default is given as text and goes through the same TextUtil::ParseInt as a stored value, so
// a missing key reads exactly like a key holding the default.
int ReadInt(const CIniFile& ini, const char* section, const std::string& key, const char* def) {
    return TextUtil::ParseInt(ini.GetString(section, key, def));
}

// Keeps a stored count inside 0..max: a written -5 gives 0, and a count above max gives max.
int Limited(int count, int max) {
    return std::clamp(count, 0, max);
}
} // namespace

// All lists, the skipped ones included, are emptied first so a second read does not mix two
// projects. reopen is only appended to, never cleared, and the method returns true on every path.
bool CProject::ReadProjectFile(const std::string& path, std::vector<std::string>& reopen) {
    CIniFile ini(path);
    m_files.clear();
    m_breakpoints.clear();
    m_watches->Clear();
    m_skippedFiles.clear();
    m_skippedBreaks.clear();
    m_skippedWatches.clear();

    m_strTypeName = ini.GetString(kController, "TypeName", "");
    m_bIfUpload = ReadInt(ini, kController, "IfUpload", "0");
    m_strUserVersion =
        ini.GetString(kController, "UserVersion", "1.0").substr(0, kMaxVersionLength);
    // This clamped count bounds only the OpenList loop below; the file list itself comes from
    // ProjectFileList::Read.
    int files = Limited(ReadInt(ini, kController, "Files", "0"), kMaxListedFiles);
    int breaks = ProjectFileList::ListedCount(ini, "Breaks", kBreakList, "BreakFile");
    // A damaged count must not hang the program: only the keys there are count.
    int watches = ProjectFileList::ListedCount(ini, "Watches", kWatchList, "Watch");

    // Names that would reach outside the project folder are skipped like empty ones.
    auto listedName = [&](const char* section, const std::string& key) {
        std::string name = ini.GetString(section, key, "");
        return TextUtil::IsPlainFileName(name) ? name : std::string();
    };

    // Read fills m_skippedFiles with the listed files it did not load; WriteProjectFile writes
    // those back after the loaded ones.
    for (ProjectFileList::Entry& listed : ProjectFileList::Read(ini, &m_skippedFiles)) {
        ProjectFile file;
        file.path = m_strDir + listed.name;
        file.name = std::move(listed.name);
        file.type = listed.type;
        file.autoRun = listed.autoRun;
        m_files.push_back(std::move(file));
    }

    // Compares against the names as they were listed, without regard to case, so a breakpoint
    // whose file name fails IsPlainFileName can still match a skipped file.
    auto skippedFile = [&](const std::string& name) {
        for (const ProjectFileList::SkippedEntry& entry : m_skippedFiles)
            if (TextUtil::EqualNoCase(entry.name, name))
                return true;
        return false;
    };
    // Three outcomes per index. Known but over kMaxListedBreakpoints, or in a skipped file, gives
    // a skipped entry. Known and within the limit gives a Breakpoint. Any other, such as a
    // numbering gap or a file neither loaded nor skipped, is passed by.
    for (int i = 1; i <= breaks; ++i) {
        std::string name = listedName(kBreakList, Indexed("BreakFile", i));
        bool known = !name.empty() && FindFile(name) >= 0;
        // Read again without the plain-name test, so the exact stored text is what is matched and
        // kept.
        std::string raw = ini.GetString(kBreakList, Indexed("BreakFile", i), "");
        // Breakpoints in files not loaded, or beyond what a project holds, stay as they are.
        if ((known && m_breakpoints.size() >= static_cast<size_t>(kMaxListedBreakpoints)) ||
            (!raw.empty() && skippedFile(raw))) {
            // The five strings go in the order BreakFile, BreakLine, BreakValid, condition, hit
            // count, the same order as the key table the writer uses for skipped breakpoints.
            m_skippedBreaks.push_back({raw, ini.GetString(kBreakList, Indexed("BreakLine", i), ""),
                                       ini.GetString(kBreakList, Indexed("BreakValid", i), ""),
                                       ini.GetString(kBreakList, Indexed(kBreakCondition, i), ""),
                                       ini.GetString(kBreakList, Indexed(kBreakHitCount, i), "")});
            continue;
        }
        if (!known)
            continue;
        Breakpoint bp;
        bp.path = m_strDir + name;
        // A breakpoint without a line key gets line -1.
        bp.line = ReadInt(ini, kBreakList, Indexed("BreakLine", i), "-1");
        // Any nonzero value enables the breakpoint.
        bp.enabled = ReadInt(ini, kBreakList, Indexed("BreakValid", i), "0");
        bp.condition = ini.GetString(kBreakList, Indexed(kBreakCondition, i), "")
                           .substr(0, kMaxBreakConditionLength);
        // A negative stored hit count is read as 0, which the writer then leaves out.
        bp.hitCount = std::max(0, ReadInt(ini, kBreakList, Indexed(kBreakHitCount, i), "0"));
        m_breakpoints.push_back(std::move(bp));
    }

    // OpenFile keys are numbered by the file's place in the file list, so gaps are normal; names
    // not in the project are passed by, and full paths are handed back for the caller to reopen.
    for (int i = 1; i <= files; ++i) {
        std::string name = listedName(kOpenList, Indexed("OpenFile", i));
        if (name.empty() || FindFile(name) < 0)
            continue;
        reopen.push_back(m_strDir + name);
    }

    for (int i = 1; i <= watches; ++i) {
        std::string watch = ini.GetString(kWatchList, Indexed("Watch", i), "");
        if (watch.empty())
            continue;
        // Watches past kMaxListedWatches are kept as text in m_skippedWatches so a save writes
        // them back.
        if (m_watches->Size() < static_cast<size_t>(kMaxListedWatches))
            m_watches->Add(watch);
        else
            m_skippedWatches.push_back(std::move(watch));
    }
    return true;
}

// Gives one line per named problem and a summary for the rest, or an empty vector when nothing was
// skipped. A skipped file whose name passes IsPlainFileName counts as beyond the file limit; any
// other file is named with its reason, up to kNamedAtMost.
std::vector<std::string> CProject::NotLoadedReport() const {
    constexpr size_t kNamedAtMost = 20;
    std::vector<std::string> lines;
    size_t beyond = 0;
    for (const ProjectFileList::SkippedEntry& entry : m_skippedFiles) {
        if (TextUtil::IsPlainFileName(entry.name)) {
            ++beyond;
            continue;
        }
        if (lines.size() < kNamedAtMost)
            lines.push_back("File \"" + entry.name + "\" not loaded: " + entry.why + ".");
    }
    // lines holds only named files at this point. For example, 25 outside names and 3 plain ones
    // give 20 named lines, then "5 more files", then "3 files not loaded".
    if (size_t unnamed = m_skippedFiles.size() - beyond; unnamed > lines.size())
        lines.push_back(std::to_string(unnamed - lines.size()) +
                        " more files not loaded: their names reach outside the project folder.");
    if (beyond > 0)
        lines.push_back(std::to_string(beyond) + " files not loaded: beyond the " +
                        std::to_string(kMaxListedFiles) + " files a project holds.");
    if (!m_skippedBreaks.empty())
        lines.push_back(std::to_string(m_skippedBreaks.size()) +
                        " breakpoints not loaded: in files not loaded or beyond the " +
                        std::to_string(kMaxListedBreakpoints) + " a project holds.");
    if (!m_skippedWatches.empty())
        lines.push_back(std::to_string(m_skippedWatches.size()) +
                        " watches not loaded: beyond the " + std::to_string(kMaxListedWatches) +
                        " watches a project holds.");
    if (!lines.empty())
        lines.push_back("They stay in " + m_strFileName + " when the project is saved.");
    return lines;
}

// Nothing reaches disk before Commit. Each section is deleted and rewritten whole, so keys from
// the previous save do not linger.
bool CProject::WriteProjectFile(const std::string& path) {
    CIniFile ini(path);
    // One atomic save at the end: an interrupted save leaves the old file.
    ini.BeginUpdate();
    ini.DeleteSection(kController);
    ini.WriteString(kController, "TypeName", m_strTypeName);
    if (!ini.WriteString(kController, "IfUpload", std::to_string(m_bIfUpload)))
        return false; // read-only: nothing is written
    ini.WriteString(kController, "UserVersion", m_strUserVersion.substr(0, kMaxVersionLength));
    // The counts include the skipped entries, so the next read reaches the entries appended after
    // the loaded ones.
    ini.WriteString(kController, "Files", std::to_string(m_files.size() + m_skippedFiles.size()));
    ini.WriteString(kController, "Breaks",
                    std::to_string(m_breakpoints.size() + m_skippedBreaks.size()));
    ini.WriteString(kController, "Watches",
                    std::to_string(m_watches->Size() + m_skippedWatches.size()));

    ini.DeleteSection(kFileList);
    for (size_t i = 0; i < m_files.size(); ++i) {
        int n = static_cast<int>(i) + 1;
        ini.WriteString(kFileList, Indexed("File", n), m_files[i].name);
        ini.WriteString(kFileList, Indexed("FileType", n), std::to_string(m_files[i].type));
        ini.WriteString(kFileList, Indexed("AutoRun", n), std::to_string(m_files[i].autoRun));
    }
    // What was not loaded follows as it stood: saving must not drop what the user never saw.
    for (size_t i = 0; i < m_skippedFiles.size(); ++i) {
        const ProjectFileList::SkippedEntry& entry = m_skippedFiles[i];
        int n = static_cast<int>(m_files.size() + i) + 1;
        ini.WriteString(kFileList, Indexed("File", n), entry.name);
        if (!entry.type.empty())
            ini.WriteString(kFileList, Indexed("FileType", n), entry.type);
        if (!entry.autoRun.empty())
            ini.WriteString(kFileList, Indexed("AutoRun", n), entry.autoRun);
    }

    ini.DeleteSection(kBreakList);
    for (size_t i = 0; i < m_breakpoints.size(); ++i) {
        const Breakpoint& bp = m_breakpoints[i];
        if (!TextUtil::EqualNoCase(TextUtil::DirPart(bp.path), m_strDir))
            continue; // outside the project folder: leaves a gap
        // n follows the list position even when an earlier breakpoint was passed by. The gap key
        // reads back empty and is passed by, and skipped breakpoints numbered from
        // m_breakpoints.size() + 1 never collide.
        int n = static_cast<int>(i) + 1;
        ini.WriteString(kBreakList, Indexed("BreakFile", n), TextUtil::NamePart(bp.path));
        ini.WriteString(kBreakList, Indexed("BreakLine", n), std::to_string(bp.line));
        ini.WriteString(kBreakList, Indexed("BreakValid", n), bp.enabled ? "1" : "0");
        // The condition and hit count are written only when set, so a plain breakpoint has no keys
        // for them.
        if (!bp.condition.empty())
            ini.WriteString(kBreakList, Indexed(kBreakCondition, n), bp.condition);
        if (bp.hitCount > 0)
            ini.WriteString(kBreakList, Indexed(kBreakHitCount, n), std::to_string(bp.hitCount));
    }
    for (size_t i = 0; i < m_skippedBreaks.size(); ++i) {
        int n = static_cast<int>(m_breakpoints.size() + i) + 1;
        const std::array<std::string, 5>& raw = m_skippedBreaks[i];
        const char* keys[] = {"BreakFile", "BreakLine", "BreakValid", kBreakCondition,
                              kBreakHitCount};
        for (size_t k = 0; k < raw.size(); ++k)
            if (!raw[k].empty())
                ini.WriteString(kBreakList, Indexed(keys[k], n), raw[k]);
    }

    ini.DeleteSection(kOpenList);
    // Only files with an open view are listed, numbered by their file-list position; OpenLine
    // holds the caret's character offset from CaretPosition.
    for (size_t i = 0; i < m_files.size(); ++i) {
        IProjectView* view = FindFileView(m_files[i]);
        if (!view)
            continue;
        int n = static_cast<int>(i) + 1;
        ini.WriteString(kOpenList, Indexed("OpenFile", n), m_files[i].name);
        ini.WriteString(kOpenList, Indexed("OpenLine", n), std::to_string(view->CaretPosition()));
    }

    ini.DeleteSection(kWatchList);
    const std::vector<WatchEntry>& watches = m_watches->Entries();
    for (size_t i = 0; i < watches.size(); ++i)
        ini.WriteString(kWatchList, Indexed("Watch", static_cast<int>(i) + 1),
                        watches[i].expression);
    // Skipped watches continue the numbering after the loaded ones, keeping their order.
    for (size_t i = 0; i < m_skippedWatches.size(); ++i)
        ini.WriteString(kWatchList, Indexed("Watch", static_cast<int>(watches.size() + i) + 1),
                        m_skippedWatches[i]);

    // The save succeeds only if the committed write does.
    return ini.Commit();
}
