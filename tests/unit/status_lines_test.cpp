// The sysop's information lines over the console's top rows, the hot keys that
// change the caller's minutes and the sysop's availability, and the return to the
// start of the caller's line.
#include <gtest/gtest.h>

#include "common/user_records.h"
#include "node/global/status_lines.h"
#include "node/global/sysop_hot_keys.h"
#include "node/global/user_fields.h"
#include "node/support/date_routines.h"
#include "node/terminal/output.h"
#include "support/terminal_fixture.h"

namespace node {
namespace {

using testsupport::TerminalTest;

// Every test starts from this caller: a 33-character name, 50 of 60 daily minutes left and a login
// time behind the faked clock, so the rows below can be checked character by character.
class StatusLines : public TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        // The clock is faked before LoginTime is taken from SecondsOfDay, so the length of the
        // call is the same on every run.
        FakeClockAt(14, 30);
        CurrentUser = LocalUsr{};
        CurrentUser.Name = "Bartholomew Fitzgerald-Montgomery";  // 33 characters
        CurrentUser.City = "Springfield";
        CurrentUser.HomePhone = "555-0100";
        CurrentUser.DailyMinutes = 60;
        CurrentUser.MinutesLeft = 50;
        CurrentUser.TimesCalled = 12;
        CurrentUser.FirstCall = LumaDateTime{1994, 1, 2, 9, 5};
        LoginTime = SecondsOfDay() - 3 * 60 - 10;  // three whole minutes ago
        NodeCfg.SysOpAvailable = 1;
    }
    // The caller and both fake clocks are put back so that no later test in the same process sees
    // this caller or this time.
    void TearDown() override {
        CurrentUser = LocalUsr{};
        plat::SetFakeMs(std::nullopt);
        plat::SetFakeLocalTime(std::nullopt);
        TerminalTest::TearDown();
    }
};

TEST_F(StatusLines, UserInformationCutsLongFieldsAndCountsTheMinutesOfTheCall) {
    const StatusRows rows = UserInfoRows();
    // Each row must be exactly 80 characters, however long or empty its fields are.
    for (const auto& r : rows) EXPECT_EQ(r.size(), 80u) << r;
    // The left half is 36 columns: "User:" and the name cut to 30 characters, then a space. Time
    // is MinutesLeft less the whole minutes since LoginTime, over DailyMinutes: 50 - 3 = 47 of 60.
    EXPECT_EQ(rows[0], "User:Bartholomew Fitzgerald-Montgom " "Home:555-0100         Time:47/60  Read:0    ");
    // The right half starts at column 36. Work is blank because the fixture sets no work number.
    EXPECT_EQ(rows[1].substr(36, 44), "Work:                 Tims:12     Writ:0    ");
    EXPECT_EQ(rows[2].substr(36, 34), "Frst:09:05 2nd January 1994       ");
    // "From:" and the city fill 18 columns, so the sysop's availability starts at column 18.
    EXPECT_EQ(rows[3].substr(0, 36), "From:Springfield  Sysp:Available    ");
    NodeCfg.SysOpAvailable = 0;
    // Clearing SysOpAvailable changes only the word. It stays in the same 18 columns.
    EXPECT_EQ(UserInfoRows()[3].substr(18, 18), "Sysp:Unavailable  ");
}

TEST_F(StatusLines, HelpRowsAreEightyCharactersEach) {
    for (const auto& r : HelpInfoRows()) EXPECT_EQ(r.size(), 80u) << r;
}

// Painted black on white over rows 1 to 4; the cursor and the colour come back, and
// the caller is sent nothing.
TEST_F(StatusLines, PaintingPutsCursorAndColourBack) {
    Connect();
    ConWrite("\x1B[2J\x1B[1;33mscreen text");
    // CurColour is set to match the bright yellow written just before, so the test can see that
    // this colour is restored after painting.
    CurColour = ColourState{33, 0, true, false};
    // ConGotoXY counts from 1, while CursorX and CursorY count from 0, so (7, 12) is expected back
    // as 6 and 11.
    ConGotoXY(7, 12);
    UserInfo();
    const plat::ScreenImage& s = plat::ConsoleScreen();
    EXPECT_EQ(s.RowText(0).substr(0, 16), "User:Bartholomew");
    // Row index 3 is the last of the four painted rows, and all 80 columns carry 0x70. Row index 4
    // must keep the console's 0x07.
    for (int col = 0; col < 80; ++col) EXPECT_EQ(s.At(col, 3).Attr, 0x70) << col;
    EXPECT_EQ(s.At(0, 4).Attr, 0x07);
    EXPECT_EQ(s.CursorX(), 6);
    EXPECT_EQ(s.CursorY(), 11);
    EXPECT_EQ(s.Attr(), 0x0E);  // bright yellow on black again
    // The rows go to the console only, so nothing is written to the caller's line.
    EXPECT_EQ(cap.line->Output(), "");
}

TEST_F(StatusLines, AltOAndAltPChangeTheMinutesWithinTheirRange) {
    struct Case {
        std::uint16_t Before;
        std::uint8_t Key;
        std::uint16_t After;
    };
    // The cases cover a step of five each way, the floor at 0 (3 - 5 stops at 0) and the top of
    // the 16-bit count (65533 + 5 stops at 65535).
    for (const Case c : {Case{50, KeyAltP, 55}, Case{50, KeyAltO, 45}, Case{3, KeyAltO, 0},
                         Case{65533, KeyAltP, 65535}}) {
        SetUserMinutesLeft(c.Before);
        EXPECT_EQ(ServeSysopHotKey(c.Key), HotKey::Served);
        EXPECT_EQ(UserMinutesLeft(), c.After) << c.Before;
    }
    // Alt-A flips SysOpAvailable each time, so two presses bring it back to 1.
    EXPECT_EQ(ServeSysopHotKey(KeyAltA), HotKey::Served);
    EXPECT_EQ(NodeCfg.SysOpAvailable, 0);
    EXPECT_EQ(ServeSysopHotKey(KeyAltA), HotKey::Served);
    EXPECT_EQ(NodeCfg.SysOpAvailable, 1);
    EXPECT_EQ(ServeSysopHotKey(KeyF1), HotKey::None);  // not a hot key: the prompt gets it
}

TEST_F(StatusLines, HomeLineWithAndWithoutAnsi) {
    Connect();
    SetComFlag(AnsiOn, true);
    CurrentUser.TermFlags = TERM_ANSI;
    ComPrint("abc");
    // Earlier writes are cleared so that only HomeLine's output is compared.
    cap.line->writes.clear();
    HomeLine();
    // With ANSI, the cursor moves left by the characters printed since the line began: "abc" gives
    // ESC[3D.
    EXPECT_EQ(cap.line->Output(), "\x1B[3D");
    // AnsiOn stays set, but clearing the caller's TermFlags switches HomeLine to backspace, space,
    // backspace per character. After "\r\n", only "xy" counts, so there are two rub-outs.
    CurrentUser.TermFlags = 0;
    ComPrint("\r\nxy");
    cap.line->writes.clear();
    HomeLine();
    EXPECT_EQ(cap.line->Output(), "\b \b\b \b");
}

}  // namespace
}  // namespace node
