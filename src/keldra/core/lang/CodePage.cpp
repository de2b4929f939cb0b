#include "lang/CodePage.h"

#include "common/TextUtil.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <memory>
#include <opencc.h>

namespace {

int g_systemCodePage = 0; // 0: follow the locale

struct KnownCharset {
    const char* name;
    int codePage;
};

// Names the locale or iconv may use for the code pages we know by number.
const KnownCharset kKnownCharsets[] = {
    {"UTF-8", kCodePageUtf8},
    {"UTF8", kCodePageUtf8},
    {"CP936", 936},
    {"GBK", 936},
    {"GB2312", 936},
    {"EUC-CN", 936},
    {"WINDOWS-936", 936},
    {"CP950", 950},
    {"BIG5", 950},
    {"BIG5-HKSCS", 950},
    {"CP932", 932},
    {"SHIFT_JIS", 932},
    {"CP949", 949},
    {"EUC-KR", 949},
    {"ANSI_X3.4-1968", 20127},
    {"ASCII", 20127},
    {"US-ASCII", 20127},
    {"ISO-8859-1", 28591},
    {"ISO-8859-15", 28605},
    {"KOI8-R", 20866},
    {"CP437", 437},
    {"CP850", 850},
    {"GB18030", 54936},
    {"CP874", 874},
};

// iconv descriptor that is closed when it goes out of scope.
struct Iconv {
    iconv_t cd;
    Iconv(const std::string& to, const std::string& from)
        : cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (ok())
            iconv_close(cd);
    }
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// Converts with iconv; unconvertible or invalid input becomes "?". Returns
// false when iconv knows neither name.
bool IconvConvert(std::string_view text, const std::string& from, const std::string& to,
                  std::string& out, std::size_t* replaced = nullptr) {
    Iconv conv(to, from);
    if (!conv.ok())
        return false;
    out.clear();
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (r != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ: a byte that is not valid, or a character the target cannot
        // hold; EINVAL: a cut multi-byte sequence at the end. Either way one
        // input byte becomes "?".
        out.push_back('?');
        if (replaced)
            ++*replaced;
        ++in;
        --inLeft;
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(conv.cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    return true;
}

// Simplified/Traditional mapping of UTF-8 text; the text unchanged when the
// mapping tables are not installed.
class ChineseMapping {
public:
    explicit ChineseMapping(const char* config) : od_(opencc_open(config)) {}
    ~ChineseMapping() {
        if (ok())
            opencc_close(od_);
    }
    ChineseMapping(const ChineseMapping&) = delete;
    ChineseMapping& operator=(const ChineseMapping&) = delete;

    std::string Map(const std::string& utf8) const {
        if (!ok() || utf8.empty())
            return utf8;
        char* mapped = opencc_convert_utf8(od_, utf8.data(), utf8.size());
        if (mapped == nullptr)
            return utf8;
        std::string out(mapped);
        opencc_convert_utf8_free(mapped);
        return out;
    }

private:
    bool ok() const { return od_ != reinterpret_cast<opencc_t>(-1); }
    opencc_t od_;
};

const ChineseMapping& ToTraditional() {
    static const ChineseMapping mapping("s2t.json");
    return mapping;
}

const ChineseMapping& ToSimplified() {
    static const ChineseMapping mapping("t2s.json");
    return mapping;
}

} // namespace

std::string CodePageCharset(int codePage) {
    switch (codePage) {
    case kCodePageUtf8:
        return "UTF-8";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    case 28605:
        return "ISO-8859-15";
    case 20866:
        return "KOI8-R";
    case 54936:
        return "GB18030";
    default:
        return "CP" + std::to_string(codePage);
    }
}

int CodePageFromCharset(std::string_view charset) {
    for (const KnownCharset& k : kKnownCharsets)
        if (TextUtil::EqualNoCase(charset, k.name))
            return k.codePage;
    // "CP1252", "WINDOWS-1251" and the like carry their number.
    for (std::string_view prefix : {std::string_view("CP"), std::string_view("WINDOWS-")}) {
        if (!TextUtil::StartsWithNoCase(charset, prefix))
            continue;
        std::string_view digits = charset.substr(prefix.size());
        if (digits.empty() || digits.size() > 5)
            return 0;
        int value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return 0;
            value = value * 10 + (c - '0');
        }
        return value;
    }
    return 0;
}

int SystemCodePage() {
    if (g_systemCodePage != 0)
        return g_systemCodePage;
    int fromLocale = CodePageFromCharset(nl_langinfo(CODESET));
    // A plain ASCII locale ("C", or none set) says nothing about text beyond
    // ASCII; UTF-8 holds it and keeps translated texts readable.
    if (fromLocale == 0 || fromLocale == 20127)
        return kCodePageUtf8;
    return fromLocale;
}

void SetSystemCodePage(int codePage) {
    g_systemCodePage = codePage > 0 ? codePage : 0;
}

namespace {

// The conversion, with the number of characters that could not be carried
// over (each became "?"); false when iconv knows a code page not.
bool Convert(std::string_view text, int from, int to, std::string& out, std::size_t& lost) {
    lost = 0;
    if (from == to || text.empty()) {
        out = std::string(text);
        return true;
    }
    std::string utf8;
    if (!IconvConvert(text, CodePageCharset(from), "UTF-8", utf8, &lost))
        return false;
    if (from == kCodePageSimplifiedChinese && to == kCodePageTraditionalChinese)
        utf8 = ToTraditional().Map(utf8);
    else if (from == kCodePageTraditionalChinese && to == kCodePageSimplifiedChinese)
        utf8 = ToSimplified().Map(utf8);
    if (!IconvConvert(utf8, "UTF-8", CodePageCharset(to) + "//TRANSLIT", out, &lost))
        return false;
    // Transliteration writes "?" for a character the target lacks, without an error.
    auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    if (marks(out) > marks(utf8))
        lost += static_cast<std::size_t>(marks(out) - marks(utf8));
    return true;
}

} // namespace

std::string ConvertCodePage(std::string_view text, int from, int to) {
    std::string out;
    std::size_t lost = 0;
    if (!Convert(text, from, to, out, lost))
        return std::string(text);
    return out;
}

bool ConvertCodePageWhole(std::string_view text, int from, int to, std::string& out) {
    std::size_t lost = 0;
    if (from == to && to != kCodePageUtf8) {
        out = std::string(text);
        return true;
    }
    // Within one code page the check is that the text is valid in it.
    if (from == to) {
        std::string utf8;
        if (!IconvConvert(text, "UTF-8", "UTF-8", utf8, &lost) || lost > 0)
            return false;
        out = std::string(text);
        return true;
    }
    return Convert(text, from, to, out, lost) && lost == 0;
}
