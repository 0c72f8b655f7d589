// The current area's message base kept open while the caller reads: what another
// process writes later is read, no lock is held between reads, a base rewritten and
// renamed over the old files is read anew, and a writer holding the files is waited
// for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "node/control/library_binding.h"
#include "node/files/current_area.h"
#include "node/files/message_reader.h"
#include "platform/shared_file.h"
#include "support/library_board.h"
#include "support/node_areas.h"

namespace {

// Each test runs against one board whose area list SetUp writes first. base is the path stem of
// the MAIN area's message files; the tests append .MIX, .MHD and .MTX to it to lock and rename the
// same files the reader uses once area 3 is selected.
class MessageReader : public ::testing::Test {
protected:
    testsupport::NodeBoard board{1};
    std::string base = board.File("MAIN/AREA/AREAMAIN");
    void SetUp() override { testsupport::WriteNodeAreas(board, testsupport::StartAreas()); }
};

// Writes message text into the current area through the library, in a process of its own.
void WriteInOtherProcess(const std::string& text) {
    // The write is made in a forked child so that it comes from a different process than the
    // reader. The child leaves with _exit so it runs none of the parent's exit handlers. The
    // parent waits, so the message is on disk before the next read.
    const pid_t pid = ::fork();
    if (pid == 0) {
        MsgHeader h{};
        h.FromUser = 0;
        h.ToUser = -1;
        h.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
        h.MsgStatus = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
        h.TextLen = static_cast<std::int32_t>(text.size());
        h.RecNo = -1;
        node::Lib.FIOWRITEMSG(&h, &node::CurrentArea.Area, reinterpret_cast<const unsigned char*>(text.data()));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Returns "(none)" when the current area has no message msgNo. Otherwise it reads the text into a
// 256-byte buffer and keeps only TextLen bytes, so the texts these tests write must stay under
// 256.
std::string TextOf(std::int32_t msgNo) {
    MsgHeader h{};
    if (!node::FindCurrentAreaMsg(h, msgNo)) return "(none)";
    std::uint8_t buf[256];
    node::ReadCurrentAreaText(h, buf);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(h.TextLen));
}

// Message 2 is missing until the second write, then found without selecting the area again, and
// message 1 still reads afterwards. The loop then needs each file to open with DenyAll, which
// succeeds only if the reader left nothing open that refuses it.
TEST_F(MessageReader, ReadsWhatOthersWriteLaterAndHoldsNoLockBetweenReads) {
    EXPECT_TRUE(testsupport::RunNode(board, 0, 10, [&] {
        ASSERT_TRUE(node::SelectAreaNo(3));
        WriteInOtherProcess("first");
        EXPECT_EQ(TextOf(1), "first");
        EXPECT_EQ(TextOf(2), "(none)");
        WriteInOtherProcess("second");
        EXPECT_EQ(TextOf(2), "second");
        EXPECT_EQ(TextOf(1), "first");
        // Between reads a writer gets every file at once.
        for (const char* ext : {".MIX", ".MHD", ".MTX"}) {
            plat::SharedFile f;
            EXPECT_EQ(f.Open(base + ext, plat::FileAccess::ReadWrite, plat::FileShare::DenyAll,
                             plat::FileDisposition::OpenExisting),
                      plat::OpenStatus::Opened)
                << ext;
        }
    }));
}

// Traced: the old files move to .OLD and fresh files take their names. The other process writes
// "new one" there as message 1, those files move to .NEW, and the .OLD files come back, so message
// 1 reads "old one". Once .NEW is renamed over them, the same number reads "new one", which the
// reader sees only by opening the names anew.
TEST_F(MessageReader, ReadsABaseRenamedOverTheOldOneAnew) {
    EXPECT_TRUE(testsupport::RunNode(board, 0, 10, [&] {
        ASSERT_TRUE(node::SelectAreaNo(3));
        WriteInOtherProcess("old one");
        EXPECT_EQ(TextOf(1), "old one");
        // A rewrite: the new files are made under other names and renamed over the old.
        for (const char* ext : {".MIX", ".MHD", ".MTX"}) std::rename((base + ext).c_str(), (base + ext + ".OLD").c_str());
        for (const char* ext : {".MIX", ".MHD", ".MTX"}) {
            plat::SharedFile f;
            // OpenOrCreate leaves empty files here, so the write that follows starts a new base.
            f.Open(base + ext, plat::FileAccess::Write, plat::FileShare::DenyAll, plat::FileDisposition::OpenOrCreate);
        }
        WriteInOtherProcess("new one");
        for (const char* ext : {".MIX", ".MHD", ".MTX"})
            std::rename((base + ext).c_str(), (base + ext + ".NEW").c_str());
        for (const char* ext : {".MIX", ".MHD", ".MTX"}) {
            std::rename((base + ext + ".OLD").c_str(), (base + ext).c_str());
        }
        EXPECT_EQ(TextOf(1), "old one");
        for (const char* ext : {".MIX", ".MHD", ".MTX"})
            std::rename((base + ext + ".NEW").c_str(), (base + ext).c_str());
        EXPECT_EQ(TextOf(1), "new one");
    }));
}

// The pipe tells the parent that the child already holds .MHD with DenyAll before the clock
// starts. The child keeps it for 300 ms, and the read must last at least 200 ms, which leaves room
// for the time between the child's signal and the parent's start.
TEST_F(MessageReader, WaitsForAWriterThatHoldsTheFiles) {
    EXPECT_TRUE(testsupport::RunNode(board, 0, 10, [&] {
        ASSERT_TRUE(node::SelectAreaNo(3));
        WriteInOtherProcess("text");
        EXPECT_EQ(TextOf(1), "text");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t writer = ::fork();
        if (writer == 0) {
            plat::SharedFile f;
            f.Open(base + ".MHD", plat::FileAccess::ReadWrite, plat::FileShare::DenyAll,
                   plat::FileDisposition::OpenExisting);
            (void)!::write(ready[1], "x", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::_exit(0);
        }
        char c = 0;
        (void)!::read(ready[0], &c, 1);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(TextOf(1), "text");
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        ::waitpid(writer, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
    }));
}

}  // namespace
