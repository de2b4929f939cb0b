/*
 * Keeps a list of visited positions and a current index into it. Jumps insert their source and
 * then their target just after the index, and Step only moves the index, never changing the list.
 * The index is clamped into the list before it is read, and is -1 only while the list is empty.
 */
#include "editor/CNavigationHistory.h"

#include "common/TextUtil.h"

#include <cstdlib>

void CNavigationHistory::ClampIndex() {
    int last = static_cast<int>(entries_.size()) - 1;
    if (index_ > last)
        index_ = last;
    if (index_ < 0)
        index_ = entries_.empty() ? -1 : 0;
}

// Inserting after the current entry keeps the entries ahead of it, so Forward still reaches them;
// the new entry becomes current.
void CNavigationHistory::InsertAfterIndex(const std::string& path, int line) {
    ++index_;
    entries_.insert(entries_.begin() + index_, NavPosition{path, line});
}

bool CNavigationHistory::RecordJumpSource(const std::string& path, int line) {
    // With zero or one entry the source is appended without the nearby check, and the index is set
    // to 0.
    if (entries_.size() <= 1) {
        entries_.push_back({path, line});
        index_ = 0;
        return true;
    }
    ClampIndex();
    const NavPosition& here = entries_[static_cast<std::size_t>(index_)];
    if (TextUtil::EqualNoCase(here.path, path) && std::abs(here.line - line) <= kNearbyLines)
        return false;
    InsertAfterIndex(path, line);
    return true;
}

bool CNavigationHistory::RecordJumpTarget(const std::string& path, int line) {
    ClampIndex();
    // Past 200 entries, two are dropped at the end farther from the index: the oldest when the
    // index is over 100 (the index moves down with them), else the two newest.
    if (entries_.size() > kSoftLimit) {
        if (index_ > static_cast<int>(kSoftLimit / 2)) {
            entries_.erase(entries_.begin(), entries_.begin() + 2);
            index_ -= 2;
        } else {
            entries_.erase(entries_.end() - 2, entries_.end());
        }
    }
    if (entries_.empty()) {
        entries_.push_back({path, line});
        index_ = 0;
        return true;
    }
    const NavPosition& here = entries_[static_cast<std::size_t>(index_)];
    if (TextUtil::EqualNoCase(here.path, path) && here.line == line)
        return false;
    InsertAfterIndex(path, line);
    return true;
}

const NavPosition* CNavigationHistory::Step(int direction) {
    if (entries_.empty())
        return nullptr;
    ClampIndex();
    if (direction < 0) {
        // Back from index 0 stays at 0 and still returns entry 0, not nullptr.
        --index_;
        if (index_ < 0)
            index_ = 0;
    } else {
        if (index_ >= static_cast<int>(entries_.size()) - 1)
            return nullptr;
        ++index_;
    }
    return &entries_[static_cast<std::size_t>(index_)];
}
