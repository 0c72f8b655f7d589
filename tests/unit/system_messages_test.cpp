// System messages between nodes over real status and message files: who is sent to,
// and how the receiving node shows each kind at its prompt.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/config_access.h"
#include "node/files/node_messages.h"
#include "node/files/node_status.h"
#include "node/global/language_file.h"
#include "node/global/system_messages.h"
#include "node/global/system_texts.h"
#include "node/support/file_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/terminal_state.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/node_board.h"
#include "support/program_run.h"
#include "support/terminal_fixture.h"

using namespace node;

namespace {

class SystemMessages : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{2};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        Connect();
        CreateEmpty(SystemPaths.NodeStatFile.str());
        CreateEmpty(NodeMsgFile(NodeNumber));
        ChatRequestNode = -1;
    }
    void TearDown() override {
        SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }

    // Node n's status record says status.
    void SetStatus(std::uint16_t n, std::uint16_t status) {
        board.BecomeNode(n);
        WriteStat(status);
    }
    // The messages waiting in node n's file, oldest first, without taking them.
    std::vector<NodeMsg> Waiting(unsigned n) {
        std::vector<NodeMsg> all;
        std::ifstream f(NodeMsgFile(n), std::ios::binary);
        NodeMsg m{};
        while (f.read(reinterpret_cast<char*>(&m), sizeof m)) all.push_back(m);
        return all;
    }
    // Puts a message from sender into this node's file.
    void Receive(std::uint8_t kind, const std::string& text, std::int32_t senderUser = -1, std::uint8_t sender = 3) {
        NodeMsg m{};
        m.SenderNode = sender;
        m.SenderUser = senderUser;
        m.NMsgKind = kind;
        m.NMsgText = text;
        SendNMsg(m, static_cast<std::uint8_t>(NodeNumber));
    }
    std::string Caller() const { return cap.line->Output(); }
};

TEST_F(SystemMessages, SentOnlyToOtherNodesWithACallerUpToTheEndOfTheStatusFile) {
    // Nodes 0..4: a caller in the menus, waiting, this node itself with a caller, a
    // node chatting with node 1, and one just below the caller codes.
    const std::uint16_t statuses[] = {10, 2, 10, 501, 9};
    for (std::uint16_t n = 0; n < 5; ++n) SetStatus(n, statuses[n]);
    board.BecomeNode(2);
    const std::string longText(100, 'x');
    SendSysMsg(NMSG_LOGIN, longText);
    for (unsigned n : {1u, 2u, 4u, 5u}) EXPECT_TRUE(Waiting(n).empty()) << "node " << n;
    EXPECT_FALSE(std::filesystem::exists(NodeMsgFile(5)));  // the status file ends at node 4
    for (unsigned n : {0u, 3u}) {
        const auto got = Waiting(n);
        ASSERT_EQ(got.size(), 1u) << "node " << n;
        EXPECT_EQ(got[0].SenderNode, 2);
        EXPECT_EQ(std::int32_t{got[0].SenderUser}, -1);
        EXPECT_EQ(got[0].NMsgKind, NMSG_LOGIN);
        EXPECT_EQ(got[0].NMsgText.view(), longText.substr(0, 79));
    }
}

TEST_F(SystemMessages, TheMainConfigNoticeReachesEveryNodeThatIsUpAndAWaitingNodeTakesIt) {
    // Nodes 0..4: down, waiting, this node, running an event, logging a caller in.
    const std::uint16_t statuses[] = {0, 2, 10, 1, 5};
    for (std::uint16_t n = 0; n < 5; ++n) SetStatus(n, statuses[n]);
    board.BecomeNode(2);
    SendSysMsg(NMSG_MAIN_CONFIG, "Main Config");
    for (unsigned n : {0u, 2u, 3u}) EXPECT_TRUE(Waiting(n).empty()) << "node " << n;
    for (unsigned n : {1u, 4u}) EXPECT_EQ(Waiting(n).size(), 1u) << "node " << n;

    // Waiting node 1 takes what came for it; the notice is found among the rest.
    board.BecomeNode(1);
    Receive(NMSG_LOGIN, "Ann Example");
    EXPECT_TRUE(TakeConfigNotice());
    EXPECT_EQ(std::filesystem::file_size(NodeMsgFile(1)), 0u);
    EXPECT_FALSE(TakeConfigNotice());
    // Neither another kind nor a caller's line with the notice's text is one.
    Receive(NMSG_LOGOFF, "Main Config");
    Receive(0, "Main Config", 7);
    Receive(NMSG_MAIN_CONFIG, "Other text");
    EXPECT_FALSE(TakeConfigNotice());
    EXPECT_EQ(std::filesystem::file_size(NodeMsgFile(1)), 0u);
}

TEST_F(SystemMessages, LoginLogoffAndChatRequestAreShownWithTheSenderNode) {
    EXPECT_FALSE(ShowNodeMessages());
    EXPECT_EQ(Caller(), "");
    Receive(NMSG_LOGIN, "Ann Example");
    Receive(NMSG_LOGOFF, "Bob Example", -1, 4);
    Receive(NMSG_CHAT_REQUEST, "Carol First", -1, 7);
    Receive(77, "unknown kind", -1, 5);
    EXPECT_TRUE(ShowNodeMessages());
    const std::string shown = Caller();
    const std::string first =
        "\r\nMessage from node 3:\r\nAnn Example has just logged in.\r\n"
        "Message from node 4:\r\nBob Example has just logged off.\r\n"
        "Message from node 7:\r\nCarol First would like to chat";
    EXPECT_EQ(shown.substr(0, first.size()), first);
    // An unknown kind shows only who sent it.
    const std::string last = "answer.\r\nMessage from node 5:\r\n";
    ASSERT_GT(shown.size(), last.size());
    EXPECT_EQ(shown.substr(shown.size() - last.size()), last);
    EXPECT_EQ(ChatRequestNode, 7);
    EXPECT_FALSE(ShowNodeMessages());  // all taken
}

TEST_F(SystemMessages, NoticeTextHoldsTheNumbersAsRawBytesThenTheAreaCode) {
    const std::string t = MessageNoticeText(0x01020304, -1, 258, "MAIN");
    ASSERT_EQ(t.size(), 16u);
    EXPECT_EQ(t.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(t.substr(4, 4), std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(t.substr(8, 4), std::string("\x02\x01\x00\x00", 4));
    EXPECT_EQ(t.substr(12), "MAIN");
}

// Kinds that read the registers and the configuration run with the library bound, in
// a process of their own (the library keeps the first board root it is given).
TEST_F(SystemMessages, MessageNoticeCallerMessagesAndConfigurationReload) {
    const std::string root = board.Root();
    {
        std::ofstream areas(board.File("MAIN/AREAS.CFG"), std::ios::binary);
        for (const AreaCfg& a : testsupport::StartAreas()) {
            areas.write(reinterpret_cast<const char*>(&a), sizeof a);
            CreateEmpty(board.File("MAIN/AREA/AREA" + a.AreaCode.str() + ".REG"));
        }
    }
    for (const char* f : {"MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX"}) CreateEmpty(board.File(f));
    const int pid = testsupport::StartChild([&] {
        testsupport::InitLibrary(root);
        std::string problem;
        if (!BindLibrary(problem)) return 2;
        for (const char* name : {"Ann Example", "Bob Example"}) {
            ::LocalUsr u{};
            u.Name = name;
            LumaLong rec = -1;
            Lib.FIOWRITELOCALUSR(&u, &rec);
            if (rec < 0) return 3;
        }
        // A notice of message 12345 from Ann to all and from Bob to Ann; then Bob
        // writes twice and Ann once: Bob's heading comes again after Ann's.
        Receive(NMSG_NEW_MAIL, MessageNoticeText(12345, 0, -1, "MAIN"));
        Receive(NMSG_NEW_MAIL, MessageNoticeText(7, 1, 0, "0MAI"));
        Receive(NMSG_CALLER, "hello", 1, 4);
        Receive(NMSG_CALLER, "are you there?", 1, 4);
        Receive(NMSG_CALLER, "yes", 0, 3);
        Receive(NMSG_CALLER, "good", 1, 4);
        if (!ShowNodeMessages()) return 4;
        const std::string want =
            "\r\nMessage from node 3:\r\nNew message in Main Board: #12,345 from Ann Example to All\r\n"
            "Message from node 3:\r\nNew message in Mail Box (Local & TarnNet): #7 from Bob Example to Ann Example\r\n"
            "Message from Bob Example on node 4:\r\nhello\r\nare you there?\r\n"
            "Message from Ann Example on node 3:\r\nyes\r\n"
            "Message from Bob Example on node 4:\r\ngood\r\n";
        if (Caller() != want) {
            std::cerr << Caller() << "\n";
            return 5;
        }
        // Another node saved a new main configuration: it is read again, the showing
        // stops at once and what follows waits for the next look.
        MainCfgRecord changed = node::MainCfg;
        changed.SysOpName = "New Sysop";
        NodeCfgRecord nodeCfg{};
        SaveConfig(NodeNumber, nodeCfg, changed);
        cap.line->writes.clear();
        Receive(NMSG_MAIN_CONFIG, "Main Config");
        Receive(NMSG_LOGIN, "Dave Second");
        if (ShowNodeMessages()) return 6;
        if (node::MainCfg.SysOpName.view() != "New Sysop") return 7;
        if (Caller() != "\r\n") return 8;
        if (!ShowNodeMessages() || Caller().find("Dave Second has just logged in.") == std::string::npos) return 9;
        return 0;
    });
    EXPECT_EQ(testsupport::WaitChild(pid), 0);
}

// A flood of waiting messages stops at a No at the page prompt, at a lost carrier and
// when the call must end: one page at most, the rest dropped, and a chat request among
// them still remembered.
TEST_F(SystemMessages, AFloodStopsAtNoAtCarrierLossAndAtTheEndOfTheCall) {
    struct Case {
        const char* Name;
        std::string Keys;
        std::string CarrierDropsAfter;
        bool CallMustEndAlready;
        int Pages;
    };
    const Case cases[] = {
        {"No at the page prompt", std::string(20, 'N'), "", false, 1},
        {"carrier lost at the page prompt", "", "More?", false, 1},
        {"call must end", std::string(20, 'Y'), "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        cap.line->writes.clear();
        cap.line->input = c.Keys;
        cap.line->carrier = true;
        cap.line->carrierDropsAfter = c.CarrierDropsAfter;
        ResetCallWarnings();
        if (c.CallMustEndAlready) CallWarnings |= CallMustEnd;
        ChatRequestNode = -1;
        ScreenLength = 10;
        LineCount = 1;
        for (int i = 1; i <= 60; ++i) Receive(NMSG_LOGIN, "Flood " + std::to_string(i), -1, 3);
        Receive(NMSG_CHAT_REQUEST, "Carol First", -1, 7);
        EXPECT_TRUE(ShowNodeMessages());
        const std::string shown = Caller();
        EXPECT_EQ(shown.rfind("\r\nMessage from node 3:\r\n", 0), 0u) << shown;
        EXPECT_EQ(shown.find("Flood 1 has") != std::string::npos, !c.CallMustEndAlready) << shown;
        EXPECT_EQ(shown.find("Flood 60"), std::string::npos) << shown;
        int pages = 0;
        for (std::size_t at = shown.find("More?"); at != std::string::npos; at = shown.find("More?", at + 1)) ++pages;
        EXPECT_EQ(pages, c.Pages) << shown;
        EXPECT_TRUE(Waiting(NodeNumber).empty());
        EXPECT_EQ(ChatRequestNode, 7);
    }
    ResetCallWarnings();
    ScreenLength = 0;
}

}  // namespace
