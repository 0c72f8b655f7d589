// Transfer protocols: the command line built from a PROTOCOL.CFG template, the
// choice of the entry, and how a run of the program is judged.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/fileareas/transfer_driver.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/files/protocols.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "support/node_board.h"

using namespace node;

namespace {

class TransferProtocols : public ::testing::Test {
protected:
    testsupport::NodeBoard board{7};

    void SetUp() override {
        std::memset(&CurrentUser, 0, sizeof CurrentUser);
        node::NodeCfg.ComPort = 2;
        node::NodeCfg.InitBaud = 38400;
        CreateEmpty(ProtocolFile());
    }
    void TearDown() override {
        std::memset(&CurrentUser, 0, sizeof CurrentUser);
        std::memset(&node::NodeCfg, 0, sizeof node::NodeCfg);
    }
    static ::LocalUsr& User() { return *CurrentUserRecord(); }

    static void AddProtocol(char letter, const char* path, const char* upload, const char* download,
                            std::int8_t okErr = 0) {
        ProtocolCfg p{};
        p.Letter = static_cast<std::uint8_t>(letter);
        p.Name = std::string("Proto ") + letter;
        p.Path = path;
        p.Upload = upload;
        p.Download = download;
        p.OkErr = okErr;
        p.RecNo = 0xFFFF;
        WriteProtocol(p);
    }
    static std::string Joined(const std::vector<std::string>& words) {
        std::string all;
        for (const auto& w : words) all += "[" + w + "]";
        return all;
    }
};

TEST_F(TransferProtocols, MacrosOfTheTemplates) {
    const std::string dir = TransferDir();
    ASSERT_EQ(dir, board.Root() + "/TEMP.007");
    // Five minutes past the time allowed: logged in 15 minutes ago with 10 left.
    User().MinutesLeft = 10;
    LoginTime = SecondsOfDay() - 15 * 60 - 5;
    if (LoginTime < 0) LoginTime += 86400;
    // A list file deep in a board's tree: its whole path reaches the program.
    const std::string longList = "@/" + std::string(300, 'f') + "/$$$$$$$1.007";
    struct Case {
        const char* tmpl;
        bool sending;
        std::string list;
        std::string want;
        bool keepPort;
    } cases[] = {
        {"/P&h /L&s /Sz &l", true, "FILE.ZIP", "[/P0000][/L38400][/Sz][FILE.ZIP]", true},
        {"/P&h /L&s /Rz &u", false, "", "[/P0000][/L38400][/Rz][" + dir + "]", true},
        {"-P&p -B&s -U&u &l", false, "x", "[-P2][-B38400][-U" + dir + "][&l]", false},
        {"&n &t &b &i", true, "", "[007][-5][&b][&i]", false},
        {"&l", true, longList, "[" + longList + "]", false},
        // A name from outside stays one word, whatever it holds.
        {"/S &l", true, "a b;rm -rf x", "[/S][a b;rm -rf x]", false},
        // Inserted text is scanned for the macros replaced after it, not before.
        {"&l", true, "&n", "[007]", false},
    };
    for (const Case& c : cases) {
        bool keep = !c.keepPort;
        EXPECT_EQ(Joined(ExpandProtocolMacros(c.tmpl, c.sending, c.list, keep)), c.want) << c.tmpl;
        EXPECT_EQ(keep, c.keepPort) << c.tmpl;
    }
}

TEST_F(TransferProtocols, CallersLetterChoosesTheEntryElseTheFirst) {
    SelectProtocol();  // no entries: nothing changes
    AddProtocol('X', "/bin/true", "", "");
    AddProtocol('Z', "/bin/false", "", "");
    User().ProtocolLetter = 'Z';
    SelectProtocol();
    EXPECT_EQ(CurrentProtocol.Letter, 'Z');
    EXPECT_EQ(CurrentProtocol.Path.str(), "/bin/false");
    User().ProtocolLetter = 'Q';
    SelectProtocol();
    EXPECT_EQ(CurrentProtocol.Letter, 'X');
}

TEST_F(TransferProtocols, SuccessIsTheEntrysExitCodeAndReceivedFilesLandInTheTransferDirectory) {
    AddProtocol('Z', "/bin/true", "", "");
    AddProtocol('F', "/bin/false", "", "", 0);
    AddProtocol('O', "/bin/false", "", "", 1);
    AddProtocol('N', "/bin/true", "", "", -1);  // a negative code never counts
    AddProtocol('T', "/usr/bin/touch", "RECEIVED.TXT", "&l");
    AddProtocol('M', "/no/such/program", "", "");
    const std::pair<char, bool> runs[] = {{'Z', true}, {'F', false}, {'O', true}, {'N', false}, {'M', false}};
    for (const auto& [letter, ok] : runs) {
        User().ProtocolLetter = static_cast<std::uint8_t>(letter);
        EXPECT_EQ(SendFiles("x"), ok) << letter;
    }
    User().ProtocolLetter = 'T';
    EXPECT_TRUE(ReceiveFiles());
    EXPECT_TRUE(std::filesystem::exists(TransferDir() + "/RECEIVED.TXT"));
    // A file named to send goes to the program as it is.
    EXPECT_TRUE(SendFiles("SENT LIST.TXT"));
    EXPECT_TRUE(std::filesystem::exists(TransferDir() + "/SENT LIST.TXT"));
}

TEST_F(TransferProtocols, RateCountsAtLeastOneSecondAndPassesMidnight) {
    struct Case {
        std::int64_t bytes;
        std::int32_t start, end, want;
    } cases[] = {
        {15200, 100, 110, 1520},
        {5000, 100, 100, 5000},     // ended within the second it began
        {0, 100, 100, 0},
        {86400, 86399, 1, 43200},   // midnight passed: two seconds
    };
    for (const Case& c : cases) EXPECT_EQ(TransferRate(c.bytes, c.start, c.end), c.want) << c.bytes;
}

TEST_F(TransferProtocols, EmptyingTheTransferDirectoryFollowsNoLink) {
    namespace fs = std::filesystem;
    const std::string dir = TransferDir();
    EnsureDir(dir);
    const std::string outside = board.Root() + "/KEEP.ME";
    std::ofstream(outside) << "keep";
    fs::create_directories(dir + "/sub/deeper");
    std::ofstream(dir + "/sub/deeper/x") << "x";
    std::ofstream(dir + "/A.ZIP") << "a";
    std::ofstream(dir + "/.hidden") << "h";
    fs::create_symlink(outside, dir + "/LINK");
    fs::create_directory_symlink(board.Root(), dir + "/ROOTLINK");
    EmptyTransferDir();
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(FileExists(outside));
    EXPECT_TRUE(FileExists(ProtocolFile()));
}

}  // namespace

namespace {

// The transfer driver's words as the default entries' templates make them.
TEST(TransferDriver, TemplateWordsBecomeTheLrzszCommand) {
    const std::string list = ::testing::TempDir() + "/xfer_list.txt";
    std::ofstream(list) << "A.ZIP\r\n-odd name.txt\r\n\r\n";
    struct Case {
        std::vector<std::string> words;
        std::string want;  // args joined by '|', then "@" and the directory
    } cases[] = {
        {{"/P0000", "/L38400", "/Sz", "FILE.ZIP"}, "sz|-q|--|FILE.ZIP@"},
        {{"/P0000", "/L38400", "/Szap", "@" + list}, "sz|-q|-8|--|A.ZIP|-odd name.txt@"},
        {{"/P0000", "/L38400", "/Rz", "/b/TEMP.001"}, "rz|-q|-y@/b/TEMP.001"},
        {{"/P0000", "/L38400", "/Ry1k", "/b/TEMP.001"}, "rb|-q|-k|-y@/b/TEMP.001"},
        {{"/P0000", "/L38400", "/Sy", "x"}, "sb|-q|--|x@"},
        {{"/P0000", "/L38400", "/Sx1k", "x"}, "sx|-q|-k|--|x@"},
        {{"/P0000", "/L38400", "/Rx", "/b/TEMP.001"}, "rx|-q|XMODEM.RCV@/b/TEMP.001"},
        // Refused: no mode, no target, an unknown kind, two targets, XModem with a list,
        // a missing list.
        {{"/P0000", "FILE.ZIP"}, "@"},
        {{"/Sz"}, "@"},
        {{"/Sq", "x"}, "@"},
        {{"/Sz", "a", "b"}, "@"},
        {{"/Sx", "@" + list}, "@"},
        {{"/Sz", "@/no/such/list"}, "@"},
    };
    for (const Case& c : cases) {
        const node::DriverCommand d = node::DriverCommandFor(c.words);
        std::string got;
        for (const auto& a : d.Args) got += (got.empty() ? "" : "|") + a;
        EXPECT_EQ(got + "@" + d.WorkDir, c.want) << c.words.back();
        EXPECT_EQ(d.Args.empty(), !d.Problem.empty()) << c.words.back();
    }
    std::remove(list.c_str());
}

}  // namespace
