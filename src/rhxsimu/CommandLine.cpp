/*
 * Turns the argument list into a CommandLine in one pass, then checks the options against one
 * another. A word that is not an option goes to files, and so does every word after "--"; an
 * option takes its value from its "=" part or from the next word, and its name picks the field it
 * fills. After the loop, --help and --version end the checks; without --run no files and no
 * timeout may be given; with --run at least one file is needed, and a .tvp project first must be
 * alone.
 */
#include "CommandLine.h"

#include "common/TextUtil.h"

#include <cstdlib>

namespace rhxsimu {

namespace {

// Only a number strtod reads to its end, at least 0 and below 1e9, is taken; fractions and
// exponents are allowed, so "2.5" gives 2.5, while "2s" fails because end stops at the 's'.
bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && out >= 0 && out < 1e9;
}

// A whole number above zero.
bool ParsePid(const std::string& text, long& out) {
    char* end = nullptr;
    // Base 10, and the whole text must be read: "10x" fails at the 'x', and "0" or "-3" fail the
    // test above zero.
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && out > 0;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // A word shorter than two characters, such as a lone "-", or one that does not start with
        // '-', is a file, as is every word after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            out.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" or "--name value"
        std::string inlineValue;
        bool hasInline = false;
        // Only long options are split, at their first '=': "--timeout=3" gives arg "--timeout" and
        // the value "3", and "--state=a=b" keeps "a=b"; a single-dash word with '=' stays whole
        // and so ends as an unknown option.
        if (size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
            hasInline = true;
        }
        // The inline value wins; otherwise the next word is consumed by advancing i, whatever it
        // looks like, so "--listen --run" takes "--run" as the address.
        auto value = [&](std::string& into) {
            if (hasInline) {
                into = inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        // Options without a value refuse an inline part: "--run=1" fails with "takes no value".
        auto flag = [&](bool& into) {
            if (hasInline) {
                error = arg + " takes no value";
                return false;
            }
            into = true;
            return true;
        };
        std::string text;
        if (arg == "--help") {
            if (!flag(out.help))
                return false;
        } else if (arg == "--version") {
            if (!flag(out.version))
                return false;
        } else if (arg == "--run") {
            if (!flag(out.run))
                return false;
        } else if (arg == "--virtual-time") {
            if (!flag(out.virtualTime))
                return false;
        } else if (arg == "--no-state") {
            // --no-state fills the same two fields as --state, with an empty directory, so
            // whichever of the two comes last decides.
            bool given = false;
            if (!flag(given))
                return false;
            out.stateGiven = true;
            out.stateDir.clear();
        } else if (arg == "--timeout") {
            if (!value(text))
                return false;
            if (!ParseSeconds(text, out.timeoutSeconds)) {
                error = "--timeout needs a number of seconds";
                return false;
            }
        } else if (arg == "--listen") {
            if (!value(out.listen))
                return false;
        } else if (arg == "--serial") {
            if (!value(out.serial))
                return false;
        } else if (arg == "--modbus") {
            if (!value(out.modbus))
                return false;
        } else if (arg == "--model") {
            if (!value(out.modelPath))
                return false;
        } else if (arg == "--state") {
            if (!value(out.stateDir))
                return false;
            out.stateGiven = true;
        } else if (arg == "--max-clients" || arg == "--idle-timeout") {
            if (!value(text))
                return false;
            // ParsePid serves here as the check for a whole number above zero; the ceiling is 64
            // clients or one day (86400) seconds, so "--max-clients 65" fails with "from 1 to 64".
            const long most = arg == "--max-clients" ? 64 : 24 * 3600;
            long n = 0;
            if (!ParsePid(text, n) || n > most) {
                error = arg + " needs a number from 1 to " + std::to_string(most);
                return false;
            }
            (arg == "--max-clients" ? out.maxClients : out.idleSeconds) = n;
        } else if (arg == "--parent-pid") {
            if (!value(text))
                return false;
            if (!ParsePid(text, out.parentPid)) {
                error = "bad process id " + text;
                return false;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Help and version skip the checks of --run, so "--help stray.bas" still parses.
    if (out.help || out.version)
        return true;
    if (!out.run) {
        if (!out.files.empty()) {
            error = "unexpected argument " + out.files.front() + " (files are run with --run)";
            return false;
        }
        if (out.timeoutSeconds > 0) {
            error = "--timeout belongs to --run";
            return false;
        }
        return true;
    }
    if (out.files.empty()) {
        error = "--run needs FILE.bas [FILE.bas ...] or PROJECT.tvp";
        return false;
    }
    // The extension is compared without regard to case: "p.TVP x.bas" fails, since a project given
    // first must be the only file.
    if (TextUtil::EqualNoCase(TextUtil::Extension(out.files[0]), "tvp") && out.files.size() > 1) {
        error = "a project runs alone";
        return false;
    }
    return true;
}

} // namespace rhxsimu
