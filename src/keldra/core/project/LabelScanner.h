// Builds a file's label index: reads the first statement of every line of
// BASIC text and records the subroutines, labels, variables, arrays and
// constants it declares. It does not check the program.
#pragma once

#include "project/LabelEntry.h"

#include <cstddef>
#include <functional>
#include <vector>

// A statement that was abandoned with an error: zero-based line where the
// statement started, and the error code of the tokenizer.
struct LabelScanError {
    int line = 0;
    int code = 0;
    bool operator==(const LabelScanError&) const = default;
};

// Told now and then how far the scan has got: it never looks at the text
// before that position again, so the caller may give that memory back.
using ScanPassedHook = std::function<void(const char* passed)>;
// Bytes of text between two calls of the hook.
inline constexpr std::size_t kScanPassedStep = std::size_t{4} << 20;

// Scans the text (ending at length or at its first zero byte) and appends the
// declared names to labels. Errors of single statements are collected in
// errors when given; they never stop the scan. Returns 3206 when text is null,
// else 0.
int ScanLabels(const char* text, std::size_t length, LabelIndex& labels,
               std::vector<LabelScanError>* errors = nullptr, const ScanPassedHook& passed = {});

// The same scan with the shortcuts for plain lines switched on or off, and
// the hook called after every passedStep bytes; all give the same result
// (the fuzz target and the tests compare them).
int ScanLabelsChecked(const char* text, std::size_t length, LabelIndex& labels,
                      std::vector<LabelScanError>* errors, bool fastPaths,
                      const ScanPassedHook& passed = {}, std::size_t passedStep = kScanPassedStep);
