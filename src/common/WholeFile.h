#pragma once
// Reading a whole file into memory: the one reader for project files, sources,
// packs, libraries and the simulator's stored state.

#include <cstddef>
#include <functional>
#include <string>

namespace WholeFile {

// The file's bytes in data; false when it cannot be opened or read.
bool Read(const std::string& path, std::string& data);

// The file's bytes in a buffer the caller allocates: allocate(size) is called
// once with the file's size and returns room for it (null fails the read);
// length is what was read. For callers that manage big buffers themselves.
bool ReadInto(const std::string& path, const std::function<char*(size_t)>& allocate,
              size_t& length);

} // namespace WholeFile
