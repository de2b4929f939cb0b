// The controller's download requests: a pack arrives in chunks into the client's session, is
// checked and compiled outside the lock, and then replaces the program (and ROM) in one step.
#include "Controller.h"
#include "Crc32.h"
#include "PackFormat.h"
#include "tarvel.h"

#include <algorithm>

namespace rhxsimu {

namespace {

constexpr uint32_t kMaxDownload = 256u * 1024 * 1024; // whatever the model's ROM says
constexpr size_t kSpareBufferLimit = 32u * 1024 * 1024;

} // namespace

std::string Controller::OnDownloadBegin(ControllerRequest& r) {
    uint8_t toRom = r.in.U8(), run = r.in.U8();
    uint32_t size = r.in.U32(), crc = r.in.U32();
    if (!r.in.Ok())
        return BadArgument();
    if (Locked())
        return Status(TVL_ERR_LOCKED);
    if (!toRom && !m_model.ramDownload)
        return Status(TVL_ERR_RAM_DOWNLOAD_NOT_ALLOWED);
    if (uint64_t(size) > uint64_t(m_model.romKb) * 1024 || size > kMaxDownload)
        return Status(TVL_ERR_PROGRAM_TOO_LARGE);
    ClientSession& session = r.session;
    session.downloading = true;
    session.toRom = toRom != 0;
    session.runAfter = run != 0;
    session.expectedSize = size;
    session.expectedCrc = crc;
    // The last program's buffer takes the new one: its memory is mapped in already.
    session.received = std::move(m_spareBuffer);
    session.received.clear();
    session.received.reserve(size);
    session.receivedCrc = 0;
    session.crcMarks.Clear();
    return r.Ok();
}

std::string Controller::OnDownloadChunk(ControllerRequest& r) {
    ClientSession& session = r.session;
    uint32_t offset = r.in.U32();
    std::string_view bytes = r.in.View();
    if (!r.in.Ok() || !session.downloading || offset != session.received.size() ||
        bytes.size() > session.expectedSize - session.received.size()) {
        session.downloading = false;
        return BadArgument();
    }
    session.received += bytes;
    // The CRC of what follows the pack's header, while the bytes are still in the cache.
    if (size_t end = session.received.size(); end > tarvel::kPackHeaderSize) {
        size_t from = std::max(end - bytes.size(), tarvel::kPackHeaderSize);
        session.receivedCrc =
            tarvel::Crc32(session.received.data() + from, end - from, session.receivedCrc);
        session.crcMarks.Mark(end - tarvel::kPackHeaderSize, session.receivedCrc);
    }
    return r.Ok();
}

std::string Controller::OnDownloadEnd(ControllerRequest& r) {
    // The session belongs to this client's connection alone: its pack is checked and compiled
    // while other clients and the servo tick carry on; only the swap takes the lock.
    ClientSession& session = r.session;
    if (!session.downloading)
        return BadArgument();
    session.downloading = false;
    std::string pack = std::move(session.received);
    session.received.clear();
    if (pack.size() != session.expectedSize ||
        tarvel::PackDataCrc(pack) != session.expectedCrc) // DecodePack checks the data
        return Status(TVL_ERR_BAD_PACK);
    std::vector<tvbasic::PreparedBreakpoint> conditions; // the breakpoints', for the new program
    {
        std::lock_guard guard(m_lock);
        if (Locked())
            return Status(TVL_ERR_LOCKED);
        conditions = m_vm->ConditionsToCompile();
    }
    PreparedPack prepared;
    if (int code = PreparePack(pack, prepared, &session.crcMarks); code != 0)
        return Status(code);
    tvbasic::Vm::CompileConditions(prepared.program, conditions);
    bool simulating = false;
    {
        std::lock_guard guard(m_lock);
        if (Locked()) // locked while this compiled
            return Status(TVL_ERR_LOCKED);
        if (session.toRom && !m_state.WriteRom(pack))
            return Status(TVL_ERR_ROM_WRITE);
        InstallLocked(prepared, session.runAfter ? StartMode::Paused : StartMode::No,
                      std::move(conditions));
        if (pack.capacity() <= kSpareBufferLimit)
            m_spareBuffer = std::move(pack); // its memory is mapped in already
        simulating = m_vm->AnyTaskActive() || m_machine.AnyAxisMoving();
    }
    if (simulating)
        m_wake.notify_all();
    return Status(0);
}

} // namespace rhxsimu
