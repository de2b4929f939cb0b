#include "lang/CLangTable.h"

#include "common/CIniFile.h"
#include "common/TextUtil.h"
#include "lang/CodePage.h"

#include <fstream>

namespace {

// Keys of a section in file order: the text before the first "=" of each
// line, blanks trimmed; lines without "=" or starting with it carry no key.
std::vector<std::string> SectionKeys(const CIniFile& ini, const char* section) {
    std::vector<std::string> keys;
    for (const std::string& line : ini.GetSectionLines(section)) {
        std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        std::size_t b = 0, e = eq;
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (b < e && blank(line[b]))
            ++b;
        while (e > b && blank(line[e - 1]))
            --e;
        if (e > b)
            keys.emplace_back(line, b, e - b);
    }
    return keys;
}

} // namespace

const char* CLangTable::SectionName(Table table) {
    static const char* const kNames[kTableCount] = {
        "Menu", "StatusPrompt", "TooltipPrompt", "Dialog", "Control", "Info", "NoteD", "NoteM"};
    return kNames[table];
}

void CLangTable::Clear() {
    for (auto& t : m_tables)
        t.clear();
    m_systemCodePage = SystemCodePage();
    m_fileCodePage = 0;
    m_convert = false;
}

bool CLangTable::Load(const std::string& path) {
    Clear();
    if (!std::ifstream(path, std::ios::binary))
        return false;
    CIniFile ini(path);

    auto readSection = [&](Table table, bool convert) {
        for (const std::string& key : SectionKeys(ini, SectionName(table))) {
            std::string value = ini.GetString(SectionName(table), key, key);
            if (convert)
                value = Readable(key, value);
            if (value.empty()) // listed without a value: the text stays as it is
                value = key;
            m_tables[table].push_back({key, std::move(value)});
        }
    };

    readSection(Info, false);
    for (const LangPair& p : m_tables[Info]) {
        if (p.key != "Lang")
            continue;
        if (!p.value.empty() && !TextUtil::EqualNoCase(p.value, "Lang"))
            m_fileCodePage = TextUtil::ParseInt(p.value);
        break;
    }
    if (m_fileCodePage < 0)
        m_fileCodePage = 0;
    m_convert = m_fileCodePage != 0 && m_fileCodePage != m_systemCodePage;
    // The product texts are in the file's code page too; they could only be
    // converted once "Lang" was known.
    for (LangPair& p : m_tables[Info])
        if (p.key != "Lang")
            p.value = Readable(p.key, p.value);

    for (Table t : {Menu, StatusPrompt, TooltipPrompt, Control, Dialog, NoteD, NoteM})
        readSection(t, true);
    return true;
}

std::string CLangTable::Readable(const std::string& english, const std::string& value) const {
    // A translation that cannot be shown whole (a code page iconv does not
    // know, bytes not valid in it, characters the system's code page lacks)
    // would blank or garble the text: the English text shows instead.
    int from = m_convert ? m_fileCodePage : m_systemCodePage;
    std::string out;
    if (!ConvertCodePageWhole(value, from, m_systemCodePage, out) || out.empty())
        return english;
    return out;
}

bool CLangTable::Lookup(Table table, const std::string& text, std::string& out) {
    for (const LangPair& p : m_tables[table]) {
        if (p.key == text) {
            out = p.value;
            return true;
        }
    }
    out = text;
    m_tables[table].push_back({text, text});
    return false;
}

std::string CLangTable::Text(Table table, const std::string& text) {
    std::string out;
    Lookup(table, text, out);
    return out;
}

int CLangTable::ShowMessage(const std::string& text, int style, int helpId) {
    std::string shown = DialogText(text);
    if (m_messageHandler)
        return m_messageHandler(shown, style, helpId);
    switch (style & 0xF) {
    case kMbOkCancel:
    case kMbYesNoCancel:
        return kIdCancel;
    case kMbYesNo:
        return kIdNo;
    default:
        return kIdOk;
    }
}
