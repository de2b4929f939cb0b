#pragma once
// The files a project file (.tvp) lists, read by the same rules wherever a
// project is opened, packed or run: [Controller] Files= says how many
// entries of [FileList] count (File<i>, AutoRun<i>, i from 1); names that are
// empty or would reach outside the project folder are skipped; the file's
// extension decides its type, whatever FileType<i> says.

#include <string>
#include <string_view>
#include <vector>

class CIniFile;

// The file type codes the controller library uses.
enum FileType {
    FileTypeOther = -1,
    FileTypeBasic = 1,
    FileTypeLibrary = 2,
    FileTypePlc = 4,
    FileType3D = 6,
    FileTypeBmp = 21,
    FileTypeJpeg = 22,
    FileTypeGif = 23,
    FileTypeFont = 40,
};

namespace ProjectFileList {

// More entries than this are not read: a damaged count must not hang a reader.
constexpr int kMaxListedFiles = 1000;

// Autorun numbers: -1 (none) or a task number, up to what the signed byte of a project image
// entry holds. A number read outside is brought within: below, none; above, the highest.
constexpr int kNoAutoRun = -1;
constexpr int kMaxAutoRun = 127;

struct Entry {
    std::string name; // bare file name in the project folder
    int type = FileTypeBasic;
    int autoRun = -1; // autorun task number; -1 = not run automatically
};

// The type of a file from its name's extension, without regard to case.
int TypeOfName(std::string_view name);

// An entry of [FileList] a reader leaves out, as it stands in the file, and why, so that
// the user can be told and a save can keep it.
struct SkippedEntry {
    std::string name, type, autoRun; // File<i>, FileType<i>, AutoRun<i> as written
    std::string why;
};

// The listed files in list order: the first kMaxListedFiles with plain names. The entries
// left out (names that would reach outside the project folder, files beyond the limit) go
// to skipped when given; empty names are no entries.
std::vector<Entry> Read(const CIniFile& project, std::vector<SkippedEntry>* skipped = nullptr);

// How many indexed entries ([Controller] countKey) to look at in section: never beyond the
// highest index of a key prefix<i> there, so that a damaged count costs nothing.
int ListedCount(const CIniFile& project, const std::string& countKey, const std::string& section,
                const std::string& prefix);

} // namespace ProjectFileList
