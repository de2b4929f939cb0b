/*
 * Keeps an INI file as a Document that is loaded lazily on first use. Its sections list starts
 * with the lines before any header, and each section holds its header text and raw lines, so a
 * save rewrites the file unchanged except for edits. Lookups go through a lower-case key index per
 * section, built on first need. Writes edit lines in place and save the whole document through
 * AtomicFile; inside a BeginUpdate/Commit batch they only mark it dirty until the outermost
 * Commit.
 */
#include "common/CIniFile.h"

#include "common/AtomicFile.h"
#include "common/TextUtil.h"
#include "common/WholeFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_map>

namespace {

// Only space, tab, CR and LF count as blanks here.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// "[name]" -> name; nullopt for any other line.
std::optional<std::string> SectionNameOf(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::string(Trim(t.substr(1, close - 1)));
}

// Key of a "key=value" line; empty for lines without '=' or starting with it.
std::string_view KeyOf(std::string_view line) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return {};
    return Trim(line.substr(0, eq));
}

// The value is everything after the first '=', so "a=b=c" gives "b=c".
std::string_view ValueOf(std::string_view line) {
    size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : Trim(line.substr(eq + 1));
}

} // namespace

struct CIniFile::Document {
    struct Section {
        std::string name;   // empty for the lines before the first header
        std::string header; // the header line as read
        std::vector<std::string> lines;
        // lower-case key -> index in lines of its first occurrence
        std::unordered_map<std::string, size_t> keys;
        // Once set, Index returns at once. WriteString keeps keys current itself.
        bool indexed = false;

        // emplace keeps the first index, so with "A=1" followed by "a=2" the key "a" maps to
        // "A=1".
        void Index() {
            if (indexed)
                return;
            keys.clear();
            for (size_t i = 0; i < lines.size(); ++i) {
                std::string_view key = KeyOf(lines[i]);
                if (!key.empty())
                    keys.emplace(TextUtil::ToLower(key), i);
            }
            indexed = true;
        }
    };
    std::vector<Section> sections; // sections[0] is the preamble
    // Kept for new files and for files with no LF-ended line.
    std::string eol = "\r\n";

    // Splits on LF and drops a CR just before it. A header line starts a new section and is stored
    // as its header rather than as a line. eol turns LF only when some line ended in LF and none
    // in CRLF, so mixed files save with CRLF. A last line without a line end is not counted, and
    // Serialise gives it one.
    void Parse(const std::string& text) {
        sections.clear();
        sections.push_back({});
        bool sawLf = false, sawCrLf = false;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            size_t next = end == std::string::npos ? text.size() : end + 1;
            if (end == std::string::npos)
                end = text.size();
            else if (end > start && text[end - 1] == '\r')
                sawCrLf = true, --end;
            else
                sawLf = true;
            std::string line = text.substr(start, end - start);
            if (auto name = SectionNameOf(line)) {
                Section s;
                s.name = *name;
                s.header = line;
                sections.push_back(std::move(s));
            } else {
                sections.back().lines.push_back(std::move(line));
            }
            start = next;
        }
        if (sawLf && !sawCrLf)
            eol = "\n";
    }

    // The preamble has no header, so only later sections write theirs.
    std::string Serialise() const {
        std::string out;
        for (size_t i = 0; i < sections.size(); ++i) {
            if (i > 0)
                out += sections[i].header + eol;
            for (const std::string& line : sections[i].lines)
                out += line + eol;
        }
        return out;
    }

    // Starting at 1 means the preamble is never found by name. The first match wins, so reads and
    // writes use only the first of repeated sections.
    Section* Find(const std::string& name) {
        for (size_t i = 1; i < sections.size(); ++i)
            if (TextUtil::EqualNoCase(sections[i].name, name))
                return &sections[i];
        return nullptr;
    }
};

CIniFile::CIniFile() = default;
CIniFile::CIniFile(const std::string& path) : m_path(path) {}
CIniFile::~CIniFile() = default;

void CIniFile::SetPath(const char* path) {
    m_path = path ? path : "";
    m_doc.reset();
}

// m_doc is mutable, so const readers can load it. An empty path or an unreadable file parses as an
// empty document.
CIniFile::Document& CIniFile::Doc() const {
    if (!m_doc) {
        m_doc = std::make_unique<Document>();
        std::string text;
        if (!m_path.empty() && WholeFile::Read(m_path, text))
            m_doc->Parse(text);
        else
            m_doc->Parse("");
    }
    return *m_doc;
}

std::string CIniFile::GetString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    if (section.empty() || key.empty())
        return defaultValue;
    Document::Section* s = Doc().Find(section);
    if (!s)
        return defaultValue;
    s->Index();
    auto it = s->keys.find(TextUtil::ToLower(key));
    if (it == s->keys.end())
        return defaultValue;
    return std::string(ValueOf(s->lines[it->second]));
}

bool CIniFile::WriteString(const std::string& section, const std::string& key, const char* value) {
    if (section.empty() || key.empty())
        return false;
    std::string text = value ? value : "";
    // With no CR or LF left, Parse reads the value back as exactly one line.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    // An existing line is replaced whole, so its key takes the caller's spelling.
    std::string line = key + "=" + text;

    Document& doc = Doc();
    Document::Section* s = doc.Find(section);
    if (!s) {
        Document::Section fresh;
        fresh.name = section;
        fresh.header = "[" + section + "]";
        doc.sections.push_back(std::move(fresh));
        // The pointer is taken after push_back, because the push may move every section.
        s = &doc.sections.back();
    }
    s->Index();
    auto it = s->keys.find(TextUtil::ToLower(key));
    if (it != s->keys.end()) {
        s->lines[it->second] = line;
    } else {
        // After the section's last non-blank line, so trailing blank lines
        // keep separating it from the next section.
        size_t at = s->lines.size();
        // Lines ["a=1", "", ""] give at = 1, so the new key lands between "a=1" and the blank
        // lines.
        while (at > 0 && Trim(s->lines[at - 1]).empty())
            --at;
        s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        // Only blank lines follow at, and they hold no keys, so no indexed position shifts.
        s->keys.emplace(TextUtil::ToLower(key), at);
    }
    return Save();
}

bool CIniFile::DeleteSection(const std::string& section) {
    Document& doc = Doc();
    auto& secs = doc.sections;
    // Skipping the preamble, this removes every matching section, unlike Find, and then saves even
    // when nothing matched.
    auto first = secs.begin() + 1;
    secs.erase(std::remove_if(first, secs.end(),
                              [&](const Document::Section& s) {
                                  return TextUtil::EqualNoCase(s.name, section);
                              }),
               secs.end());
    return Save();
}

std::vector<std::string> CIniFile::GetSectionLines(const std::string& section) const {
    std::vector<std::string> out;
    Document::Section* s = Doc().Find(section);
    if (!s)
        return out;
    for (const std::string& line : s->lines) {
        std::string_view t = Trim(line);
        // Only ';' marks a comment here, unlike GetAllSections, which also skips '#'.
        if (!t.empty() && t.front() != ';')
            out.emplace_back(t);
    }
    return out;
}

int CIniFile::GetSectionRaw(const std::string& section, char* buffer, int size) const {
    std::string packed;
    for (const std::string& line : GetSectionLines(section)) {
        packed += line;
        packed += '\0';
    }
    // Lines "a=1" and "b=2" pack into 8 bytes, so 10 is returned.
    if (!buffer)
        return static_cast<int>(packed.size()) + 2;
    if (size <= 1) {
        if (size == 1)
            buffer[0] = '\0';
        return 0;
    }
    // Leave room for the closing empty string.
    size_t n = std::min(packed.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, packed.data(), n);
    // With size 6 and those 8 bytes, n is 5: "a=1\0b" is copied, buffer[4] and buffer[5] become
    // '\0', and 5 is returned, so only the strings that fit whole survive.
    if (n > 0 && n == static_cast<size_t>(size - 1))
        buffer[n - 1] = '\0';
    buffer[n] = '\0';
    return static_cast<int>(n);
}

void CIniFile::GetKeyNames(const std::string& section, std::vector<std::string>& names) const {
    names.clear();
    Document::Section* s = Doc().Find(section);
    if (!s)
        return;
    for (const std::string& line : s->lines) {
        std::string_view key = KeyOf(line);
        if (!key.empty())
            names.emplace_back(key);
    }
}

int CIniFile::GetKeyNames(const std::string& section, char* buffer, int size) const {
    std::vector<std::string> names;
    GetKeyNames(section, names);
    int total = 0;
    for (const std::string& name : names) {
        if (!buffer) {
            total += static_cast<int>(name.size()) + 1;
            continue;
        }
        // With size 8 and a first name "alpha": room is 7, n is 5, "alpha\0" is written and total
        // becomes 6.
        int room = size - total - 1; // keep one byte for the list's final terminator
        if (room <= 0)
            break;
        int n = std::min(static_cast<int>(name.size()), room - 1);
        if (n < 0)
            break;
        std::memcpy(buffer + total, name.data(), static_cast<size_t>(n));
        buffer[total + n] = '\0';
        total += n + 1;
    }
    if (buffer && total < size)
        buffer[total] = '\0';
    // Without a buffer, "alpha" and "beta" give 6 + 5 = 11, plus 1 for the final terminator: 12.
    return buffer ? total : total + 1;
}

bool CIniFile::IsWritable() const {
    std::error_code ec;
    auto st = std::filesystem::status(m_path, ec);
    // A missing file counts as writable because Save can create it.
    if (ec || !std::filesystem::exists(st))
        return true;
    return (st.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

bool CIniFile::Read() {
    std::string text;
    bool read = !m_path.empty() && WholeFile::Read(m_path, text);
    // Replaces the document even when the read fails, so unsaved edits are dropped.
    m_doc = std::make_unique<Document>();
    m_doc->Parse(text);
    return read;
}

std::vector<CIniFile::NumberedSection> CIniFile::GetAllSections() const {
    std::vector<NumberedSection> out;
    int number = 0;
    for (const Document::Section& s : Doc().sections) {
        NumberedSection& section = out.emplace_back();
        section.name = s.name;
        if (&s != &Doc().sections.front())
            section.number = ++number;
        for (const std::string& line : s.lines) {
            ++number;
            std::string_view t = Trim(line);
            // Skipped lines are still counted, so later numbers stay true.
            if (t.empty() || t.front() == ';' || t.front() == '#')
                continue;
            section.lines.push_back(
                {number, std::string(t), std::string(KeyOf(t)), std::string(ValueOf(t))});
        }
    }
    return out;
}

void CIniFile::BeginUpdate() {
    ++m_batchDepth;
}

bool CIniFile::Commit() {
    if (m_batchDepth > 0)
        --m_batchDepth;
    // An inner Commit returns true. An outermost Commit without changes writes nothing and only
    // reports IsWritable. At depth 0 a Commit still saves pending changes.
    if (m_batchDepth > 0 || !m_batchDirty)
        return m_batchDepth > 0 || IsWritable();
    m_batchDirty = false;
    return Save();
}

bool CIniFile::Save() {
    if (m_path.empty())
        return false;
    // Inside a batch only the dirty mark is set, and the caller learns whether the later save can
    // be expected to work.
    if (m_batchDepth > 0) {
        m_batchDirty = true;
        return IsWritable();
    }
    return AtomicFile::Write(m_path, Doc().Serialise());
}
