/*
 * Checks ProjectFileList::Read on project texts. Each case is written to a fresh p.tvp and opened
 * with CIniFile, and the entries read are compared as "name:type:autoRun" strings, in order.
 */
#include "common/ProjectFileList.h"
#include "common/CIniFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {
// Each call uses its own TempDir, so no case can see another case's file.
std::vector<std::string> ListedNames(const std::string& projectText) {
    TempDir dir;
    dir.Write("p.tvp", projectText);
    CIniFile ini(dir.File("p.tvp"));
    std::vector<std::string> names;
    for (const auto& e : ProjectFileList::Read(ini))
        names.push_back(e.name + ":" + std::to_string(e.type) + ":" + std::to_string(e.autoRun));
    return names;
}
} // namespace

// Only the Files= count in [Controller] bounds the entries, and gaps and names holding a path are
// skipped. The type follows the extension, not FileTypeN, and section and key names ignore case.
// AutoRun values are brought within -1 to 127, as the last case shows.
TEST(ProjectFileListTest, FilesCountAndNamesDecideWhatIsListed) {
    const struct {
        const char* what;
        const char* text;
        std::vector<std::string> listed;
    } cases[] = {
        {"Files= limits the entries read",
         "[Controller]\nFiles=1\n[FileList]\nFile1=a.bas\nAutoRun1=0\nFile2=b.bas\n",
         {"a.bas:1:0"}},
        {"no count, no files", "[FileList]\nFile1=a.bas\n", {}},
        {"gaps and paths are skipped",
         "[Controller]\nFiles=4\n[FileList]\nFile1=../x.bas\nFile3=LIB.TVB\nAutoRun3=2\n"
         "File4=sub/y.bas\n",
         {"LIB.TVB:2:2"}},
        {"extension decides the type",
         "[controller]\nfiles=2\n[filelist]\nfile1=p.plc\nfiletype1=1\nfile2=img.JPG\n",
         {"p.plc:4:-1", "img.JPG:22:-1"}},
        {"a negative count lists nothing", "[Controller]\nFiles=-3\n[FileList]\nFile1=a.bas\n", {}},
        {"autorun numbers beyond what an image entry holds are brought within it",
         "[Controller]\nFiles=4\n[FileList]\nFile1=a.bas\nAutoRun1=-99999\nFile2=b.bas\n"
         "AutoRun2=99999\nFile3=c.bas\nAutoRun3=127\nFile4=d.bas\nAutoRun4=-1\n",
         {"a.bas:1:-1", "b.bas:1:127", "c.bas:1:127", "d.bas:1:-1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListedNames(c.text), c.listed) << c.what;
}
