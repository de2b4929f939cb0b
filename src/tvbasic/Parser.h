#pragma once
// Recursive-descent parser: tokens of one file to its syntax tree.

#include <string_view>
#include <vector>

#include "Ast.h"
#include "Lexer.h"
#include "tvbasic/Keywords.h"

namespace tvbasic {

struct ParseError {
    int code = 0;
    int line = 0;
    std::string detail;
};

// Parses a whole file. `headersOnly` accepts GLOBAL SUB headers without a
// body (the global definitions of a library).
bool ParseFile(std::string_view text, FileAst& out, ParseError& error, bool headersOnly = false);
// Parses one command line (for the command task and the debugger).
bool ParseCommand(std::string_view text, FileAst& out, ParseError& error);
// Parses a lone expression.
bool ParseExpression(std::string_view text, ExprPtr& out, ParseError& error);

} // namespace tvbasic
