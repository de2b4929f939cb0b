// One name declared by a source file, as found by the label scanner, and the
// index of a file: its entries in the order found.
#pragma once

#include "common/LexicalRules.h"
#include "util/LargeBlock.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// A declared name. The scanner keeps at most 17 characters of a name, so the
// name lives inside its entry: an index of many entries is one block of
// memory, without a string allocation per name.
class LabelName {
public:
    static constexpr std::size_t kMaxLength = lexical::kMaxNameLength;

    LabelName() = default;
    // Keeps the first kMaxLength characters.
    explicit LabelName(std::string_view text) { assign(text); }
    void assign(std::string_view text) {
        m_length = static_cast<std::uint8_t>(text.size() < kMaxLength ? text.size() : kMaxLength);
        std::memcpy(m_text, text.data(), m_length);
    }

    std::string_view view() const { return {m_text, m_length}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    const char* data() const { return m_text; }
    std::size_t size() const { return m_length; }
    bool empty() const { return m_length == 0; }

    bool operator==(const LabelName& other) const { return view() == other.view(); }
    bool operator==(std::string_view other) const { return view() == other; }

private:
    char m_text[kMaxLength] = {};
    std::uint8_t m_length = 0;
};

struct LabelEntry {
    LabelName name;            // as written; upper-cased for quoted constants
    bool global : 1 = false;   // visible from every project file
    bool label : 1 = false;    // a line label
    bool sub : 1 = false;      // declared with SUB
    bool gsub : 1 = false;     // declared with GSUB
    bool array : 1 = false;    // an array
    bool variable : 1 = false; // a variable or constant
    bool local : 1 = false;    // a subroutine parameter or LOCAL variable
    int line = -1;             // zero-based line where the entry was made

    bool operator==(const LabelEntry&) const = default;
};

// A file's label index. A big file's index takes megabytes that are filled
// once, so it lives in a large block.
using LabelIndex = std::vector<LabelEntry, LargeBlockAllocator<LabelEntry>>;
