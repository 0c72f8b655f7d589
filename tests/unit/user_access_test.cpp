/*
 * Tests the node's access to the user registers on a temporary board. AddNetUser appends a network
 * user to MAIN/NETUSR.REG and its 16-bit name key to MAIN/NETUSR.IDX. A child process bound to the
 * library then finds and reads those records. A second test has a child hold LOCALUSR.REG open for
 * writing with all others denied while the parent opens it for reading. It checks that the
 * parent's open succeeds and leaves an OpenUsrFile line naming the file in the sysop log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/name_key.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/user_access.h"
#include "node/support/file_routines.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/node_board.h"
#include "platform/clock.h"
#include "support/program_run.h"

namespace {

::NetUsr NetUser(const char* name, std::uint8_t a) {
    ::NetUsr u{};
    u.Name = name;
    // Only the first address byte varies; the other two are fixed, so same-named users differ by
    // that byte alone.
    u.NetAddress[0] = a;
    u.NetAddress[1] = 2;
    u.NetAddress[2] = 3;
    return u;
}

TEST(UserAccess, NetUsersAreAddedWithTheirNameKeyAndFoundByTheLibrary) {
    testsupport::NodeBoard board(1);
    for (const char* f : {"MAIN/NETUSR.REG", "MAIN/NETUSR.IDX", "MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX"})
        node::CreateEmpty(board.File(f));
    std::int32_t first = -1, second = -1;
    // Record numbers follow the order of appending, starting at 0.
    node::AddNetUser(NetUser("ola nordmann", 1), first);
    node::AddNetUser(NetUser("Ola Nordmann", 9), second);  // same person, another board
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    const std::string idx = testsupport::ReadWholeFile(board.File("MAIN/NETUSR.IDX"));
    // Two entries of two bytes each: the index holds one uint16 key per register record, read here
    // in host byte order.
    ASSERT_EQ(idx.size(), 4u);
    std::uint16_t keys[2];
    std::memcpy(keys, idx.data(), 4);
    EXPECT_EQ(keys[0], luma::NameKey("Ola Nordmann"));
    EXPECT_EQ(keys[1], luma::NameKey("Ola Nordmann"));  // keys come from the nice-cased name
    // The register grows by one fixed-size record per user added.
    EXPECT_EQ(std::filesystem::file_size(board.File("MAIN/NETUSR.REG")), 2u * NETUSR_SIZE);

    // The lookup runs in a child bound to the library for this board; each failing step returns
    // its own exit code.
    const int pid = testsupport::StartChild([&] {
        testsupport::InitLibrary(board.Root());
        std::string problem;
        if (!node::BindLibrary(problem)) return 2;
        ::NetUsr wanted = NetUser("Ola Nordmann", 9);
        std::int32_t recNo = -1;
        // Name and address together must pick record 1, since record 0 has the same name but
        // address byte 1.
        if (!node::FindNetUser(wanted, recNo) || recNo != 1) return 3;
        ::NetUsr got{};
        if (!node::ReadNetUser(got, 0) || got.NetAddress[0] != 1) return 4;
        return 0;
    });
    EXPECT_EQ(testsupport::WaitChild(pid), 0);
}

TEST(UserAccess, OpenerWaitsForAnotherNodesWriter) {
    testsupport::NodeBoard board(1, 5);
    node::CreateEmpty(board.File("MAIN/LOCALUSR.REG"));
    testsupport::ProcessSignal locked;
    const int pid = testsupport::StartChild([&] {
        // The child signals only once it holds the register exclusively, so the parent's open
        // below meets the lock.
        node::OpenUsrFile(node::OpenMode::WriteDenyAll);
        locked.Post();
        plat::SleepMs(100);
        node::CloseUsrFile();
        return 0;
    });
    ASSERT_TRUE(locked.Wait());
    // With debug mode on, the opener leaves the line checked at the end in USAGELOG.SYS.
    node::DebugMode = true;
    node::OpenUsrFile(node::OpenMode::ReadDenyWrite);
    EXPECT_TRUE(node::UsrFile().IsOpen());
    node::CloseUsrFile();
    EXPECT_EQ(testsupport::WaitChild(pid), 0);
    EXPECT_NE(testsupport::ReadWholeFile(board.File("MAIN/USAGELOG.SYS"))
                  .find(" OpenUsrFile: NetReset = " + board.File("MAIN/LOCALUSR.REG") + "\r\n"),
              std::string::npos);
}

}  // namespace
