// The read menu's message commands as scripts run them: marking every message of a
// range (50 a row), marking one, the header list, reading by number, private
// messages kept from a third member, and the empty scratch pad.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "node/commands/menu.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/global/system_texts.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/terminal_fixture.h"

namespace {

// Member numbers used as senders and addressees in the stored headers.
constexpr std::int32_t Ann = 0, Bob = 1, Cid = 2;
// A message lacking MSGSTAT_ALIVE counts as killed, as the search test sets up.
constexpr std::uint8_t Public = MSGSTAT_ALIVE | MSGSTAT_PUBLIC, Private = MSGSTAT_ALIVE | MSGSTAT_PRIVATE;

class ReadMenuMessages : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        // Zero is set before each test so the length does not come from an earlier test.
        node::ScreenLength = 0;
        testsupport::WriteNodeAreas(board, testsupport::StartAreas());
        // Opening with the default mode truncates, so the four user files exist and are empty on
        // every run.
        for (const char* f : {"MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX", "MAIN/NETUSR.REG", "MAIN/NETUSR.IDX"})
            std::ofstream(board.File(f), std::ios::binary);
    }
    void TearDown() override {
        // Language 0 is restored so the next test starts from it.
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }

    // Runs line in the read menu (script mode) as caller Ann at level 1 in area 0INF;
    // keys answer the questions.
    bool Run(const std::string& line, const std::string& keys, const std::function<void(const std::string&)>& expect) {
        return testsupport::RunNode(board, Ann, 1, [&] {
            // The scratch pad lives in the board's MAIN directory.
            node::MainCfg.ScratchPath = board.File("MAIN/SCRATCH.");
            // A fresh header buffer on each run, so nothing read in an earlier run is seen.
            node::Buffers.MessageMemory = std::make_unique<MsgHeader>();
            // A failed ASSERT here only leaves the lambda, and RunNode's result is what Run
            // returns.
            ASSERT_TRUE(node::SelectAreaNo(0));
            Connect();
            // The keys are queued before the menu runs, so each question reads its answer from
            // them.
            cap.line->input = keys;
            node::CurrentMenu = 'R';
            node::CommandLine = line;
            // Every command in the line runs in one call, and the test expects false back.
            EXPECT_FALSE(node::Menu(1));
            expect(cap.Console());
        });
    }
};

TEST_F(ReadMenuMessages, EmptyCriteriaMarkEveryMessageOfTheRangeFiftyARow) {
    std::vector<MsgHeader> headers;
    for (std::int32_t n = 1; n <= 60; ++n) headers.push_back(testsupport::StoredHeader(n, Bob, -1, Public));
    // In the marking row #2 shows '!' (to Ann), #3 shows '#' (from Ann), and the rest '.'.
    headers[1].ToUser = Ann;  // #2: "!"
    headers[2].FromUser = Ann;  // #3: "#"
    testsupport::WriteMessages(board, "0INF", headers);
    // Six empty criteria, then the first and last numbers as offered.
    EXPECT_TRUE(Run("mark search", "\r\r\r\r\r\r\r\r", [](const std::string& out) {
        EXPECT_NE(out.find("Marking messages:"), std::string::npos) << out;
        // Fifty marks to a row; the last ten wrap under a 25-space indent, ending at 60 with a
        // count of 60.
        const std::string row = ".!#" + std::string(47, '.') + "\r\n" + std::string(25, ' ') + std::string(10, '.');
        EXPECT_NE(out.find("    1 -> " + row + "\r\n                      ->    60 = 60"), std::string::npos) << out;
    }));
    // A separate run, so only #7 is marked and the count says 1.
    EXPECT_TRUE(Run("mark 7 mark count", "", [](const std::string& out) {
        EXPECT_NE(out.find("Message #7 is marked."), std::string::npos) << out;
        EXPECT_NE(out.find("You have 1 message marked."), std::string::npos) << out;
    }));
}

TEST_F(ReadMenuMessages, APrivateMessageIsKeptFromAThirdMember) {
    testsupport::WriteMessages(board, "0INF",
                               {testsupport::StoredHeader(1, Bob, -1, Public),
                                testsupport::StoredHeader(2, Bob, Cid, Private),
                                testsupport::StoredHeader(3, Bob, Ann, Private)});
    // #2 is private to Cid: reading it says it does not exist and the header list skips it, while
    // #3, private to Ann, is shown.
    EXPECT_TRUE(Run("2 3 headers 1 3", "", [](const std::string& out) {
        EXPECT_NE(out.find("There is no message #2."), std::string::npos) << out;
        EXPECT_NE(out.find("Msg #3"), std::string::npos) << out;
        EXPECT_NE(out.find("#1 from"), std::string::npos) << out;
        EXPECT_NE(out.find("#3 from"), std::string::npos) << out;
        EXPECT_EQ(out.find("#2 from"), std::string::npos) << out;
    }));
    // Without the write right a reply is refused before its number is looked at.
    EXPECT_TRUE(Run("reply 2", "", [](const std::string& out) {
        EXPECT_NE(out.find("Sorry, you may not write messages in this area."), std::string::npos) << out;
    }));
}

TEST_F(ReadMenuMessages, HeaderLinesWithALongDateStayWithinTheScreen) {
    MsgHeader h = testsupport::StoredHeader(1, Bob, -1, Public);
    h.Written.Year = 2026;
    h.Written.Month = 9;
    h.Written.Day = 30;
    h.Written.Hour = 23;
    h.Written.Minute = 59;
    testsupport::WriteMessages(board, "0INF", {h});
    EXPECT_TRUE(Run("1", "", [](const std::string& out) {
        const auto lineOf = [&](const std::string& start) {
            const auto at = out.find(start);
            // An empty string comes back when the start is not found, so a missing line fails the
            // checks below instead of throwing.
            return at == std::string::npos ? std::string() : out.substr(at, out.find("\r\n", at) - at);
        };
        const std::string from = lineOf("From    : "), to = lineOf("To      : ");
        ASSERT_NE(from.find("at 23:59 30th September 2026"), std::string::npos) << out;
        EXPECT_LE(from.size(), 78u) << from;
        EXPECT_LE(to.size(), 78u) << to;
        // From and To lines stay within 78 columns, and " at " sits in the same column in both.
        EXPECT_EQ(from.find(" at "), to.find(" at ")) << from << "\n" << to;
    }));
}

TEST_F(ReadMenuMessages, TheHeaderSaysOneLineOrMoreLines) {
    MsgHeader one = testsupport::StoredHeader(1, Bob, -1, Public), two = testsupport::StoredHeader(2, Bob, -1, Public);
    one.Lines = 1;
    two.Lines = 2;
    testsupport::WriteMessages(board, "0INF", {one, two});
    EXPECT_TRUE(Run("1 2", "", [](const std::string& out) {
        // One line is singular; two is plural.
        EXPECT_NE(out.find("Msg #1, 1 line\r\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Msg #2, 2 lines\r\n"), std::string::npos) << out;
    }));
}

TEST_F(ReadMenuMessages, AnEmptyScratchPadIsNotSentAndNothingToDumpIsSaid) {
    // Three commands in one line: sending an empty pad, dumping unread with nothing unread, and
    // dumping the current message when there is none.
    EXPECT_TRUE(Run("transfer dump unread dump current", "", [](const std::string& out) {
        EXPECT_NE(out.find("Your scratch pad is empty."), std::string::npos) << out;
        EXPECT_NE(out.find("There was nothing to dump."), std::string::npos) << out;
        EXPECT_NE(out.find("There is no current message."), std::string::npos) << out;
    }));
}

// The search lists the messages whose subject or text holds the phrase, in the area or
// in every area the caller may read: never a private message to another caller, nor a
// killed one.
TEST_F(ReadMenuMessages, SearchFindsThePhraseInSubjectsAndTextsTheCallerMayRead) {
    // #1 matches by subject, #2 is private to Cid, #3 matches only by its text in a different
    // case, and #4 has no ALIVE flag.
    MsgHeader plans = testsupport::StoredHeader(1, Bob, -1, Public), secret = testsupport::StoredHeader(2, Bob, Cid, Private),
              texted = testsupport::StoredHeader(3, Bob, -1, Public), killed = testsupport::StoredHeader(4, Bob, -1, Public);
    plans.Subject = "Lunch plans";
    secret.Subject = "Secret lunch";
    killed.Subject = "Old lunch";
    killed.MsgStatus = MSGSTAT_PUBLIC;
    const std::string text = "We meet for LUNCH at noon.";
    texted.TextPos = 0;
    texted.TextLen = static_cast<std::int32_t>(text.size());
    testsupport::WriteMessages(board, "0INF", {plans, secret, texted, killed});
    // The text file holds only #3's text, at position 0 with its length as stored.
    std::ofstream(board.File("MAIN/AREA/AREA0INF.MTX"), std::ios::binary) << text;
    MsgHeader elsewhere = testsupport::StoredHeader(1, Bob, -1, Public);
    elsewhere.Subject = "Board lunch";
    // A matching message in another area, found only when every area is searched.
    testsupport::WriteMessages(board, "MAIN", {elsewhere});
    const struct {
        const char* line;
        const char* keys;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {"search lunch", "T\r", {"In Info from TarnNet:", "#1 from", "#3 from", "2 messages found."},
         {"#2 from", "#4 from", "Main Board"}},
        {"search", "LUNCH\rA\r", {"Search for", "In Info from TarnNet:", "In Main Board:", "3 messages found."},
         {"#2 from", "#4 from"}},
        {"search supper", "A\r", {"No message holds that phrase."}, {"found."}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Run(c.line, c.keys, [&](const std::string& out) {
            for (const char* s : c.shown) EXPECT_NE(out.find(s), std::string::npos) << c.line << ": " << s << "\n" << out;
            for (const char* s : c.hidden) EXPECT_EQ(out.find(s), std::string::npos) << c.line << ": " << s << "\n" << out;
        }));
    }
}

}  // namespace
