#pragma once
// INI text files as the project file and the language files use them:
// "[section]" lines and "key=value" lines. Sections and keys are matched
// without regard to case; the first of duplicate keys wins; sections and keys
// the program does not know are kept as they are. Lines may end in CRLF or LF;
// a file keeps its line ends, a new file gets CRLF.
//
// Every write is saved at once, atomically, unless a batch is open
// (BeginUpdate ... Commit), which saves once at the end.

#include <memory>
#include <string>
#include <vector>

class CIniFile {
public:
    CIniFile();
    explicit CIniFile(const std::string& path);
    ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    // Replaces the path; null makes it empty. The file is read again on next use.
    void SetPath(const char* path);
    void SetPath(const std::string& path) { SetPath(path.c_str()); }
    const std::string& GetPath() const { return m_path; }

    // The value, or the default when the section or key is missing. Values of
    // any length; blanks around the value are dropped.
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;

    // Writes key=value (empty value for null). False without section or key or
    // when the file cannot be written. Line breaks in a value become blanks so
    // that a value can never add lines of its own.
    bool WriteString(const std::string& section, const std::string& key, const char* value);
    bool WriteString(const std::string& section, const std::string& key, const std::string& value) {
        return WriteString(section, key, value.c_str());
    }

    // Removes the section (every occurrence) with all its keys.
    bool DeleteSection(const std::string& section);

    // The section's key=value lines as zero-terminated strings ending with an
    // empty string. With a buffer: copies what fits and returns the length
    // copied (without the final terminator); without: returns the size needed.
    int GetSectionRaw(const std::string& section, char* buffer, int size) const;
    std::vector<std::string> GetSectionLines(const std::string& section) const;

    // The key names of the section in file order. The buffer form returns the
    // total length including terminators, or the size needed without a buffer;
    // names are cut to fit the buffer.
    int GetKeyNames(const std::string& section, char* buffer, int size) const;
    void GetKeyNames(const std::string& section, std::vector<std::string>& names) const;

    // Collects writes in memory; Commit saves them in one atomic write and
    // returns its result. Without changes Commit writes nothing.
    void BeginUpdate();
    bool Commit();

    // False when the file exists but may not be written (read-only).
    bool IsWritable() const;

    // Reads the file now; false when it cannot be read (the other calls take a
    // file that cannot be read as empty).
    bool Read();

    // Every section in file order, repeated names included, for files whose
    // sections repeat (one per item) and whose readers name the line they
    // refuse. The lines before the first header come first, with an empty name.
    // Blank lines and comments (";" or "#") are left out; a line without '='
    // has an empty key.
    struct NumberedLine {
        int number = 0; // 1-based line in the file
        std::string text, key, value;
    };
    struct NumberedSection {
        std::string name;
        int number = 0; // the header's line; 0 for the lines before the first
        std::vector<NumberedLine> lines;
    };
    std::vector<NumberedSection> GetAllSections() const;

private:
    struct Document;
    Document& Doc() const;
    bool Save();

    std::string m_path;
    mutable std::unique_ptr<Document> m_doc;
    int m_batchDepth = 0;
    bool m_batchDirty = false;
};
