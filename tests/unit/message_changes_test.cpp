// The message pointers of an area as the read menu uses them: marks that hold message
// numbers past 65535, the first and last message numbers, killing and restoring a
// message by the number typed, and the parameter text for doors.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "node/control/node_state.h"
#include "node/files/area_scan.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/global/door_params.h"
#include "node/global/message_marks.h"
#include "node/global/message_numbers.h"
#include "node/global/name_search.h"
#include "node/control/library_binding.h"
#include "common/user_records.h"
#include "node/global/system_texts.h"
#include "node/messages/message_changes.h"
#include "node/terminal/translation_tables.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/terminal_fixture.h"

namespace {

using testsupport::StoredHeader;

constexpr std::int32_t Ann = 0, Bob = 1;
constexpr std::uint8_t Public = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
constexpr std::uint8_t KilledPublic = MSGSTAT_PUBLIC;
constexpr std::int32_t MainArea = 3;  // "MAIN"

class MessagePointers : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        node::ScreenLength = 0;
        testsupport::WriteNodeAreas(board, testsupport::StartAreas());
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }

    // Runs body as caller `user` standing in the area MAIN with the current header buffer.
    bool InMain(std::int32_t user, const std::function<void()>& body) {
        return testsupport::RunNode(board, user, 1, [&] {
            node::Buffers.MessageMemory = std::make_unique<MsgHeader>();
            ASSERT_TRUE(node::SelectAreaNo(MainArea));
            node::ResetMessagePosition();
            node::ClearCommandLine();
            body();
        });
    }

    MsgHeader Stored(std::int32_t rec) {
        MsgHeader h{};
        std::ifstream f(board.Root() + "/MAIN/AREA/AREAMAIN.MHD", std::ios::binary);
        f.seekg(static_cast<std::streamoff>(rec) * sizeof h);
        f.read(reinterpret_cast<char*>(&h), sizeof h);
        return h;
    }
};

TEST_F(MessagePointers, MarksHoldMessageNumbersAbove65535) {
    testsupport::WriteMessages(board, "MAIN",
                               {StoredHeader(65535, Bob, -1, Public), StoredHeader(65536, Bob, -1, Public),
                                StoredHeader(70001, Bob, -1, Public), StoredHeader(1000000, Bob, -1, Public)});
    EXPECT_TRUE(InMain(Ann, [] {
        // The area scan lists the unread ones.
        std::int32_t high = 0, fresh = 0, toMe = 0;
        node::ScanArea(high, fresh, toMe, true);
        EXPECT_EQ(high, 1000000);
        std::vector<std::int32_t> seen;
        for (std::int32_t n = node::NextMark(); n != 0; n = node::NextMark()) seen.push_back(n);
        EXPECT_EQ(seen, (std::vector<std::int32_t>{65535, 65536, 70001, 1000000}));
        EXPECT_EQ(node::NextMark(), 0);  // and stays at the end

        // The caller's own marks: a number twice gives two entries, a missing one none.
        node::ResetMessagePosition();
        EXPECT_TRUE(node::MarkMessage(1000000));
        EXPECT_TRUE(node::MarkMessage(65536));
        EXPECT_TRUE(node::MarkMessage(1000000));
        EXPECT_FALSE(node::MarkMessage(70000));
        EXPECT_EQ(node::MarkCount(), 3);
        seen.clear();
        for (std::int32_t n = node::NextMark(); n != 0; n = node::NextMark()) seen.push_back(n);
        EXPECT_EQ(seen, (std::vector<std::int32_t>{1000000, 65536, 1000000}));

        EXPECT_EQ(node::FirstMessage(), 65535);
        EXPECT_EQ(node::LastMessage(), 1000000);
    }));
}

TEST_F(MessagePointers, FirstAndLastOfAnEmptyAreaAreZero) {
    EXPECT_TRUE(InMain(Ann, [] {
        EXPECT_EQ(node::FirstMessage(), 0);
        EXPECT_EQ(node::LastMessage(), 0);
        EXPECT_EQ(node::NextMark(), 0);
    }));
}

// The number typed selects the message to restore, not the message that is current.
TEST_F(MessagePointers, UnkillRestoresTheMessageWhoseNumberWasTyped) {
    testsupport::WriteMessages(board, "MAIN",
                               {StoredHeader(1, Ann, -1, KilledPublic), StoredHeader(70000, Ann, -1, KilledPublic),
                                StoredHeader(70001, Bob, -1, KilledPublic)});
    EXPECT_TRUE(InMain(Ann, [&] {
        Connect();
        node::Buffers.MessageMemory->MsgNo = 1;  // the current message
        node::CommandLine = "70000";
        node::UnkillMsg();
        EXPECT_NE(cap.Console().find("Message #70000 is back again."), std::string::npos) << cap.Console();
        // Bob's message stays killed for Ann.
        node::CommandLine = "70001";
        node::UnkillMsg();
        EXPECT_NE(cap.Console().find(node::SystemText(150)), std::string::npos) << cap.Console();
        // An empty answer restores the current message.
        cap.line->input = "\r";
        node::Buffers.MessageMemory->MsgNo = 1;
        node::UnkillMsg();
        EXPECT_NE(cap.Console().find("Message #1 is back again."), std::string::npos) << cap.Console();
    }));
    EXPECT_EQ(Stored(0).MsgStatus & MSGSTAT_ALIVE, MSGSTAT_ALIVE);
    EXPECT_EQ(Stored(1).MsgStatus & MSGSTAT_ALIVE, MSGSTAT_ALIVE);
    EXPECT_EQ(Stored(2).MsgStatus & MSGSTAT_ALIVE, 0);
}

TEST_F(MessagePointers, KillAsksAndKillsOnlyTheCallersOwnMessage) {
    testsupport::WriteMessages(board, "MAIN", {StoredHeader(5, Ann, -1, Public), StoredHeader(6, Bob, -1, Public)});
    EXPECT_TRUE(InMain(Ann, [&] {
        Connect();
        node::CommandLine = "6";
        node::KillMsg();
        EXPECT_NE(cap.Console().find(node::SystemText(150)), std::string::npos) << cap.Console();
        cap.line->input = "Y\r";
        node::CommandLine = "5";
        node::KillMsg();
        EXPECT_NE(cap.Console().find("Kill message #5?"), std::string::npos) << cap.Console();
        EXPECT_NE(cap.Console().find(node::SystemText(160)), std::string::npos) << cap.Console();
        node::CommandLine = "99";  // none: nothing said
        const std::size_t before = cap.Console().size();
        node::KillMsg();
        EXPECT_EQ(cap.Console().size(), before);
    }));
    EXPECT_EQ(Stored(0).MsgStatus & MSGSTAT_ALIVE, 0);
    EXPECT_EQ(Stored(1).MsgStatus & MSGSTAT_ALIVE, MSGSTAT_ALIVE);
}

// Kill works on the current message only when the caller may kill it and says yes:
// a refusal, a message the caller may not read, a number that names nothing, and a
// caller gone at the question all leave the message base and the current message as
// they were.
TEST_F(MessagePointers, KillRefusedOrUnansweredChangesNothing) {
    constexpr std::uint8_t Private = MSGSTAT_ALIVE | MSGSTAT_PRIVATE;
    MsgHeader own = StoredHeader(5, Ann, -1, Public);
    own.Subject = "Ann's own";
    testsupport::WriteMessages(board, "MAIN",
                               {own, StoredHeader(6, Bob, Bob, Private), StoredHeader(7, Bob, -1, Public)});
    EXPECT_TRUE(InMain(Ann, [&] {
        Connect();
        MsgHeader current{};
        ASSERT_TRUE(node::FindReadableMsg(5, current));
        node::MakeCurrentMsg(current);
        struct Case {
            const char* line;
            const char* input;
            const char* hangsUpAt;  // the carrier drops once this is shown
            bool refusal;           // text 150 is shown
        };
        for (const Case& k : {Case{"6", "Y\r", "", false}, Case{"7", "Y\r", "", true}, Case{"99", "Y\r", "", false},
                              Case{"5", "N\r", "", false}, Case{"5", "", "Kill message #5? ", false}}) {
            const std::size_t before = cap.Console().size();
            cap.line->carrier = true;
            cap.line->carrierDropsAfter = k.hangsUpAt;
            cap.line->input = k.input;
            node::CommandLine = k.line;
            node::KillMsg();
            const std::string said = cap.Console().substr(before);
            EXPECT_EQ(said.find(node::SystemText(150)) != std::string::npos, k.refusal) << k.line << ": " << said;
            EXPECT_EQ(said.find(node::SystemText(160)), std::string::npos) << k.line << ": " << said;
            EXPECT_EQ(std::int32_t{node::Buffers.MessageMemory->MsgNo}, 5) << k.line;
            EXPECT_EQ(node::Buffers.MessageMemory->Subject.str(), "Ann's own") << k.line;
        }
        EXPECT_FALSE(cap.line->carrier);  // the last one did hang up at the question
    }));
    for (std::int32_t rec = 0; rec < 3; ++rec) EXPECT_EQ(Stored(rec).MsgStatus & MSGSTAT_ALIVE, MSGSTAT_ALIVE) << rec;
}

// The sysop moves a message by number to an area chosen by the beginning of its name:
// killed where it was, a new message there.
TEST_F(MessagePointers, MoveKillsTheMessageHereAndSavesItInTheChosenArea) {
    MsgHeader moved = StoredHeader(5, Bob, -1, Public);
    moved.Subject = "Moving on";
    testsupport::WriteMessages(board, "MAIN", {moved});
    std::ofstream(board.File("MAIN/NODESTAT"), std::ios::binary);  // no other node to tell
    EXPECT_TRUE(InMain(Ann, [&] {
        Connect();
        node::CurrentUserRecord()->AccessLevel = 15;  // sysop of the area
        cap.line->input = "luma\rY\r";
        node::CommandLine = "5";
        node::MoveMsg();
        EXPECT_NE(cap.Console().find("Move it to \"Luma Support\"?"), std::string::npos) << cap.Console();
    }));
    EXPECT_EQ(Stored(0).MsgStatus & MSGSTAT_ALIVE, 0);
    MsgHeader there{};
    std::ifstream(board.Root() + "/MAIN/AREA/AREA0SUP.MHD", std::ios::binary).read(reinterpret_cast<char*>(&there), sizeof there);
    EXPECT_EQ(std::int32_t{there.MsgNo}, 1);
    EXPECT_EQ(there.Subject.str(), "Moving on");
    EXPECT_EQ(there.MsgStatus & MSGSTAT_ALIVE, MSGSTAT_ALIVE);
}

// A caller changes his own message through the line editor: the old one is killed, the
// new text saved as a new message; someone else's message is refused.
TEST_F(MessagePointers, ChangeOfTheCallersOwnMessageSavesItAnewAndKillsTheOld) {
    testsupport::WriteMessages(board, "MAIN", {StoredHeader(5, Ann, -1, Public), StoredHeader(6, Bob, -1, Public)});
    for (const char* file : {"MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX", "MAIN/NODESTAT"})
        std::ofstream(board.File(file), std::ios::binary);
    EXPECT_TRUE(InMain(Ann, [&] {
        Connect();
        node::CommandLine = "6";
        node::EditMsg();
        EXPECT_NE(cap.Console().find(node::SystemText(150)), std::string::npos) << cap.Console();
        node::InExtended();
        cap.line->input = "L\r";  // the line editor
        cap.line->later.push_back("New words\r");
        cap.line->later.push_back("\x1A");  // Ctrl-Z saves, once the line end is shown
        node::CommandLine = "5";
        node::EditMsg();
        EXPECT_NE(cap.Console().find("saved as #7"), std::string::npos) << cap.Console();
    }));
    EXPECT_EQ(Stored(0).MsgStatus & MSGSTAT_ALIVE, 0);
    EXPECT_EQ(Stored(1).MsgStatus & MSGSTAT_ALIVE, MSGSTAT_ALIVE);
    EXPECT_EQ(std::int32_t{Stored(2).MsgNo}, 7);
    EXPECT_EQ(Stored(2).MsgStatus & MSGSTAT_ALIVE, MSGSTAT_ALIVE);
}

// A pattern that cannot narrow (a wildcard name) and matches more than twelve members
// ends with the first twelve and says there are more.
TEST_F(MessagePointers, NameSearchThatCannotNarrowListsTwelveAndSaysThereAreMore) {
    for (const char* file : {"MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX"}) std::ofstream(board.File(file), std::ios::binary);
    EXPECT_TRUE(InMain(Ann, [&] {
        Connect();
        for (int i = 0; i < 15; ++i) {
            ::LocalUsr u{};
            u.Name = "Ola Member" + std::string(1, static_cast<char>('a' + i));
            u.City = "Bergen";
            LumaLong rec = -1;
            node::Lib.FIOWRITELOCALUSR(&u, &rec);
        }
        EXPECT_TRUE(node::NameSearch("Ola*"));
        const std::string out = cap.Console();
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(out.find("Ola Member" + std::string(1, static_cast<char>('a' + i))) != std::string::npos, i < 12)
                << i << out;
        EXPECT_NE(out.find("and more members whose names match"), std::string::npos) << out;
    }));
}

TEST(DoorParams, NodePortAndSpeedInHundreds) {
    const auto saved = node::NodeCfg;
    node::NodeNumber = 3;
    node::NodeCfg.ComPort = 5;
    node::NodeCfg.InitBaud = 38400;
    node::NodeCfg.LockBaud = 0;
    node::Link.ConnectSpeed = 9600;
    EXPECT_EQ(node::DoorParams(), "3 003 5 96");
    node::NodeCfg.LockBaud = 1;  // the port stays at its own speed
    EXPECT_EQ(node::DoorParams(), "3 003 5 384");
    node::Link.ConnectSpeed = 0;  // local: 0 whatever the port
    EXPECT_EQ(node::DoorParams(), "3 003 5 0");
    node::NodeCfg = saved;
    node::NodeNumber = 0;
    node::Link = {};
}

}  // namespace
