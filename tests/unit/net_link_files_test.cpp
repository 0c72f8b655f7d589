/*
 * Exercises the record files for protocols, net links, areas and per-area export pointers: records
 * are appended, read, rewritten in place and deleted, with later ones moved down. SetUp leaves
 * PROTOCOL.CFG and NETLINKS.CFG empty, so each test starts from zero records. Reading a missing
 * file ends the process with code 2 without creating the file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "node/files/net_links.h"
#include "node/files/protocols.h"
#include "node/support/file_routines.h"
#include "support/node_board.h"
#include "support/program_run.h"

namespace {

// RecNo 0xFFFF makes WriteProtocol append the record.
ProtocolCfg Protocol(char letter) {
    ProtocolCfg p{};
    p.Letter = static_cast<std::uint8_t>(letter);
    p.Name = std::string("Proto ") + letter;
    p.RecNo = 0xFFFF;
    return p;
}

struct NetLinkFilesTest : ::testing::Test {
    testsupport::NodeBoard board;
    void SetUp() override {
        node::CreateEmpty(board.File("MAIN/PROTOCOL.CFG"));
        node::CreateEmpty(board.File("MAIN/NETLINKS.CFG"));
    }
};

// Z, Y and X land in records 0 to 2. Deleting record 1 removes Y and moves X and W down, leaving
// Z, X, W and a failed read at 3.
TEST_F(NetLinkFilesTest, ProtocolsAppendReadAndDelete) {
    for (char c : {'Z', 'Y', 'X'}) {
        ProtocolCfg p = Protocol(c);
        node::WriteProtocol(p);
    }
    ProtocolCfg p = Protocol('W');  // RecNo 65535 on a file of three records appends record 3
    node::WriteProtocol(p);
    EXPECT_EQ(+p.RecNo, 3);
    EXPECT_EQ(std::filesystem::file_size(board.File("MAIN/PROTOCOL.CFG")), 4u * PROTOCOLCFG_SIZE);

    ProtocolCfg r = Protocol('?');
    r.RecNo = 4;  // equal to the record count: nothing there, r unchanged
    EXPECT_FALSE(node::ReadProtocol(r));
    EXPECT_EQ(r.Letter, '?');
    EXPECT_EQ(+r.RecNo, 4);

    node::DeleteProtocol(1);
    const char expect[] = {'Z', 'X', 'W'};
    for (std::uint16_t i = 0; i < 3; ++i) {
        r.RecNo = i;
        ASSERT_TRUE(node::ReadProtocol(r));
        EXPECT_EQ(r.Letter, expect[i]);
    }
    r.RecNo = 3;
    EXPECT_FALSE(node::ReadProtocol(r));
    // Rewriting a record in place.
    r.RecNo = 0;
    ASSERT_TRUE(node::ReadProtocol(r));
    r.Name = "ZModem";
    node::WriteProtocol(r);
    EXPECT_EQ(+r.RecNo, 0);
    ProtocolCfg again{};
    // again is value-initialised, so it reads record 0 and must see the name rewritten above.
    ASSERT_TRUE(node::ReadProtocol(again));
    EXPECT_EQ(again.Name.view(), "ZModem");
}

// Area records are moved byte for byte with their RecNo fields kept, unlike net links. After the
// first deletion AR1X, AR2X and AR3X remain; deleting record 2, now the last, leaves AR1X and
// AR2X.
TEST_F(NetLinkFilesTest, AreaRecordRemovedMovesLaterAreasDown) {
    std::string all;
    for (int i = 0; i < 4; ++i) {
        AreaCfg a{};
        a.AreaCode = "AR" + std::to_string(i) + "X";
        a.RecNo = i;
        all.append(reinterpret_cast<const char*>(&a), sizeof a);
    }
    testsupport::WriteWholeFile(board.File("MAIN/AREAS.CFG"), all);
    node::DeleteAreaRec(0);
    const std::string left = testsupport::ReadWholeFile(board.File("MAIN/AREAS.CFG"));
    EXPECT_EQ(left, all.substr(AREACFG_SIZE));  // moved unchanged
    node::DeleteAreaRec(2);                       // the last record
    EXPECT_EQ(testsupport::ReadWholeFile(board.File("MAIN/AREAS.CFG")), all.substr(AREACFG_SIZE, 2 * AREACFG_SIZE));
}

// Two zero records make RecNo 1 an existing slot and 2 one past the end. An export written at
// index 2 of an empty pointer file grows it to three records, and index 3 still reads nothing.
TEST_F(NetLinkFilesTest, ExistingLinkAndExportPointersReadAndWrite) {
    NetLinkCfg link{};
    link.LinkName = "Other board";
    link.RecNo = 0;
    // A link record in place (no areas involved: RecNo is within the file).
    testsupport::WriteWholeFile(board.File("MAIN/NETLINKS.CFG"), std::string(2 * NETLINKCFG_SIZE, '\0'));
    link.RecNo = 1;
    node::WriteNetLink(link);
    NetLinkCfg back{};
    back.RecNo = 1;
    ASSERT_TRUE(node::ReadNetLink(back));
    EXPECT_EQ(back.LinkName.view(), "Other board");
    back.RecNo = 2;
    EXPECT_FALSE(node::ReadNetLink(back));

    AreaCfg area{};
    area.AreaCode = "0MAI";
    node::CreateEmpty(board.File("MAIN/AREA/AREA0MAI.NET"));
    NetExport e{};
    e.Confirmed = 400;
    e.Exported = 410;
    node::WriteNetExport(e, area, 2);  // past the end extends the file
    EXPECT_EQ(std::filesystem::file_size(board.File("MAIN/AREA/AREA0MAI.NET")), 3u * NETEXPORT_SIZE);
    NetExport r{};
    ASSERT_TRUE(node::ReadNetExport(r, area, 2));
    EXPECT_EQ(+r.Confirmed, 400);
    EXPECT_EQ(+r.Exported, 410);
    EXPECT_FALSE(node::ReadNetExport(r, area, 3));
}

TEST_F(NetLinkFilesTest, MissingFileIsARunTimeError) {
    std::filesystem::remove(board.File("MAIN/PROTOCOL.CFG"));
    ProtocolCfg p{};
    EXPECT_EXIT(node::ReadProtocol(p), ::testing::ExitedWithCode(2), "");
    EXPECT_FALSE(std::filesystem::exists(board.File("MAIN/PROTOCOL.CFG")));
}

}  // namespace
