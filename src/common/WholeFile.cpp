/*
 * Reads files whole through stdio, first checking with fstat what the opened path is. Read fills a
 * string, presizing it for regular files and then draining to end of file, so pipes work too.
 * ReadInto hands the size to a caller's allocator and accepts only regular files. Both reject
 * folders.
 */
#include "common/WholeFile.h"

#include <cstdio>
#include <memory>

#include <sys/stat.h>

namespace WholeFile {

namespace {
struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

enum class Kind { Regular, Stream, Folder };

// A failed fstat is treated as a stream, so Read falls back to reading until end of file.
Kind KindOf(std::FILE* f) {
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0)
        return Kind::Stream;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Stream;
}

// The size of a regular file; -1 when it cannot be taken.
long SizeOf(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0)
        return -1;
    return size;
}
} // namespace

bool ReadInto(const std::string& path, const std::function<char*(size_t)>& allocate,
              size_t& length) {
    length = 0;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f || KindOf(f.get()) != Kind::Regular)
        return false;
    // SizeOf leaves the position back at the start, which the fread below relies on.
    long size = SizeOf(f.get());
    if (size < 0)
        return false;
    char* buffer = allocate(static_cast<size_t>(size));
    if (buffer == nullptr)
        return false;
    // length may fall short of size when the file shrank after its size was taken; that alone is
    // not reported as a failure.
    length = std::fread(buffer, 1, static_cast<size_t>(size), f.get());
    return !std::ferror(f.get());
}

bool Read(const std::string& path, std::string& data) {
    data.clear();
    File f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return false;
    Kind kind = KindOf(f.get());
    if (kind == Kind::Folder)
        return false;
    if (kind == Kind::Regular) {
        long size = SizeOf(f.get());
        if (size > 0) {
            data.resize(static_cast<size_t>(size));
            // The second resize trims the string to the byte count fread actually returned.
            data.resize(std::fread(data.data(), 1, data.size(), f.get()));
        }
    }
    // Pipes, and a file that grew since its size was taken, are read to their end.
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0)
        data.append(chunk, n);
    return !std::ferror(f.get());
}

} // namespace WholeFile
