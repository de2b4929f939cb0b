#pragma once
// A TvBasic project of any size built from ordinary code (main.bas calling GLOBAL SUBs kept in
// four more files, each SUB with a LOCAL, a FOR loop, an IF/ELSEIF/ELSE and a WHILE), the same
// program in Lua, and what both print. Compiler tests and benchmarks use it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace keldra::test {

struct GeneratedProgram {
    std::vector<std::pair<std::string, std::string>> basicFiles; // name, text; main.bas first
    std::string lua;
    std::string expectedOutput; // printed by either, line end "\n"
    size_t basicBytes = 0;
};

// At least `targetBytes` of TvBasic in all, spread over main.bas and `subFiles` files of SUBs.
inline GeneratedProgram GenerateProgram(size_t targetBytes, int subFiles = 4) {
    GeneratedProgram out;
    std::vector<std::string> subTexts(subFiles);
    std::string main = "' Calls every SUB once and prints the sum\ntotal = 0\n";
    std::string luaSubs, luaMain = "local total = 0\n";
    int64_t total = 0;
    size_t bytes = main.size();
    for (int k = 0; bytes < targetBytes; ++k) {
        const std::string name = "F" + std::to_string(k);
        const std::string s0 = std::to_string(k % 7), add = std::to_string(k % 5),
                          ret = std::to_string(k);
        std::string sub = "GLOBAL SUB " + name +
                          "(a, b)\n"
                          "  LOCAL i, s\n"
                          "  s = " +
                          s0 +
                          "\n"
                          "  FOR i = 1 TO a\n"
                          "    IF i MOD 3 = 0 THEN\n"
                          "      s = s + i * b\n"
                          "    ELSEIF i MOD 3 = 1 THEN\n"
                          "      s = s - b\n"
                          "    ELSE\n"
                          "      s = s + " +
                          add +
                          "\n"
                          "    ENDIF\n"
                          "  NEXT i\n"
                          "  WHILE s > 1000\n"
                          "    s = s - 1000\n"
                          "  WEND\n"
                          "  RETURN s + " +
                          ret +
                          "\n"
                          "END SUB\n";
        luaSubs += "function " + name +
                   "(a, b)\n"
                   "  local s = " +
                   s0 +
                   "\n"
                   "  for i = 1, a do\n"
                   "    if i % 3 == 0 then\n"
                   "      s = s + i * b\n"
                   "    elseif i % 3 == 1 then\n"
                   "      s = s - b\n"
                   "    else\n"
                   "      s = s + " +
                   add +
                   "\n"
                   "    end\n"
                   "  end\n"
                   "  while s > 1000 do\n"
                   "    s = s - 1000\n"
                   "  end\n"
                   "  return s + " +
                   ret +
                   "\n"
                   "end\n";
        std::string call = "total = total + " + name + "(4, 2)\n";
        main += call;
        luaMain += call;
        bytes += sub.size() + call.size();
        subTexts[k % subFiles] += sub;
        // The same SUB worked out here: a = 4, b = 2.
        int64_t s = k % 7;
        for (int i = 1; i <= 4; ++i)
            s += i % 3 == 0 ? i * 2 : i % 3 == 1 ? -2 : k % 5;
        while (s > 1000)
            s -= 1000;
        total += s + k;
    }
    main += "PRINT total\n";
    luaMain += "print(total)\n";
    out.basicFiles.emplace_back("main.bas", main);
    for (int f = 0; f < subFiles; ++f)
        out.basicFiles.emplace_back("subs" + std::to_string(f + 1) + ".bas", subTexts[f]);
    out.lua = luaSubs + luaMain;
    out.expectedOutput = std::to_string(total) + "\n";
    for (const auto& [name, text] : out.basicFiles)
        out.basicBytes += text.size();
    return out;
}

} // namespace keldra::test
