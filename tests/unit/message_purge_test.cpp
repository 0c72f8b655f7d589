// The purge of a message area by real processes: another process writing into the
// area all the while loses nothing, and a purge killed at any moment leaves the old
// area or the new one, whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "luma16.h"
#include "node/files/area_purge.h"
#include "platform/clock.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/message_area.h"

namespace {

using node::PurgeStep;

std::string TextOf(std::int32_t writer, std::int32_t seq) {
    std::string t = "writer " + std::to_string(writer) + " message " + std::to_string(seq) + "\r";
    t.append(static_cast<std::size_t>((writer * 131 + seq * 17) % 300), static_cast<char>('a' + seq % 26));
    return t;
}

// Writes message seq of a writer (FromUser the writer, ToUser the sequence number);
// the number the library gave it, 0 when it was not stored.
std::int32_t WriteOne(AreaCfg& area, std::int32_t writer, std::int32_t seq) {
    const std::string text = TextOf(writer, seq);
    MsgHeader h{};
    h.FromUser = writer;
    h.ToUser = seq;
    h.MsgStatus = MSGSTAT_PUBLIC;
    h.Subject.assign("purge");
    h.RecNo = -1;
    h.TextLen = static_cast<std::int32_t>(text.size());
    FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
    return h.MsgNo;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The area as (number, writer, sequence, alive) in record order, after checking that
// each header has its record number and index entry and points at its own text.
struct Msg {
    std::int32_t No, Writer, Seq;
    bool Alive;
    bool operator==(const Msg&) const = default;
};
std::vector<Msg> LoadArea(const std::string& base) {
    const std::string mhd = ReadFile(base + ".MHD"), mix = ReadFile(base + ".MIX"), mtx = ReadFile(base + ".MTX");
    std::vector<Msg> out;
    EXPECT_EQ(mhd.size() % sizeof(MsgHeader), 0u);
    EXPECT_EQ(mix.size() / 4, mhd.size() / sizeof(MsgHeader));
    for (std::size_t i = 0; i < mhd.size() / sizeof(MsgHeader); ++i) {
        MsgHeader h;
        mhd.copy(reinterpret_cast<char*>(&h), sizeof h, i * sizeof h);
        std::int32_t indexed = 0;
        if (i * 4 + 4 <= mix.size()) mix.copy(reinterpret_cast<char*>(&indexed), 4, i * 4);
        EXPECT_EQ(+h.RecNo, static_cast<std::int32_t>(i));
        EXPECT_EQ(indexed, +h.MsgNo);
        const std::size_t pos = static_cast<std::size_t>(+h.TextPos), len = static_cast<std::size_t>(+h.TextLen);
        if (len > 0 || (h.MsgStatus & MSGSTAT_ALIVE))
            EXPECT_TRUE(pos + len <= mtx.size() && mtx.compare(pos, len, TextOf(h.FromUser, h.ToUser)) == 0)
                << "text of message " << +h.MsgNo;
        else
            EXPECT_TRUE(h.Subject.str().empty() && h.Lines == 0) << "killed message " << +h.MsgNo << " kept only for its number";
        out.push_back({h.MsgNo, h.FromUser, h.ToUser, (h.MsgStatus & MSGSTAT_ALIVE) != 0});
    }
    return out;
}

// What a purge keeps of an area: live messages numbered from `from` on.
std::vector<Msg> Kept(const std::vector<Msg>& area, std::int32_t from) {
    std::vector<Msg> kept;
    for (const Msg& m : area)
        if (m.Alive && m.No >= from) kept.push_back(m);
    return kept;
}

// An area of n messages by writer 1 in which every third one is killed.
AreaCfg FillArea(const testsupport::LibraryBoard& board, const char* code, int n) {
    AreaCfg area = testsupport::FreshMessageArea(board, code);
    for (int i = 0; i < n; ++i) {
        const std::int32_t no = WriteOne(area, 1, i);
        if (i % 3 != 1) continue;
        MsgHeader h{};
        EXPECT_TRUE(FIOFINDMSGNO(&h, &area, no));
        h.MsgStatus = static_cast<std::uint8_t>(h.MsgStatus & ~MSGSTAT_ALIVE);
        FIOUPDATEMSGHEADER(&h, &area);
    }
    return area;
}

class MessagePurge : public ::testing::Test {
protected:
    testsupport::LibraryBoard board;
    std::string Base(const char* code) const { return board.File(std::string("MAIN/AREA/AREA") + code); }
};

// A purge that takes the area's last messages away leaves the last one's number taken:
// the next message is numbered above every number the area ever gave.
TEST_F(MessagePurge, TheLastNumberIsNeverGivenAgain) {
    struct Case {
        const char* code;
        std::int32_t below;  // "delete messages up to"
        std::vector<Msg> left;
    };
    const std::vector<Case> cases = {
        {"PG03", 1, {{1, 1, 0, true}, {3, 1, 2, true}, {5, 1, 4, false}}},  // the last two killed
        {"PG04", 100, {{5, 1, 4, false}}},                                  // every number asked for
    };
    EXPECT_TRUE(board.Run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            AreaCfg area = testsupport::FreshMessageArea(board, c.code);
            for (int i = 0; i < 5; ++i) ASSERT_EQ(WriteOne(area, 1, i), i + 1);
            for (std::int32_t no : {2, 4, 5}) {
                MsgHeader h{};
                ASSERT_TRUE(FIOFINDMSGNO(&h, &area, no));
                h.MsgStatus = static_cast<std::uint8_t>(h.MsgStatus & ~MSGSTAT_ALIVE);
                FIOUPDATEMSGHEADER(&h, &area);
            }
            node::PurgeRules rules;
            rules.BelowNumber = c.below;
            ASSERT_TRUE(node::PurgeArea(Base(c.code), rules));
            EXPECT_EQ(LoadArea(Base(c.code)), c.left);
            ASSERT_TRUE(node::PurgeArea(Base(c.code), rules));  // a second purge keeps it so
            EXPECT_EQ(LoadArea(Base(c.code)), c.left);
            EXPECT_EQ(WriteOne(area, 2, 0), 6);
            ASSERT_TRUE(node::PurgeArea(Base(c.code), node::PurgeRules{}));  // no longer the last: it goes
            std::vector<Msg> left;
            for (const Msg& m : c.left)
                if (m.Alive) left.push_back(m);
            left.push_back({6, 2, 0, true});
            EXPECT_EQ(LoadArea(Base(c.code)), left);
        }
    }, 60));
}

TEST_F(MessagePurge, AMessageWrittenWhileThePurgeRunsIsNeverLost) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = FillArea(board, "PG01", 90);
        const std::vector<Msg> before = LoadArea(Base("PG01"));
        const std::string told = board.File("told.txt");
        testsupport::ProcessSignal started;
        const int writer = testsupport::StartChild([&] {
            std::ofstream out(told);
            started.Post();
            for (int i = 0; i < 1000; ++i) {
                const std::int32_t no = WriteOne(area, 2, i);
                out << no << ' ' << i << '\n' << std::flush;  // what the writer was told
                usleep(300);  // a node writes now and then, not all at once
            }
            std::ofstream(told + ".done");
            return 0;
        }, 120);
        ASSERT_TRUE(started.Wait());
        node::PurgeRules rules;
        rules.BelowNumber = 20;
        int purges = 0;
        for (; purges < 200; ++purges) {  // purges one after another while the writer runs
            ASSERT_TRUE(node::PurgeArea(Base("PG01"), rules));
            if (std::filesystem::exists(told + ".done")) break;
            plat::SleepMs(5);  // the writer gets its turn between purges
        }
        EXPECT_GE(purges, 2);
        testsupport::WaitChild(writer);

        std::vector<Msg> expected = Kept(before, 20);
        std::ifstream in(told);
        std::int32_t no = 0, seq = 0, written = 0;
        while (in >> no >> seq) {
            ASSERT_GT(no, 0) << "message " << seq << " was not stored";
            expected.push_back({no, 2, seq, true});
            ++written;
        }
        EXPECT_EQ(written, 1000);
        const std::vector<Msg> after = LoadArea(Base("PG01"));
        EXPECT_EQ(after, expected);  // every told number, in order, and nothing dropped kept
        for (const char* work : {".$MT", ".$MH", ".$MX", ".$MC"})
            EXPECT_FALSE(std::filesystem::exists(Base("PG01") + work)) << work;
    }, 180));
}

TEST_F(MessagePurge, APurgeKilledAtAnyMomentLeavesTheOldAreaOrTheNewOne) {
    EXPECT_TRUE(board.Run([&] {
        FillArea(board, "PG02", 600);
        const std::string base = Base("PG02");
        std::int32_t from = 1;
        // Killed at each step, then at moments chosen by a fixed random sequence.
        std::vector<std::pair<int, int>> kills;  // (step, or -1 for a delay; delay in microseconds)
        for (int s = static_cast<int>(PurgeStep::Held); s <= static_cast<int>(PurgeStep::Finished); ++s)
            kills.emplace_back(s, 0);
        std::uint32_t seed = 12345;
        for (int i = 0; i < 12; ++i) {
            seed = seed * 1103515245u + 12345u;
            kills.emplace_back(-1, static_cast<int>((seed >> 8) % 40000));
        }
        int sawOld = 0, sawNew = 0;
        for (const auto& [step, delay] : kills) {
            SCOPED_TRACE(testing::Message() << "step " << step << " delay " << delay);
            const std::vector<Msg> old = LoadArea(base);
            from += 7;
            node::PurgeRules rules;
            rules.BelowNumber = from;
            const int pid = testsupport::StartChild([&, step = step] {
                node::SetPurgeStepHook([&](PurgeStep s) {
                    if (static_cast<int>(s) == step) std::raise(SIGKILL);
                });
                return node::PurgeArea(base, rules) ? 0 : 1;
            });
            if (step < 0) {
                plat::SleepMs(static_cast<std::uint32_t>(delay / 1000));
                usleep(static_cast<useconds_t>(delay % 1000));
                testsupport::KillChild(pid);
            }
            testsupport::WaitChild(pid);
            node::RecoverPurgedArea(base);
            for (const char* work : {".$MT", ".$MH", ".$MX", ".$MC"})
                EXPECT_FALSE(std::filesystem::exists(base + work)) << work;
            const std::vector<Msg> now = LoadArea(base);
            const bool isNew = now == Kept(old, from);
            EXPECT_TRUE(isNew || now == old);
            if (step >= 0) {
                EXPECT_EQ(isNew, step >= static_cast<int>(PurgeStep::Committed));
            }
            (isNew ? sawNew : sawOld)++;
        }
        EXPECT_GT(sawOld, 0);
        EXPECT_GT(sawNew, 0);
    }, 240));
}

}  // namespace
