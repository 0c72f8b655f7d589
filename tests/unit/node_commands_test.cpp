// The commands between nodes: node numbers that are refused, the chat request with its
// status handshake (calling and answering side, one chat per request), and the who
// list with chats and special tasks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/user_records.h"
#include "node/commands/node_commands.h"
#include "node/control/node_state.h"
#include "node/files/node_messages.h"
#include "node/files/node_status.h"
#include "node/scripts/node_chat.h"
#include "node/global/command_input.h"
#include "node/support/date_routines.h"
#include "node/terminal/prompts.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/terminal_fixture.h"
#include "platform/chat_pipe.h"
#include "platform/clock.h"

namespace {

constexpr std::int32_t Ann = 0;

class NodeCommandsTest : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        node::ScreenLength = 0;
        testsupport::WriteNodeAreas(board, testsupport::StartAreas());
        // As the nodes' take-up leaves them: the status file and each node's messages.
        for (const char* f : {"MAIN/NODESTAT", "MAIN/NODEMSG.001", "MAIN/NODEMSG.002", "MAIN/NODEMSG.003"})
            std::ofstream(board.File(f), std::ios::app);
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }

    // Runs body as node 1's caller Ann, in a child bound to the library.
    void Run(const std::function<void()>& body) {
        EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [&] {
            node::CurrentUserRecord()->Name = "ANN EXAMPLE";
            node::CurrentUserRecord()->StatusFlags = USRSTAT_AVAILABLE;
            body();
        }));
    }

    // Writes node n's status as its node would, with Bob (available or not) on line.
    void StatusOf(std::uint16_t n, std::uint16_t status, bool available = true) {
        const ::LocalUsr keep = node::CurrentUser;
        node::CurrentUserRecord()->Name = "BOB OTHER";
        node::CurrentUserRecord()->City = "Springfield";
        node::CurrentUserRecord()->StatusFlags = available ? USRSTAT_AVAILABLE : 0;
        board.BecomeNode(n);
        node::WriteStat(status);
        board.BecomeNode(1);
        node::CurrentUser = keep;
    }

    std::string Since(std::size_t mark) const { return cap.Console().substr(mark); }

    // What command showed for the words of the command line.
    std::string Answer(void (*command)(), const char* words) {
        const std::size_t mark = cap.Console().size();
        node::CommandLine = words;
        command();
        return Since(mark);
    }
};

TEST_F(NodeCommandsTest, NodeNumbersThatNameNoCallerAreRefused) {
    Run([&] {
        using namespace node;
        WriteStat(StatusInMenus);
        StatusOf(2, StatusWaiting);
        StatusOf(3, StatusInMenus, false);
        const struct {
            const char* Words;
            const char* Send;  // what sending a message answers
            const char* Chat;  // what a chat request answers
        } cases[] = {
            {"1234 hello", "nobody on that node", "nobody on that node"},
            {"abc hello", "nobody on that node", "nobody on that node"},
            {"1 hello", "send a message to yourself", "chat with yourself"},
            {"2 hello", "nobody on that node", "nobody on that node"},  // waiting for a call
            {"9 hello", "nobody on that node", "nobody on that node"},  // beyond the status file
            {"3 hello", "does not want to be disturbed", "does not want to be disturbed"},
        };
        for (const auto& c : cases) {
            std::string shown = Answer(&SendNodeMsg, c.Words);
            EXPECT_NE(shown.find(c.Send), std::string::npos) << c.Words << shown;
            EXPECT_TRUE(CommandLine.empty()) << c.Words;  // the message is no command
            shown = Answer(&NodeChatCom, c.Words);
            EXPECT_NE(shown.find(c.Chat), std::string::npos) << c.Words << shown;
        }
        NodeMsg m{};
        board.BecomeNode(3);
        EXPECT_FALSE(GetNMsg(m));  // nothing reached the unavailable caller
    });
}

// Node 2's caller has not read what Ann's node queued for him: a further message and
// a chat request are refused with the reason, and nothing more is queued.
TEST_F(NodeCommandsTest, AFullQueueForTheOtherNodeRefusesMoreMessages) {
    Run([&] {
        using namespace node;
        WriteStat(StatusInMenus);
        StatusOf(2, StatusInMenus);
        for (std::int32_t i = 0; i < MaxQueuedPerSender; ++i) {
            const std::string shown = Answer(&SendNodeMsg, ("2 line " + std::to_string(i)).c_str());
            ASSERT_EQ(shown.find("Sorry"), std::string::npos) << i << shown;
        }
        const auto size = std::filesystem::file_size(NodeMsgFile(2));
        for (void (*command)() : {&SendNodeMsg, &NodeChatCom}) {
            const std::string shown = Answer(command, "2 one more");
            EXPECT_NE(shown.find("has not yet read the messages you sent"), std::string::npos) << shown;
        }
        EXPECT_EQ(std::filesystem::file_size(NodeMsgFile(2)), size);
    });
}

// While Ann types her second line, node 2's caller logs off: that line is not sent.
TEST_F(NodeCommandsTest, ACallerWhoLogsOffBetweenTwoLinesEndsTheMessage) {
    Run([&] {
        using namespace node;
        StatusOf(2, StatusInMenus);
        LoginTime = SecondsOfDay();  // Ann has an hour left: the prompt waits
        CurrentUserRecord()->MinutesLeft = 60;
        CurrentUserRecord()->DailyMinutes = 60;
        Connect();
        cap.line->input = "first line\r";
        static std::string statFile;
        statFile = SystemPaths.NodeStatFile.str();
        // The prompt's wait for the second line: node 2 writes "logging off", then
        // Ann's second line arrives.
        PollNodeMessages = [] {
            std::fstream f(statFile, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(2 * NODESTAT_SIZE + 1);
            const char loggingOff[2] = {StatusLoggingOff, 0};
            f.write(loggingOff, 2);
            testsupport::CurrentCapture()->line->input = "second line\r";
            return false;
        };
        CommandLine = "2";
        SendNodeMsg();
        PollNodeMessages = nullptr;
        EXPECT_NE(cap.line->Output().find("Sorry, there is nobody on that node."), std::string::npos)
            << cap.line->Output();
        board.BecomeNode(2);
        NodeMsg m{};
        ASSERT_TRUE(GetNMsg(m));
        EXPECT_EQ(m.NMsgText.str(), "first line");
        EXPECT_EQ(+m.SenderUser, Ann);
        EXPECT_EQ(m.NMsgKind, NMSG_CALLER);
        EXPECT_FALSE(GetNMsg(m));
    });
}

TEST_F(NodeCommandsTest, AChatRequestThatIsAnsweredEndsWithTheFirstChat) {
    Run([&] {
        using namespace node;
        plat::SetFakeMs(1000);  // the waits run on the test's clock
        StatusOf(2, 501);  // node 2's caller is ready for a chat with node 1
        const std::string shown = Answer(&NodeChatCom, "2");
        EXPECT_NE(shown.find("Calling... please wait."), std::string::npos) << shown;
        // Node 2 never opens its side: the chat gives up waiting (a minute on the
        // test's clock), and the request's wait ends with that first chat.
        const std::size_t first = shown.find("The other caller did not come to the chat.");
        EXPECT_NE(first, std::string::npos) << shown;
        EXPECT_EQ(shown.find("did not come", first + 20), std::string::npos) << shown;  // only one
        EXPECT_FALSE(std::filesystem::exists(board.File("TEMP/Z&ZNodeChat002001"))) << "the FIFO node 1 made is left";
        NodeStat own{};
        ASSERT_TRUE(ReadStat(own, 1));
        EXPECT_EQ(+own.Status, StatusInMenus);
        board.BecomeNode(2);
        NodeMsg m{};
        ASSERT_TRUE(GetNMsg(m));
        EXPECT_EQ(m.NMsgKind, NMSG_CHAT_REQUEST);
        EXPECT_EQ(+m.SenderUser, -1);
        EXPECT_EQ(m.SenderNode, 1);
        EXPECT_EQ(m.NMsgText.str(), "Ann Example");
    });
}

TEST_F(NodeCommandsTest, AnsweringTheNodeThatAskedSendsNoNewRequest) {
    Run([&] {
        using namespace node;
        plat::SetFakeMs(1000);
        StatusOf(2, 501);
        ChatRequestNode = 2;
        const std::string shown = Answer(&NodeChatCom, "2");
        EXPECT_EQ(shown.find("Calling..."), std::string::npos) << shown;
        EXPECT_NE(shown.find("The other caller did not come to the chat."), std::string::npos) << shown;
        board.BecomeNode(2);
        NodeMsg m{};
        EXPECT_FALSE(GetNMsg(m));
    });
}

TEST_F(NodeCommandsTest, TakeUpRemovesOnlyTheChatPipesTheNodeReads) {
    Run([&] {
        using namespace node;
        std::filesystem::create_directories(board.File("TEMP"));
        const std::string left = ChatPipeName(2, 1);    // node 1 read it when it ended
        const std::string others = ChatPipeName(1, 2);  // node 2 reads it, maybe right now
        const std::string plain = board.File("TEMP/Z&ZNodeChat003001");
        EXPECT_EQ(left, board.File("TEMP/Z&ZNodeChat002001"));
        ASSERT_TRUE(plat::MakeChatPipe(left));
        ASSERT_TRUE(plat::MakeChatPipe(others));
        std::ofstream(plain) << "not a pipe";
        RemoveStaleChatPipes();
        EXPECT_FALSE(std::filesystem::exists(left));
        EXPECT_TRUE(std::filesystem::exists(others));
        EXPECT_TRUE(std::filesystem::exists(plain));
    });
}

TEST_F(NodeCommandsTest, WhoListsChatsAndCountsSpecialTasks) {
    Run([&] {
        using namespace node;
        WriteStat(StatusInMenus);
        StatusOf(2, 503);
        StatusOf(3, 1001);
        StatusOf(4, 800);
        node::NodeCfg.SysOpAvailable = 0;
        const std::string shown = Answer(&WhoStatus, "");
        EXPECT_NE(shown.find("  2   local  Chat with node 3   Bob Other                      Springfield"),
                  std::string::npos)
            << shown;
        EXPECT_NE(shown.find("2 other nodes are busy, 1 of them with special tasks."), std::string::npos) << shown;
        EXPECT_NE(shown.find("Busy nodes:\r\n  3  Busy\r\n"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("  4  "), std::string::npos) << shown;
        EXPECT_EQ(shown.find("sysop is available"), std::string::npos) << shown;
    });
}

TEST_F(NodeCommandsTest, WhoCountsOneBusyNodeInTheSingular) {
    Run([&] {
        using namespace node;
        WriteStat(StatusInMenus);
        StatusOf(3, 1001);
        node::NodeCfg.SysOpAvailable = 0;
        const std::string shown = Answer(&WhoStatus, "");
        EXPECT_NE(shown.find("1 other node is busy (1 with a special task)."), std::string::npos) << shown;
    });
}

TEST_F(NodeCommandsTest, WhoSaysSoWhenNoOtherCallerIsOnLine) {
    Run([&] {
        using namespace node;
        WriteStat(StatusInMenus);
        StatusOf(3, 1001);  // a node busy with a special task has no caller
        const std::string alone = Answer(&WhoStatus, "");
        EXPECT_NE(alone.find("No other callers are on line."), std::string::npos) << alone;
        StatusOf(2, StatusInMenus);
        const std::string two = Answer(&WhoStatus, "");
        EXPECT_EQ(two.find("No other callers are on line."), std::string::npos) << two;
    });
}

}  // namespace
