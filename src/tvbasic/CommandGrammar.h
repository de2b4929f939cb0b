#pragma once
// The grammar of one command line of the command task. A line is one of
//   ? * name                  a parameter of every axis ("?*SPEED")
//   FILE_PORT = [+|-] digits  the current file for names in later commands
//   statements                as in a program ("?VR(1)", "VR(1)=3", "RUN "main"")
// over the tokens of the lexer: names in any case, blanks between tokens and a
// comment at the end do not matter. Only the form is decided here; whether the
// name is an axis parameter and what the statements mean is the VM's.

#include <string>
#include <string_view>

#include "Ast.h"
#include "Parser.h"

namespace tvbasic {

struct CommandLine {
    enum Kind { AxisQuery, FilePort, Statements } kind = Statements;
    std::string axisName; // AxisQuery: the word after "?*", upper-cased
    int file = 0;         // FilePort
    FileAst statements;   // Statements
};

// Reads one command line; on a malformed line returns false with the code
// (kErrSyntax, or kErrUnknownWord when "?*" is followed by more than a name).
// out.kind names the form also then; a line the lexer refuses is Statements.
bool ParseCommandLine(std::string_view text, CommandLine& out, ParseError& error);

} // namespace tvbasic
