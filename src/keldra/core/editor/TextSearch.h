// Find and replace over an editor's text: where a search starts, which way
// it goes, when the selection is the thing found, and Replace All, which
// always ends (an empty match moves on by one character). The editing
// component does the matching (plain, whole word, case, regular
// expression); this code decides what to ask it. Positions are byte offsets
// of the UTF-8 text.
#pragma once

#include <string>

// What a search needs of the editor.
class ISearchTarget {
public:
    virtual ~ISearchTarget() = default;
    virtual int Length() const = 0;
    virtual int SelectionStart() const = 0;
    virtual int SelectionEnd() const = 0;
    virtual void Select(int anchor, int caret) = 0;
    // The position after the character at position.
    virtual int PositionAfter(int position) const = 0;
    // The first match of text in [start, end), or with start > end the last
    // one in [end, start); its start or -1, its end in foundEnd.
    virtual int Find(int flags, int start, int end, const std::string& text, int& foundEnd) = 0;
    // Replaces [start, end) with text (group references expanded when regex);
    // returns the length of what was put in.
    virtual int Replace(int start, int end, const std::string& text, bool regex) = 0;
    // Makes the line of position visible.
    virtual void ShowPosition(int position) = 0;
    // Groups the changes of Replace All into one undo step.
    virtual void BeginUndoGroup() {}
    virtual void EndUndoGroup() {}
};

struct SearchOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
    // The component's search flags for these options.
    int Flags() const;
};

// Finds the next match after (down) or before (up) the selection and selects
// it; false when there is none. The search does not wrap around.
bool FindNext(ISearchTarget& target, const std::string& text, bool down,
              const SearchOptions& options);

// True when the selection is exactly a match of text.
bool SelectionIsMatch(ISearchTarget& target, const std::string& text, const SearchOptions& options);

// Replaces the selection when it is a match, then finds the next match
// downwards. False when no further match was found.
bool ReplaceAndFindNext(ISearchTarget& target, const std::string& text,
                        const std::string& replacement, const SearchOptions& options);

// Replaces every match from the start of the text to its end; the number of
// replacements. Ends on any text and pattern, an empty match included.
int ReplaceAll(ISearchTarget& target, const std::string& text, const std::string& replacement,
               const SearchOptions& options);
