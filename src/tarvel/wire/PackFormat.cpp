/*
 * Builds and checks pack files: a header of magic, version, image size, file count, data size,
 * data CRC and two zero words, then the data, which is the project image followed, per image
 * entry, by a 4-byte little-endian length and the file's bytes. ReadPack opens every file the
 * image names, refuses links out of the project folder, reads them into one buffer and writes each
 * entry's size and CRC. DecodePack checks a received pack's layout, names and checksums. Both fill
 * a PackView pointing into the pack bytes and build the data CRC from per-piece CRCs with
 * Crc32Combine.
 */
#include "PackFormat.h"

#include "Crc32.h"
#include "ErrorTable.h"
#include "Payload.h"
#include "tarvel.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarvel {
namespace {

constexpr char kPackMagic[4] = {'T', 'V', 'P', 'K'};
constexpr uint32_t kPackVersion = 1;

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// A descriptor closed on every way out.
struct OpenFile {
    // -1 means no descriptor; the destructor closes only nonnegative ones, and a moved-from object
    // is left at -1 so nothing is closed twice.
    int fd = -1;
    uint64_t size = 0;
    OpenFile() = default;
    OpenFile(OpenFile&& o) noexcept : fd(std::exchange(o.fd, -1)), size(o.size) {}
    OpenFile(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads exactly size bytes and their CRC-32, block by block while each is still in the cache;
// false when the file ends early, fails, or has grown.
bool ReadExactly(int fd, char* out, size_t size, uint32_t& crc) {
    // Example: a 600 KiB file is read in blocks of at most 256 KiB, 256 KiB and 88 KiB, the CRC
    // chained from each block to the next, starting from 0 like a fresh Crc32.
    constexpr size_t kBlock = 256 * 1024;
    crc = 0;
    while (size > 0) {
        ssize_t n = ::read(fd, out, std::min(size, kBlock));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero before size bytes means the file ended early; a negative value other than EINTR is
        // a read error.
        if (n <= 0)
            return false;
        crc = Crc32(out, size_t(n), crc);
        out += n;
        size -= size_t(n);
    }
    // One more read must hit end of file; any byte here means the file is longer than the size it
    // was asked to read.
    char extra;
    ssize_t n;
    while ((n = ::read(fd, &extra, 1)) < 0 && errno == EINTR) {
    }
    return n == 0;
}

// Each image entry begins with a zero-padded name field of this many bytes; the type byte follows
// at offset 26.
constexpr size_t kEntryNameSize = 26;

// The path of the file fd was opened on, every link resolved (empty when unknown).
std::string OpenedPath(int fd) {
    // The /proc/self/fd link gives the path the kernel holds for the open file; a result that
    // fills the whole buffer may be cut short and is treated as unknown.
    char target[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 && size_t(n) < sizeof target ? std::string(target, size_t(n)) : std::string();
}

} // namespace

// Returns empty when the opened file lies strictly below the resolved folder, else its resolved
// path, or "?" when that is unknown. Example: "/p/proj" becomes "/p/proj/", so "/p/proj/a" is
// inside while "/p/project/a" and "/p/proj" itself are not. When the folder can not be resolved,
// nothing counts as inside.
std::string FileOutsideProjectFolder(int fd, const std::string& projectDir) {
    // An empty folder is the current one (a project opened by a relative path).
    char* real = ::realpath(projectDir.empty() ? "." : projectDir.c_str(), nullptr);
    std::string dir = real != nullptr ? real : "";
    std::free(real);
    std::string opened = OpenedPath(fd);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    if (!dir.empty() && opened.size() > dir.size() && opened.compare(0, dir.size(), dir) == 0)
        return {};
    return opened.empty() ? "?" : opened;
}

// Returns a short reason for the first fault in one entry's name field, or nullptr. The name must
// be 1 to 25 bytes, with only zero bytes from its terminator to the end of the 26-byte field.
const char* EntryNameFault(const uint8_t* entry) {
    const auto* name = reinterpret_cast<const char*>(entry);
    size_t length = strnlen(name, kEntryNameSize);
    if (length == 0)
        return "empty";
    if (length == kEntryNameSize)
        return "not terminated";
    for (size_t i = length; i < kEntryNameSize; ++i)
        if (name[i] != 0)
            return "bytes after its end";
    std::string_view text(name, length);
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "control characters";
    // A plain name in the project folder: nothing that climbs out of it or into another.
    if (text.find_first_of("/\\:") != std::string_view::npos)
        return "a path";
    // Any "..", even inside a longer name such as "a..b", is refused.
    if (text.find("..") != std::string_view::npos)
        return "\"..\"";
    return nullptr;
}

// Sizes the image from its header alone: the entry count is the 16-bit little-endian value at
// bytes 12 and 13. Example: a count of 3 gives TVL_IMAGE_HEADER_SIZE + 3 * TVL_IMAGE_ENTRY_SIZE.
// The first four bytes must be "TVJ" and its terminating zero, and counts above 1000 are refused.
// Returns 0 with size set, else TVL_ERR_BAD_IMAGE with size untouched.
int32_t ImageSize(const uint8_t* image, size_t available, size_t& size) {
    if (image == nullptr || available < TVL_IMAGE_HEADER_SIZE || std::memcmp(image, "TVJ", 4) != 0)
        return TVL_ERR_BAD_IMAGE;
    size_t count = size_t(image[12]) | size_t(image[13]) << 8;
    size_t need = TVL_IMAGE_HEADER_SIZE + TVL_IMAGE_ENTRY_SIZE * count;
    if (count > 1000 || need > available)
        return TVL_ERR_BAD_IMAGE;
    size = need;
    return 0;
}

// An image that fails ImageSize yields an empty list. Fields sit at fixed offsets in each entry:
// name, type at 26, autorun as a signed byte at 27, size at 28, CRC at 32.
std::vector<ImageEntry> ImageEntries(std::string_view image) {
    std::vector<ImageEntry> entries;
    size_t size = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(image.data());
    if (ImageSize(p, image.size(), size) != 0)
        return entries;
    size_t count = (size - TVL_IMAGE_HEADER_SIZE) / TVL_IMAGE_ENTRY_SIZE;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = p + TVL_IMAGE_HEADER_SIZE + TVL_IMAGE_ENTRY_SIZE * i;
        ImageEntry entry;
        // strnlen stops at 26, so an unterminated name ends at the field's edge instead of running
        // into the type byte.
        entry.name.assign(reinterpret_cast<const char*>(e),
                          strnlen(reinterpret_cast<const char*>(e), 26));
        entry.type = e[26];
        entry.autorun = int8_t(e[27]);
        entry.size = Le32(e + 28);
        entry.crc = Le32(e + 32);
        entries.push_back(entry);
    }
    return entries;
}

// Writes at the same offsets ImageEntries reads; index must be below the image's entry count.
void SetImageEntryValues(uint8_t* image, size_t index, uint32_t size, uint32_t crc) {
    uint8_t* e = image + TVL_IMAGE_HEADER_SIZE + TVL_IMAGE_ENTRY_SIZE * index;
    Put32(e + 28, size);
    Put32(e + 32, crc);
}

// Reads the header's data CRC at byte 20 without checking anything else; 0 when the bytes are too
// short or lack the magic.
uint32_t PackDataCrc(std::string_view bytes) {
    if (bytes.size() < kPackHeaderSize || std::memcmp(bytes.data(), kPackMagic, 4) != 0)
        return 0;
    return Le32(reinterpret_cast<const uint8_t*>(bytes.data()) + 20);
}

// Each mark pairs an offset with the CRC of the data before it, and m_marks must be sorted by
// offset for the binary search. {0, 0} stands for the start, since the CRC of no bytes is 0.
std::pair<size_t, uint32_t> DataCrcMarks::LastMark(size_t at) const {
    auto after = std::upper_bound(m_marks.begin(), m_marks.end(), at,
                                  [](size_t x, const auto& mark) { return x < mark.first; });
    return after == m_marks.begin() ? std::pair<size_t, uint32_t>{0, 0} : *std::prev(after);
}

// Extends the prefix CRCs up to from and up to to from their nearest marks, then removes the first
// prefix. Example: marks at 1000, 1990 and 2000 and the range 1010 to 1995 take 10 + 5 bytes read
// instead of 985.
uint32_t DataCrcMarks::Range(std::string_view data, size_t from, size_t to) const {
    auto [fromMark, fromCrc] = LastMark(from);
    auto [toMark, toCrc] = LastMark(to);
    // Past the last mark, or cheaper to read the stretch itself.
    if (m_marks.empty() || m_marks.back().first < to ||
        (from - fromMark) + (to - toMark) >= to - from)
        return Crc32(data.data() + from, to - from);
    uint32_t upToFrom = Crc32(data.data() + fromMark, from - fromMark, fromCrc);
    uint32_t upToTo = Crc32(data.data() + toMark, to - toMark, toCrc);
    // CRC(A B) is CRC(A) shifted over the bytes of B, plus CRC(B).
    return upToTo ^ Crc32Combine(upToFrom, 0, to - from);
}

// Checks magic, version and lengths, then the image, entry count, names and each file's length
// prefix, then the data CRC, then each file against its entry. Returns 0 or RecordDetail's code;
// pack points into bytes and may be partly filled on failure.
int32_t DecodePack(std::string_view bytes, PackView& pack, const DataCrcMarks* marks) {
    auto bad = [](const std::string& why) {
        return RecordDetail(TVL_ERR_BAD_PACK, "The pack file is damaged: " + why);
    };
    if (bytes.size() < kPackHeaderSize || std::memcmp(bytes.data(), kPackMagic, 4) != 0)
        return bad("not a pack file");
    wire::Reader header(bytes.substr(4, kPackHeaderSize - 4));
    uint32_t version = header.U32(), imageSize = header.U32(), count = header.U32(),
             dataSize = header.U32(), crc = header.U32();
    if (version != kPackVersion)
        return bad("unknown format version " + std::to_string(version));
    // The data must fill the rest of bytes exactly, and the image must fit inside it.
    if (dataSize != bytes.size() - kPackHeaderSize || imageSize > dataSize)
        return bad("wrong length");
    std::string_view data = bytes.substr(kPackHeaderSize);
    // Damage anywhere is reported as such, before what it may have done to the structure.
    auto damaged = [&](const std::string& why) {
        return bad(Crc32(data.data(), data.size()) != crc ? "checksum mismatch" : why);
    };
    pack.image = data.substr(0, imageSize);
    pack.files.clear();
    size_t checked = 0;
    if (ImageSize(reinterpret_cast<const uint8_t*>(pack.image.data()), pack.image.size(),
                  checked) != 0 ||
        checked != imageSize)
        return damaged("bad image");
    auto entries = ImageEntries(pack.image);
    if (entries.size() != count)
        return damaged("file count does not match the image");
    for (size_t i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const uint8_t*>(pack.image.data()) +
                            TVL_IMAGE_HEADER_SIZE + TVL_IMAGE_ENTRY_SIZE * i;
        if (const char* fault = EntryNameFault(entry))
            return damaged("file " + std::to_string(i + 1) + " has a bad name (" + fault + ")");
    }
    // The data's CRC is put together from the pieces' CRCs, so each byte is read once.
    uint32_t dataCrc = Crc32(pack.image.data(), pack.image.size());
    std::string mismatch;
    // pos is an offset into data; the first file's length prefix follows the image.
    size_t pos = imageSize;
    for (ImageEntry& e : entries) {
        // Both tests compare against data.size() - pos, which can not wrap, so a length near 2^32
        // is never added to pos before it is checked.
        if (data.size() - pos < 4)
            return damaged("truncated");
        uint32_t length = Le32(reinterpret_cast<const uint8_t*>(data.data() + pos));
        if (length > data.size() - pos - 4)
            return damaged("truncated");
        // The length prefix enters the data CRC byte by byte; the content enters only by its CRC
        // and length.
        dataCrc = Crc32(data.data() + pos, 4, dataCrc);
        std::string_view content = data.substr(pos + 4, length);
        pos += 4 + size_t(length);
        // pos - length is where the content starts, so marks let the file's CRC come from saved
        // prefix CRCs instead of a second pass over it.
        uint32_t fileCrc = marks != nullptr ? marks->Range(data, pos - length, pos)
                                            : Crc32(content.data(), content.size());
        dataCrc = Crc32Combine(dataCrc, fileCrc, content.size());
        // Only the first disagreeing entry is kept, and it is reported after the trailing-data and
        // checksum checks.
        if ((content.size() != e.size || fileCrc != e.crc) && mismatch.empty())
            mismatch = "file " + e.name + " does not match its entry";
        pack.files.push_back({std::move(e), content});
    }
    if (pos != data.size())
        return damaged("trailing data");
    if (dataCrc != crc)
        return bad("checksum mismatch");
    if (!mismatch.empty())
        return bad(mismatch);
    return 0;
}

// Opening resolves every link, so the test applies to the file actually reached; a path that can
// not be opened counts as outside.
bool InsideProjectFolder(const std::string& path, const std::string& projectDir) {
    OpenFile file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    return file.fd >= 0 && FileOutsideProjectFolder(file.fd, projectDir).empty();
}

// Backslashes in both parts become slashes, and a slash is added to a nonempty folder lacking one.
// Example: "proj\\sub" and "a.txt" give "proj/sub/a.txt"; an empty folder leaves the name alone.
std::string ProjectPath(const std::string& projectDir, const std::string& name) {
    std::string dir = projectDir;
    for (char& c : dir)
        if (c == '\\')
            c = '/';
    std::string rel = name;
    for (char& c : rel)
        if (c == '\\')
            c = '/';
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + rel;
}

// Returns 0 with bytes holding the finished pack and pack pointing into it, or the code from
// ImageSize or RecordDetail; OpenFile closes every descriptor opened so far on each return.
int32_t ReadPack(const uint8_t* image, const std::string& projectDir, std::string& bytes,
                 PackView& pack) {
    size_t imageSize = 0;
    // The caller's buffer must hold the whole image its header describes; TVL_IMAGE_MAX only caps
    // that size.
    if (int32_t code = ImageSize(image, TVL_IMAGE_MAX, imageSize); code != 0)
        return code;
    auto entries = ImageEntries(std::string_view(reinterpret_cast<const char*>(image), imageSize));
    // Every file is opened first: their sizes lay out the pack, which is then read in place.
    std::vector<OpenFile> files(entries.size());
    uint64_t total = kPackHeaderSize + imageSize;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        if (EntryNameFault(image + TVL_IMAGE_HEADER_SIZE + TVL_IMAGE_ENTRY_SIZE * i) != nullptr)
            return RecordDetail(TVL_ERR_FILE_READ, "Bad file name in the project image: " + name);
        std::string path = ProjectPath(projectDir, name);
        // O_NONBLOCK keeps open from waiting on a FIFO; the S_ISREG test then refuses it along
        // with directories and devices.
        files[i].fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st {};
        if (files[i].fd < 0 || ::fstat(files[i].fd, &st) != 0 || !S_ISREG(st.st_mode))
            return RecordDetail(TVL_ERR_FILE_READ, "A file can not be read: " + path);
        // A symbolic link in the project folder must not carry a file from elsewhere into
        // the pack.
        if (std::string target = FileOutsideProjectFolder(files[i].fd, projectDir); !target.empty())
            return RecordDetail(TVL_ERR_FILE_READ, "A link leads out of the project folder: " +
                                                       path + " -> " + target);
        files[i].size = uint64_t(st.st_size);
        // total is 64-bit so the summed sizes can be compared with UINT32_MAX before any is cast
        // to 32 bits.
        total += 4 + files[i].size;
    }
    if (total > UINT32_MAX)
        return RecordDetail(TVL_ERR_PROGRAM_TOO_LARGE, "The project is too large for a pack: " +
                                                           std::to_string(total) + " bytes");
    // The pack is allocated once at its final size; the header is written last because it holds
    // the data CRC.
    bytes.resize(size_t(total));
    char* out = bytes.data();
    char* data = out + kPackHeaderSize;
    std::memcpy(data, image, imageSize);
    auto* packImage = reinterpret_cast<uint8_t*>(data);
    size_t pos = imageSize;
    std::vector<uint32_t> crcs(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        uint32_t size = uint32_t(files[i].size);
        Put32(reinterpret_cast<uint8_t*>(data + pos), size);
        // The CRC covers the file's bytes only; a file that shrank or grew since fstat fails here.
        if (!ReadExactly(files[i].fd, data + pos + 4, size, crcs[i]))
            return RecordDetail(TVL_ERR_FILE_READ, "A file changed while it was read: " +
                                                       ProjectPath(projectDir, entries[i].name));
        // The pack's copy of the image gets each file's real size and CRC, so DecodePack's
        // per-entry check holds; this must precede the data CRC, which covers the image.
        SetImageEntryValues(packImage, i, size, crcs[i]);
        pos += 4 + size;
    }
    uint32_t dataCrc = Crc32(data, imageSize);
    pos = imageSize;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Each file joins the data CRC through its length prefix and Crc32Combine, as in
        // DecodePack, without rereading its bytes.
        dataCrc = Crc32Combine(Crc32(data + pos, 4, dataCrc), crcs[i], files[i].size);
        pos += 4 + files[i].size;
    }
    uint32_t dataSize = uint32_t(total - kPackHeaderSize);
    wire::Writer header;
    // Field order matches what DecodePack reads after the magic: version, image size, count, data
    // size, CRC, then two zero words.
    header.Raw(kPackMagic, 4)
        .U32(kPackVersion)
        .U32(uint32_t(imageSize))
        .U32(uint32_t(entries.size()))
        .U32(dataSize)
        .U32(dataCrc)
        .U32(0)
        .U32(0);
    std::memcpy(out, header.Data().data(), kPackHeaderSize);

    // pack points into bytes, so it stays valid only while bytes is not resized or destroyed.
    pack.image = std::string_view(data, imageSize);
    pack.files.clear();
    pos = imageSize;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The entries were parsed from the caller's image, before sizes and CRCs were written into
        // the pack's copy, so they are filled in here.
        entries[i].size = uint32_t(files[i].size);
        entries[i].crc = crcs[i];
        pack.files.push_back(
            {std::move(entries[i]), std::string_view(data + pos + 4, files[i].size)});
        pos += 4 + files[i].size;
    }
    return 0;
}

} // namespace tarvel
