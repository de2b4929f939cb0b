#include "ProjectFiles.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace rhxsimu {

namespace {
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
std::string Lower(std::string s) {
    for (auto& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}
} // namespace

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool ReadProjectSources(const std::string& tvpPath, std::vector<tvbasic::SourceFile>& out,
                        std::string& error) {
    std::string text;
    if (!ReadWholeFile(tvpPath, text, error)) {
        return false;
    }
    // [FileList] File<i>, FileType<i>, AutoRun<i>; keys compared without case.
    std::map<std::string, std::string> fileList;
    std::string section;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = Lower(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        size_t eq = line.find('=');
        if (section == "filelist" && eq != std::string::npos && eq > 0) {
            fileList[Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
        }
    }
    const std::filesystem::path dir = std::filesystem::path(tvpPath).parent_path();
    for (int i = 1; i <= 1000; ++i) {
        auto it = fileList.find("file" + std::to_string(i));
        if (it == fileList.end() || it->second.empty()) {
            continue;
        }
        std::string name = it->second;
        std::string low = Lower(name);
        tvbasic::SourceFile f;
        if (low.size() > 4 && low.compare(low.size() - 4, 4, ".bas") == 0) {
            f.type = tvbasic::FileType::Basic;
        } else if (low.size() > 4 && low.compare(low.size() - 4, 4, ".tvb") == 0) {
            f.type = tvbasic::FileType::Library;
        } else {
            continue; // stored on the controller, not run
        }
        // Project files are plain names in the project folder: refuse paths.
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            name == "." || name == "..") {
            error = "file name with a path in the project: " + name;
            return false;
        }
        f.name = name;
        auto ar = fileList.find("autorun" + std::to_string(i));
        f.autorun = ar != fileList.end() ? std::atoi(ar->second.c_str()) : -1;
        if (!ReadWholeFile((dir / name).string(), f.text, error)) {
            return false;
        }
        out.push_back(std::move(f));
    }
    if (out.empty()) {
        error = "no program files in " + tvpPath;
        return false;
    }
    return true;
}

} // namespace rhxsimu
