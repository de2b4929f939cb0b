/*
 * Tests the wire framing on its own. EncodeFrame turns a Frame (kind, op, sequence, payload) into
 * bytes. A FrameDecoder accepts bytes through Feed, or through Space followed by Commit, and
 * yields frames through Next. Next answers Frame, NeedMore or Error; after an Error the caller
 * calls Resynchronise and tries again. A decoder can be built with a payload limit, and
 * SetChecksum(false) makes it skip checking the trailer.
 */
#include "Frame.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarvel::wire;

namespace {

// Builds a request frame for Op::Execute. The defaults give sequence 7 and payload "hello".
std::string Sample(uint32_t sequence = 7, std::string payload = "hello") {
    return EncodeFrame({Kind::Request, uint16_t(Op::Execute), sequence, std::move(payload)});
}

} // namespace

TEST(Frame, RoundTripsWhetherFedWholeOrByteByByte) {
    std::string two = Sample(1, "first") + Sample(2, std::string(1000, 'z'));
    // Feeds the pair of frames whole, then one byte at a time, then in 7-byte pieces that split
    // both headers and payloads. Next is drained after each feed, and nothing may remain buffered
    // at the end.
    for (size_t step : {two.size(), size_t(1), size_t(7)}) {
        FrameDecoder decoder;
        std::vector<Frame> frames;
        for (size_t i = 0; i < two.size(); i += step) {
            decoder.Feed(two.data() + i, std::min(step, two.size() - i));
            Frame f;
            while (decoder.Next(f) == FrameDecoder::Result::Frame)
                frames.push_back(f);
        }
        ASSERT_EQ(frames.size(), 2u) << step;
        EXPECT_EQ(frames[0].sequence, 1u);
        EXPECT_EQ(frames[0].payload, "first");
        EXPECT_EQ(frames[1].payload.size(), 1000u);
        EXPECT_EQ(frames[1].op, uint16_t(Op::Execute));
        EXPECT_EQ(decoder.Buffered(), 0u);
    }
}

TEST(Frame, DamagedFramesAreErrorsAndSerialLinksResynchronise) {
    // Each case overwrites one byte of a sample frame, which must make Next report Error. The loop
    // then resynchronises until it finds the good frame that follows.
    struct Case {
        const char* what;
        size_t offset;
        char value;
    } cases[] = {{"magic", 0, 'X'},
                 {"version", 2, 9},
                 {"kind", 3, 0},
                 {"length", 15, 0x7f},
                 {"payload", 17, '!'}};
    for (const Case& c : cases) {
        std::string bytes = Sample();
        bytes[c.offset] = c.value;
        FrameDecoder decoder;
        decoder.Feed(bytes.data(), bytes.size());
        Frame f;
        EXPECT_EQ(decoder.Next(f), FrameDecoder::Result::Error) << c.what;
        // Resynchronising skips the damage; a good frame after it is found.
        std::string good = Sample(9, "after");
        decoder.Feed(good.data(), good.size());
        FrameDecoder::Result r;
        while ((r = decoder.Next(f)) == FrameDecoder::Result::Error)
            decoder.Resynchronise();
        ASSERT_EQ(r, FrameDecoder::Result::Frame) << c.what;
        EXPECT_EQ(f.payload, "after") << c.what;
    }
}

// A decoder limited to 16 bytes answers NeedMore for the header of a 5-byte payload. A header
// announcing 17 bytes is an Error, "frame too large", before any payload is fed.
TEST(Frame, OversizeLengthIsRefusedBeforeThePayloadArrives) {
    std::string bytes = Sample();
    FrameDecoder decoder(16);
    decoder.Feed(bytes.data(), kHeaderSize);
    Frame f;
    EXPECT_EQ(decoder.Next(f), FrameDecoder::Result::NeedMore);
    std::string big = EncodeFrame({Kind::Reply, 1, 1, std::string(17, 'a')});
    FrameDecoder small(16);
    small.Feed(big.data(), kHeaderSize);
    EXPECT_EQ(small.Next(f), FrameDecoder::Result::Error);
    EXPECT_EQ(small.LastError(), "frame too large");
}

// With checksums off, EncodeFrame writes a trailer of kTrailerSize zero bytes, which a checking
// decoder rejects. A decoder with SetChecksum(false) accepts that trailer but still rejects the
// damaged version byte of the second frame.
TEST(Frame, ALinkWithoutChecksumsSkipsTheTrailerOnly) {
    std::string plain = EncodeFrame({Kind::Request, uint16_t(Op::GetState), 3, "abc"}, false);
    EXPECT_EQ(plain.substr(plain.size() - kTrailerSize), std::string(kTrailerSize, '\0'));
    Frame f;
    FrameDecoder checking;
    checking.Feed(plain.data(), plain.size());
    EXPECT_EQ(checking.Next(f), FrameDecoder::Result::Error);
    FrameDecoder trusting;
    trusting.SetChecksum(false);
    std::string damaged = plain;
    damaged[2] = 7; // the version byte
    // Read straight into the decoder's buffer, as the links do.
    std::string both = plain + damaged;
    std::memcpy(trusting.Space(both.size()), both.data(), both.size());
    trusting.Commit(both.size());
    ASSERT_EQ(trusting.Next(f), FrameDecoder::Result::Frame);
    EXPECT_EQ(f.payload, "abc");
    EXPECT_EQ(f.sequence, 3u);
    EXPECT_EQ(trusting.Next(f), FrameDecoder::Result::Error);
}
