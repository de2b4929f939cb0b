// Builds a file's label index: reads the first statement of every line of
// BASIC text and records the subroutines, labels, variables, arrays and
// constants it declares. It does not check the program.
#pragma once

#include "project/LabelEntry.h"

#include <cstddef>
#include <vector>

// A statement that was abandoned with an error: zero-based line where the
// statement started, and the error code of the tokenizer.
struct LabelScanError {
    int line = 0;
    int code = 0;
    bool operator==(const LabelScanError&) const = default;
};

// Scans the text (ending at length or at its first zero byte) and appends the
// declared names to labels. Errors of single statements are collected in
// errors when given; they never stop the scan. Returns 3206 when text is null,
// else 0.
int ScanLabels(const char* text, std::size_t length, LabelIndex& labels,
               std::vector<LabelScanError>* errors = nullptr);

// The same scan with the shortcuts for plain lines switched on or off; both
// give the same result (the fuzz target and the tests compare them).
int ScanLabelsChecked(const char* text, std::size_t length, LabelIndex& labels,
                      std::vector<LabelScanError>* errors, bool fastPaths);
