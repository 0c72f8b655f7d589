// The error trap in real node processes: every way a node can fail leaves the screen
// image, the log lines and an exit code that LUMA.CMD answers with a restart; the
// procedure trace of debug mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "node/control/luma_cmd.h"
#include "node/control/node_state.h"
#include "node/global/error_trap.h"
#include "node/global/trace.h"
#include "platform/pseudo_terminal.h"
#include "support/node_board.h"
#include "support/program_run.h"

namespace {

using testsupport::ReadWholeFile;

// The driver program is run in a node board's folder; it takes the node number and the kind of
// failure to cause.
const std::string Driver = std::string(BINARY_DIR) + "/error_trap_driver";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ErrorTrap, EveryKindOfFailureLeavesScreenImageLogsAndRestartCode) {
    struct Case {
        const char* how;
        int number;
    } cases[] = {{"IO", 2}, {"SEGV", 216}, {"FPE", 200}, {"THROW", 217}};
    for (const auto& c : cases) {
        // A fresh board for each case, so no screen image, log or trace carries over from the case
        // before.
        testsupport::NodeBoard board(1);
        const testsupport::RunResult r = testsupport::RunIn(board.Root(), {Driver, "1", c.how});
        // The logs show the number in three digits. Numbers below 10 get "00" in front, so 2
        // becomes "002"; the other cases already have three digits.
        const std::string n3 = (c.number < 10 ? "00" : "") + std::to_string(c.number);
        EXPECT_EQ(r.ExitCode, c.number) << c.how << ": " << r.Output;
        EXPECT_TRUE(Has(r.Output, "Runtime error " + std::to_string(c.number) + "\r\n")) << c.how << r.Output;

        const std::string screen = ReadWholeFile(board.File("Z&ZERROR.SCR"));
        // The image is 25 rows of 80 cells, two bytes per cell (character, then attribute), so
        // each row takes 160 bytes.
        ASSERT_EQ(screen.size(), 4000u) << c.how;
        // Row 1 holds the waiting screen's text in bright white; the error line follows it.
        EXPECT_EQ(screen.substr(0, 2), std::string("W\x0F"));
        std::string row1;
        // Only the even bytes are characters; the odd bytes are attributes and are skipped.
        for (std::size_t i = 0; i < 160; i += 2) row1 += screen[i];
        EXPECT_EQ(row1.substr(0, 18), "Waiting for caller") << c.how;
        std::string row2;
        for (std::size_t i = 160; i < 320; i += 2) row2 += screen[i];
        EXPECT_EQ(row2.substr(0, 14), "Runtime error ") << c.how;

        const std::string sysLog = ReadWholeFile(board.File("MAIN/USAGELOG.SYS"));
        EXPECT_TRUE(Has(sysLog, " " + std::string(70, '-') + "\r\n")) << sysLog;
        EXPECT_TRUE(Has(sysLog, " Runtime error " + n3 + " at node #1\r\n")) << sysLog;
        EXPECT_TRUE(Has(sysLog, "Z&ZERROR.SCR")) << sysLog;
        // The node's own log is found through the program-wide paths, not through the board's
        // folder.
        const std::string nodeLog = ReadWholeFile(node::SystemPaths.NodeLogFile.str());
        EXPECT_TRUE(Has(nodeLog, " Runtime error " + n3 + "\r\n")) << nodeLog;

        // Debug mode kept the trace up to the routine the node was in.
        const std::string trace = ReadWholeFile(board.File("Z&ZERROR.PRC"));
        // Each trace entry ends with "] " and the routine name, as the trace test below also
        // shows.
        EXPECT_TRUE(Has(trace, "] ZMain.Connect\r\n")) << trace;
    }
}

TEST(ErrorTrap, LumaCmdTakesTheNodeUpAgainAfterTheError) {
    testsupport::NodeBoard board(1);
    // The command file is generated for this board, and the driver is linked in under the name
    // TARN-HUB so that the file starts it.
    testsupport::WriteWholeFile(board.File("LUMA.CMD"), node::LumaCmdText(board.Root()));
    std::filesystem::create_symlink(Driver, board.File("TARN-HUB"));
    // The run is limited to 30, so a command file that keeps restarting cannot hang the test.
    const testsupport::RunResult r = testsupport::RunIn(board.Root(), {"sh", "LUMA.CMD", "1", "ONCE"}, 30);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ReadWholeFile(board.File("RUNS")), "ONCE\nONCE\n");  // failed once, taken up again
    EXPECT_EQ(ReadWholeFile(board.File("Z&ZERROR.SCR")).size(), 4000u);
    EXPECT_FALSE(std::filesystem::exists(board.File("TAKEDOWN.1")));  // LUMA.CMD removed it and stopped
}

TEST(ErrorTrap, TerminalIsCookedAgainAfterAFault) {
    testsupport::NodeBoard board(1);
    // The driver's input and output go to the slave side of a pseudo terminal, so the test can
    // read the terminal's mode after the fault.
    plat::PseudoTerminal pty;
    ASSERT_TRUE(pty.Open(false));
    const std::string cmd = "cd '" + board.Root() + "' && " + Driver + " 1 SEGV <" + pty.SlavePath() + " >" +
                            pty.SlavePath() + " 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 216);
    // The output is drained before the mode is checked.
    pty.ReadFor(200);
    EXPECT_TRUE(pty.Cooked());
    EXPECT_EQ(ReadWholeFile(board.File("Z&ZERROR.SCR")).size(), 4000u);
}

TEST(ErrorTrap, ExitCodesStayClearOfTheCommandFilesOwnMeanings) {
    EXPECT_EQ(node::TrapExitCode(2), 2);
    EXPECT_EQ(node::TrapExitCode(216), 216);
    // Codes 2 and 216 pass through unchanged. Zero, one, the shell's 126 and 127, and values
    // outside 0 to 255 all become 255.
    for (int n : {0, 1, 126, 127, 256, 1000, -5}) EXPECT_EQ(node::TrapExitCode(n), 255) << n;
}

TEST(ProcedureTrace, WritesEntriesOnlyInDebugModeAndEmptiesABigFileAtASeparator) {
    testsupport::NodeBoard board(7);
    node::Trace("ZMain.Connect");
    // Without debug mode an entry writes no file at all.
    EXPECT_FALSE(std::filesystem::exists(node::TraceFile()));

    node::DebugMode = true;
    node::Trace("ZMain.Connect");
    // An empty name writes a separator line instead of an entry.
    node::Trace("");
    std::string trace = ReadWholeFile(node::TraceFile());
    // The size is 8 hex digits, then the 20-byte entry, then 63 separator characters and CRLF: 93
    // bytes in all.
    ASSERT_EQ(trace.size(), 8 + std::string(" [7] ZMain.Connect\r\n").size() + 63 + 2);
    EXPECT_EQ(trace.substr(8, 20), " [7] ZMain.Connect\r\n");
    for (char ch : trace.substr(0, 8)) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(ch)) && !std::isupper(ch));
    EXPECT_EQ(trace.substr(28), "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -\r\n");

    // A big file is kept through routine entries and emptied only by a separator.
    testsupport::WriteWholeFile(node::TraceFile(), std::string(70000, 'x'));
    node::Trace("ZCom.ComPrint");
    EXPECT_GT(std::filesystem::file_size(node::TraceFile()), 70000u);
    node::Trace("");
    // The separator emptied the 70000-byte file and then wrote itself: 63 + 2 = 65 bytes.
    EXPECT_EQ(std::filesystem::file_size(node::TraceFile()), 65u);
}

}  // namespace
