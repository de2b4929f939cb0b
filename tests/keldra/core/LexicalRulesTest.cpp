// The compiler and the label scanner read the same lexical rules: every
// conformance program that compiles gives both the same SUBs, labels and
// globals.
#include "Parser.h"
#include "project/LabelScanner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace {

// Three name sets, each holding upper-cased names, so the compiler and the scanner are compared
// without regard to order, duplicates or letter case.
struct Declared {
    std::set<std::string> subs, labels, globals;
};

// Upper-cases only the ASCII letters a to z and leaves every other byte as it is, so both sides
// fold names the same way before they are compared.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Walks the parsed statements depth first. A SUB always counts as a sub, and also as a global when
// flagged global. A global DIM adds every name it declares. A CONST counts only when flagged
// global, and a CONSTANT always counts.
void Collect(const tvbasic::Block& block, Declared& found) {
    for (const auto& stmt : block) {
        switch (stmt->kind) {
        case tvbasic::Stmt::Sub:
            found.subs.insert(Upper(stmt->name));
            if (stmt->global)
                found.globals.insert(Upper(stmt->name));
            break;
        case tvbasic::Stmt::Label:
            found.labels.insert(Upper(stmt->name));
            break;
        case tvbasic::Stmt::Dim:
            if (stmt->global)
                for (const auto& item : stmt->decls)
                    found.globals.insert(Upper(item.name));
            break;
        case tvbasic::Stmt::Const:
            if (stmt->global)
                found.globals.insert(Upper(stmt->name));
            break;
        case tvbasic::Stmt::Constant: // always global
            found.globals.insert(Upper(stmt->name));
            break;
        default:
            break;
        }
        // Recursion into the body and every branch block finds labels and declarations nested
        // inside compound statements, not only those at the top level.
        Collect(stmt->body, found);
        for (const auto& branch : stmt->blocks)
            Collect(branch, found);
    }
}

// Runs the label scanner over the raw text. An entry counts as a sub when either of its two sub
// flags is set. It counts as a global only when it is global and not also marked local.
Declared ByScanner(const std::string& text) {
    LabelIndex index;
    ScanLabels(text.c_str(), text.size(), index);
    Declared found;
    for (const LabelEntry& entry : index) {
        std::string name = Upper(entry.name.str());
        if (entry.sub || entry.gsub)
            found.subs.insert(name);
        if (entry.label)
            found.labels.insert(name);
        if (entry.global && !entry.local)
            found.globals.insert(name);
    }
    return found;
}

TEST(LexicalRules, CompilerAndLabelScannerFindTheSameDeclarationsInEveryConformanceProgram) {
    std::filesystem::path root =
        std::filesystem::path(KELDRA_SOURCE_DIR) / "tests" / "tvbasic" / "conformance";
    int compared = 0;
    // Every .bas file under the conformance tree is read. Files that do not parse are skipped, so
    // only programs that compile are compared.
    for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
        if (file.path().extension() != ".bas")
            continue;
        // Binary mode hands the bytes over untranslated, so the parser and the scanner see exactly
        // the same line endings.
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        tvbasic::FileAst ast;
        tvbasic::ParseError error;
        if (!tvbasic::ParseFile(text.str(), ast, error))
            continue; // the programs that show compile errors
        // Names the file in any failure that follows, since one loop checks many programs.
        SCOPED_TRACE(file.path().string());
        Declared compiler;
        Collect(ast.stmts, compiler);
        Declared scanner = ByScanner(text.str());
        EXPECT_EQ(scanner.subs, compiler.subs);
        EXPECT_EQ(scanner.labels, compiler.labels);
        EXPECT_EQ(scanner.globals, compiler.globals);
        ++compared;
    }
    // Guards against a wrong or empty directory, in which case the loop would compare nothing and
    // every expectation would pass.
    EXPECT_GT(compared, 20);
}

TEST(LexicalRules, AContinuationBeforeACommentAndASubWithoutParenthesesReadAlike) {
    // The first line ends in a continuation followed by a comment, so b on the next line must
    // still belong to the GLOBAL. The SUB has no parameter list.
    const std::string text = "GLOBAL a, _ ' more names follow\n  b\nSUB noparams\nEND SUB\n";
    tvbasic::FileAst ast;
    tvbasic::ParseError error;
    ASSERT_TRUE(tvbasic::ParseFile(text, ast, error)) << error.code;
    Declared compiler;
    Collect(ast.stmts, compiler);
    Declared scanner = ByScanner(text);
    EXPECT_EQ(compiler.globals, (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(scanner.globals, compiler.globals);
    EXPECT_EQ(scanner.subs, (std::set<std::string>{"NOPARAMS"}));
    EXPECT_EQ(scanner.subs, compiler.subs);
}

} // namespace
