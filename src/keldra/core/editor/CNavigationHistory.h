// The positions visited by jumps (definition lookup, pane lists, breakpoint
// dialog, ...), so that Back and Forward work across all of them. Lives as
// long as the program; never saved.
#pragma once

#include <string>
#include <vector>

struct NavPosition {
    std::string path; // full path of the document
    int line = 0;     // zero-based
};

class CNavigationHistory {
public:
    // Soft limit: past it two entries are dropped when a target is recorded.
    static constexpr std::size_t kSoftLimit = 200;
    // A source this close to the current entry (same file) is not recorded.
    static constexpr int kNearbyLines = 8;

    // Records the position about to be left; true when an entry was added.
    bool RecordJumpSource(const std::string& path, int line);
    // Records the position just reached; true when an entry was added.
    bool RecordJumpTarget(const std::string& path, int line);
    // Moves the index one step back (-1) or forward (+1) and returns the entry
    // now current, or nullptr when there is nowhere to go.
    const NavPosition* Step(int direction);

    bool CanGoBack() const { return index_ > 0; }
    bool CanGoForward() const { return index_ < static_cast<int>(entries_.size()) - 1; }
    int Index() const { return index_; }
    const std::vector<NavPosition>& Entries() const { return entries_; }

private:
    void ClampIndex();
    void InsertAfterIndex(const std::string& path, int line);

    std::vector<NavPosition> entries_;
    int index_ = -1;
};
