#pragma once
// Whole-file writes that never leave a torn file behind: the data goes to a
// temporary file in the same folder, which then replaces the target by rename.

#include <cstddef>
#include <string>
#include <string_view>

namespace AtomicFile {

// Writes data to path. False when the target is read-only (no write
// permission bit) or any step fails; the old file is then untouched.
bool Write(const std::string& path, std::string_view data);

// Reads a whole file; false when it cannot be opened.
bool Read(const std::string& path, std::string& data);

// Test hook: the next Write stops with a failure after this many bytes of
// the temporary file were written, as a crash or a full disk would.
void FailNextWriteAfterForTest(size_t bytes);

} // namespace AtomicFile
