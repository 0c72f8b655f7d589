// The list of areas with the caller's unread counts, as the login shows it to a
// caller who wants only the areas with news.
#include <gtest/gtest.h>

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

TEST_F(ShowAreasTest, NoNewsAnywhereEndsWithItsText) {
    NewsOnly([](const std::string& s) {
        EXPECT_NE(s.find("No area has new messages for you."), std::string::npos) << s;
        EXPECT_EQ(s.find(" - "), std::string::npos) << s;  // no area's count was shown
    });
}

}  // namespace
