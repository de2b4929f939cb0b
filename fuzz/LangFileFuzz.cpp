// Any bytes as a language file: loading, lookups and the code-page
// conversions must not crash, whatever the file holds.
#include "lang/CLangTable.h"
#include "lang/CodePage.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// Only the first 4096 bytes go through the code-page conversions, and the raw file is also loaded
// as a language table and queried.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id in the name gives parallel fuzzing processes separate files. Being static,
    // the name is built once, and each input overwrites the same file.
    static const std::string path = "/tmp/keldra-langfile-fuzz-" + std::to_string(::getpid());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    SetSystemCodePage(kCodePageUtf8);
    CLangTable table;
    table.Load(path);
    std::string out;
    table.LookupMenu("&File", out);
    table.LookupInfo("Lang", out);
    // Each entry of every table is looked up again by its own key, so every key the loader kept
    // goes back through the lookup path.
    for (int i = 0; i < CLangTable::kTableCount; ++i)
        for (const LangPair& p : table.Entries(static_cast<CLangTable::Table>(i)))
            table.Lookup(static_cast<CLangTable::Table>(i), p.key, out);

    std::string text(reinterpret_cast<const char*>(data), size < 4096 ? size : 4096);
    ConvertCodePage(text, 936, 950);
    // Converting back in the opposite direction runs the conversion on text that the first call
    // has already rewritten.
    ConvertCodePage(text, 950, 936);
    ConvertCodePage(text, kCodePageUtf8, 936);
    return 0;
}
