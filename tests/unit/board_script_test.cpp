// The board set-up of the README's run command (scripts/make-board.sh, which
// scripts/run-board.sh runs after building): a new board with node 1 made a telnet node
// through tarn-cfg, and a node 1 the sysop has changed left as it is on the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "luma16.h"
#include "support/library_board.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::RunIn;
using testsupport::RunResult;

namespace {

const std::string Script = std::string(SOURCE_DIR) + "/scripts/make-board.sh";

void ExpectNode(const std::string& board, int recNo, int comPort, const std::string& device) {
    EXPECT_TRUE(testsupport::RunWithLibrary(board, [&] {
        NodeCfg n{};
        ASSERT_TRUE(FIOREADNODECFG(&n, recNo));
        EXPECT_EQ(+n.ComPort, comPort) << "node " << recNo;
        EXPECT_EQ(n.IODevice.str(), device) << "node " << recNo;
        if (comPort == 5) {
            EXPECT_EQ(n.LoginType, 2);  // RING/CONNECT
        }
    }));
}

TEST(BoardScript, MakesNodeOneATelnetNodeOnceAndKeepsTheSysopsChoice) {
    testsupport::TempDir t;
    const std::string board = t.File("bbs");
    const RunResult first = RunIn(t.Path().string(), {Script, BINARY_DIR, board, "2424"}, 120);
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    for (const char* file : {"TARN-HUB", "LUMA.CMD", "MAIN/LUMA.CFG", "MAIN/NODES.CFG"})
        EXPECT_TRUE(fs::exists(fs::path(board) / file)) << file;
    ExpectNode(board, 0, 0, "");
    ExpectNode(board, 1, 5, "telnet:2424");

    const RunResult change =
        RunIn(board, {std::string(BINARY_DIR) + "/tarn-cfg", "node", "1", "set", "IODevice=telnet:3000"});
    ASSERT_EQ(change.ExitCode, 0) << change.Output;
    const RunResult again = RunIn(t.Path().string(), {Script, BINARY_DIR, board, "2525"}, 120);
    ASSERT_EQ(again.ExitCode, 0) << again.Output;
    ExpectNode(board, 1, 5, "telnet:3000");
}

}  // namespace
