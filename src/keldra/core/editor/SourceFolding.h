// Fold levels of TvBasic source: SUB, GSUB (GLOBAL too), block IF, FOR,
// WHILE and REPEAT open a block; END SUB, ENDIF/END IF, NEXT, WEND and UNTIL
// close it; ELSE and ELSEIF close one part and open the next. Levels follow
// the statements, not the indentation, and a line's "\r" makes no
// difference.
#pragma once

#include <string_view>

struct FoldLine {
    int level = 0;       // the line's fold depth (0 outside every block)
    bool header = false; // the line opens a block that can be folded
};

// The fold level of a line whose text is `line` (line end included or not)
// when depthBefore blocks are open before it; depthAfter gets the depth
// after it.
FoldLine FoldLineOf(std::string_view line, int depthBefore, int& depthAfter);
