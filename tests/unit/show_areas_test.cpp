// The list of areas with the caller's unread counts, as the login shows it to a
// caller who wants only the areas with news.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "common/user_records.h"
#include "node/commands/show_areas.h"
#include "node/files/current_area.h"
#include "node/global/language_file.h"
#include "node/global/system_texts.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/terminal_fixture.h"

namespace {

using testsupport::StoredHeader;

constexpr std::int32_t Ann = 0, Bob = 1;
constexpr std::uint8_t Private = MSGSTAT_ALIVE | MSGSTAT_PRIVATE;
constexpr std::uint8_t Public = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;

class ShowAreasTest : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        node::ScreenLength = 0;
        testsupport::WriteNodeAreas(board, testsupport::StartAreas());
        UsrAreaReg member{};
        member.RegFlags = REGFLAG_MEMBER;
        for (const char* code : {"0INF", "0MAI", "0SUP", "MAIN"}) testsupport::StoreReg(board, code, Ann, member);
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }

    // Lists the areas with news only (in a child bound to the library) and hands what
    // the caller was shown to expect, there.
    void NewsOnly(const std::function<void(const std::string&)>& expect) {
        EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [&] {
            ASSERT_TRUE(node::SelectAreaNo(3));
            node::ShowAreas(true);
            expect(cap.Console());
        }));
    }
};

std::vector<MsgHeader> ThreeUnread(int toAnn) {
    std::vector<MsgHeader> h;
    for (int n = 1; n <= 3; ++n) h.push_back(StoredHeader(n, Bob, n <= toAnn ? Ann : -1, n <= toAnn ? Private : Public));
    return h;
}

TEST_F(ShowAreasTest, CountsInWordsForEachAreaWithNews) {
    testsupport::WriteMessages(board, "0INF", ThreeUnread(3));
    testsupport::WriteMessages(board, "0MAI", ThreeUnread(1));
    testsupport::WriteMessages(board, "0SUP", ThreeUnread(2));
    NewsOnly([](const std::string& s) {
        for (const char* shown : {"Message areas", "Info from TarnNet", "3 new messages, all to you!",
                                  "3 new messages, 1 to you", "3 new messages, 2 to you"})
            EXPECT_NE(s.find(shown), std::string::npos) << shown << "\n" << s;
        EXPECT_EQ(s.find("No area has new messages"), std::string::npos) << s;
    });
}

// The screen a caller sees of text with line ends, backspaces and escape sequences
// (which take no room): its lines and the cursor's column at the end.
struct Screen {
    std::vector<std::string> lines{1};
    std::size_t column = 0;
};
Screen Render(const std::string& text) {
    Screen s;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\x1B') {
            while (i + 1 < text.size() && !std::isalpha(static_cast<unsigned char>(text[i + 1]))) ++i;
            ++i;
        } else if (ch == '\r') {
            s.column = 0;
        } else if (ch == '\n') {
            s.lines.emplace_back();
        } else if (ch == '\b') {
            if (s.column > 0) --s.column;
        } else {
            std::string& line = s.lines.back();
            if (line.size() <= s.column) line.resize(s.column + 1, ' ');
            line[s.column++] = ch;
        }
    }
    return s;
}

// Areas without news are written and taken back whole: the next area's line stands in
// their place, and nothing of them is left at the end.
TEST_F(ShowAreasTest, AreasWithoutNewsLeaveNothingBehind) {
    testsupport::WriteMessages(board, "0INF", ThreeUnread(3));
    NewsOnly([](const std::string& s) {
        const Screen screen = Render(s);
        EXPECT_EQ(screen.column, 0u) << s;
        EXPECT_EQ(screen.lines.back().find_first_not_of(' '), std::string::npos) << s;
        for (const std::string& line : screen.lines) {
            if (line.find("new message") == std::string::npos) continue;
            EXPECT_NE(line[3], ' ') << line;
        }
    });
}

TEST_F(ShowAreasTest, NoNewsAnywhereEndsWithItsText) {
    NewsOnly([](const std::string& s) {
        EXPECT_NE(s.find("No area has new messages for you."), std::string::npos) << s;
        EXPECT_EQ(s.find(" - "), std::string::npos) << s;  // no area's count was shown
    });
}

}  // namespace
