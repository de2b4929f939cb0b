#include "common/ProjectFileList.h"

#include "common/CIniFile.h"
#include "common/TextUtil.h"

#include <algorithm>

namespace ProjectFileList {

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

std::vector<Entry> Read(const CIniFile& project) {
    const int count = std::clamp(
        TextUtil::ParseInt(project.GetString("Controller", "Files", "0")), 0, kMaxListedFiles);
    std::vector<Entry> files;
    for (int i = 1; i <= count; ++i) {
        const std::string index = std::to_string(i);
        std::string name = project.GetString("FileList", "File" + index, "");
        if (!TextUtil::IsPlainFileName(name))
            continue;
        Entry entry;
        entry.type = TypeOfName(name);
        entry.autoRun = TextUtil::ParseInt(project.GetString("FileList", "AutoRun" + index, "-1"));
        entry.name = std::move(name);
        files.push_back(std::move(entry));
    }
    return files;
}

} // namespace ProjectFileList
