/*
 * Turns a compiled Unit into a flat byte string and back, for library files. Writer appends
 * native-order int32 and double values and int32-length-prefixed strings. Reader consumes them
 * with bounds checks, reporting failure instead of reading past the end. SerializeUnit and
 * DeserializeUnit must visit the fields in the same order, so a field added to one has to be added
 * at the same place in the other. Reading checks the layout and the relocation kinds; every other
 * value is kept as read.
 */
#include "UnitFile.h"

#include <cstring>

#include "Bytecode.h"

namespace tvbasic {

namespace {
// Only its four characters are written; the terminating zero is not part of the file.
constexpr char kMagic[] = "TVB1";
// Upper limit on any count read, 2^24.
constexpr int kMaxCount = 1 << 24;

class Writer {
public:
    // Bytes are copied in host byte order, so a file reads back correctly only on a machine with
    // the same byte order.
    void I(int32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void D(double v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void S(const std::string& s) {
        I(static_cast<int32_t>(s.size()));
        out += s;
    }
    std::string out;
};

class Reader {
public:
    // Holds a reference, so the string must outlive the Reader. pos_ never exceeds the string's
    // size, which keeps s_.size() - pos_ in N from wrapping.
    explicit Reader(const std::string& s) : s_(s) {}
    bool I(int32_t& v) {
        if (pos_ + sizeof v > s_.size()) {
            return false;
        }
        std::memcpy(&v, s_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        return true;
    }
    // A count of elements that take at least `each` bytes: never more than
    // the bytes left, so a damaged count cannot ask for huge memory.
    bool N(int32_t& v, size_t each = 4) {
        return I(v) && v >= 0 && v <= kMaxCount &&
               static_cast<size_t>(v) * each <= s_.size() - pos_;
    }
    bool D(double& v) {
        if (pos_ + sizeof v > s_.size()) {
            return false;
        }
        std::memcpy(&v, s_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        return true;
    }
    // The length is checked with each = 1, so all of the string's bytes must be present before
    // assign copies them; a negative length fails.
    bool S(std::string& out) {
        int32_t n;
        if (!N(n, 1)) {
            return false;
        }
        out.assign(s_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool Skip(size_t n) {
        if (pos_ + n > s_.size()) {
            return false;
        }
        pos_ += n;
        return true;
    }

private:
    const std::string& s_;
    size_t pos_ = 0;
};
} // namespace

std::string SerializeUnit(const Unit& u) {
    Writer w;
    w.out = kMagic;
    w.S(u.globalDefs); // first, so a listing needs nothing else
    w.S(u.fileName);
    w.I(static_cast<int32_t>(u.code.size()));
    for (int32_t c : u.code) {
        w.I(c);
    }
    w.I(static_cast<int32_t>(u.relocs.size()));
    for (const auto& r : u.relocs) {
        w.I(r.pos);
        w.I(static_cast<int32_t>(r.kind));
        w.I(r.sym);
    }
    // Each helper writes a count followed by its elements; DeserializeUnit has matching lambdas
    // that read the same shapes.
    auto strings = [&](const std::vector<std::string>& v) {
        w.I(static_cast<int32_t>(v.size()));
        for (const auto& s : v) {
            w.S(s);
        }
    };
    auto sized = [&](const std::vector<std::pair<std::string, int>>& v) {
        w.I(static_cast<int32_t>(v.size()));
        for (const auto& [n, sz] : v) {
            w.S(n);
            w.I(sz);
        }
    };
    auto valued = [&](const std::vector<std::pair<std::string, double>>& v) {
        w.I(static_cast<int32_t>(v.size()));
        for (const auto& [n, d] : v) {
            w.S(n);
            w.D(d);
        }
    };
    strings(u.names);
    strings(u.fileVars);
    sized(u.fileArrays);
    valued(u.fileConsts);
    strings(u.strings);
    w.I(static_cast<int32_t>(u.subs.size()));
    // SubInfo::file is not written, so a sub that is read back keeps its default of -1. The global
    // flag is stored as a word 0 or 1.
    for (const auto& s : u.subs) {
        w.S(s.name);
        w.I(s.global);
        w.I(s.entry);
        w.I(s.nparams);
        w.I(s.frameSize);
        w.I(s.line);
        strings(s.localNames);
        w.I(static_cast<int32_t>(s.localSlots.size()));
        for (int v : s.localSlots) {
            w.I(v);
        }
        w.I(static_cast<int32_t>(s.localArrays.size()));
        for (const auto& a : s.localArrays) {
            w.S(a.name);
            w.I(a.slot);
            w.I(a.size);
        }
    }
    w.I(static_cast<int32_t>(u.labels.size()));
    for (const auto& l : u.labels) {
        w.S(l.name);
        w.I(l.pc);
        w.I(l.sub);
    }
    w.I(static_cast<int32_t>(u.lines.size()));
    for (const auto& l : u.lines) {
        w.I(l.pc);
        w.I(l.line);
        w.I(l.first);
    }
    w.I(u.mainFrame);
    strings(u.globalVars);
    sized(u.globalArrays);
    valued(u.globalConsts);
    return w.out;
}

bool DeserializeUnit(const std::string& bytes, Unit& u) {
    // compare also fails on input shorter than four bytes, since the substring is then shorter
    // than the magic.
    if (bytes.compare(0, 4, kMagic) != 0) {
        return false;
    }
    Reader r(bytes);
    int32_t n;
    // Skip moves past the magic checked above; the two strings and the code count follow in
    // writing order.
    if (!r.Skip(4) || !r.S(u.globalDefs) || !r.S(u.fileName) || !r.N(n)) {
        return false;
    }
    // The count was checked against the bytes left, so resize cannot allocate beyond what the
    // input can fill.
    u.code.resize(n);
    for (auto& c : u.code) {
        if (!r.I(c)) {
            return false;
        }
    }
    if (!r.N(n)) {
        return false;
    }
    u.relocs.resize(n);
    for (auto& x : u.relocs) {
        int32_t k;
        if (!r.I(x.pos) || !r.I(k) || !r.I(x.sym)) {
            return false;
        }
        // Kinds are checked against the enum's range, since any other value would not name a
        // RelocKind.
        if (k < 0 || k > static_cast<int32_t>(RelocKind::CodeAddr)) {
            return false;
        }
        x.kind = static_cast<RelocKind>(k);
    }
    // Each string costs at least its 4-byte length word, which matches the default each of N.
    auto strings = [&](std::vector<std::string>& v) {
        int32_t c;
        if (!r.N(c)) {
            return false;
        }
        v.resize(c);
        for (auto& s : v) {
            if (!r.S(s)) {
                return false;
            }
        }
        return true;
    };
    auto sized = [&](std::vector<std::pair<std::string, int>>& v) {
        int32_t c;
        if (!r.N(c)) {
            return false;
        }
        v.resize(c);
        for (auto& [s, sz] : v) {
            int32_t x;
            if (!r.S(s) || !r.I(x)) {
                return false;
            }
            sz = x;
        }
        return true;
    };
    auto valued = [&](std::vector<std::pair<std::string, double>>& v) {
        int32_t c;
        if (!r.N(c)) {
            return false;
        }
        v.resize(c);
        for (auto& [s, d] : v) {
            if (!r.S(s) || !r.D(d)) {
                return false;
            }
        }
        return true;
    };
    // On any false return the unit is left partly filled and must not be used.
    if (!strings(u.names) || !strings(u.fileVars) || !sized(u.fileArrays) ||
        !valued(u.fileConsts) || !strings(u.strings) || !r.N(n)) {
        return false;
    }
    u.subs.resize(n);
    for (auto& s : u.subs) {
        int32_t g, c;
        if (!r.S(s.name) || !r.I(g) || !r.I(s.entry) || !r.I(s.nparams) || !r.I(s.frameSize) ||
            !r.I(s.line) || !strings(s.localNames) || !r.N(c)) {
            return false;
        }
        s.global = g != 0;
        s.localSlots.resize(c);
        for (auto& v : s.localSlots) {
            int32_t x;
            if (!r.I(x)) {
                return false;
            }
            v = x;
        }
        if (!r.N(c)) {
            return false;
        }
        s.localArrays.resize(c);
        for (auto& a : s.localArrays) {
            int32_t sl, sz;
            if (!r.S(a.name) || !r.I(sl) || !r.I(sz)) {
                return false;
            }
            a.slot = sl;
            a.size = sz;
        }
    }
    if (!r.N(n)) {
        return false;
    }
    u.labels.resize(n);
    for (auto& l : u.labels) {
        int32_t pc, sub;
        if (!r.S(l.name) || !r.I(pc) || !r.I(sub)) {
            return false;
        }
        l.pc = pc;
        l.sub = sub;
    }
    if (!r.N(n)) {
        return false;
    }
    u.lines.resize(n);
    for (auto& l : u.lines) {
        if (!r.I(l.pc) || !r.I(l.line) || !r.I(l.first)) {
            return false;
        }
    }
    int32_t mf;
    if (!r.I(mf) || !strings(u.globalVars) || !sized(u.globalArrays) || !valued(u.globalConsts)) {
        return false;
    }
    u.mainFrame = mf;
    return true;
}

} // namespace tvbasic
