// Open connections by handle. Handles are numbers that are never reused, so a stale handle
// finds nothing instead of another connection; a call keeps its connection alive even when
// another thread closes the handle meanwhile.
#pragma once

#include "Connection.h"
#include "tarvel.h"

#include <memory>

namespace tarvel {

TVL_HANDLE AddConnection(std::shared_ptr<Connection> connection);
std::shared_ptr<Connection> FindConnection(TVL_HANDLE handle);
std::shared_ptr<Connection> RemoveConnection(TVL_HANDLE handle);

} // namespace tarvel
