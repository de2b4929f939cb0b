// Packs, downloads, libraries, progress and time-outs.
#include "ApiSupport.h"
#include "Crc32.h"
#include "ErrorTable.h"
#include "PackFormat.h"
#include "ProgramCheck.h"
#include "common/AtomicFile.h"
#include "common/WholeFile.h"
#include "tvbasic/Program.h"

#include <deque>

using namespace tarvel;
using wire::Op;

namespace {

// The pack is built in bytes from the project files that the image names, and then the program is
// checked. Any read or check code is returned as it is.
int32_t BuildCheckedPack(const uint8_t* image, const char* projectDir, std::string& bytes) {
    if (image == nullptr || projectDir == nullptr)
        return TVL_ERR_BAD_ARGUMENT;
    PackView pack;
    if (int32_t code = ReadPack(image, projectDir, bytes, pack); code != 0)
        return code;
    return CheckProgram(pack);
}

// A bigger pack's buffer is given back after its download.
constexpr size_t kKeptPackBuffer = 32u * 1024 * 1024;

// A request of a download sent and not yet answered; for a chunk, where it ends.
struct Unanswered {
    Op op;
    // This is the number Send gave the request, and Receive matches the reply against it.
    uint32_t sequence;
    // For a chunk, this is the offset just past its last byte, used for progress. The begin
    // request stores 0 and the end request stores the full size.
    size_t end;
};

int32_t SendPack(Connection& connection, const uint8_t* image, const char* projectDir, bool toRom,
                 std::string& pack) {
    if (int32_t code = BuildCheckedPack(image, projectDir, pack); code != 0)
        return code;
    std::string reply;
    // The begin request carries 1 for ROM or 0 for RAM, followed by the pack's size and its
    // PackDataCrc value as 32-bit words.
    std::string begin = wire::Writer()
                            .U8(toRom ? 1 : 0)
                            .U8(1)
                            .U32(uint32_t(pack.size()))
                            .U32(PackDataCrc(pack))
                            .Take();
    // Over TCP up to a window of chunks is on its way while the next ones are sent; when
    // another thread wants the connection, every reply is read and it gets its turn. A serial
    // line sends one chunk at a time. The progress follows the bytes the controller has
    // acknowledged.
    const bool stream = connection.OverStream();
    // With a window of 1 on a serial line, each reply is read before the next request is sent.
    const size_t window = stream ? wire::kDownloadWindow : 1;
    const size_t chunkSize = stream ? wire::kDownloadChunk : wire::kSerialDownloadChunk;
    std::string_view bytes(pack);
    std::deque<Unanswered> unanswered;
    // Replies are read in the order their requests were sent. A chunk's reply sets the progress to
    // its end over the total, so an end of 65536 in a 262144-byte pack gives 0.25. The begin and
    // end replies leave the progress as it is.
    auto receiveOldest = [&](Connection::Batch& batch) {
        Unanswered oldest = unanswered.front();
        unanswered.pop_front();
        int32_t code = batch.Receive(oldest.op, oldest.sequence, reply);
        if (code == 0 && oldest.op == Op::DownloadChunk)
            connection.SetProgress(float(double(oldest.end) / double(bytes.size())));
        return code;
    };
    size_t offset = 0;
    bool begun = false, ended = false;
    // Each pass holds one Batch on the connection. A pass is left when the end request has gone or
    // when other threads are waiting.
    while (!ended) {
        Connection::Batch batch(connection);
        while (!ended) {
            // When the window is full, the oldest reply is read before anything more is sent, so
            // at most window requests are ever unanswered.
            if (unanswered.size() >= window) {
                if (int32_t code = receiveOldest(batch); code != 0)
                    return code;
                continue;
            }
            uint32_t sequence = 0;
            // The order is fixed: one begin, then chunks at increasing offsets, then one end. An
            // empty pack goes from begin straight to end with no chunk.
            if (!begun) {
                if (int32_t code = batch.Send(Op::DownloadBegin, {begin}, sequence); code != 0)
                    return code;
                unanswered.push_back({Op::DownloadBegin, sequence, 0});
                begun = true;
            } else if (offset < bytes.size()) {
                // For example, with a chunk size of 4096, a 10000-byte pack goes as 4096 bytes at
                // offset 0, 4096 at 4096 and 1808 at 8192.
                size_t n = std::min(chunkSize, bytes.size() - offset);
                // Each chunk's offset and length go as two 32-bit words, and the data follows as a
                // second piece passed to Send beside this prefix.
                std::string prefix = wire::Writer().U32(uint32_t(offset)).U32(uint32_t(n)).Take();
                if (int32_t code =
                        batch.Send(Op::DownloadChunk, {prefix, bytes.substr(offset, n)}, sequence);
                    code != 0)
                    return code;
                offset += n;
                unanswered.push_back({Op::DownloadChunk, sequence, offset});
            } else {
                if (int32_t code = batch.Send(Op::DownloadEnd, {}, sequence); code != 0)
                    return code;
                unanswered.push_back({Op::DownloadEnd, sequence, offset});
                ended = true;
            }
            // The check runs after every send. Breaking out here hands the connection over only
            // after the loop below has read each outstanding reply.
            if (batch.OthersWaiting())
                break;
        }
        // The connection goes to another thread only with every reply of ours read.
        while (!unanswered.empty())
            if (int32_t code = receiveOldest(batch); code != 0)
                return code;
    }
    // Progress reaches 1 only after every reply, the end's included, has come back with 0. Any
    // failure returns earlier and leaves the progress at the last acknowledged chunk.
    connection.SetProgress(1.0f);
    return 0;
}

int32_t Download(TVL_HANDLE handle, const uint8_t* image, const char* projectDir, bool toRom) {
    if (Missing({image, projectDir}))
        return TVL_ERR_BAD_ARGUMENT;
    auto connection = FindConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    // The lock is held across the whole download. The pack buffer belongs to the connection, so
    // this lock also keeps two downloads on one handle from sharing it.
    std::lock_guard operation(connection->OperationLock());
    // Progress restarts at 0 before the pack is built, so TVL_GetProgress reads 0 while the
    // program is being checked.
    connection->SetProgress(0.0f);
    std::string& pack = connection->PackBuffer();
    int32_t code = SendPack(*connection, image, projectDir, toRom, pack);
    // The connection's buffer is reused by later downloads, whether this one succeeded or not. A
    // buffer whose capacity grew past 32 MiB is released so that one big pack does not keep that
    // memory.
    if (pack.capacity() > kKeptPackBuffer)
        std::string().swap(pack);
    return code;
}

} // namespace

extern "C" {

// Each entry's named file is read from projectDir, and its size and CRC-32 are written into that
// entry. The call returns 0 whatever happens to individual files.
int32_t TVL_CALL TVL_MakeRealTvjMem(const char* projectDir, uint8_t* image) {
    if (projectDir == nullptr || image == nullptr)
        return TVL_ERR_BAD_ARGUMENT;
    size_t size = 0;
    // ImageSize finds how many bytes of the image are in use, within TVL_IMAGE_MAX. Its failure
    // returns before any entry is touched.
    if (int32_t code = ImageSize(image, TVL_IMAGE_MAX, size); code != 0)
        return code;
    auto entries = ImageEntries(std::string_view(reinterpret_cast<const char*>(image), size));
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string bytes;
        const std::string& name = entries[i].name;
        std::string path = ProjectPath(projectDir, name);
        // Entry i starts after the 64-byte header, at 36 bytes per entry, so entry 2 is at 64 + 72
        // = 136. An entry with a faulty name, a path outside the project folder or an unreadable
        // file gets 0 and 0.
        bool safe =
            EntryNameFault(image + TVL_IMAGE_HEADER_SIZE + TVL_IMAGE_ENTRY_SIZE * i) == nullptr &&
            InsideProjectFolder(path, projectDir);
        if (safe && WholeFile::Read(path, bytes))
            SetImageEntryValues(image, i, uint32_t(bytes.size()),
                                Crc32(bytes.data(), bytes.size()));
        else
            SetImageEntryValues(image, i, 0, 0);
    }
    return 0;
}

int32_t TVL_CALL TVL_MakeTpk2(const uint8_t* image, const char* projectDir, const char* packPath,
                              const char*, uint32_t) {
    // An empty packPath is refused in the same way as a null one.
    if (Missing({image, projectDir, packPath}) || packPath[0] == '\0')
        return TVL_ERR_BAD_ARGUMENT;
    std::string pack;
    if (int32_t code = BuildCheckedPack(image, projectDir, pack); code != 0)
        return code;
    // The path is recorded in the failure's detail text, which the code's description can then
    // show.
    if (!AtomicFile::Write(packPath, pack))
        return RecordDetail(TVL_ERR_FILE_WRITE,
                            std::string("A file can not be written: ") + packPath);
    return 0;
}

int32_t TVL_CALL TVL_MakeTpkAndRamRun2(TVL_HANDLE handle, const uint8_t* image,
                                       const char* projectDir, uint32_t, uint32_t) {
    // RAM and ROM downloads differ only in the toRom flag, and the two reserved arguments are not
    // passed on.
    return Download(handle, image, projectDir, false);
}

int32_t TVL_CALL TVL_MakeTpkAndDown2(TVL_HANDLE handle, const uint8_t* image,
                                     const char* projectDir, uint32_t, uint32_t) {
    return Download(handle, image, projectDir, true);
}

float TVL_CALL TVL_GetProgress(TVL_HANDLE handle) {
    auto connection = FindConnection(handle);
    // An unknown handle reads as 0, because a float return has no room for an error code.
    return connection ? connection->Progress() : 0.0f;
}

int32_t TVL_CALL TVL_GetTimeOut(TVL_HANDLE handle, uint32_t* ms) {
    if (ms == nullptr)
        return TVL_ERR_BAD_ARGUMENT;
    auto connection = FindConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    *ms = connection->TimeOut();
    return 0;
}

int32_t TVL_CALL TVL_SetTimeOut(TVL_HANDLE handle, uint32_t ms) {
    auto connection = FindConnection(handle);
    if (!connection)
        return TVL_ERR_BAD_HANDLE;
    if (ms == 0)
        return TVL_ERR_BAD_ARGUMENT;
    connection->SetTimeOut(ms);
    return 0;
}

int32_t TVL_CALL TVL_MakeTvb(const char* sourcePath, const char* libraryPath) {
    if (sourcePath == nullptr || libraryPath == nullptr || libraryPath[0] == '\0')
        return TVL_ERR_BAD_ARGUMENT;
    std::string source;
    if (!WholeFile::Read(sourcePath, source))
        return RecordDetail(TVL_ERR_FILE_READ,
                            std::string("A file can not be read: ") + sourcePath);
    std::string name = sourcePath;
    if (size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    tvbasic::LibraryResult library = tvbasic::MakeLibrary(name, source);
    if (!library.ok()) {
        std::string text = library.error.Message();
        // A leading "ERROR <code>: " is stripped from the message because the code is recorded
        // separately. For example, "ERROR 3005: bad name" with code 3005 becomes "bad name".
        std::string prefix = "ERROR " + std::to_string(library.error.code) + ": ";
        if (text.rfind(prefix, 0) == 0)
            text.erase(0, prefix.size());
        return RecordDetail(library.error.code, text);
    }
    if (!AtomicFile::Write(libraryPath, library.bytes))
        return RecordDetail(TVL_ERR_FILE_WRITE,
                            std::string("A file can not be written: ") + libraryPath);
    return 0;
}

int32_t TVL_CALL TVL_GetTvbGlobalDefine(const char* libraryPath, char* buffer, uint32_t size) {
    if (libraryPath == nullptr || buffer == nullptr || size == 0)
        return TVL_ERR_BAD_ARGUMENT;
    std::string bytes, text;
    if (!WholeFile::Read(libraryPath, bytes))
        return RecordDetail(TVL_ERR_FILE_READ,
                            std::string("A file can not be read: ") + libraryPath);
    if (!tvbasic::LibraryGlobalDefinitions(bytes, text))
        return TVL_ERR_BAD_LIBRARY;
    // The text and its terminating zero must both fit, so 10 characters need a size of 11. A
    // smaller buffer gets TVL_ERR_BUFFER_TOO_SMALL, and nothing is written rather than a cut text.
    if (text.size() + 1 > size)
        return TVL_ERR_BUFFER_TOO_SMALL;
    CopyText(text, buffer, size);
    return 0;
}

} // extern "C"
