// The node program started as a real process in a board root.
#include <gtest/gtest.h>

#include <filesystem>

#include "node/control/luma_cmd.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::RunIn;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

namespace {

// Path of the built program. Each board root links to it as TARN-HUB, so the program finds itself
// started from that directory.
const std::string kProgram = std::string(BINARY_DIR) + "/tarn-hub";

// A board root: the program linked in as TARN-HUB, and LUMA.CMD written by the node.
struct BoardRoot {
    TempDir dir;
    std::string root;
    // The sub argument lets a test nest the root one level deeper, for a long path or for a name
    // holding a quote and spaces. The run with no arguments happens before any test step, so
    // LUMA.CMD already exists when the test starts.
    explicit BoardRoot(const std::string& sub = "") {
        root = dir.Path().string() + sub;
        fs::create_directories(root);
        fs::create_symlink(kProgram, root + "/TARN-HUB");
        RunIn(root, {"./TARN-HUB"});
    }
    std::string File(const std::string& name) const { return root + "/" + name; }
    bool Has(const std::string& name) const { return fs::exists(File(name)); }
};

// With /? the parameter list is the very end of the output, after the banner and the system brief.
// The comparison checks that ending byte for byte.
TEST(NodeStartup, ParameterListIsPrintedExactly) {
    BoardRoot b;
    auto r = RunIn(b.root, {"./TARN-HUB", "/?"});
    const std::string list =
        "\r\n\r\nValid parameters:\r\n"
        "[node#] {bps}       - Take up node with given number (deafult = 0)\r\n"
        "[node#] /POLL       - Poll TarnNet Host using specified node\r\n"
        "/INIT                 Init a new system or if already inited,\r\n"
        "                      scan for external support program\r\n"
        "/E [address]        - Export net messages\r\n"
        "/I [address]        - Import net messages\r\n";
    // Makes sure the output is long enough before substr takes its ending.
    ASSERT_GE(r.Output.size(), list.size());
    EXPECT_EQ(r.Output.substr(r.Output.size() - list.size()), list);
    // Without a terminal the console text reaches standard output as UTF-8 (beta sign).
    EXPECT_NE(r.Output.find("\r\nTarn HUB/2 v1.0\xC3\x9F" "3"), std::string::npos);
    EXPECT_NE(r.Output.find("System brief:\r\nOS version...........: Linux Version "), std::string::npos);
    EXPECT_NE(r.Output.find("DLL versions.........: LUMA16.DLL v1.0"), std::string::npos);
    EXPECT_NE(r.Output.find("Checking: [Allocate caller history mem]    \r"), std::string::npos);
    EXPECT_NE(r.Output.find("Memory when allocated: "), std::string::npos);
    // Not an event hand-over: the node stays down.
    EXPECT_EQ(r.ExitCode, 1);
    // With no node number given, the node stops as node 0: exit code 1 and TAKEDOWN.0.
    EXPECT_TRUE(b.Has("TAKEDOWN.0"));
}

TEST(NodeStartup, OutsideTheBoardRootStopsWithExitZero) {
    // A directory without TARN-HUB in it is not a board root. The program stops with exit 0 and
    // leaves the directory empty.
    TempDir elsewhere;
    auto r = RunIn(elsewhere.Path().string(), {kProgram, "1"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Output.find("\rError: LUMA/2 must be executed from the LUMA-root directory\r\n"
                            "       (the directory where TARN-HUB.EXE is located)\r\n"),
              std::string::npos);
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

// TARN-HUB is present but has never been run here, so LUMA.CMD is missing. The program writes it
// with the text node::LumaCmdText gives for this directory, exits 0, and writes no TAKEDOWN file.
TEST(NodeStartup, MissingLumaCmdIsWrittenAndTheNodeStops) {
    TempDir d;
    const std::string dir = d.Path().string();
    fs::create_symlink(kProgram, dir + "/TARN-HUB");
    auto r = RunIn(dir, {"./TARN-HUB", "2"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Output.find("Error: No LUMA.CMD file found, created, access LUMA through this file.\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadWholeFile(dir + "/LUMA.CMD"), node::LumaCmdText(dir));
    EXPECT_FALSE(fs::exists(dir + "/TAKEDOWN.2"));
}

// Each case gives the arguments, the TAKEDOWN file named by the node number that was read, whether
// debug mode is announced, and a text the output must hold. An empty text makes find return 0, so
// that check always passes.
TEST(NodeStartup, CommandLineIsReadInUpperCase) {
    BoardRoot b;
    struct Case {
        std::vector<std::string> args;
        std::string takedown;
        bool debug;
        std::string says;
    } cases[] = {
        {{}, "TAKEDOWN.0", false, "Error: System not inited, run SETUP.CMD"},
        {{"3", "debug"}, "TAKEDOWN.3", true, "Error: System not inited, run SETUP.CMD"},
        {{"3", "19200", "DEBUG"}, "TAKEDOWN.3", true, ""},
        {{"DEBUG"}, "TAKEDOWN.0", false, ""},
        {{"007"}, "TAKEDOWN.7", false, ""},
        {{"/init"}, "TAKEDOWN.0", false, "Preparing your LUMA filestructures"},
    };
    // 'debug' after a node number switches debug mode on, but 'DEBUG' alone does not, and '007' is
    // read as node 7. Each case removes its TAKEDOWN file, so a leftover cannot satisfy the next
    // case.
    for (const auto& c : cases) {
        std::vector<std::string> argv{"./TARN-HUB"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = RunIn(b.root, argv);
        SCOPED_TRACE(c.takedown + " " + c.says);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_TRUE(b.Has(c.takedown));
        EXPECT_EQ(r.Output.find("System started in Debug mode!\r\n") != std::string::npos, c.debug);
        EXPECT_NE(r.Output.find(c.says), std::string::npos);
        fs::remove(b.File(c.takedown));
    }
}

// The extra 60-character directory pushes the root past the 57-character limit the message names.
// The node still stops the normal way, with exit 1 and TAKEDOWN.4.
TEST(NodeStartup, BoardRootTooLongForThePathTableIsRefused) {
    BoardRoot b("/" + std::string(60, 'r'));
    auto r = RunIn(b.root, {"./TARN-HUB", "4"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Output.find("Error: the LUMA-root directory path is longer than 57 characters"), std::string::npos);
    EXPECT_TRUE(b.Has("TAKEDOWN.4"));
}

// LUMA.CMD run for node 1: the first start hands an event over, LUMA.CMD runs it and
// starts the node again; the second start ends with TAKEDOWN.1 and the loop stops.
TEST(NodeStartup, LumaCmdRestartsTheNodeUntilTakeDown) {
    // Runs LUMA.CMD from a root whose name holds a quote and spaces.
    BoardRoot b("/it's a board");
    fs::remove(b.File("TARN-HUB"));
    // TARN-HUB is replaced by a shell wrapper. The wrapper logs its argument count and arguments,
    // creates EVENT001.BAT only on its first run, then execs the real program with the same
    // arguments.
    WriteWholeFile(b.File("TARN-HUB"),
                   "#!/bin/sh\n"
                   "echo \"$# $*\" >> runs.log\n"
                   "if [ ! -f first.done ]; then\n"
                   "  : > first.done\n"
                   "  echo 'echo event ran >> events.log' > EVENT001.BAT\n"
                   "fi\n"
                   "exec '" + kProgram + "' \"$@\"\n");
    fs::permissions(b.File("TARN-HUB"), fs::perms::owner_all);
    WriteWholeFile(b.File("TAKEDOWN.1"), "");  // stale, from an earlier run
    // The log must show exactly two starts with '1 debug' and the event script must have run once.
    // At the end, neither the script nor TAKEDOWN.1 is left, so the stale TAKEDOWN.1 did not stop
    // the loop before the first start.
    auto r = RunIn(b.root, {"sh", "./LUMA.CMD", "1", "debug"}, 30);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ReadWholeFile(b.File("runs.log")), "2 1 debug\n2 1 debug\n");
    EXPECT_EQ(ReadWholeFile(b.File("events.log")), "event ran\n");
    EXPECT_FALSE(b.Has("TAKEDOWN.1"));
    EXPECT_FALSE(b.Has("EVENT001.BAT"));
}

// Run without a node number, LUMA.CMD exits 0 and shows the parameter list.
TEST(NodeStartup, LumaCmdWithoutArgumentsShowsTheParameters) {
    BoardRoot b;
    auto r = RunIn(b.root, {"sh", "./LUMA.CMD"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_NE(r.Output.find("Valid parameters:\r\n"), std::string::npos);
}

}  // namespace
