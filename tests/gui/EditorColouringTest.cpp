// Colouring and folding of sample files as golden text: per line its fold
// level ("+" on a header) and the style of every byte. A file with CRLF line
// ends gives the same result as with LF. KELDRA_UPDATE_GOLDEN=1 rewrites the
// golden files from what the editor shows.
#include "EditorFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class EditorColouringTest : public EditorFixture {
protected:
    // The golden text of a view: "level[+] styles" per line, styles as one
    // character per byte (0-9, then a-z), line ends left out.
    static std::string Describe(CSourceView* view) {
        CScintillaCtrl& e = view->Editor();
        e.ColouriseAll();
        std::string out;
        const std::string text = e.GetWholeText();
        int line = 0;
        int lineStart = 0;
        for (int pos = 0; pos <= static_cast<int>(text.size()); ++pos) {
            if (pos < static_cast<int>(text.size()) && text[pos] != '\n')
                continue;
            if (pos == static_cast<int>(text.size()) && pos == lineStart)
                break;
            out += std::to_string(e.GetFoldLevel(line)) + (e.IsFoldHeader(line) ? "+ " : "  ");
            for (int i = lineStart; i < pos; ++i) {
                if (text[i] == '\r')
                    continue;
                int style = e.GetStyleAt(i);
                out += static_cast<char>(style < 10 ? '0' + style : 'a' + style - 10);
            }
            out += "\n";
            lineStart = pos + 1;
            ++line;
        }
        return out;
    }
};

TEST_F(EditorColouringTest, SamplesMatchTheirGoldenFilesWithLfAndCrlf) {
    const std::string data = KELDRA_DATA_DIR "/../tests/gui/data/colouring/";
    for (const char* sample : {"sample"}) {
        SCOPED_TRACE(sample);
        std::ifstream in(data + sample + ".bas", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string lf = text.str();
        std::string crlf;
        for (char c : lf)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        dir.Write("lf.bas", lf);
        dir.Write("crlf.bas", crlf);
        CSourceView* lfView = Open("lf.bas");
        CSourceView* crlfView = Open("crlf.bas");
        ASSERT_NE(lfView, nullptr);
        ASSERT_NE(crlfView, nullptr);
        const std::string shown = Describe(lfView);
        EXPECT_EQ(Describe(crlfView), shown);
        const std::string goldenPath = data + sample + ".golden";
        if (std::getenv("KELDRA_UPDATE_GOLDEN")) {
            std::ofstream(goldenPath, std::ios::binary) << shown;
            continue;
        }
        std::ifstream goldenIn(goldenPath, std::ios::binary);
        std::stringstream golden;
        golden << goldenIn.rdbuf();
        EXPECT_EQ(shown, golden.str());
    }
}

TEST_F(EditorColouringTest, AFoldedSubHidesItsBodyAndTypingAnOpenerRefoldsTheRest) {
    const std::string text = "SUB a()\nx = 1\nEND SUB\ny = 2\n";
    dir.Write("f.bas", text);
    CSourceView* view = Open("f.bas");
    ASSERT_NE(view, nullptr);
    CScintillaCtrl& e = view->Editor();
    e.ToggleFold(0);
    EXPECT_FALSE(e.IsLineVisible(1));
    e.ToggleFold(0);
    EXPECT_TRUE(e.IsLineVisible(1));
    // A FOR typed above: the lines below move one level in.
    e.InsertText(0, "FOR i = 1 TO 2\n");
    EXPECT_TRUE(e.IsFoldHeader(0));
    EXPECT_EQ(e.GetFoldLevel(1), 1);
    EXPECT_EQ(e.GetFoldLevel(4), 1);
}

} // namespace
