// Two callers on two telnet nodes of one board: a node message from one to the other,
// shown at the receiver's next prompt; the available switch that refuses it and a
// chat request; the who list with both callers; a chat between the two nodes with
// keys both ways, ended by ESC or by the other caller hanging up; and choosing areas,
// among them an external one whose AREA.CMD gets the caller's line.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "common/area_records.h"
#include "common/config_records.h"
#include "common/node_records.h"
#include "common/user_records.h"
#include "support/board_calls_fixture.h"
#include "support/child_program.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

class AreasAndNodes : public BoardCalls {
protected:
    // The area name in the menu prompt: "[Name] Main (? menu, G bye): ".
    static std::string PromptIn(const std::string& area) { return area + "\x1B[0;1;32m]"; }

    // A known caller logs in: name, password.
    void LogIn(TestCaller& c, const char* name, const char* password) {
        ASSERT_TRUE(c.Connect(port));
        Enter(c);
        c.TypeLine(name);
        ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
        c.TypeLine(password);
    }

    // Appends an external area (copied from record 0, the Main Board) named name with code code.
    void AddExternalArea(const char* name, const char* code) {
        AreaCfg a{};
        {
            std::ifstream in(root / "MAIN/AREAS.CFG", std::ios::binary);
            in.seekg(0);
            ASSERT_TRUE(in.read(reinterpret_cast<char*>(&a), sizeof a));
        }
        a.Name = name;
        a.AreaCode = code;
        a.AreaFlags |= AREAFLAG_EXTERNAL;
        a.RecNo = static_cast<std::int32_t>(fs::file_size(root / "MAIN/AREAS.CFG") / sizeof a);
        std::ofstream(root / "MAIN/AREAS.CFG", std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(&a), sizeof a);
        std::ofstream(root / "MAIN/AREA" / ("AREA" + std::string(code) + ".REG"), std::ios::app);
    }

    // Node asker, which has no process, shows a caller named name waiting for a chat
    // with node target and has sent target the chat request.
    void AskForChatFromNode(std::uint8_t asker, std::uint8_t target, const char* name) {
        NodeStat s{};
        {
            std::ifstream in(root / "MAIN/NODESTAT", std::ios::binary);
            in.seekg(static_cast<std::streamoff>(sizeof s) * target);
            ASSERT_TRUE(in.read(reinterpret_cast<char*>(&s), sizeof s));
        }
        s.NodeNo = asker;
        s.Status = static_cast<std::uint16_t>(500 + target);
        s.UserName = name;
        {
            std::fstream out(root / "MAIN/NODESTAT", std::ios::in | std::ios::out | std::ios::binary);
            out.seekp(static_cast<std::streamoff>(sizeof s) * asker);
            ASSERT_TRUE(out.write(reinterpret_cast<const char*>(&s), sizeof s));
        }
        NodeMsg m{};
        m.SenderNode = asker;
        m.SenderUser = -1;
        m.TargetNode = target;
        m.NMsgKind = NMSG_CHAT_REQUEST;
        m.NMsgText = name;
        std::ofstream(root / ("MAIN/NODEMSG.00" + std::to_string(target)), std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(&m), sizeof m);
    }
};

// A caller on line on one node cannot log in on another at the same time.  Once his
// node has died (killed, no logoff) its record reads as a node that is down: he logs
// in again, the who list leaves the dead node out, and nobody can message it.
TEST_F(AreasAndNodes, ASecondLoginOfACallerOnLineIsRefusedUntilHisNodeHasDied) {
    ASSERT_TRUE(StartNode(1));
    TestCaller ann;
    ASSERT_TRUE(ann.Connect(port));
    Register(ann, "Ann Example", "pw");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ASSERT_TRUE(StartNode(2));
    {
        TestCaller again;
        LogIn(again, "ann example", "pw");
        ASSERT_TRUE(again.WaitFor("You are already logged in on node 1.")) << again.Transcript();
        EXPECT_TRUE(again.WaitClosed(8000)) << again.Transcript();
    }
    EXPECT_TRUE(WaitForFileText((root / "MAIN/USAGELOG.SYS").string(),
                                "Login refused: Ann Example is already on line on node 1", 3000));

    ASSERT_EQ(::kill(nodes[0]->Pid(), SIGKILL), 0);
    nodes[0]->Stop();
    TestCaller back;
    LogIn(back, "ann example", "pw");
    ASSERT_TRUE(back.WaitFor(MainPrompt, 8000)) << back.Transcript();
    back.TypeLine("chat who");
    ASSERT_TRUE(back.WaitFor("Chat (? for menu): ")) << back.Transcript();
    EXPECT_TRUE(std::regex_search(back.Screen(), std::regex(R"(  2  [ 0-9]{5}[0-9M ]  In the menus       Ann Example)")))
        << back.Transcript();
    EXPECT_FALSE(std::regex_search(back.Screen(), std::regex(R"(\n  1  )"))) << back.Transcript();
    back.TypeLine("node 1 are you there?");
    ASSERT_TRUE(back.WaitFor("Sorry, there is nobody on that node.")) << back.Transcript();
}

// Stopping a node during a call (SIGTERM, what systemctl stop sends) ends the call as
// a hang-up does: the caller is logged off with his record saved, the node goes down,
// and its next start does not wait on a node found active.
TEST_F(AreasAndNodes, SigtermDuringACallLogsTheCallerOffAndTheNextStartDoesNotWait) {
    ASSERT_TRUE(StartNode(1));
    TestCaller ann;
    ASSERT_TRUE(ann.Connect(port));
    Register(ann, "Ann Example", "pw");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ASSERT_EQ(::kill(nodes[0]->Pid(), SIGTERM), 0);
    EXPECT_TRUE(ann.WaitClosed(5000)) << ann.Transcript();
    for (int waited = 0; waited < 5000 && nodes[0]->Alive(); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(nodes[0]->Alive());
    EXPECT_TRUE(WaitForFileText(Log(1), "Logout: Ann Example", 100)) << ReadFile(Log(1));
    EXPECT_TRUE(WaitForFileText(Log(1), "system down!", 100)) << ReadFile(Log(1));
    LocalUsr u{};
    bool found = false;
    std::ifstream users(root / "MAIN/LOCALUSR.REG", std::ios::binary);
    while (!found && users.read(reinterpret_cast<char*>(&u), sizeof u)) found = u.Name.str() == "Ann Example";
    ASSERT_TRUE(found);
    EXPECT_EQ(static_cast<int>(u.TimesCalled), 1);  // counted at login, written at logoff
    NodeStat s{};
    std::ifstream stat(root / "MAIN/NODESTAT", std::ios::binary);
    stat.seekg(static_cast<std::streamoff>(sizeof s));
    ASSERT_TRUE(stat.read(reinterpret_cast<char*>(&s), sizeof s));
    EXPECT_EQ(static_cast<int>(s.Status), 0);

    ASSERT_TRUE(RunNode(1));
    EXPECT_EQ(ReadFile(Out(1)).find("already found active"), std::string::npos) << ReadFile(Out(1));
}

TEST_F(AreasAndNodes, ANodeMessageReachesTheOtherCallerUnlessHeIsUnavailableWhoListsBothAndAChatIsAnswered) {
    ASSERT_TRUE(StartNode(1));
    TestCaller ann;
    ASSERT_TRUE(ann.Connect(port));
    Register(ann, "Ann Example", "pw");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ASSERT_TRUE(StartNode(2));
    TestCaller bob;
    ASSERT_TRUE(bob.Connect(port));
    Register(bob, "Bob Other", "pw");
    ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();

    // Bob sits at his prompt; Ann's line (typed with the command, within the prompt's
    // room) arrives there with her name and node.
    ann.TypeLine("node 2 Lunch, Bob?");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor("Message from Ann Example on node 1:", 8000)) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor("Lunch, Bob?")) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();  // the prompt is shown again

    // Lines asked one by one, until an empty one.
    ann.TypeLine("node 2");
    ASSERT_TRUE(ann.WaitFor("Message: ")) << ann.Transcript();
    ann.TypeLine("first line");
    ASSERT_TRUE(ann.WaitFor("Message: ")) << ann.Transcript();
    ann.TypeLine("second line");
    ASSERT_TRUE(ann.WaitFor("Message: ")) << ann.Transcript();
    ann.TypeLine("");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor("first line", 8000)) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor("second line")) << bob.Transcript();

    // Bob does not want to be disturbed: Ann is told so and nothing is sent.
    bob.TypeLine("chat available");
    ASSERT_TRUE(bob.WaitFor("You are now unavailable")) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor("Chat (? for menu): ")) << bob.Transcript();
    ann.TypeLine("node 2 are you there?");
    ASSERT_TRUE(ann.WaitFor("Sorry, that caller does not want to be disturbed.")) << ann.Transcript();
    ann.TypeLine("node 1 me");
    ASSERT_TRUE(ann.WaitFor("You cannot send a message to yourself!")) << ann.Transcript();
    ann.TypeLine("node 7 anybody?");
    ASSERT_TRUE(ann.WaitFor("Sorry, there is nobody on that node.")) << ann.Transcript();

    // Who is on line: both callers, their nodes, what they do and where they live.
    ann.TypeLine("chat who");
    ASSERT_TRUE(ann.WaitFor("Node  Speed   Status")) << ann.Transcript();
    ASSERT_TRUE(ann.WaitFor("Chat (? for menu): ")) << ann.Transcript();
    const std::string list = ann.Screen();
    const std::regex annLine(R"(  1  [ 0-9]{5}[0-9M ]  In the menus       Ann Example {20}Springfield)");
    const std::regex bobLine(R"(  2  [ 0-9]{5}[0-9M ]  In the menus       Bob Other {22}Springfield)");
    EXPECT_TRUE(std::regex_search(list, annLine)) << ann.Transcript();
    EXPECT_TRUE(std::regex_search(list, bobLine)) << ann.Transcript();

    // Nor is he asked for a chat.
    ann.TypeLine("talk 2");
    ASSERT_TRUE(ann.WaitFor("Sorry, that caller does not want to be disturbed.")) << ann.Transcript();
    ASSERT_TRUE(ann.WaitFor("Chat (? for menu): ")) << ann.Transcript();

    // A chat request: Bob, available again, is asked at his prompt and answers; both
    // get the split screen with both callers on it.
    bob.TypeLine("available");
    ASSERT_TRUE(bob.WaitFor("You are now available")) << bob.Transcript();
    ann.TypeLine("talk 2");
    ASSERT_TRUE(ann.WaitFor("Calling... please wait.")) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor("Ann Example would like to chat with you.", 8000)) << bob.Transcript();
    bob.TypeLine("talk 1");
    // Each sees himself above, the other below.
    ASSERT_TRUE(ann.WaitFor("ESC ends the chat", 8000)) << ann.Transcript();
    ASSERT_TRUE(ann.WaitFor("\x1B[6HAnn Example on node 1")) << ann.Transcript();
    ASSERT_TRUE(ann.WaitFor("\x1B[16HBob Other on node 2")) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor("ESC ends the chat", 8000)) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor("\x1B[6HBob Other on node 2")) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor("\x1B[16HAnn Example on node 1")) << bob.Transcript();
    // What one types shows in his own window (row 7 on) and in the other's lower one
    // (row 17 on, for a screen of 24 lines).
    ann.Type("Hi Bob");
    ASSERT_TRUE(ann.WaitFor("Hi Bob")) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor("\x1B[17HHi Bob", 8000)) << bob.Transcript();
    bob.Type("Hello Ann\r");
    ASSERT_TRUE(bob.WaitFor("\x1B[7HHello Ann\x1B[9H\x1B[K\x1B[8H\x1B[K")) << bob.Transcript();
    ASSERT_TRUE(ann.WaitFor("\x1B[17HHello Ann\x1B[19H\x1B[K\x1B[18H\x1B[K", 8000)) << ann.Transcript();
    bob.Type("!");
    ASSERT_TRUE(ann.WaitFor("!", 8000)) << ann.Transcript();  // on the new line, where Bob left off
    // ESC from Ann ends the chat on both sides; both are back at their menu, and the
    // pipes are gone from the board's TEMP directory.
    ann.Type("\x1B");
    ASSERT_TRUE(ann.WaitFor("Chat (? for menu): ", 8000)) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor("Chat (? for menu): ", 8000)) << bob.Transcript();
    for (const auto& e : fs::directory_iterator(root / "TEMP"))
        EXPECT_EQ(e.path().filename().string().find("Z&ZNodeChat"), std::string::npos) << e.path();
    // A node that asks Bob for a chat and never comes: Bob's answer waits for its
    // pipe until he presses ESC, and leaves no FIFO behind.
    AskForChatFromNode(3, 2, "Cy Ghost");
    ASSERT_TRUE(bob.WaitFor("Cy Ghost would like to chat with you.", 8000)) << bob.Transcript();
    bob.TypeLine("talk 3");
    const fs::path waiting = root / "TEMP/Z&ZNodeChat003002";
    for (int waited = 0; !fs::exists(waiting) && waited < 8000; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(waiting)) << bob.Transcript();
    bob.Type("\x1B");
    ASSERT_TRUE(bob.WaitFor("The other caller did not come to the chat.", 8000)) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor("Chat (? for menu): ")) << bob.Transcript();
    EXPECT_FALSE(fs::exists(waiting));

    // The line Ann sent while Bob was unavailable never reached him.
    EXPECT_EQ(bob.Screen().find("are you there?"), std::string::npos) << bob.Transcript();

    // Bob hangs up in the middle of a second chat: Ann's side ends without her ESC,
    // and she is back at her menu.
    ann.TypeLine("talk 2");
    ASSERT_TRUE(bob.WaitFor("Ann Example would like to chat with you.", 8000)) << bob.Transcript();
    bob.TypeLine("talk 1");
    ASSERT_TRUE(bob.WaitFor("ESC ends the chat", 8000)) << bob.Transcript();
    bob.Type("Q");
    ASSERT_TRUE(ann.WaitFor("\x1B[17HQ", 8000)) << ann.Transcript();
    bob.Hangup();
    ASSERT_TRUE(ann.WaitFor("Chat (? for menu): ", 8000)) << ann.Transcript();
    ann.TypeLine("G Y");
    EXPECT_TRUE(ann.WaitClosed(8000)) << ann.Transcript();
}

// A caller who says nothing in a chat between nodes does not hold his node: after
// the board's inactivity time (1 second here, so the goodbye comes 11 seconds into the
// silence; node 1 does not watch inactivity) his call ends, and the other caller's
// chat ends with it.
TEST_F(AreasAndNodes, IdleCallerInANodeChatIsEndedAndTheOtherGoesBackToHisMenu) {
    {
        std::fstream f(root / "MAIN/LUMA.CFG", std::ios::in | std::ios::out | std::ios::binary);
        MainCfg cfg{};
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        cfg.InactivityTime = 1;
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }
    ConfigureNode(1);
    ConfigureNode(2);
    {
        std::fstream f(root / "MAIN/NODES.CFG", std::ios::in | std::ios::out | std::ios::binary);
        for (int n = 1; n <= 2; ++n) {
            NodeCfg cfg{};
            f.seekg(256 * n);
            f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
            cfg.InactivityCheck = n == 2 ? 1 : 0;
            f.seekp(256 * n);
            f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
        }
    }
    ASSERT_TRUE(RunNode(1));
    TestCaller ann;
    ASSERT_TRUE(ann.Connect(port));
    Register(ann, "Ann Example", "pw");
    ASSERT_TRUE(ann.WaitFor(MainPrompt)) << ann.Transcript();
    ASSERT_TRUE(RunNode(2));
    TestCaller bob;
    ASSERT_TRUE(bob.Connect(port));
    Register(bob, "Bob Other", "pw");
    ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();
    ann.TypeLine("chat talk 2");
    ASSERT_TRUE(bob.WaitFor("Ann Example would like to chat with you.", 8000)) << bob.Transcript();
    bob.TypeLine("chat talk 1");
    ASSERT_TRUE(ann.WaitFor("ESC ends the chat", 8000)) << ann.Transcript();
    ASSERT_TRUE(bob.WaitFor("ESC ends the chat", 8000)) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor("Are you still there?", 8000)) << bob.Transcript();
    ASSERT_TRUE(bob.WaitFor("No keys for too long", 15000)) << bob.Transcript();
    EXPECT_TRUE(bob.WaitClosed(5000)) << bob.Transcript();
    ASSERT_TRUE(ann.WaitFor("Chat (? for menu): ", 8000)) << ann.Transcript();
    ann.TypeLine("G Y");
    EXPECT_TRUE(ann.WaitClosed(8000)) << ann.Transcript();
}

TEST_F(AreasAndNodes, AreasAreChosenByNameAndAnExternalAreaRunsAreaCmdOnTheCallersLine) {
    AddExternalArea("Games Corner", "GAME");
    std::ofstream(root / "AREA.CMD", std::ios::binary) << "echo \"$@\" > AREA.ARGS\n"
                                                          "echo '[inside the games corner]'\n"
                                                          "read answer\n"
                                                          "echo \"$answer\" >> AREA.ARGS\n";
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Ann Example", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();

    // The first name that begins with the word: MAIL is the mail box, MAI the main board
    // (record 0).
    c.TypeLine("area mail");
    ASSERT_TRUE(c.WaitFor(PromptIn("Mail Box (Local & TarnNet)"))) << c.Transcript();
    c.TypeLine("area mai");
    ASSERT_TRUE(c.WaitFor(PromptIn("Main Board"))) << c.Transcript();
    c.TypeLine("area nowhere");
    ASSERT_TRUE(c.WaitFor("Sorry, there is no such area.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(PromptIn("Main Board"))) << c.Transcript();

    // The external area's program talks with the caller; afterwards he is back where he was.
    c.TypeLine("area games");
    ASSERT_TRUE(c.WaitFor("[inside the games corner]", 8000)) << c.Transcript();
    c.TypeLine("typed inside");
    ASSERT_TRUE(c.WaitFor(PromptIn("Main Board"), 8000)) << c.Transcript();
    const std::string args = ReadFile((root / "AREA.ARGS").string());
    EXPECT_TRUE(std::regex_match(args, std::regex("1 001 5 [0-9]+ GAME\ntyped inside\n"))) << args;

    // Without AREA.CMD the node log says so and the caller stays.
    fs::remove(root / "AREA.CMD");
    c.TypeLine("area games");
    ASSERT_TRUE(c.WaitFor(PromptIn("Main Board"), 8000)) << c.Transcript();
    EXPECT_TRUE(WaitForFileText(Log(1), "AREA.CMD not found, unable to open external area!"));
    c.TypeLine("G Y");
    EXPECT_TRUE(c.WaitClosed(8000)) << c.Transcript();
}

}  // namespace
}  // namespace e2e
