// The version check of a board's files when a node starts, and the upgrade it offers.
#include <gtest/gtest.h>

#include <filesystem>

#include "node/call/upgrade.h"
#include "node/control/node_state.h"
#include "support/board_program.h"

using testsupport::AsShown;
using testsupport::BoardProgram;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

// A LUMA.CFG of 4096 bytes stamped with version; the bytes after the stamp are a
// pattern that an upgrade must leave alone.
std::string StampedConfig(std::string_view version) {
    // Byte 0 is the version's length and bytes 1 onward hold the version, zero-padded up to offset
    // 20; from 20 on each byte is its offset mod 251, for example 20 at offset 20, 0 at 251 and 49
    // at 300.
    std::string cfg(4096, '\0');
    for (std::size_t i = 20; i < cfg.size(); ++i) cfg[i] = static_cast<char>(i % 251);
    cfg[0] = static_cast<char>(version.size());
    cfg.replace(1, version.size(), version);
    return cfg;
}

// Each test gets its own board; Stamp creates MAIN and writes a stamped LUMA.CFG there,
// remembering its path for later reads.
struct UpgradeBoard : ::testing::Test {
    BoardProgram board;
    std::string cfgName;
    void Stamp(std::string_view version) {
        std::filesystem::create_directories(board.File("MAIN"));
        cfgName = board.File("MAIN/LUMA.CFG");
        WriteWholeFile(cfgName, StampedConfig(version));
    }
};

const std::string kPromptLines =
    "\r\n"
    "The following needs to be done in order to upgrade your system files:\r\n"
    "  - Take a full backup of your system, just in case something goes wrong,\r\n"
    "  - Take down all your LUMA/2-nodes (very important).\r\n"
    "  - Re-run this node and type YES at the below prompt.\r\n"
    "\r\n"
    "Do upgrade now? ";
const std::string kReinstall =
    "Unable to upgrade from that LUMA(/2) version, you must reinstall your\r\ncomplete system.\r\n";

TEST_F(UpgradeBoard, OldVersionAndYesRestampsOnlyTheVersion) {
    Stamp(node::ConvertibleVersionId);
    // Even an accepted upgrade ends the node with exit code 1, after the notice, the prompt and
    // the report of the patched file.
    const auto r = board.Run({"0"}, "YES\n");
    EXPECT_EQ(r.ExitCode, 1);
    const std::string about = "About to run " + std::string(node::VersionId) + " with " +
                              std::string(node::ConvertibleVersionId) + " system files.\r\n";
    EXPECT_NE(r.Output.find(AsShown(about) + kPromptLines), std::string::npos) << r.Output;
    EXPECT_NE(r.Output.find(AsShown("Running file system upgrade ... " + std::string(node::ConvertibleVersionId) +
                                    " to " + std::string(node::VersionId) + "\r\n\r\n")),
              std::string::npos);
    EXPECT_NE(r.Output.find("- MAIN\\LUMA.CFG file patched with new version ID.\r\n\r\n"
                            "Upgrade completed, please restart your BBS.\r\n"),
              std::string::npos);

    // Only the stamp at the front may change: the pattern from offset 20 on must come through the
    // upgrade byte for byte.
    std::string expected = StampedConfig(node::VersionId);
    std::fill(expected.begin() + 1 + static_cast<long>(node::VersionId.size()), expected.begin() + 20, '\0');
    EXPECT_EQ(ReadWholeFile(cfgName), expected);
    // The upgrade ends the process itself: the node is not marked to stay down.
    EXPECT_FALSE(std::filesystem::exists(board.File("TAKEDOWN.0")));
}

TEST_F(UpgradeBoard, AnythingButUpperCaseYesLeavesTheFilesAlone) {
    // Only an exact "YES" line is taken; lower case, a trailing space, an empty line and input
    // that ends with no line at all each leave the file unchanged and the node down.
    for (const char* answer : {"yes\n", "YES \n", "\n", ""}) {
        Stamp(node::ConvertibleVersionId);
        const auto r = board.Run({"0"}, answer);
        EXPECT_EQ(r.ExitCode, 1) << answer;
        EXPECT_NE(r.Output.find(kPromptLines), std::string::npos) << answer;
        EXPECT_EQ(r.Output.find("Running file system upgrade"), std::string::npos) << answer;
        EXPECT_EQ(ReadWholeFile(cfgName), StampedConfig(node::ConvertibleVersionId)) << answer;
        // A refused take-up: the node stays down.
        EXPECT_TRUE(std::filesystem::exists(board.File("TAKEDOWN.0")));
    }
}

TEST_F(UpgradeBoard, ForeignVersionNeedsReinstallAndSaysSoOnlyAfterYes) {
    // A version that is not the convertible one still gets the prompt; the reinstall notice comes
    // only after YES, and the file stays as it was either way.
    Stamp("Luma BBS v0.9");
    auto r = board.Run({"0"}, "no\n");
    EXPECT_NE(r.Output.find("with Luma BBS v0.9 system files.\r\n" + kPromptLines), std::string::npos);
    EXPECT_EQ(r.Output.find("Unable to upgrade"), std::string::npos);

    r = board.Run({"0"}, "YES\n");
    EXPECT_NE(r.Output.find(kPromptLines + kReinstall), std::string::npos) << r.Output;
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(ReadWholeFile(cfgName), StampedConfig("Luma BBS v0.9"));
}

TEST_F(UpgradeBoard, LongStoredVersionIsReadAsNineteenCharacters) {
    Stamp(node::ConvertibleVersionId);
    std::string cfg = ReadWholeFile(cfgName);
    // A length byte of 40 claims more than the 19 stamp bytes that precede the pattern at offset
    // 20.
    cfg[0] = static_cast<char>(40);  // a damaged length byte
    WriteWholeFile(cfgName, cfg);
    const auto r = board.Run({"0"}, "no\n");
    // The notice is expected to show bytes 1 through 19: the version's characters followed by the
    // zero padding.
    const std::string shown = cfg.substr(1, 19);
    EXPECT_NE(r.Output.find(AsShown("with " + shown + " system files.")), std::string::npos);
}

}  // namespace
