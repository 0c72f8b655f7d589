// The sysop's small tools through the sysop menu on a recording line: the system
// information, the node log viewer (long lines, no line end, the sysop log, refused
// names, emptying a log) and the DESCRIPT.ION refresh of the file area maintenance.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/sysop/file_area_maintenance.h"
#include "node/sysop/node_log_viewer.h"
#include "node/sysop/sysop_shell.h"
#include "node/sysop/system_info.h"
#include "node/sysop/user_editor.h"
#include "support/dir_group.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/program_run.h"
#include "support/terminal_fixture.h"

namespace {

// Reports whether part occurs anywhere in text; an empty part always counts as found, since find
// of an empty string returns 0.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test gets a fresh board from SetUp, with the English texts loaded, the start areas written
// and an empty NODESTAT file.
class SysopTools : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        node::ScreenLength = 0;
        testsupport::WriteNodeAreas(board, testsupport::StartAreas());
        // Opening the stream without writing creates NODESTAT, or empties one left by a previous
        // test.
        std::ofstream(board.File("MAIN/NODESTAT"), std::ios::binary);
    }

    // Runs the command as the sysop with its words on the command line and keys typed
    // at the prompts; expect sees what the caller was shown.
    bool Run(void (*command)(), const std::string& line, const std::string& keys,
             const std::function<void(const std::string&)>& expect, std::uint8_t level = 15) {
        // RunNode runs the lambda as node 0 at the given level and returns its success; an ASSERT
        // failing inside only leaves the lambda. The clock is set to 12:00 and LoginTime to 12 *
        // 3600 = 43200 seconds, so the call starts at that same moment with 60 minutes left.
        return testsupport::RunNode(board, 0, level, [&] {
            node::CurrentUser.TermFlags = TERM_ANSI | TERM_IBM_CHARS;
            node::Buffers.MessageMemory = std::make_unique<MsgHeader>();
            // Area 3 is selected before anything is shown; if it cannot be selected the command
            // never runs.
            ASSERT_TRUE(node::SelectAreaNo(3));
            Connect();
            // Keys must be queued before the command starts, because the prompts read them from
            // the line's input in order.
            cap.line->input = keys;
            FakeClockAt(12, 0);
            node::LoginTime = 12 * 3600;
            node::CurrentUser.MinutesLeft = 60;
            node::CommandLine = line;
            command();
            expect(cap.line->Output());
        });
    }

    // Writes in binary with truncation, so "\r\n" endings and a missing last line end reach the
    // viewer exactly as given.
    void WriteLog(const std::string& name, const std::string& bytes) const {
        std::ofstream(board.File("MAIN/" + name), std::ios::binary | std::ios::trunc) << bytes;
    }
};

// Accepted names are node numbers up to 999, with leading zeros allowed, or "sys" in any case.
// Anything else maps to an empty path: a too large number, a sign, a trailing letter, a path part
// or an empty name. For example "0999" gives USAGELOG.999 while "1000" gives nothing.
TEST_F(SysopTools, LogNamesAreNodeNumbersOrSysAndNothingElse) {
    ASSERT_TRUE(testsupport::RunNode(board, 0, 15, [&] {
        const std::string main = node::SystemPaths.MainDir.str();
        const struct {
            const char* Typed;
            std::string File;
        } cases[] = {
            {"7", main + "/USAGELOG.007"}, {"007", main + "/USAGELOG.007"}, {"0", main + "/USAGELOG.000"},
            {"0999", main + "/USAGELOG.999"}, {"sys", main + "/USAGELOG.SYS"}, {"SyS", main + "/USAGELOG.SYS"},
            {"1000", ""}, {"../x", ""}, {"-1", ""}, {"1a", ""}, {"SYS/../x", ""}, {"", ""},
        };
        // The typed name is streamed after the check, so a failing case names itself.
        for (const auto& c : cases) EXPECT_EQ(node::NodeLogFile(c.Typed), c.File) << c.Typed;
    }));
}

// The huge case traces as 10000 = 4096 + 4096 + 1808. The two full pieces come first and the
// 1808-byte remainder last, all read from the end of the file.
TEST_F(SysopTools, LinesComeBackwardsWhateverTheirLengthOrLineEnds) {
    const std::string long200(200, 'L');
    const std::string huge(10000, 'H');
    const struct {
        std::string Bytes;
        std::vector<std::string> Lines;
    } cases[] = {
        {"first\r\nsecond\r\nthird\r\n", {"third", "second", "first"}},
        {"a\nb", {"b", "a"}},
        {"short\r\n" + long200 + "\r\nlast\r\n", {"last", long200, "short"}},
        {std::string(300, 'x'), {std::string(300, 'x')}},  // no line end at all
        {"\n\nx\n", {"x", "", ""}},
        {"", {}},
        // A run without line ends longer than one shown piece: shown in pieces, last first.
        {huge, {huge.substr(0, 4096), huge.substr(0, 4096), huge.substr(0, 10000 - 8192)}},
    };
    // One directory serves every case; the same LOG file is truncated and rewritten before each
    // run.
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        const std::string file = dir.File("LOG");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Bytes;
        std::vector<std::string> shown;
        EXPECT_TRUE(node::ForEachLineBackwards(file, [&](const std::string& l) {
            shown.push_back(l);
            // Returning false from the callback stops the walk, so the 100-line cap keeps a
            // looping reader from running forever. None of the cases reaches it.
            return shown.size() < 100;  // a viewer that does not advance would stop here
        }));
        EXPECT_EQ(shown, c.Lines) << c.Bytes.substr(0, 30);
    }
}

TEST_F(SysopTools, TheViewerShowsANodeLogNewestFirstAndEmptiesItOnYes) {
    // The 120-character middle line checks that a line longer than a screen row keeps its place in
    // the order.
    WriteLog("USAGELOG.007", "10:00 first call\r\n" + std::string(120, '=') + "\r\n10:05 last call\r\n");
    EXPECT_TRUE(Run(node::ViewNodeLog, "7", "Y\r", [&](const std::string& out) {
        const auto last = out.find("10:05 last call"), longLine = out.find(std::string(120, '=')),
                   first = out.find("10:00 first call");
        ASSERT_NE(first, std::string::npos);
        // Comparing the three positions proves the order: the newest line first, then the long
        // line, then the oldest.
        EXPECT_LT(last, longLine);
        EXPECT_LT(longLine, first);
        EXPECT_TRUE(Has(out, "Delete logfile (Y/N)? "));
        EXPECT_TRUE(Has(out, "Deleted!")) << out;
    }));
    // After "Y" the file is emptied but kept. std::filesystem::file_size would throw if it had
    // been removed.
    EXPECT_EQ(std::filesystem::file_size(board.File("MAIN/USAGELOG.007")), 0u);
}

TEST_F(SysopTools, TheViewerShowsTheSysopLogAndRefusesOtherNames) {
    WriteLog("USAGELOG.SYS", "sysop line without end");
    // "x" holds bait text, so that a name escaping the log names would show it.
    WriteLog("x", "secret");
    EXPECT_TRUE(Run(node::ViewNodeLog, "sys", "N\r", [&](const std::string& out) {
        EXPECT_TRUE(Has(out, "sysop line without end"));
        EXPECT_FALSE(Has(out, "Deleted!"));
    }));
    // 22 is the length of "sysop line without end", so "N" leaves the log untouched.
    EXPECT_EQ(std::filesystem::file_size(board.File("MAIN/USAGELOG.SYS")), 22u);
    // "5" is a valid name, but its log was never written, so all three names end in the same
    // refusal.
    for (const char* line : {"../x", "1000", "5"}) {
        EXPECT_TRUE(Run(node::ViewNodeLog, line, "", [&](const std::string& out) {
            EXPECT_TRUE(Has(out, "Sorry, can not find requested log file!")) << line << out;
            EXPECT_FALSE(Has(out, "secret"));
        }));
    }
}

// Only the labels are checked; the time and time zone values depend on the machine running the
// test.
TEST_F(SysopTools, SystemInformationNamesLinuxAndTheLibrary) {
    EXPECT_TRUE(Run(node::ShowSystemInfo, "", "", [&](const std::string& out) {
        EXPECT_TRUE(Has(out, "System information\r\n------------------\r\n"));
        EXPECT_TRUE(Has(out, "System time: "));
        EXPECT_TRUE(Has(out, "Time zone:   "));
        EXPECT_TRUE(Has(out, "OS:          Linux "));
        EXPECT_FALSE(Has(out, "debug mode"));
    }));
}

// Level 1 instead of the default 15 makes the caller a non-sysop; the queued "Y" answers must not
// reach any shell prompt.
TEST_F(SysopTools, OnlyTheSysopGetsTheShell) {
    EXPECT_TRUE(Run(node::SysopShell, "", "Y\rY\r", [&](const std::string& out) {
        EXPECT_TRUE(Has(out, "Sorry, only the sysop may do that."));
        EXPECT_FALSE(Has(out, "Shell to DOS?"));
    }, 1));
}

// Letters are read in any case and order, and unknown characters are ignored. They are shown in
// the fixed order RWUDOAS: R is 0x01, W 0x02, U 0x04 and D 0x08, so "d-u" gives 0x0C and "UD".
TEST_F(SysopTools, RightsLettersBothWays) {
    const struct {
        const char* Typed;
        std::uint8_t Rights;
        const char* Shown;
    } cases[] = {
        {"rwx", 0x03, "RW"}, {"SARWUDO", 0x7F, "RWUDOAS"}, {"d-u", 0x0C, "UD"}, {"", 0, ""}, {"xyz 123", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(node::LettersToRights(c.Typed), c.Rights) << c.Typed;
        EXPECT_EQ(node::RightsToLetters(c.Rights), c.Shown) << c.Typed;
    }
    EXPECT_EQ(node::RightsToLetters(0xFF), "RWUDOAS");  // the unused top bit shows no letter
}

// A name is padded with spaces or cut to 25 characters, then "(RiP)" is added. Reviving drops the
// mark and the trailing padding, but a cut part does not come back: the 27-character name revives
// as 25.
TEST_F(SysopTools, AKilledNameIsTwentyFiveCharactersAndRipAndComesBack) {
    const struct {
        std::string Name, Killed, Revived;
    } cases[] = {
        {"Ann Example", "Ann Example              (RiP)", "Ann Example"},
        {"Bartholomew Longname-Smithe", "Bartholomew Longname-Smit(RiP)", "Bartholomew Longname-Smit"},  // 27 cut to 25
        {"Exactly Twentyfive Chars!", "Exactly Twentyfive Chars!(RiP)", "Exactly Twentyfive Chars!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(node::KilledName(c.Name), c.Killed);
        EXPECT_EQ(node::RevivedName(c.Killed), c.Revived);
    }
}

// Directory 0 holds ALPHA and BETA, and directory 1 holds GAMMA and a deleted GONE. The existing
// lowercase alpha.zip line matches ALPHA.ZIP, so only BETA gets a line. Directory 1 had no file,
// so it gets a new DESCRIPT.ION without the deleted entry.
TEST_F(SysopTools, DescriptionFilesGetALineForEveryEntryTheyLack) {
    testsupport::DirGroup group{board, {0, 1}};
    group.StoreEntries({testsupport::MakeEntry("ALPHA.ZIP", 0, 1994, 1, 2), testsupport::MakeEntry("BETA.TXT", 0, 1994, 1, 3),
                        testsupport::MakeEntry("GAMMA.ARJ", 1, 1994, 1, 4),
                        testsupport::MakeEntry("GONE.ZIP", 1, 1994, 1, 5, DIRENTRY_DELETED)});
    std::ofstream(group.DirPath(0) + "/descript.ion", std::ios::binary) << "alpha.zip kept as it was\r\n";
    ASSERT_TRUE(testsupport::RunNode(board, 0, 15, [&] {
        testsupport::SelectGroup(group);
        node::RefreshDescriptionFiles();
        // Running again must find every entry already described and leave both files byte for byte
        // as the first run wrote them.
        node::RefreshDescriptionFiles();  // a second run adds nothing
    }));
    EXPECT_EQ(testsupport::ReadWholeFile(group.DirPath(0) + "/descript.ion"),
              "alpha.zip kept as it was\r\nBETA.TXT About BETA.TXT \r\n");
    EXPECT_EQ(testsupport::ReadWholeFile(group.DirPath(1) + "/DESCRIPT.ION"), "GAMMA.ARJ About GAMMA.ARJ \r\n");
}

}  // namespace
