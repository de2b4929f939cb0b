/*
 * Builds, writes and checks pack files, which bundle a project image with the contents of every
 * file the image lists. A pack is a 32-byte header (magic, format version, image size, file count,
 * data size, CRC-32 of the data, two zero words). The data follows: the image, then each file's
 * bytes written through Writer::Bytes in entry order. Entry sizes and CRCs in the image tie the
 * two together: ReadPackFiles fills them in from disk, and DecodePack checks the files against
 * them.
 */
#include "PackFormat.h"

#include "Crc32.h"
#include "ErrorTable.h"
#include "Payload.h"
#include "tarvel.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace tarvel {
namespace {

constexpr char kPackMagic[4] = {'T', 'V', 'P', 'K'};
constexpr uint32_t kPackVersion = 1;
constexpr size_t kPackHeader = 32;

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

// The entry count sits little-endian in bytes 12 and 13, and the image is its header plus one
// fixed-size entry per file. Capping the count at 1000 and checking need against available keep a
// damaged count from reaching past the buffer. size is left untouched on failure.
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

// An invalid image gives an empty list. A name takes up to 26 bytes and needs no terminator when
// it fills all of them.
std::vector<ImageEntry> ImageEntries(const std::string& image) {
    std::vector<ImageEntry> entries;
    size_t size = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(image.data());
    if (ImageSize(p, image.size(), size) != 0)
        return entries;
    size_t count = (size - TVL_IMAGE_HEADER_SIZE) / TVL_IMAGE_ENTRY_SIZE;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = p + TVL_IMAGE_HEADER_SIZE + TVL_IMAGE_ENTRY_SIZE * i;
        ImageEntry entry;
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

// Writes the size and CRC fields of entry index in place. index must be below the image's entry
// count.
void SetImageEntryValues(uint8_t* image, size_t index, uint32_t size, uint32_t crc) {
    uint8_t* e = image + TVL_IMAGE_HEADER_SIZE + TVL_IMAGE_ENTRY_SIZE * index;
    Put32(e + 28, size);
    Put32(e + 32, crc);
}

std::string EncodePack(const Pack& pack) {
    wire::Writer body;
    body.Raw(pack.image.data(), pack.image.size());
    for (const PackFile& f : pack.files)
        body.Bytes(f.bytes);
    std::string data = body.Take();
    wire::Writer out;
    out.Raw(kPackMagic, 4)
        .U32(kPackVersion)
        .U32(uint32_t(pack.image.size()))
        .U32(uint32_t(pack.files.size()))
        .U32(uint32_t(data.size()))
        .U32(Crc32(data.data(), data.size()))
        .U32(0)
        .U32(0);
    out.Raw(data.data(), data.size());
    return out.Take();
}

// Reads the stored data CRC at offset 20 without verifying it. Returns 0 when the bytes are too
// short or lack the magic.
uint32_t PackDataCrc(const std::string& bytes) {
    if (bytes.size() < kPackHeader || std::memcmp(bytes.data(), kPackMagic, 4) != 0)
        return 0;
    return Le32(reinterpret_cast<const uint8_t*>(bytes.data()) + 20);
}

// Checks, in order: magic, version, lengths, data CRC, image, entry count, each file's size and
// CRC, and finally that nothing trails the last file. Every failure records a detail and returns
// TVL_ERR_BAD_PACK, possibly with pack partly filled.
int32_t DecodePack(const std::string& bytes, Pack& pack) {
    auto bad = [](const std::string& why) {
        return RecordDetail(TVL_ERR_BAD_PACK, "The pack file is damaged: " + why);
    };
    if (bytes.size() < kPackHeader || std::memcmp(bytes.data(), kPackMagic, 4) != 0)
        return bad("not a pack file");
    wire::Reader header(std::string_view(bytes).substr(4, kPackHeader - 4));
    uint32_t version = header.U32(), imageSize = header.U32(), count = header.U32(),
             dataSize = header.U32(), crc = header.U32();
    if (version != kPackVersion)
        return bad("unknown format version " + std::to_string(version));
    if (dataSize != bytes.size() - kPackHeader || imageSize > dataSize)
        return bad("wrong length");
    const char* data = bytes.data() + kPackHeader;
    if (Crc32(data, dataSize) != crc)
        return bad("checksum mismatch");
    pack.image.assign(data, imageSize);
    size_t checked = 0;
    // The image's own header must account for exactly imageSize bytes, so no slack lies between
    // the image and the files.
    if (ImageSize(reinterpret_cast<const uint8_t*>(pack.image.data()), pack.image.size(),
                  checked) != 0 ||
        checked != imageSize)
        return bad("bad image");
    auto entries = ImageEntries(pack.image);
    if (entries.size() != count)
        return bad("file count does not match the image");
    wire::Reader r(std::string_view(data + imageSize, dataSize - imageSize));
    pack.files.clear();
    for (const ImageEntry& e : entries) {
        std::string content = r.Bytes();
        if (!r.Ok())
            return bad("truncated");
        if (content.size() != e.size || Crc32(content.data(), content.size()) != e.crc)
            return bad("file " + e.name + " does not match its entry");
        pack.files.push_back({e, std::move(content)});
    }
    if (!r.AtEnd())
        return bad("trailing data");
    return 0;
}

// Backslashes in both parts become slashes. An empty projectDir leaves name as a relative path.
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

int32_t ReadPackFiles(const uint8_t* image, const std::string& projectDir, Pack& pack) {
    size_t size = 0;
    // ImageSize is told that TVL_IMAGE_MAX bytes are available, so the entry count in the image
    // alone decides how many bytes are copied.
    if (int32_t code = ImageSize(image, TVL_IMAGE_MAX, size); code != 0)
        return code;
    pack.image.assign(reinterpret_cast<const char*>(image), size);
    pack.files.clear();
    auto entries = ImageEntries(pack.image);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        // Names are project-relative: nothing may climb out of the project folder.
        if (name.empty() || name[0] == '/' || name[0] == '\\' ||
            name.find("..") != std::string::npos)
            return RecordDetail(TVL_ERR_FILE_READ, "Bad file name in the project image: " + name);
        std::string path = ProjectPath(projectDir, name);
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return RecordDetail(TVL_ERR_FILE_READ, "A file can not be read: " + path);
        std::ostringstream content;
        content << in.rdbuf();
        PackFile f{entries[i], content.str()};
        // Size and CRC come from the file as read now. They are also written into pack.image, so
        // EncodePack stores entries that match the files.
        f.entry.size = uint32_t(f.bytes.size());
        f.entry.crc = Crc32(f.bytes.data(), f.bytes.size());
        SetImageEntryValues(reinterpret_cast<uint8_t*>(pack.image.data()), i, f.entry.size,
                            f.entry.crc);
        pack.files.push_back(std::move(f));
    }
    return 0;
}

} // namespace tarvel
