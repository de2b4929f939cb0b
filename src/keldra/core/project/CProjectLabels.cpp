// The project's label index: scanning files and answering questions about
// the names they declare.
#include "common/TextUtil.h"
#include "common/WholeFile.h"
#include "project/CProject.h"
#include "project/LabelScanner.h"
#include "util/LargeBlock.h"

#include <memory>

using TextUtil::EqualNoCase;

namespace {

struct FreeBuffer {
    void operator()(char* p) const { LargeBlock::Free(p); }
};
using TextBuffer = std::unique_ptr<char, FreeBuffer>;

// A file's bytes in a large block. Returns false when the file cannot be read.
bool ReadWholeFile(const std::string& path, TextBuffer& bytes, size_t& length) {
    return WholeFile::ReadInto(
        path,
        [&bytes](size_t size) {
            bytes.reset(static_cast<char*>(LargeBlock::Allocate(size)));
            return bytes.get();
        },
        length);
}

} // namespace

int CProject::AskingFile(const std::string& path) const {
    std::string name = RelativeName(path);
    return name.empty() ? -1 : FindFile(name);
}

bool CProject::ScanFile(const std::string& name) {
    int index = FindFile(name);
    if (index < 0)
        return false;
    ProjectFile& file = m_files[static_cast<size_t>(index)];
    if (file.type != FileTypeBasic && file.type != FileTypeLibrary)
        return false;

    std::string text;
    TextBuffer bytes;
    size_t length = 0;
    IProjectView* view = FindFileView(file);
    if (view && view->GetWholeText(text)) {
        view->ClearRescanPending();
    } else if (file.type == FileTypeBasic) {
        if (!ReadWholeFile(file.path, bytes, length))
            return false;
    } else if (!m_controller || !m_controller->GetTvbGlobalDefine(file.path, text)) {
        text.clear(); // a library that gives nothing has an empty index
    }

    // Room for one entry per 64 bytes of text, more than programs declare, so
    // that a big index is not moved while it grows; the slack is given back
    // when the guess was far off.
    const size_t textLength = bytes ? length : text.size();
    file.labels.clear();
    file.labels.reserve(textLength / 64);
    if (bytes) {
        // The text the scan has passed is given back as it goes, so that a
        // big file and its growing index are not both held in full.
        const char* block = bytes.get();
        ScanLabels(block, length, file.labels, nullptr,
                   [block](const char* passed) { LargeBlock::GiveBack(block, passed); });
    } else {
        ScanLabels(text.data(), text.size(), file.labels);
    }
    LabelIndex& labels = file.labels;
    if (labels.capacity() > 2 * labels.size() + 64) {
        labels.shrink_to_fit();
    } else {
        // The room kept for growth takes no memory until it is used.
        LargeBlock::GiveBack(labels.data() + labels.size(), labels.data() + labels.capacity());
    }
    if (m_host)
        m_host->LabelsChanged(name);
    return true;
}

bool CProject::DescribeSymbol(const std::string& path, const std::string& word,
                              std::string& text) const {
    text.clear();
    int asking = AskingFile(path);
    if (asking < 0)
        return false;
    for (size_t f = 0; f < m_files.size(); ++f) {
        const LabelIndex& labels = m_files[f].labels;
        for (size_t i = 0; i < labels.size(); ++i) {
            const LabelEntry& e = labels[i];
            if (e.local || !(e.global || static_cast<int>(f) == asking) ||
                !EqualNoCase(e.name, word))
                continue;
            if (e.sub || e.gsub) {
                text = e.global ? "Global " : "";
                text += e.sub ? "Sub " : "Gsub ";
                text += e.name.view();
                text += '(';
                bool first = true;
                for (size_t j = i + 1;
                     j < labels.size() && labels[j].local && labels[j].line == e.line; ++j) {
                    if (!first)
                        text += ',';
                    text += labels[j].name.view();
                    first = false;
                }
                text += ")";
            } else if (e.label) {
                text = e.name.str() + ":";
            } else if (e.array || e.variable) {
                text = e.global ? "Global Dim " : "Dim ";
                text += e.name.view();
                if (e.array)
                    text += "(Arraysize)";
            } else {
                continue;
            }
            if (static_cast<int>(f) == asking)
                text += ", line:" + std::to_string(e.line + 1);
            else
                text += ", file: " + m_files[f].name + ",line:" + std::to_string(e.line + 1);
            return true;
        }
    }
    return false;
}

bool CProject::FindDefinition(const std::string& path, const std::string& word, int caretLine) {
    int asking = AskingFile(path);
    if (asking < 0)
        return false;
    int localLine = -1;
    for (size_t f = 0; f < m_files.size(); ++f) {
        for (const LabelEntry& e : m_files[f].labels) {
            if (!(e.global || static_cast<int>(f) == asking) || !EqualNoCase(e.name, word))
                continue;
            if (!e.local) {
                // Copy: showing the file may rescan it.
                std::string target = m_files[f].path;
                return GoToPath(target, e.line, 0);
            }
            if (e.line <= caretLine && e.line > localLine)
                localLine = e.line;
        }
    }
    if (localLine < 0)
        return false;
    return GoToPath(path, localLine, 0);
}

void CProject::GetVisibleNames(const std::string& path, std::string& names,
                               std::string& variables) const {
    names.clear();
    variables.clear();
    int asking = AskingFile(path);
    if (asking < 0)
        return;
    for (size_t f = 0; f < m_files.size(); ++f) {
        for (const LabelEntry& e : m_files[f].labels) {
            if (!(e.global || static_cast<int>(f) == asking))
                continue;
            if (e.sub || e.gsub || e.label)
                names += TextUtil::ToLower(e.name) + ' ';
            else if (e.array || e.variable)
                variables += TextUtil::ToLower(e.name) + ' ';
        }
    }
}
