// The search for support programs and the protocols installed for the drivers found.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "common/protocol_records.h"
#include "node/call/support_scan.h"
#include "node/control/node_state.h"
#include "node/files/protocols.h"
#include "support/node_board.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using testsupport::NodeBoard;

namespace {

// A program file written at a given minute of a fixed day (plus some seconds).
void Program(const std::string& path, int minute, int seconds = 0) {
    // Writes a small script and sets its modification time to a given minute and second of one
    // day, about thirty days back and floored to the hour. Two calls with the same minute then
    // differ only in seconds.
    fs::create_directories(fs::path(path).parent_path());
    testsupport::WriteWholeFile(path, "#!/bin/sh\n");
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    const auto day = std::chrono::floor<std::chrono::hours>(base);
    fs::last_write_time(path, day + std::chrono::minutes(minute) + std::chrono::seconds(seconds));
}

// The board is node 0. found collects the driver programs by slot as ScanDir meets them.
struct ScanTest : ::testing::Test {
    NodeBoard board{0};
    node::FoundDrivers found;
    std::string Bin(const std::string& rel) { return board.File("bin/" + rel); }
};

// 10:05 and 10:55 count as the same minute, so the first one found stays. A program from minute 11
// replaces it, and a preset ZipPath is replaced too.
TEST_F(ScanTest, SameMinuteKeepsTheFirstFoundAndALaterMinuteReplacesIt) {
    node::MainCfg.ZipPath = "ZIP.EXE";
    Program(Bin("a/zip"), 10, 5);
    Program(Bin("b/zip"), 10, 55);
    node::ScanDir(Bin("a"), found);
    node::ScanDir(Bin("b"), found);
    EXPECT_EQ(node::MainCfg.ZipPath.str(), Bin("a/zip"));

    Program(Bin("c/zip"), 11);
    node::ScanDir(Bin("c"), found);
    EXPECT_EQ(node::MainCfg.ZipPath.str(), Bin("c/zip"));
    // An older copy found later does not take the setting back.
    node::ScanDir(Bin("a"), found);
    EXPECT_EQ(node::MainCfg.ZipPath.str(), Bin("c/zip"));
}

// The top-level arj and the one in sub share a minute, yet sub/arj wins because subdirectories are
// searched first. The hidden directory and the one without write permission are skipped.
TEST_F(ScanTest, SubdirectoriesAreSearchedFirstAndOnlyPlainOnes) {
    Program(Bin("arj"), 10);
    Program(Bin("sub/arj"), 10);
    Program(Bin(".hidden/lha"), 10);
    Program(Bin("locked/unzip"), 10);
    fs::permissions(Bin("locked"), fs::perms::owner_write, fs::perm_options::remove);
    node::ScanDir(board.File("bin"), found);
    // Write permission is put back so the board's temporary files can be removed afterwards.
    fs::permissions(Bin("locked"), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(node::MainCfg.ArjPath.str(), Bin("sub/arj"));
    EXPECT_TRUE(node::MainCfg.LhaPath.empty());
    EXPECT_TRUE(node::MainCfg.UnzipPath.empty());
}

// One arc program fills both ArcPath and UnarcPath. Drivers take fixed slots, and slot 2 stays
// empty because no program fills it.
TEST_F(ScanTest, OneArcServesBothArcSettingsAndDriversFillTheirSlots) {
    Program(Bin("arc"), 10);
    Program(Bin("tarn-xfer"), 10);
    Program(Bin("HSLINK.EXE"), 10);
    node::ScanDir(board.File("bin"), found);
    EXPECT_EQ(node::MainCfg.ArcPath.str(), Bin("arc"));
    EXPECT_EQ(node::MainCfg.UnarcPath.str(), Bin("arc"));
    EXPECT_EQ(found[0], Bin("tarn-xfer"));
    EXPECT_EQ(found[1], Bin("HSLINK.EXE"));
    EXPECT_TRUE(found[2].empty());
}

// Relative and empty entries are dropped and trailing slashes removed. A repeated directory is
// kept only where it first appears.
TEST(ScanRoots, AbsoluteEntriesOfPathOnceEach) {
    EXPECT_EQ(node::ScanRoots("/usr/bin:rel::/bin/:/usr/bin:/opt/x"),
              (std::vector<std::string>{"/usr/bin", "/bin", "/opt/x"}));
    EXPECT_TRUE(node::ScanRoots("").empty());
}

// Reads protocol records from record 0 upward until ReadProtocol fails.
std::vector<::ProtocolCfg> Protocols() {
    std::vector<::ProtocolCfg> out;
    for (::ProtocolCfg p{}; node::ReadProtocol(p); ++p.RecNo) out.push_back(p);
    return out;
}

::ProtocolCfg Entry(char letter) {
    ::ProtocolCfg p;
    // The whole record is zeroed first, so every field not set below is empty or 0.
    std::memset(&p, 0, sizeof p);
    p.Letter = static_cast<std::uint8_t>(letter);
    p.Name = "Mine";
    p.RecNo = 0xFFFF;
    return p;
}

TEST_F(ScanTest, OnlyMissingLettersAreInstalledAndExistingEntriesStay) {
    // An empty PROTOCOL.CFG gives InstallProtocols a file with no records.
    testsupport::WriteWholeFile(board.File("MAIN/PROTOCOL.CFG"), "");
    for (char l : {'Z', 'X'}) {
        auto p = Entry(l);
        node::WriteProtocol(p);
    }
    found[0] = "/opt/bbs/tarn-xfer";
    node::InstallProtocols(found);
    const auto all = Protocols();
    std::string letters;
    for (const auto& p : all) letters.push_back(static_cast<char>(p.Letter));
    // Z and X were there first and stay in front. The installed letters are appended after them,
    // and a letter already present is not added again.
    EXPECT_EQ(letters, "ZXAYK1");
    EXPECT_EQ(all[0].Name.str(), "Mine");
    EXPECT_EQ(all[1].Name.str(), "Mine");

    const ::ProtocolCfg& a = all[2];
    EXPECT_EQ(a.Name.str(), "ZedZap");
    EXPECT_EQ(a.Upload.str(), "/P&h /L&s /Rzap &u");
    EXPECT_EQ(a.Download.str(), "/P&h /L&s /Szap &l");
    EXPECT_EQ(a.Path.str(), "/opt/bbs/tarn-xfer");
    EXPECT_EQ(a.Type, 5);
    EXPECT_EQ(a.OkErr, 0);
    EXPECT_EQ(a.AutoRec.str(), "**\x18");
    EXPECT_EQ(all[5].Name.str(), "XModem 1k");
    EXPECT_EQ(all[5].Type, 0);
    EXPECT_TRUE(all[5].AutoRec.empty());

    found[1] = "/opt/HSLINK.EXE";
    found[2] = "/opt/BIMODEM.COM";
    node::InstallProtocols(found);
    const auto more = Protocols();
    // The second install adds only the H and B entries for the two new drivers, giving 8 records
    // in all.
    ASSERT_EQ(more.size(), 8u);
    EXPECT_EQ(more[6].Letter, 'H');
    EXPECT_EQ(more[6].Download.str(), "-P&p -B&s -U&u &l");
    EXPECT_EQ(more[6].AutoRec.str(), "HS*\x02");
    EXPECT_EQ(more[6].Type, 7);
    EXPECT_EQ(more[7].Letter, 'B');
    EXPECT_EQ(more[7].Upload.str(), "/B &s /L &p /R &u");
    EXPECT_EQ(more[7].Path.str(), "/opt/BIMODEM.COM");
}

}  // namespace
