// Reading and writing the project file (.tvp).

#include "common/CIniFile.h"
#include "common/ProjectFileList.h"
#include "project/CProject.h"
#include "common/TextUtil.h"

#include <algorithm>
#include <string>

namespace {
const char kController[] = "Controller";
const char kFileList[] = "FileList";
const char kBreakList[] = "BreakList";
const char kOpenList[] = "OpenList";
const char kWatchList[] = "WatchList";

std::string Indexed(const char* key, int i) {
    return key + std::to_string(i);
}

int ReadInt(const CIniFile& ini, const char* section, const std::string& key, const char* def) {
    return TextUtil::ParseInt(ini.GetString(section, key, def));
}

int Limited(int count, int max) {
    return std::clamp(count, 0, max);
}
} // namespace

bool CProject::ReadProjectFile(const std::string& path, std::vector<std::string>& reopen) {
    CIniFile ini(path);
    m_files.clear();
    m_breakpoints.clear();
    m_watches->Clear();

    m_strTypeName = ini.GetString(kController, "TypeName", "");
    m_bIfUpload = ReadInt(ini, kController, "IfUpload", "0");
    m_strUserVersion =
        ini.GetString(kController, "UserVersion", "1.0").substr(0, kMaxVersionLength);
    int files = Limited(ReadInt(ini, kController, "Files", "0"), kMaxListedFiles);
    int breaks = Limited(ReadInt(ini, kController, "Breaks", "0"), kMaxListedBreakpoints);
    // An unbounded count would make a damaged file hang the program.
    int watches = Limited(ReadInt(ini, kController, "Watches", "0"), kMaxListedWatches);

    // Names that would reach outside the project folder are skipped like empty ones.
    auto listedName = [&](const char* section, const std::string& key) {
        std::string name = ini.GetString(section, key, "");
        return TextUtil::IsPlainFileName(name) ? name : std::string();
    };

    for (ProjectFileList::Entry& listed : ProjectFileList::Read(ini)) {
        ProjectFile file;
        file.path = m_strDir + listed.name;
        file.name = std::move(listed.name);
        file.type = listed.type;
        file.autoRun = listed.autoRun;
        m_files.push_back(std::move(file));
    }

    for (int i = 1; i <= breaks; ++i) {
        std::string name = listedName(kBreakList, Indexed("BreakFile", i));
        if (name.empty() || FindFile(name) < 0)
            continue;
        Breakpoint bp;
        bp.path = m_strDir + name;
        bp.line = ReadInt(ini, kBreakList, Indexed("BreakLine", i), "-1");
        bp.enabled = ReadInt(ini, kBreakList, Indexed("BreakValid", i), "0");
        m_breakpoints.push_back(std::move(bp));
    }

    for (int i = 1; i <= files; ++i) {
        std::string name = listedName(kOpenList, Indexed("OpenFile", i));
        if (name.empty() || FindFile(name) < 0)
            continue;
        reopen.push_back(m_strDir + name);
    }

    for (int i = 1; i <= watches; ++i) {
        std::string watch = ini.GetString(kWatchList, Indexed("Watch", i), "");
        if (!watch.empty())
            m_watches->Add(watch);
    }
    return true;
}

bool CProject::WriteProjectFile(const std::string& path) {
    CIniFile ini(path);
    // One atomic save at the end: an interrupted save leaves the old file.
    ini.BeginUpdate();
    ini.DeleteSection(kController);
    ini.WriteString(kController, "TypeName", m_strTypeName);
    if (!ini.WriteString(kController, "IfUpload", std::to_string(m_bIfUpload)))
        return false; // read-only: nothing is written
    ini.WriteString(kController, "UserVersion", m_strUserVersion.substr(0, kMaxVersionLength));
    ini.WriteString(kController, "Files", std::to_string(m_files.size()));
    ini.WriteString(kController, "Breaks", std::to_string(m_breakpoints.size()));
    ini.WriteString(kController, "Watches", std::to_string(m_watches->Size()));

    ini.DeleteSection(kFileList);
    for (size_t i = 0; i < m_files.size(); ++i) {
        int n = static_cast<int>(i) + 1;
        ini.WriteString(kFileList, Indexed("File", n), m_files[i].name);
        ini.WriteString(kFileList, Indexed("FileType", n), std::to_string(m_files[i].type));
        ini.WriteString(kFileList, Indexed("AutoRun", n), std::to_string(m_files[i].autoRun));
    }

    ini.DeleteSection(kBreakList);
    for (size_t i = 0; i < m_breakpoints.size(); ++i) {
        const Breakpoint& bp = m_breakpoints[i];
        if (!TextUtil::EqualNoCase(TextUtil::DirPart(bp.path), m_strDir))
            continue; // outside the project folder: leaves a gap
        int n = static_cast<int>(i) + 1;
        ini.WriteString(kBreakList, Indexed("BreakFile", n), TextUtil::NamePart(bp.path));
        ini.WriteString(kBreakList, Indexed("BreakLine", n), std::to_string(bp.line));
        ini.WriteString(kBreakList, Indexed("BreakValid", n), bp.enabled ? "1" : "0");
    }

    ini.DeleteSection(kOpenList);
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

    return ini.Commit();
}
