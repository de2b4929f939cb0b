// Any bytes as BASIC source: the tokenizer and the label scanner must not
// crash or read past the text, and the shortcuts for plain lines must give
// the same index and errors as the full statement reading.
#include "project/LabelScanner.h"
#include "project/SourceTokenizer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A buffer of exactly the input's size, so that a read past it is caught.
    std::unique_ptr<char[]> text(new char[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy(text.get(), data, size);

    LabelIndex fast, full;
    std::vector<LabelScanError> fastErrors, fullErrors;
    ScanLabelsChecked(text.get(), size, fast, &fastErrors, true);
    ScanLabelsChecked(text.get(), size, full, &fullErrors, false);
    if (!(fast == full) || !(fastErrors == fullErrors))
        std::abort();

    // Reported after every statement, with the passed text overwritten: the
    // scan must not look at it again.
    std::unique_ptr<char[]> scribbled(new char[size > 0 ? size : 1]);
    if (size > 0)
        std::memcpy(scribbled.get(), data, size);
    LabelIndex reported;
    std::vector<LabelScanError> reportedErrors;
    char* begin = scribbled.get();
    ScanLabelsChecked(
        begin, size, reported, &reportedErrors, true,
        [begin](const char* passed) {
            std::memset(begin, 'Z', static_cast<size_t>(passed - begin));
        },
        1);
    if (!(reported == fast) || !(reportedErrors == fastErrors))
        std::abort();
    for (const LabelEntry& e : full) {
        int kinds = e.label + e.sub + e.gsub + e.array + e.variable + e.local;
        if (kinds != 1 || e.name.empty() || e.name.size() > basicscan::kMaxTokenLength ||
            e.line < 0)
            std::abort();
    }

    // The tokenizer on its own: every call ends, and the cursor stays inside.
    using namespace basicscan;
    SourceCursor c;
    if (CursorInit(c, text.get(), size) != kOk)
        return 0;
    for (size_t steps = 0; steps < 4 * size + 16; ++steps) {
        TokenText t;
        int kind = -1;
        int r = (steps % 5 == 0)    ? SkipPastToken(c, kCloseParen)
                : (steps % 7 == 0)  ? ReadQuoted(c, t, 18)
                : (steps % 11 == 0) ? ReadName(c, t)
                                    : ReadToken(c, t, kind);
        if (c.pos < c.start || c.pos > c.end)
            std::abort();
        if (r == kErrEndOfText && AtEnd(c))
            break;
        if (r != kOk)
            SkipToNextLine(c);
    }
    return 0;
}
