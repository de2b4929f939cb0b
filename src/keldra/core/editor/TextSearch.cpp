#include "editor/TextSearch.h"

namespace {

constexpr int kWholeWord = 2;
constexpr int kMatchCase = 4;
constexpr int kRegExp = 0x00200000;
// Groups written ( ) as most tools do, rather than \( \).
constexpr int kPosixGroups = 0x00400000;

} // namespace

int SearchOptions::Flags() const {
    return (matchCase ? kMatchCase : 0) | (wholeWord ? kWholeWord : 0) |
           (regularExpression ? kRegExp | kPosixGroups : 0);
}

bool FindNext(ISearchTarget& target, const std::string& text, bool down,
              const SearchOptions& options) {
    if (text.empty())
        return false;
    int start = target.SelectionStart();
    int end = target.SelectionEnd();
    if (start != end) {
        // Past the selection's first character, so the next match may overlap it.
        if (down)
            start = target.PositionAfter(start);
        else
            end = start - 1;
    }
    int from = down ? start : end;
    int to = down ? target.Length() : 0;
    if (from < 0 || (down && from > to))
        return false;
    int foundEnd = -1;
    int found = target.Find(options.Flags(), from, to, text, foundEnd);
    if (found >= 0) {
        target.Select(found, foundEnd);
        target.ShowPosition(found);
    }
    return found >= 0;
}

bool SelectionIsMatch(ISearchTarget& target, const std::string& text,
                      const SearchOptions& options) {
    const int start = target.SelectionStart();
    const int end = target.SelectionEnd();
    if (text.empty() || start == end)
        return false;
    int foundEnd = -1;
    return target.Find(options.Flags(), start, end, text, foundEnd) == start && foundEnd == end;
}

bool ReplaceAndFindNext(ISearchTarget& target, const std::string& text,
                        const std::string& replacement, const SearchOptions& options) {
    if (SelectionIsMatch(target, text, options)) {
        const int start = target.SelectionStart();
        const int length =
            target.Replace(start, target.SelectionEnd(), replacement, options.regularExpression);
        // Go on after what was put in, so a replacement holding the text is not found again.
        target.Select(start + length, start + length);
    }
    return FindNext(target, text, true, options);
}

int ReplaceAll(ISearchTarget& target, const std::string& text, const std::string& replacement,
               const SearchOptions& options) {
    if (text.empty())
        return 0;
    int count = 0;
    int position = 0;
    target.BeginUndoGroup();
    while (position <= target.Length()) {
        int foundEnd = -1;
        int found = target.Find(options.Flags(), position, target.Length(), text, foundEnd);
        // A match before where this pass stands would repeat one already made.
        if (found < position || foundEnd < found)
            break;
        const int length = target.Replace(found, foundEnd, replacement, options.regularExpression);
        ++count;
        position = found + length;
        // An empty match would be found again at the same place: step over
        // one character (a whole one) before searching on.
        if (foundEnd == found) {
            if (position >= target.Length())
                break;
            position = target.PositionAfter(position);
        }
    }
    target.EndUndoGroup();
    target.Select(position > target.Length() ? target.Length() : position,
                  position > target.Length() ? target.Length() : position);
    return count;
}
