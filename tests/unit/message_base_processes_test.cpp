// The message base shared by real processes: writers at the same time, and a writer
// killed in the middle of its work.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "luma16.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/message_area.h"

namespace {

std::string ExpectedText(std::int32_t writer, std::int32_t seq) {
    std::string t = "writer " + std::to_string(writer) + " message " + std::to_string(seq) + "\r";
    t.append(static_cast<std::size_t>((writer * 131 + seq * 17) % 300), static_cast<char>('a' + seq % 26));
    return t;
}

// Writes message seq of a writer: FromUser is the writer, ToUser the sequence number.
MsgHeader WriteOne(AreaCfg& area, std::int32_t writer, std::int32_t seq, std::int32_t replyTo) {
    const std::string text = ExpectedText(writer, seq);
    MsgHeader h{};
    h.FromUser = writer;
    h.ToUser = seq;
    h.AddrFlags = MSGADDR_FROM_LOCAL;
    h.MsgStatus = MSGSTAT_PUBLIC;
    h.Subject.assign("concurrent");
    h.ReplyTo = replyTo;
    h.RecNo = -1;
    h.TextLen = static_cast<std::int32_t>(text.size());
    FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
    return h;
}

struct Base {
    std::vector<MsgHeader> headers;
    std::vector<std::int32_t> index;
    std::string text;
};

template <typename T>
std::vector<T> ReadRecords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<T> v(bytes.size() / sizeof(T));
    bytes.copy(reinterpret_cast<char*>(v.data()), v.size() * sizeof(T));
    return v;
}

Base Load(const testsupport::LibraryBoard& board, const char* code) {
    const std::string base = board.File(std::string("MAIN/AREA/AREA") + code);
    Base b;
    b.headers = ReadRecords<MsgHeader>(base + ".MHD");
    b.index = ReadRecords<std::int32_t>(base + ".MIX");
    std::ifstream in(base + ".MTX", std::ios::binary);
    b.text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return b;
}

// Numbers 1..n in record order, headers carry their record numbers, the index agrees
// with the headers wherever it has an entry, and every text is intact.
void ExpectSound(const Base& b) {
    for (std::size_t i = 0; i < b.headers.size(); ++i) {
        const MsgHeader& h = b.headers[i];
        ASSERT_EQ(+h.MsgNo, static_cast<std::int32_t>(i + 1));
        ASSERT_EQ(+h.RecNo, static_cast<std::int32_t>(i));
        if (i < b.index.size()) {
            ASSERT_EQ(b.index[i], +h.MsgNo);
        }
        ASSERT_GE(+h.TextPos, 0);
        ASSERT_LE(static_cast<std::size_t>(+h.TextPos) + static_cast<std::size_t>(+h.TextLen), b.text.size());
        ASSERT_EQ(b.text.substr(static_cast<std::size_t>(+h.TextPos), static_cast<std::size_t>(+h.TextLen)),
                  ExpectedText(h.FromUser, h.ToUser))
            << "message " << h.MsgNo;
    }
}

// Every reply chain holds exactly the replies to its message, each once, in the order
// they were stored.
void ExpectChainsWellFormed(const Base& b) {
    std::map<std::int32_t, std::vector<std::int32_t>> replies;
    for (const MsgHeader& h : b.headers)
        if (h.ReplyTo > 0) replies[+h.ReplyTo].push_back(+h.MsgNo);
    auto byNo = [&](std::int32_t no) -> const MsgHeader& { return b.headers.at(static_cast<std::size_t>(no - 1)); };
    for (const MsgHeader& o : b.headers) {
        std::vector<std::int32_t> chain;
        for (std::int32_t r = o.FirstReply; r != 0 && chain.size() <= b.headers.size(); r = byNo(r).NextReply)
            chain.push_back(r);
        EXPECT_EQ(chain, replies[+o.MsgNo]) << "replies to " << +o.MsgNo;
    }
}

// Each test body runs in a process of its own on a fresh board, and starts the
// writers from there.
class MessageBaseProcesses : public ::testing::Test {
protected:
    testsupport::LibraryBoard board;
};

TEST_F(MessageBaseProcesses, EightWritersAtOnceGetEveryNumberOnce) {
    EXPECT_TRUE(board.Run([&] {
        constexpr int kWriters = 8, kEach = 2000;
        AreaCfg area = testsupport::FreshMessageArea(board, "MP01");
        testsupport::ProcessSignal go;
        std::vector<int> kids;
        for (int w = 1; w <= kWriters; ++w) {
            kids.push_back(testsupport::StartChild([&, w] {
                if (!go.Wait()) return 3;  // everybody starts at once
                std::uint32_t seed = static_cast<std::uint32_t>(w) * 7919u;
                std::int32_t last = 0;
                for (int i = 0; i < kEach; ++i) {
                    seed = seed * 1103515245u + 12345u;
                    const std::int32_t replyTo = (i % 4 == 3) ? 1 + static_cast<std::int32_t>((seed >> 8) % last) : 0;
                    const MsgHeader h = WriteOne(area, w, i, replyTo);
                    if (h.MsgNo <= last) return 2;
                    last = h.MsgNo;
                }
                return 0;
            }, 120));
        }
        for (int w = 0; w < kWriters; ++w) go.Post();
        for (int pid : kids) EXPECT_EQ(testsupport::WaitChild(pid), 0);

        const Base b = Load(board, "MP01");
        ASSERT_EQ(b.headers.size(), static_cast<std::size_t>(kWriters * kEach));
        ASSERT_EQ(b.index.size(), b.headers.size());
        ExpectSound(b);
        ExpectChainsWellFormed(b);
        std::map<std::int32_t, std::int32_t> nextSeq;
        std::int32_t lastStamp = 0;
        for (const MsgHeader& h : b.headers) {
            EXPECT_EQ(+h.ToUser, nextSeq[+h.FromUser]++) << "writer " << h.FromUser;
            EXPECT_GT(+h.Stamp, lastStamp);
            lastStamp = h.Stamp;
        }
        EXPECT_EQ(nextSeq.size(), static_cast<std::size_t>(kWriters));
    }, 180));
}

TEST_F(MessageBaseProcesses, AKilledWriterLeavesEverythingCommittedAndAMendableIndex) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MP02");
        std::int32_t seq = 0;
        for (int round = 0; round < 5; ++round) {
            const std::int32_t from = seq;
            const int pid = testsupport::StartChild([&] {
                for (std::int32_t i = from;; ++i) WriteOne(area, 1, i, i > 2 && i % 3 == 0 ? i / 2 : 0);
                return 0;
            });
            usleep(static_cast<useconds_t>(20000 + round * 7000));
            testsupport::KillChild(pid);
            ASSERT_EQ(testsupport::WaitChild(pid), 128 + SIGKILL);

            const Base b = Load(board, "MP02");
            ASSERT_GT(b.headers.size(), static_cast<std::size_t>(seq));
            // At most the last index entry is missing (killed between header and index).
            ASSERT_GE(b.index.size() + 1, b.headers.size());
            ExpectSound(b);
            seq = static_cast<std::int32_t>(b.headers.size());

            // The next writer mends a short index before it adds its own entry.
            WriteOne(area, 1, seq++, 0);
            const Base mended = Load(board, "MP02");
            ASSERT_EQ(mended.index.size(), mended.headers.size());
            ExpectSound(mended);
            MsgHeader h{};
            for (std::int32_t no : {1, seq / 2, seq}) {
                ASSERT_TRUE(FIOFINDMSGNO(&h, &area, no));
                EXPECT_EQ(+h.MsgNo, no);
            }
        }
    }));
}

}  // namespace
