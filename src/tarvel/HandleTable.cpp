/*
 * Keeps open connections in one mutex-guarded map, keyed by a counter that is cast to and from the
 * handle type. FindConnection hands out a shared owner, so removing a handle drops only the
 * table's reference.
 */
#include "HandleTable.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace tarvel {
namespace {

struct Table {
    std::mutex lock;
    // Starts at 1, so a null handle finds nothing.
    uintptr_t next = 1;
    std::map<uintptr_t, std::shared_ptr<Connection>> open;
};

Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

TVL_HANDLE AddConnection(std::shared_ptr<Connection> connection) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    uintptr_t id = t.next++;
    t.open[id] = std::move(connection);
    return reinterpret_cast<TVL_HANDLE>(id);
}

std::shared_ptr<Connection> FindConnection(TVL_HANDLE handle) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    auto found = t.open.find(reinterpret_cast<uintptr_t>(handle));
    return found == t.open.end() ? nullptr : found->second;
}

// The caller receives the table's reference and decides when it is dropped.
std::shared_ptr<Connection> RemoveConnection(TVL_HANDLE handle) {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    auto found = t.open.find(reinterpret_cast<uintptr_t>(handle));
    if (found == t.open.end())
        return nullptr;
    auto connection = std::move(found->second);
    t.open.erase(found);
    return connection;
}

} // namespace tarvel
