// Net links against the board's areas: a new link gets export pointers in every
// network area, and deleting a link keeps NETLINKS.CFG and every ".NET" file in step.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/message_records.h"
#include "node/control/library_binding.h"
#include "node/files/net_links.h"
#include "node/support/file_routines.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/node_board.h"
#include "support/program_run.h"

namespace {

// Builds an area record whose code serves as both area code and file code. The flags decide
// whether it is a network area, and OldMsgs sets how far back a new link's pointers start.
AreaCfg Area(const char* code, std::uint8_t flags, std::uint16_t oldMsgs) {
    AreaCfg a{};
    a.Name = std::string("Area ") + code;
    a.AreaCode = code;
    a.FileCode = code;
    a.AreaFlags = flags;
    a.OldMsgs = oldMsgs;
    return a;
}

template <class T>
std::string Bytes(const T& rec) {
    return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

// Two headers numbered lastMsgNo - 1 and lastMsgNo, so the area's newest message is lastMsgNo;
// Headers(500) gives 499 and 500.
std::string Headers(std::int32_t lastMsgNo) {
    MsgHeader h{};
    h.MsgNo = lastMsgNo - 1;
    std::string s = Bytes(h);
    h.MsgNo = lastMsgNo;
    return s + Bytes(h);
}

// Worked: both network areas end at message 500, so a new link's pointers start OldMsgs back. In
// 0MAI that is 500 - 100 = 400; in NET2, 500 - 1000 falls below zero and becomes 0. No pointer
// file is made for the local area.
TEST(NetLinkAreas, NewLinksGetPointersAndDeletionKeepsFilesInStep) {
    testsupport::NodeBoard board(1);
    const AreaCfg net1 = Area("0MAI", AREAFLAG_TARNNET, 100), local = Area("LOCL", 0, 0),
                  net2 = Area("NET2", AREAFLAG_TARNNET, 1000);
    testsupport::WriteWholeFile(board.File("MAIN/AREAS.CFG"), Bytes(net1) + Bytes(local) + Bytes(net2));
    testsupport::WriteWholeFile(board.File("MAIN/AREA/AREA0MAI.MHD"), Headers(500));
    testsupport::WriteWholeFile(board.File("MAIN/AREA/AREANET2.MHD"), Headers(500));
    for (const char* f : {"MAIN/NETLINKS.CFG", "MAIN/AREA/AREA0MAI.NET", "MAIN/AREA/AREANET2.NET"})
        node::CreateEmpty(board.File(f));

    // Runs in a child bound to the library. Each failed check returns its own exit code, so the
    // parent's expected 0 means every check passed.
    const int pid = testsupport::StartChild([&] {
        testsupport::InitLibrary(board.Root());
        std::string problem;
        if (!node::BindLibrary(problem)) return 2;
        for (int i = 0; i < 3; ++i) {
            NetLinkCfg link{};
            link.LinkName = "Link " + std::to_string(i);
            // RecNo 0xFFFF appends, and WriteNetLink sets RecNo to where the link went: 0, 1 and 2
            // in turn.
            link.RecNo = 0xFFFF;
            node::WriteNetLink(link);
            if (link.RecNo != i) return 3;
        }
        // Links 0..2 have moved on differently in the first network area.
        for (std::uint16_t k = 0; k < 3; ++k) {
            NetExport e{};
            if (!node::ReadNetExport(e, net1, k) || e.ExportFlags != EXPORT_FLAGS_NEW_LINK || e.Confirmed != 400 ||
                e.Exported != 400)
                return 4;
            if (!node::ReadNetExport(e, net2, k) || e.Confirmed != 0 || e.Exported != 0) return 5;
            // Confirmed becomes 410, 411 and 412 in 0MAI, so each link's pointer record can be
            // told apart after the deletion.
            e.Confirmed = 410 + k;
            node::WriteNetExport(e, net1, k);
        }
        NetLinkCfg first{};
        first.RecNo = 0;
        // Deleting link 0 must drop its pointer record too. Afterwards link record k holds "Link
        // k+1", and 0MAI's pointer k has Confirmed 411 + k.
        node::DeleteNetLink(first);
        for (std::uint16_t k = 0; k < 2; ++k) {
            NetLinkCfg l{};
            l.RecNo = k;
            if (!node::ReadNetLink(l) || !(l.LinkName == "Link " + std::to_string(k + 1))) return 6;
            NetExport e{};
            if (!node::ReadNetExport(e, net1, k) || e.Confirmed != 411 + k) return 7;
        }
        // Deleting record 0 twice more removes the two links left.
        for (int left = 2; left > 0; --left) {
            NetLinkCfg l{};
            l.RecNo = 0;
            node::DeleteNetLink(l);
        }
        return 0;
    });
    EXPECT_EQ(testsupport::WaitChild(pid), 0);

    // With the last link gone every file is empty; the local area never had one.
    EXPECT_EQ(std::filesystem::file_size(board.File("MAIN/NETLINKS.CFG")), 0u);
    EXPECT_EQ(std::filesystem::file_size(board.File("MAIN/AREA/AREA0MAI.NET")), 0u);
    EXPECT_EQ(std::filesystem::file_size(board.File("MAIN/AREA/AREANET2.NET")), 0u);
    EXPECT_FALSE(std::filesystem::exists(board.File("MAIN/AREA/AREALOCL.NET")));
}

// Deletion rewrites each later link with its new position. Of records 0, 1 and 2, the two left
// hold RecNo 0 and 1 with the names of old links 1 and 2. AREAS.CFG is empty, so no pointer file
// is touched.
TEST(NetLinkAreas, DeletedLinkRenumbersTheLaterLinksInTheirRecords) {
    testsupport::NodeBoard board(1);
    node::CreateEmpty(board.File("MAIN/AREAS.CFG"));
    std::string links;
    for (std::uint16_t i = 0; i < 3; ++i) {
        NetLinkCfg l{};
        l.LinkName = "Link " + std::to_string(i);
        l.RecNo = i;
        links += Bytes(l);
    }
    testsupport::WriteWholeFile(board.File("MAIN/NETLINKS.CFG"), links);
    const int pid = testsupport::StartChild([&] {
        testsupport::InitLibrary(board.Root());
        std::string problem;
        if (!node::BindLibrary(problem)) return 2;
        NetLinkCfg l{};
        l.RecNo = 0;
        node::DeleteNetLink(l);
        return 0;
    });
    ASSERT_EQ(testsupport::WaitChild(pid), 0);
    const std::string left = testsupport::ReadWholeFile(board.File("MAIN/NETLINKS.CFG"));
    ASSERT_EQ(left.size(), 2u * NETLINKCFG_SIZE);
    for (std::uint16_t i = 0; i < 2; ++i) {
        NetLinkCfg l{};
        std::memcpy(&l, left.data() + i * NETLINKCFG_SIZE, sizeof l);
        EXPECT_EQ(+l.RecNo, i);
        EXPECT_EQ(l.LinkName.str(), "Link " + std::to_string(i + 1));
    }
}

// The network area list holds the network areas in area order, whole; it replaces
// the old list in one step.  Only a board that serves links and calls no host of its
// own is the central system that sends it.
TEST(NetLinkAreas, TheCentralSystemIsTheBoardWithLinksAndNoHostAndItsListHoldsTheNetworkAreas) {
    // The same three areas again, with NET2 also public so the list must carry the flags too.
    // ZNETAREA.LST starts as five records of filler, which the two-record list must replace whole.
    testsupport::NodeBoard board(1);
    const AreaCfg net1 = Area("0MAI", AREAFLAG_TARNNET, 100), local = Area("LOCL", 0, 0),
                  net2 = Area("NET2", AREAFLAG_TARNNET | AREAFLAG_PUBLIC, 1000);
    testsupport::WriteWholeFile(board.File("MAIN/AREAS.CFG"), Bytes(net1) + Bytes(local) + Bytes(net2));
    testsupport::WriteWholeFile(board.File("ZNETAREA.LST"), std::string(5 * AREACFG_SIZE, 'x'));
    // Writes NETLINKS.CFG with one link of each given type, so each case below sees only its own
    // links.
    auto links = [&](std::initializer_list<std::uint8_t> types) {
        std::string all;
        for (std::uint8_t t : types) {
            NetLinkCfg l{};
            l.LinkType = t;
            all += Bytes(l);
        }
        testsupport::WriteWholeFile(board.File("MAIN/NETLINKS.CFG"), all);
    };
    const struct {
        std::initializer_list<std::uint8_t> Types;
        bool Central;
    } cases[] = {
        {{}, false},                                  // in no network
        {{LINK_NODE, LINK_HOME}, true},               // serves boards, calls none
        {{LINK_NODE, LINK_OUR_HOST}, false},          // a host of its own above it
        {{LINK_OUR_HOST}, false},
    };
    for (const auto& c : cases) {
        links(c.Types);
        EXPECT_EQ(node::IsCentralSystem(), c.Central) << c.Types.size() << " links";
    }
    // With no links file at all, the board is not central.
    std::filesystem::remove(board.File("MAIN/NETLINKS.CFG"));
    EXPECT_FALSE(node::IsCentralSystem());

    const int pid = testsupport::StartChild([&] {
        testsupport::InitLibrary(board.Root());
        std::string problem;
        if (!node::BindLibrary(problem)) return 2;
        return node::WriteNetAreaList() ? 0 : 3;
    });
    ASSERT_EQ(testsupport::WaitChild(pid), 0);
    EXPECT_EQ(node::NetAreaListFile(), board.File("ZNETAREA.LST"));
    const std::string list = testsupport::ReadWholeFile(board.File("ZNETAREA.LST"));
    ASSERT_EQ(list.size(), 2u * AREACFG_SIZE);
    // Record 0 holds 0MAI and record 1 holds NET2; the local area between them is left out.
    for (const auto& [i, want] : {std::pair{0, &net1}, std::pair{1, &net2}}) {
        AreaCfg got{};
        std::memcpy(&got, list.data() + i * AREACFG_SIZE, sizeof got);
        EXPECT_EQ(got.AreaCode.str(), want->AreaCode.str());
        EXPECT_EQ(got.Name.str(), want->Name.str());
        EXPECT_EQ(got.AreaFlags, want->AreaFlags);
    }
    // Nothing is left under the name it was written as.
    std::vector<std::string> lists;
    // Scans the board root for every name beginning with ZNETAREA., so the written file must end
    // under its final name alone.
    for (const auto& e : std::filesystem::directory_iterator(board.Root()))
        if (e.path().filename().string().rfind("ZNETAREA.", 0) == 0) lists.push_back(e.path().filename().string());
    EXPECT_EQ(lists, std::vector<std::string>{"ZNETAREA.LST"});
}

}  // namespace
