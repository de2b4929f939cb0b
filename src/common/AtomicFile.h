#pragma once
// Whole-file writes that never leave a torn file behind: the data goes to a
// temporary file with a unique name in the same folder, is synced to disk and
// then replaces the target by rename. A writer killed half-way leaves only its
// temporary file, which RemoveStaleTemporaries clears at the next start.

#include <cstddef>
#include <string>
#include <string_view>

namespace AtomicFile {

// Who may read the file written: as the file it replaces (new files: as the
// umask says), or its owner only (from the moment it is created).
enum class Access { KeepOrDefault, OwnerOnly };

// Writes data to path. False when the target is read-only (no write
// permission bit) or any step fails; the old file is then untouched.
bool Write(const std::string& path, std::string_view data, Access access = Access::KeepOrDefault);

// True for a name this writer gives its temporary files.
bool IsTemporaryName(std::string_view fileName);

// Removes the temporary files in folder whose writing process no longer runs.
// Returns how many were removed.
int RemoveStaleTemporaries(const std::string& folder);

// Test hook: the next Write stops with a failure after this many bytes of
// the temporary file were written, as a full disk would.
void FailNextWriteAfterForTest(size_t bytes);

} // namespace AtomicFile
