// Feeds arbitrary bytes to the frame decoder in arbitrary pieces, as a hostile client would,
// and checks that whatever it accepts re-encodes to the same bytes.
#include "Frame.h"
#include "PackFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvel::wire;
    FrameDecoder decoder(4096);
    // Both kinds of link: with checksums (serial, TCP at version 1) and without (TCP at 2).
    decoder.SetChecksum(size == 0 || (data[0] & 0x80) == 0);
    size_t pos = 0;
    while (pos < size) {
        size_t piece = 1 + data[pos] % 64;
        piece = piece > size - pos ? size - pos : piece;
        decoder.Feed(data + pos, piece);
        pos += piece;
        Frame frame;
        for (;;) {
            auto result = decoder.Next(frame);
            if (result == FrameDecoder::Result::NeedMore)
                break;
            if (result == FrameDecoder::Result::Error) {
                decoder.Resynchronise();
                continue;
            }
            if (frame.payload.size() > 4096)
                std::abort();
            std::string again = EncodeFrame(frame);
            FrameDecoder check;
            check.Feed(again.data(), again.size());
            Frame back;
            if (check.Next(back) != FrameDecoder::Result::Frame || back.payload != frame.payload)
                std::abort();
        }
    }
    // The pack reader sees the same bytes.
    tarvel::PackView pack;
    tarvel::DecodePack(std::string_view(reinterpret_cast<const char*>(data), size), pack);
    return 0;
}
