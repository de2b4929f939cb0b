/*
 * Reads the file list of a project settings file into typed entries. Read first asks ListedCount
 * how many indexed entries to visit. That count is capped at the highest File<i> key actually
 * present. Read then walks the indexes from 1, drops empty names, and sets aside names that are
 * not plain or come past kMaxListedFiles. Each remaining entry is typed by its extension through
 * TypeOfName. The functions share no state.
 */
#include "common/ProjectFileList.h"

#include "common/CIniFile.h"
#include "common/TextUtil.h"

#include <algorithm>

namespace ProjectFileList {

// The extension is compared without regard to case, so "PIC.JPEG" maps to FileTypeJpeg. A name
// with no dot yields an empty extension, which matches no row and falls through to FileTypeOther.
int TypeOfName(std::string_view name) {
    static const struct {
        const char* ext;
        int type;
    } kTypes[] = {
        {"bas", FileTypeBasic}, {"tvb", FileTypeLibrary}, {"plc", FileTypePlc},
        {"tv3", FileType3D},    {"bmp", FileTypeBmp},     {"jpg", FileTypeJpeg},
        {"jpe", FileTypeJpeg},  {"jpeg", FileTypeJpeg},   {"gif", FileTypeGif},
        {"tvf", FileTypeFont},
    };
    std::string ext = TextUtil::Extension(name);
    for (const auto& t : kTypes)
        if (TextUtil::EqualNoCase(ext, t.ext))
            return t.type;
    return FileTypeOther;
}

int ListedCount(const CIniFile& project, const std::string& countKey, const std::string& section,
                const std::string& prefix) {
    std::vector<std::string> keys;
    project.GetKeyNames(section, keys);
    int highest = 0;
    for (const std::string& key : keys) {
        // The key must be longer than the prefix, so a bare "File" key is ignored; "FileType3"
        // passes this test but fails the digit check below.
        if (key.size() <= prefix.size() ||
            !TextUtil::EqualNoCase(std::string_view(key).substr(0, prefix.size()), prefix))
            continue;
        std::string_view digits = std::string_view(key).substr(prefix.size());
        // At most nine digits keep ParseInt inside int range; keys such as "FileType2" or "File3a"
        // are passed over.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        highest = std::max(highest, TextUtil::ParseInt(digits));
    }
    int count = TextUtil::ParseInt(project.GetString("Controller", countKey, "0"));
    // Example: Files=5000 with only File1..File3 present gives 3, and a negative or unparsable
    // count gives 0.
    return std::clamp(count, 0, highest);
}

std::vector<Entry> Read(const CIniFile& project, std::vector<SkippedEntry>* skipped) {
    const int count = ListedCount(project, "Files", "FileList", "File");
    std::vector<Entry> files;
    for (int i = 1; i <= count; ++i) {
        const std::string index = std::to_string(i);
        std::string name = project.GetString("FileList", "File" + index, "");
        if (name.empty())
            continue;
        bool plain = TextUtil::IsPlainFileName(name);
        // The limit counts accepted entries, not indexes, so empty and non-plain names use up none
        // of the kMaxListedFiles places.
        if (!plain || files.size() >= static_cast<size_t>(kMaxListedFiles)) {
            if (skipped != nullptr)
                skipped->push_back({name, project.GetString("FileList", "FileType" + index, ""),
                                    project.GetString("FileList", "AutoRun" + index, ""),
                                    plain ? "beyond the " + std::to_string(kMaxListedFiles) +
                                                " files a project holds"
                                          : "its name reaches outside the project folder"});
            continue;
        }
        Entry entry;
        entry.type = TypeOfName(name);
        // A missing AutoRun<i> reads as -1; 500 becomes kMaxAutoRun and -7 becomes kNoAutoRun.
        entry.autoRun =
            std::clamp(TextUtil::ParseInt(project.GetString("FileList", "AutoRun" + index, "-1")),
                       kNoAutoRun, kMaxAutoRun);
        entry.name = std::move(name);
        files.push_back(std::move(entry));
    }
    return files;
}

} // namespace ProjectFileList
