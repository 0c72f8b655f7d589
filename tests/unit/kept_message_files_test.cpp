// An area's message files kept open between library calls: another process renaming
// new files over them, a forked child, and an outside program writing through its own
// copy of the library while a node reads on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "luma16.h"
#include "node/control/library_binding.h"
#include "node/files/current_area.h"
#include "node/files/message_reader.h"
#include "platform/kept_file.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/message_area.h"
#include "support/node_areas.h"
#include "support/temp_dir.h"

namespace {

// Writes one public message to all, from user 1, and returns the number that FIOWRITEMSG stored
// back into the header.
std::int32_t Write(AreaCfg& area, const std::string& text) {
    MsgHeader h{};
    h.FromUser = 1;
    h.ToUser = MSG_TO_ALL;
    h.AddrFlags = MSGADDR_FROM_LOCAL;
    h.MsgStatus = MSGSTAT_PUBLIC;
    h.RecNo = -1;
    h.TextLen = static_cast<std::int32_t>(text.size());
    FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
    return h.MsgNo;
}

// Returns "(none)" when the number is not found. Otherwise it takes the length from the header,
// because the text read into the buffer is not terminated.
std::string Read(AreaCfg& area, std::int32_t msgNo) {
    MsgHeader h{};
    if (!FIOFINDMSGNO(&h, &area, msgNo)) return "(none)";
    unsigned char text[MSG_TEXT_MAX];
    FIOREADMSGBUF(&h, &area, text);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(h.TextLen));
}

// Reads the whole file as raw bytes, so the tests can check sizes and the text file's exact
// contents.
std::string FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(KeptMessageFiles, AnAreaRenamedOverByAnotherProcessIsUsedAtTheNextCall) {
    testsupport::LibraryBoard board;
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "KEPT");
        ASSERT_EQ(Write(area, "old one"), 1);
        ASSERT_EQ(Read(area, 1), "old one");  // the files are kept open from here on
        // Another process makes a new base under other names and renames it over the
        // kept one, as a purge does (texts, index, headers last).
        const int pid = testsupport::StartChild([&] {
            // The child builds a complete second base under other names, so the renames below swap
            // in whole files.
            AreaCfg fresh = testsupport::FreshMessageArea(board, "NEWB");
            if (Write(fresh, "new one") != 1 || Write(fresh, "new two") != 2) return 1;
            // Each failed rename returns 2, so the parent's check on the exit code shows which
            // stage went wrong.
            for (const char* ext : {".MTX", ".MIX", ".MHD"})
                if (std::rename(board.File(std::string("MAIN/AREA/AREANEWB") + ext).c_str(),
                                board.File(std::string("MAIN/AREA/AREAKEPT") + ext).c_str()) != 0)
                    return 2;
            return 0;
        });
        // WaitChild gives the child's return value, and the parent reads on only once every rename
        // is done.
        ASSERT_EQ(testsupport::WaitChild(pid), 0);
        // The same AreaCfg is used with no reopening, so the kept files must notice that new files
        // stand under their names at the next call.
        EXPECT_EQ(Read(area, 1), "new one");
        EXPECT_EQ(Read(area, 2), "new two");
        // A write lands in the files that now stand under the names.
        EXPECT_EQ(Write(area, "third"), 3);
        const std::string base = board.File("MAIN/AREA/AREAKEPT");
        // Each file holds three records. The text file is the bare concatenation with no
        // separators, and the old "old one" is gone.
        EXPECT_EQ(FileBytes(base + ".MHD").size(), 3u * MSGHEADER_SIZE);
        EXPECT_EQ(FileBytes(base + ".MIX").size(), 3u * sizeof(MsgIndex));
        EXPECT_EQ(FileBytes(base + ".MTX"), "new onenew twothird");
    }));
}

TEST(KeptMessageFiles, AForkedChildTakesItsOwnLockNotTheParents) {
    testsupport::TempDir dir;
    const std::string name = dir.Path().string() + "/AREAFORK.MHD";
    std::ofstream(name) << "headers";
    plat::KeptFile kept;
    ASSERT_EQ(kept.Lock(name), plat::OpenStatus::Opened);
    // The parent has locked and unlocked once, so the child inherits a KeptFile that has been used
    // but holds no lock at the fork.
    kept.Unlock();
    testsupport::ProcessSignal locked, done;
    // The child locks through the handle it inherited.  Had it kept the parent's open
    // file, the parent's lock below would share (and convert) the child's lock.
    const int pid = testsupport::StartChild([&] {
        // The child takes a DenyAll lock and signals only after it holds it.
        if (kept.Lock(name, plat::FileShare::DenyAll) != plat::OpenStatus::Opened) return 1;
        locked.Post();
        return done.Wait() ? 0 : 2;
    });
    // The parent waits for the signal, so its own lock attempt is sure to meet the child's lock.
    ASSERT_TRUE(locked.Wait());
    // Busy shows that the parent's handle does not share the child's lock.
    EXPECT_EQ(kept.Lock(name), plat::OpenStatus::Busy);
    done.Post();
    EXPECT_EQ(testsupport::WaitChild(pid), 0);
    // Once the child has exited its lock is gone, and the parent can lock again.
    EXPECT_EQ(kept.Lock(name), plat::OpenStatus::Opened);
    // Bytes(7) returns the first seven bytes of the locked file, the "headers" written above.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.Bytes(7).data()), 7), "headers");
    kept.Unlock();
}

// The outside C program beside a node, talking over its standard input and output.
class OutsideProgram {
public:
    // The in pipe carries lines to the program's standard input, and the out pipe carries its
    // answers back. If a pipe fails, both streams stay null and Ask answers "(no program)".
    explicit OutsideProgram(const std::string& root) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        // The child moves the pipe ends onto descriptors 0 and 1, closes the ends it does not use,
        // and runs the program. It exits with 127 when execl fails.
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            const std::string program = std::string(BINARY_DIR) + "/message_base";
            ::execl(program.c_str(), program.c_str(), "--peer", root.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }
    ~OutsideProgram() {
        // Closing to_ first ends the program's input before waitpid waits for it.
        if (to_ != nullptr) std::fclose(to_);
        if (from_ != nullptr) std::fclose(from_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    // One request line gets one answer line, with the newline stripped. The flush is needed
    // because a FILE on a pipe is buffered and the program would otherwise never see the request.
    // Answers are cut at 1023 bytes.
    std::string Ask(const std::string& line) {
        if (to_ == nullptr || from_ == nullptr) return "(no program)";
        std::fprintf(to_, "%s\n", line.c_str());
        std::fflush(to_);
        char answer[1024];
        if (std::fgets(answer, sizeof answer, from_) == nullptr) return "(ended)";
        std::string a(answer);
        if (!a.empty() && a.back() == '\n') a.pop_back();
        return a;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

// Reads through the node's current area rather than through an AreaCfg. The 256-byte buffer is
// large enough for the short texts this test writes.
std::string NodeReads(std::int32_t msgNo) {
    MsgHeader h{};
    if (!node::FindCurrentAreaMsg(h, msgNo)) return "(none)";
    std::uint8_t buf[256];
    node::ReadCurrentAreaText(h, buf);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(h.TextLen));
}

TEST(KeptMessageFiles, AnOutsideProgramAndANodeReadingOnSeeEachOthersMessagesAtOnce) {
    testsupport::NodeBoard board{1};
    testsupport::WriteNodeAreas(board, testsupport::StartAreas());
    EXPECT_TRUE(testsupport::RunNode(board, 0, 10, [&] {
        // Area 3 must exist in the StartAreas written above, or the whole test stops here.
        ASSERT_TRUE(node::SelectAreaNo(3));
        OutsideProgram outside(board.Root());
        // The writers alternate, so in round r the node writes number 2r+1 and the outside program
        // writes 2r+2. For example, round 0 gives 1 and 2.
        for (int round = 0; round < 20; ++round) {
            const std::string mine = "node " + std::to_string(round);
            MsgHeader h{};
            h.AddrFlags = MSGADDR_FROM_LOCAL;
            h.MsgStatus = MSGSTAT_PUBLIC;
            h.ToUser = MSG_TO_ALL;
            h.RecNo = -1;
            h.TextLen = static_cast<std::int32_t>(mine.size());
            node::Lib.FIOWRITEMSG(&h, &node::CurrentArea.Area, reinterpret_cast<const unsigned char*>(mine.data()));
            // The unary plus promotes the field to int before it is compared and printed.
            ASSERT_EQ(+h.MsgNo, 2 * round + 1);
            EXPECT_EQ(NodeReads(h.MsgNo), mine);
            // "R n" asks the program to read message n, and its answer is the text.
            EXPECT_EQ(outside.Ask("R " + std::to_string(h.MsgNo)), mine);
            const std::string theirs = "outside " + std::to_string(round);
            // "W text" asks the program to write, and it answers with the new message number.
            ASSERT_EQ(outside.Ask("W " + theirs), std::to_string(2 * round + 2));
            EXPECT_EQ(NodeReads(2 * round + 2), theirs);
            // The next number is still empty, so neither side has written ahead.
            EXPECT_EQ(NodeReads(2 * round + 3), "(none)");
        }
        // After 40 writes the first message still reads back unchanged.
        EXPECT_EQ(NodeReads(1), "node 0");
    }));
}

}  // namespace
