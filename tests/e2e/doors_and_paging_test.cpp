// Doors and the sysop page through telnet callers: a door script that talks with the
// caller on his line and finds its parameters and drop files; a door that hangs,
// ended when the caller drops; a page that runs the board's YELL.CMD; a page from a
// node nobody watches, which reaches the sysop on another node or says he is away.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/board_calls_fixture.h"
#include "support/child_program.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

class DoorsAndPaging : public BoardCalls {
protected:
    void WriteCommandFile(const char* name, const std::string& script) {
        std::ofstream(root / name, std::ios::binary | std::ios::trunc) << script;
    }

    // A registered caller in the main board, whose doors he may open.
    void CallerInMainBoard(TestCaller& c) {
        ASSERT_TRUE(c.Connect(port));
        Register(c, "Ann Example", "pw");
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
        c.TypeLine("area main");
        ASSERT_TRUE(c.WaitFor("Main Board\x1B[0;1;32m]")) << c.Transcript();
    }
};

// The board's own DOOR.CMD runs DOORS/<name>.SH: the sample door, a door of the test,
// and no door for a name that is none.
TEST_F(DoorsAndPaging, ADoorTalksOnTheCallersLineAndFindsItsParametersAndDropFiles) {
    WriteCommandFile("DOORS/HELLO.SH",
                     "{ echo \"args $*\"\n"
                     "  tr -d '\\r' < \"$7/DOOR.SYS\" | wc -l\n"
                     "  tr -d '\\r' < \"$7/DOOR.SYS\" | sed -n '1p;10p;11p;20p'\n"
                     "  tr -d '\\r' < \"$7/DORINFO1.DEF\" | sed -n '4p;7p;8p;9p'\n"
                     "  [ -t 0 ] && echo 'a terminal'\n"
                     "} > DOOR.OUT\n"
                     "printf '[door: say something] '\n"
                     "read line\n"
                     "echo \"[the door heard: $line]\"\n");
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Ann Example", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();

    // Without a name: the board's door list, then the question.
    c.TypeLine("open");
    ASSERT_TRUE(c.WaitFor("GUESS")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Which door (Enter to quit)? ")) << c.Transcript();
    c.TypeLine("hello");
    ASSERT_TRUE(c.WaitFor("[door: say something] ", 8000)) << c.Transcript();
    c.TypeLine("hello door");
    ASSERT_TRUE(c.WaitFor("[the door heard: hello door]", 8000)) << c.Transcript();
    // The node has the line again, with the caller still there.
    ASSERT_TRUE(c.WaitFor(MainPrompt, 8000)) << c.Transcript();

    const std::string out = ReadFile((root / "DOOR.OUT").string());
    EXPECT_TRUE(std::regex_match(out, std::regex("args 1 001 5 [0-9]+ HELLO MAIN /.*/TEMP\\.001\n"
                                                 "52\n"
                                                 "COM5:\nAnn Example\nSpringfield\nGR\n"
                                                 "COM5\nANN\nEXAMPLE\nSpringfield\n"
                                                 "a terminal\n")))
        << out;
    EXPECT_TRUE(WaitForFileText(Log(1), "Opened door HELLO in MAIN"));

    // The sample door; Enter alone leaves it.
    c.TypeLine("open guess");
    ASSERT_TRUE(c.WaitFor("Hello, ANN!", 8000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Guess the number!", 8000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Try 1: ")) << c.Transcript();
    c.TypeLine("0");  // never the number
    ASSERT_TRUE(c.WaitFor("Higher.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Try 2: ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor(MainPrompt, 8000)) << c.Transcript();
    c.TypeLine("open ../etc");
    ASSERT_TRUE(c.WaitFor("There is no door of that name.", 8000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(MainPrompt, 8000)) << c.Transcript();

    // The user list from the same call: she finds herself.
    c.TypeLine("users l ann*");
    ASSERT_TRUE(c.WaitFor("Ann Example                    Springfield")) << c.Transcript();
    HangUp(c);
    EXPECT_TRUE(c.WaitClosed(8000)) << c.Transcript();
}

// Two callers in doors on two nodes at the same time: each door reads its own
// caller's drop file, written after both doors had opened.
TEST_F(DoorsAndPaging, DoorsOpenOnTwoNodesAtOnceEachReadTheirOwnCaller) {
    WriteCommandFile("DOORS/WHO.SH",
                     "printf '[door open] '\n"
                     "read line\n"
                     "echo \"[drop file: $(tr -d '\\r' < \"$7/DOOR.SYS\" | sed -n 10p)]\"\n");
    ASSERT_TRUE(StartNode(1));
    TestCaller ann, bob;
    ASSERT_TRUE(ann.Connect(port));
    Register(ann, "Ann Example", "pw");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ASSERT_TRUE(StartNode(2));
    ASSERT_TRUE(bob.Connect(port));
    Register(bob, "Bob Example", "pw");
    ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();
    ann.TypeLine("open who");
    ASSERT_TRUE(ann.WaitFor("[door open] ", 8000)) << ann.Transcript();
    bob.TypeLine("open who");
    ASSERT_TRUE(bob.WaitFor("[door open] ", 8000)) << bob.Transcript();
    ann.TypeLine("");
    bob.TypeLine("");
    EXPECT_TRUE(ann.WaitFor("[drop file: Ann Example]", 8000)) << ann.Transcript();
    EXPECT_TRUE(bob.WaitFor("[drop file: Bob Example]", 8000)) << bob.Transcript();
}

TEST_F(DoorsAndPaging, ADoorThatHangsEndsWhenTheCallerDropsAndTheNodeWaitsAgain) {
    WriteCommandFile("DOOR.CMD", "echo $$ > DOOR.PID\necho '[door hangs]'\nwhile :; do sleep 1; done\n");
    ASSERT_TRUE(StartNode(1));
    {
        TestCaller c;
        CallerInMainBoard(c);
        c.TypeLine("open stuck");
        ASSERT_TRUE(c.WaitFor("[door hangs]", 8000)) << c.Transcript();
        c.Abort();
    }
    // The next caller is answered within seconds (a node takes some six seconds from a
    // call's end to the next greeting anyway), not after the caller's hour of time.
    const auto dropped = std::chrono::steady_clock::now();
    TestCaller next;
    ASSERT_TRUE(next.Connect(port));
    ASSERT_TRUE(next.WaitFor("\x1B[6n", 15000)) << next.Transcript();
    EXPECT_LT(std::chrono::steady_clock::now() - dropped, std::chrono::seconds(15));
    EXPECT_TRUE(WaitForFileText(Log(1), "Opened door STUCK in MAIN"));
    const std::string pid = ReadFile((root / "DOOR.PID").string());
    ASSERT_FALSE(pid.empty());
    EXPECT_FALSE(fs::exists("/proc/" + pid.substr(0, pid.find('\n')))) << "the door still runs";
}

// With YELL.CMD the page runs it again and again while the bells ring, with the door
// parameters; after fifteen seconds without an answer the caller is told so.
TEST_F(DoorsAndPaging, APageRunsYellCmdUntilItGivesUp) {
    WriteCommandFile("YELL.CMD", "echo \"$*\" >> YELL.RUNS\n");
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Ann Example", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("chat page");
    ASSERT_TRUE(c.WaitFor("Paging the sysop... ")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("\a.\a.\a.\a.\a.\a.\b\b\b\b\b\b      \b\b\b\b\b\b", 8000)) << c.Transcript();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.WaitFor("The sysop does not answer. Please leave a comment instead.", 20000)) << c.Transcript();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(16));
    ASSERT_TRUE(c.WaitFor("Chat (? for menu): ")) << c.Transcript();
    const std::string runs = ReadFile((root / "YELL.RUNS").string());
    EXPECT_TRUE(std::regex_match(runs, std::regex("(1 001 5 [0-9]+\n){6,}"))) << runs;
    EXPECT_TRUE(WaitForFileText(Log(1), "Requested SysOp chat"));
    c.TypeLine("G Y");
    EXPECT_TRUE(c.WaitClosed(8000)) << c.Transcript();
}

// The nodes run in the background (no console, no YELL.CMD): a page rings nowhere.
// Before the sysop logs in, Who and the page say he is not available; once he is on
// line on the other node, the page reaches him there as a node message.  The sysop log
// records every page.
TEST_F(DoorsAndPaging, APageFromABackgroundNodeReachesTheSysopOnAnotherNode) {
    SetSysopName("Sam Sysop");
    ASSERT_TRUE(StartNode(1));
    ASSERT_TRUE(StartNode(2));
    const auto nodeOf = [](const TestCaller& c) {
        const std::size_t at = c.Screen().find("node #");
        return at == std::string::npos ? std::string("?") : c.Screen().substr(at + 6, 1);
    };

    TestCaller ann;
    ASSERT_TRUE(ann.Connect(port));
    Register(ann, "Ann Example", "pw");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ann.TypeLine("chat who");
    ASSERT_TRUE(ann.WaitFor("The sysop is not available for chat.")) << ann.Transcript();
    ASSERT_TRUE(ann.WaitFor("Chat (? for menu): ")) << ann.Transcript();
    ann.TypeLine("page");
    ASSERT_TRUE(ann.WaitFor("The sysop is not available for chat. Please leave a comment instead.")) << ann.Transcript();
    ASSERT_TRUE(ann.WaitFor("Chat (? for menu): ")) << ann.Transcript();
    EXPECT_EQ(ann.Screen().find("\a."), std::string::npos) << ann.Transcript();

    TestCaller sam;
    ASSERT_TRUE(sam.Connect(port));
    Register(sam, "Sam Sysop", "pw");
    ASSERT_TRUE(sam.WaitFor("Empty the sysop log now? ")) << sam.Transcript();
    sam.Type("N\r");
    ASSERT_TRUE(sam.WaitFor(MainPrompt)) << sam.Transcript();

    ann.TypeLine("who");
    ASSERT_TRUE(ann.WaitFor("The sysop is available for chat.")) << ann.Transcript();
    ann.TypeLine("page");
    ASSERT_TRUE(ann.WaitFor("The sysop is on line on node " + nodeOf(sam) + "; your page was sent there."))
        << ann.Transcript();
    ASSERT_TRUE(sam.WaitFor("Message from Ann Example on node " + nodeOf(ann) + ":", 8000)) << sam.Transcript();
    ASSERT_TRUE(sam.WaitFor("Page: I would like to chat with the sysop. I am on node " + nodeOf(ann) + "."))
        << sam.Transcript();
    const std::string sysopLog = (root / "MAIN/USAGELOG.SYS").string();
    EXPECT_TRUE(WaitForFileText(sysopLog, "Page from Ann Example on node " + nodeOf(ann), 5000, 2)) << ReadFile(sysopLog);
    ann.TypeLine("G Y");
    sam.TypeLine("G Y");
    EXPECT_TRUE(ann.WaitClosed(8000));
    EXPECT_TRUE(sam.WaitClosed(8000));
}

}  // namespace
}  // namespace e2e
