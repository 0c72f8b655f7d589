// The FIFOs of a chat between nodes: a writer finds no reader until the other side
// reads, bytes pass in order, and a side whose partner has gone learns it from the
// wait or the write (without the signal that would end the node).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/chat_pipe.h"
#include "support/temp_dir.h"

namespace {

TEST(ChatPipe, BytesPassOnceTheReaderIsThereAndAGoneSideIsSeen) {
    testsupport::TempDir dir;
    const std::string name = dir.File("Z&ZNodeChat001002");
    EXPECT_FALSE(plat::OpenChatPipeForWriting(name).Valid()) << "no FIFO yet";
    ASSERT_TRUE(plat::MakeChatPipe(name));
    EXPECT_TRUE(plat::IsChatPipe(name));
    EXPECT_FALSE(plat::OpenChatPipeForWriting(name).Valid()) << "nobody reads it yet";
    ASSERT_TRUE(plat::MakeChatPipe(name)) << "a stale FIFO of that name is replaced";

    plat::UniqueFd in = plat::OpenChatPipeForReading(name);
    ASSERT_TRUE(in.Valid());
    // Before any writer came, the reader waits quietly (no hang-up at once).
    EXPECT_EQ(plat::WaitChatPipe(in.Get(), {}, 10), plat::PipeWait::Quiet);
    plat::UniqueFd out = plat::OpenChatPipeForWriting(name);
    ASSERT_TRUE(out.Valid());
    EXPECT_TRUE(plat::RemoveChatPipe(name)) << "the name can go while both ends are open";

    for (std::uint8_t b : {std::uint8_t{'h'}, std::uint8_t{'i'}, std::uint8_t{27}})
        EXPECT_EQ(plat::WriteChatPipe(out.Get(), b), plat::PipeWrite::Written);
    EXPECT_EQ(plat::WaitChatPipe(in.Get(), {}, 1000), plat::PipeWait::Input);
    std::array<std::uint8_t, 255> got{};
    ASSERT_EQ(plat::ReadChatPipe(in.Get(), got), 3u);
    EXPECT_EQ(got[0], 'h');
    EXPECT_EQ(got[2], 27);
    EXPECT_EQ(plat::ReadChatPipe(in.Get(), got), 0u) << "nothing more, and no waiting";

    // The writing side goes: the reader's wait says so at once.
    out.Reset();
    EXPECT_EQ(plat::WaitChatPipe(in.Get(), {}, 5000), plat::PipeWait::Closed);

    // The reading side goes: a write fails instead of raising SIGPIPE.
    ASSERT_TRUE(plat::MakeChatPipe(name));
    in = plat::OpenChatPipeForReading(name);
    out = plat::OpenChatPipeForWriting(name);
    ASSERT_TRUE(out.Valid());
    in.Reset();
    EXPECT_EQ(plat::WriteChatPipe(out.Get(), 'x'), plat::PipeWrite::Closed);
    EXPECT_TRUE(plat::RemoveChatPipe(name));
    EXPECT_FALSE(plat::RemoveChatPipe(name));
}

}  // namespace
