#pragma once
// What the Project pane decides, without a window: how a typed autorun
// number is read, which cells may be edited, what the label view shows and
// which label the caret's line belongs to.

#include "project/LabelEntry.h"
#include "project/ProjectFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace ProjectPaneRules {

// A typed autorun number: empty gives -1; otherwise the text is read as a
// decimal floating-point number (text that is no number reads as 0),
// truncated toward zero; a negative result gives -1.
int ParseAutoRun(std::string_view text);

// Whether a number read from the cell can be stored: none (-1) or a task
// number up to ProjectFileList::kMaxAutoRun, what a project file and its image hold.
bool AutoRunFits(int number);

// The autorun cell as shown: the number, or empty when there is none.
std::string AutoRunText(int autoRun);

// Only BASIC, library and PLC files run at start-up.
bool HasAutoRun(int fileType);

// Files a double-click or Enter opens in an editor.
bool OpensInEditor(int fileType);

// One line of the label view under its file.
struct LabelRow {
    std::string text; // "global Sub move(x,y)", "start:"
    int line = 0;     // zero-based
};

// The subs, gsubs and labels of an index in order; variables, arrays and
// locals are not shown (locals go into their sub's parentheses).
std::vector<LabelRow> LabelRows(const LabelIndex& index);

// The row the line belongs to: the last row at or before the line, -1 when
// the line lies after the last row or when there are none. Rows are in line order.
int RowOfLine(const std::vector<LabelRow>& rows, int line);

// A file name the project can take: at most 25 characters (a project image
// entry holds 26 bytes with its terminator). Returns the reason it cannot,
// or an empty text.
std::string FileNameProblem(std::string_view name);
constexpr std::size_t kMaxFileNameLength = 25;

} // namespace ProjectPaneRules
