// The message base of an area: numbers, index, texts, reply chains, status counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "luma16.h"
#include "support/library_board.h"
#include "support/message_area.h"

namespace {

using testsupport::LibraryBoard;

// Each test body runs in a process of its own on a fresh board.
class MessageBase : public ::testing::Test {
protected:
    LibraryBoard board;
};

// Leaves the choice of number and record to the library with MsgNo 0 and RecNo -1; TextLen must
// equal the length of the text written with it, because FIOWRITEMSG receives only a pointer to the
// bytes.
MsgHeader NewHeader(std::int32_t from, std::int32_t to, std::uint8_t addr, std::uint8_t status,
                    const std::string& text, std::int32_t replyTo = 0) {
    MsgHeader h{};
    h.FromUser = from;
    h.ToUser = to;
    h.AddrFlags = addr;
    h.MsgStatus = status;
    h.Subject.assign("Subject of " + text.substr(0, 20));
    h.ReplyTo = replyTo;
    h.MsgNo = 0;
    h.RecNo = -1;
    h.TextLen = static_cast<std::int32_t>(text.size());
    return h;
}

// Takes the header by value and returns the copy FIOWRITEMSG filled in, so the caller sees the
// number, record, text position and stamp the library assigned.
MsgHeader Write(AreaCfg& area, MsgHeader h, const std::string& text) {
    FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
    return h;
}

// A public message from local user 1 to everyone; a replyTo of 0 makes it no reply.
MsgHeader Post(AreaCfg& area, const std::string& text, std::int32_t replyTo = 0) {
    return Write(area, NewHeader(1, MSG_TO_ALL, MSGADDR_FROM_LOCAL, MSGSTAT_PUBLIC, text, replyTo), text);
}

// A failed find marks the test as failed but still returns, with an all-zero header, because the
// library leaves the header alone on failure.
MsgHeader Find(AreaCfg& area, std::int32_t no) {
    MsgHeader h{};
    EXPECT_TRUE(FIOFINDMSGNO(&h, &area, no)) << "message " << no;
    return h;
}

// h is a copy, and the TextLen FIOREADMSGBUF writes back decides how many bytes are kept, which is
// how a clipped read comes out shorter than requested.
std::string Text(AreaCfg& area, MsgHeader h) {
    std::vector<unsigned char> buf(MSG_TEXT_MAX);
    FIOREADMSGBUF(&h, &area, buf.data());
    return std::string(reinterpret_cast<char*>(buf.data()), static_cast<std::size_t>(h.TextLen));
}

// Reads 4-byte numbers in host order; a trailing partial entry is dropped, and a missing file
// gives an empty vector.
std::vector<std::int32_t> Index(const LibraryBoard& board, const char* code) {
    std::ifstream in(board.File(std::string("MAIN/AREA/AREA") + code + ".MIX"), std::ios::binary);
    std::vector<std::int32_t> v;
    std::int32_t x;
    while (in.read(reinterpret_cast<char*>(&x), 4)) v.push_back(x);
    return v;
}

TEST_F(MessageBase, FirstMessageIsNumberOneAtRecordZeroWithItsText) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MB01");
        MsgHeader h = Post(area, "Hello\rWorld");
        EXPECT_EQ(+h.MsgNo, 1);
        EXPECT_EQ(+h.RecNo, 0);
        EXPECT_EQ(+h.TextPos, 0);
        // The text "Hello\rWorld" is 11 bytes because \r counts as one.
        EXPECT_EQ(+h.TextLen, 11);
        // The library adds MSGSTAT_ALIVE to the status it was given.
        EXPECT_EQ(h.MsgStatus, MSGSTAT_PUBLIC | MSGSTAT_ALIVE);
        EXPECT_EQ(Index(board, "MB01"), std::vector<std::int32_t>{1});

        MsgHeader r{};
        ASSERT_TRUE(FIOREADMSGHEADER(&r, &area, 0));
        // The record stored at position 0 matches, byte for byte, the header FIOWRITEMSG returned.
        EXPECT_EQ(0, std::memcmp(&r, &h, sizeof r));
        EXPECT_EQ(Text(area, Find(area, 1)), "Hello\rWorld");
        MsgHeader untouched{};
        untouched.MsgNo = 77;
        // Record 1 lies past the single stored record and -1 lies below zero; number 2 is not
        // stored and 0 is never a message number. MsgNo 77 shows that none of these failed calls
        // wrote to the header.
        EXPECT_FALSE(FIOREADMSGHEADER(&untouched, &area, 1));
        EXPECT_FALSE(FIOREADMSGHEADER(&untouched, &area, -1));
        EXPECT_FALSE(FIOFINDMSGNO(&untouched, &area, 2));
        EXPECT_FALSE(FIOFINDMSGNO(&untouched, &area, 0));
        EXPECT_EQ(+untouched.MsgNo, 77);
    }));
}

TEST_F(MessageBase, NewAndRewrittenMessages) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MB02");
        Post(area, "one");
        MsgHeader two = Post(area, "two");
        EXPECT_EQ(+two.MsgNo, 2);
        // Texts are appended one after another, and "one" takes bytes 0 to 2.
        EXPECT_EQ(+two.TextPos, 3);

        // MsgNo 0 with a valid record number: a new message, the old one stays.
        MsgHeader copy = two;
        // MsgNo 0 makes this a new message even though RecNo still names record 1.
        copy.MsgNo = 0;
        copy.TextLen = 5;
        copy = Write(area, copy, "three");
        EXPECT_EQ(+copy.MsgNo, 3);
        EXPECT_EQ(+copy.RecNo, 2);
        EXPECT_EQ(Text(area, Find(area, 2)), "two");

        // A stored message rewritten in place keeps its number and stamp, gets a new text copy.
        MsgHeader again = Find(area, 2);
        again.TextLen = 9;
        again = Write(area, again, "two again");
        EXPECT_EQ(+again.RecNo, 1);
        EXPECT_EQ(+again.MsgNo, 2);
        EXPECT_EQ(+again.Stamp, +two.Stamp);
        // 11 = 3 ("one") + 3 ("two") + 5 ("three"): the new text is appended rather than written
        // over the old bytes.
        EXPECT_EQ(+again.TextPos, 11);
        EXPECT_EQ(Text(area, Find(area, 2)), "two again");
        EXPECT_EQ(Index(board, "MB02"), (std::vector<std::int32_t>{1, 2, 3}));

        // A text longer than one transfer is cut to what one transfer carries.
        const std::string longText(70000, 'L');
        MsgHeader big = Post(area, longText);
        // The TextLen of 70000 set by NewHeader comes back lowered to MSG_TEXT_MAX.
        EXPECT_EQ(+big.TextLen, MSG_TEXT_MAX);
        EXPECT_EQ(Text(area, Find(area, big.MsgNo)), longText.substr(0, MSG_TEXT_MAX));
    }));
}

TEST_F(MessageBase, FindNextMessage) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MB03");
        for (int i = 0; i < 5; ++i) Post(area, "m" + std::to_string(i));
        struct Case {
            std::int32_t from, next;
        } cases[] = {{0, 1}, {-5, 1}, {1, 2}, {4, 5}, {5, 0}, {99, 0}};
        for (auto c : cases) {
            MsgHeader h{};
            h.MsgNo = c.from;
            EXPECT_EQ(FIOFINDNEXTMSG(&h, &area), c.next != 0) << c.from;
            EXPECT_EQ(+h.MsgNo, c.next != 0 ? c.next : c.from) << c.from;
        }
    }));
}

TEST_F(MessageBase, StampsOfLocalMessagesAreDistinctAndGrowImportedStampsAreKept) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MB04");
        std::int32_t last = 0;
        for (int i = 0; i < 50; ++i) {
            MsgHeader h = Post(area, "x");
            EXPECT_GT(+h.Stamp, last);
            last = h.Stamp;
        }
        MsgHeader imported = NewHeader(3, 1, MSGADDR_TO_LOCAL, MSGSTAT_PRIVATE, "net");
        imported.Stamp = 123456;
        // This message carries a FromBoard entry and no MSGADDR_FROM_LOCAL, and it keeps the stamp
        // it was given.
        imported.FromBoard[0] = 2;
        imported = Write(area, imported, "net");
        EXPECT_EQ(+Find(area, imported.MsgNo).Stamp, 123456);
        EXPECT_GT(+Post(area, "y").Stamp, last);  // looks past the imported message
    }));
}

TEST_F(MessageBase, ThreeRepliesFormAChain) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MB05");
        Post(area, "question");
        Post(area, "other");
        // a, b and c get numbers 3, 4 and 5, and all three reply to message 1.
        MsgHeader a = Post(area, "a", 1), b = Post(area, "b", 1), c = Post(area, "c", 1);
        EXPECT_EQ(+Find(area, 1).FirstReply, +a.MsgNo);
        EXPECT_EQ(+Find(area, a.MsgNo).NextReply, +b.MsgNo);
        EXPECT_EQ(+Find(area, b.MsgNo).NextReply, +c.MsgNo);
        EXPECT_EQ(+Find(area, c.MsgNo).NextReply, 0);
        EXPECT_EQ(+Find(area, 2).FirstReply, 0);

        // Storing a reply again links nothing twice.
        MsgHeader again = Find(area, b.MsgNo);
        again.TextLen = 1;
        // Find has set b's RecNo, so this rewrites b in place; the three link checks below show
        // the chain is unchanged.
        Write(area, again, "b");
        EXPECT_EQ(+Find(area, a.MsgNo).NextReply, +b.MsgNo);
        EXPECT_EQ(+Find(area, b.MsgNo).NextReply, +c.MsgNo);
        EXPECT_EQ(+Find(area, c.MsgNo).NextReply, 0);

        // A reply to a message that does not exist is stored without a link.
        MsgHeader orphan = Post(area, "orphan", 40);
        // The ReplyTo value is stored as given even though message 40 does not exist.
        EXPECT_EQ(+Find(area, orphan.MsgNo).ReplyTo, 40);
    }));
}

// Damaged chains: changed with FIOUPDATEMSGHEADER as a broken tool would leave them.
void SetLinks(AreaCfg& area, std::int32_t no, std::int32_t first, std::int32_t next) {
    MsgHeader h = Find(area, no);
    h.FirstReply = first;
    h.NextReply = next;
    // FIOUPDATEMSGHEADER stores the header as given, so the links can be set to any value, loops
    // included.
    FIOUPDATEMSGHEADER(&h, &area);
}

TEST_F(MessageBase, DamagedReplyChainsEndAndTakeTheNewReply) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MB06");
        for (int i = 0; i < 4; ++i) Post(area, "m");  // 1..4
        // 1 -> 2 -> 3 -> 2 ... loops.
        SetLinks(area, 1, 2, 0);
        SetLinks(area, 2, 0, 3);
        // Walking from 1 gives 2, then 3, then 2 again; reply 5 is hung on 3, the message whose
        // successor was already seen, and 2 keeps its link to 3.
        SetLinks(area, 3, 0, 2);
        MsgHeader r = Post(area, "reply", 1);  // 5
        EXPECT_EQ(+Find(area, 3).NextReply, +r.MsgNo);
        EXPECT_EQ(+Find(area, 2).NextReply, 3);

        // The first reply named by 4 does not exist: the new reply becomes the first.
        SetLinks(area, 4, 99, 0);
        MsgHeader r2 = Post(area, "reply", 4);
        EXPECT_EQ(+Find(area, 4).FirstReply, +r2.MsgNo);

        // A chain that runs into a missing message ends there with the new reply.
        SetLinks(area, 5, 0, 98);
        MsgHeader r3 = Post(area, "reply", 1);
        EXPECT_EQ(+Find(area, 5).NextReply, +r3.MsgNo);
        EXPECT_EQ(+Find(area, r3.MsgNo).NextReply, 0);
    }));
}

TEST_F(MessageBase, UpdateChangesOnlyAStoredHeader) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MB07");
        MsgHeader h = Post(area, "kill me");
        h.MsgStatus &= static_cast<std::uint8_t>(~MSGSTAT_ALIVE);
        FIOUPDATEMSGHEADER(&h, &area);
        EXPECT_EQ(Find(area, 1).MsgStatus & MSGSTAT_ALIVE, 0);
        h.RecNo = 5;
        // Record 5 does not exist and -1 names no record; neither update creates a header, so
        // record 1 is still missing afterwards.
        FIOUPDATEMSGHEADER(&h, &area);
        h.RecNo = -1;
        FIOUPDATEMSGHEADER(&h, &area);
        MsgHeader none{};
        EXPECT_FALSE(FIOREADMSGHEADER(&none, &area, 1));
    }));
}

TEST_F(MessageBase, ReadingTextsAtAndPastTheEnd) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MB08");
        MsgHeader h = Post(area, "0123456789");
        struct Case {
            std::int32_t pos, len;
            std::string text;
        } cases[] = {{0, 10, "0123456789"}, {6, 10, "6789"}, {10, 5, ""}, {50, 5, ""},
                     {-1, 10, ""},         {3, 0, ""},       {2, -4, ""}, {0, 1 << 20, "0123456789"}};
        // Reads are clipped to the stored text: from position 6 only 4 of 10 bytes exist;
        // positions at or past 10, negative positions, and zero or negative lengths give nothing;
        // and a length of 1<<20 is cut to the 10 stored bytes.
        for (const auto& c : cases) {
            h.TextPos = c.pos;
            h.TextLen = c.len;
            EXPECT_EQ(Text(area, h), c.text) << c.pos << "," << c.len;
        }
    }));
}

// The three counts FIOREADMSGSTATUS returns: the highest message number, the messages after
// lastRead that the user may read, and those among them addressed to the user.
struct Status {
    std::int32_t high, fresh, toUser;
    bool operator==(const Status&) const = default;
};

Status ReadStatus(AreaCfg& area, std::int32_t lastRead, std::int32_t user) {
    // Every count starts at -1, so a count the call never writes shows up in the comparison;
    // lastRead goes through a local copy because the call takes it by address.
    Status s{-1, -1, -1};
    FIOREADMSGSTATUS(&area, &lastRead, user, &s.high, &s.fresh, &s.toUser);
    return s;
}

TEST_F(MessageBase, StatusCountsWhatTheUserMayReadAfterLastRead) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MB09");
        EXPECT_EQ(ReadStatus(area, 0, 7), (Status{0, 0, 0}));
        const std::string t = "t";
        Write(area, NewHeader(1, MSG_TO_ALL, MSGADDR_FROM_LOCAL, MSGSTAT_PUBLIC, t), t);                  // 1 public
        Write(area, NewHeader(1, 7, MSGADDR_FROM_LOCAL | MSGADDR_TO_LOCAL, MSGSTAT_PRIVATE, t), t);       // 2 to 7
        Write(area, NewHeader(1, 8, MSGADDR_FROM_LOCAL | MSGADDR_TO_LOCAL, MSGSTAT_PRIVATE, t), t);       // 3 to 8
        Write(area, NewHeader(7, 8, MSGADDR_FROM_LOCAL | MSGADDR_TO_LOCAL, MSGSTAT_PRIVATE, t), t);       // 4 from 7
        Write(area, NewHeader(7, 7, MSGADDR_TO_LOCAL, MSGSTAT_PRIVATE, t), t);                            // 5 from net user 7 to 7
        Write(area, NewHeader(3, 7, 0, MSGSTAT_PRIVATE, t), t);                                           // 6 to net user 7
        MsgHeader killed = Write(area, NewHeader(1, MSG_TO_ALL, MSGADDR_FROM_LOCAL, MSGSTAT_PUBLIC, t), t);  // 7
        // A status without MSGSTAT_ALIVE marks the message as killed.
        killed.MsgStatus = MSGSTAT_PUBLIC;
        FIOUPDATEMSGHEADER(&killed, &area);  // killed messages still count

        struct Case {
            std::int32_t lastRead, user;
            Status want;
        } cases[] = {
            {0, 7, {7, 5, 2}},  {0, 8, {7, 4, 2}}, {1, 7, {7, 4, 2}}, {5, 7, {7, 1, 0}},
            {7, 7, {7, 0, 0}},  {50, 7, {7, 0, 0}}, {-3, 9, {7, 2, 0}},
        };
        // For user 7 from 0: 1 and 7 are public, 2 and 5 are to 7 with MSGADDR_TO_LOCAL, and 4 is
        // from 7 with MSGADDR_FROM_LOCAL, which makes 5 readable and 2 to the user. Message 6
        // names 7 without MSGADDR_TO_LOCAL and 3 goes to 8, so neither counts. A lastRead past the
        // top gives 0, and a negative one counts everything.
        for (const auto& c : cases) EXPECT_EQ(ReadStatus(area, c.lastRead, c.user), c.want) << c.lastRead << "/" << c.user;
    }));
}

// A large area (more unread headers than a few blocks, where the counts are taken from
// a view of the file): the counts agree with a plain count of the stored headers from
// every kind of starting point, numbers with gaps included.
TEST_F(MessageBase, StatusOfALargeAreaAgreesWithAPlainCount) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg area = testsupport::FreshMessageArea(board, "MB10");
        constexpr std::int32_t kCount = 5000;
        std::vector<MsgHeader> headers(kCount);
        std::vector<std::int32_t> numbers(kCount);
        for (std::int32_t i = 0; i < kCount; ++i) {
            MsgHeader& h = headers[static_cast<std::size_t>(i)];
            h = MsgHeader{};
            h.MsgNo = numbers[static_cast<std::size_t>(i)] = 1 + i + i / 1000;  // a gap after each thousand
            h.RecNo = i;
            h.FromUser = i % 5;
            h.ToUser = i % 11 == 0 ? MSG_TO_ALL : i % 7;
            // i % 4 gives every AddrFlags value from 0 to 3; below, every 13th message is killed
            // and every third is private.
            h.AddrFlags = static_cast<std::uint8_t>(i % 4);
            h.MsgStatus = static_cast<std::uint8_t>((i % 13 == 0 ? 0 : MSGSTAT_ALIVE) |
                                                    (i % 3 == 0 ? MSGSTAT_PRIVATE : MSGSTAT_PUBLIC));
        }
        // The files are written directly, with no texts, so the numbers and gaps are exactly those
        // built here.
        testsupport::WriteBoardFile(board, "MAIN/AREA/AREAMB10.MHD", headers.data(), headers.size() * sizeof(MsgHeader));
        testsupport::WriteBoardFile(board, "MAIN/AREA/AREAMB10.MIX", numbers.data(), numbers.size() * sizeof(std::int32_t));
        const auto plain = [&](std::int32_t lastRead, std::int32_t user) {
            // high is the last number stored, 1 + 4999 + 4999/1000 = 5004.
            Status s{numbers.back(), 0, 0};
            for (const MsgHeader& h : headers) {
                const std::int32_t no = h.MsgNo, to = h.ToUser, from = h.FromUser;
                if (no <= lastRead) continue;
                const bool toUser = to == user && (h.AddrFlags & MSGADDR_TO_LOCAL);
                const bool fromUser = from == user && (h.AddrFlags & MSGADDR_FROM_LOCAL);
                if ((h.MsgStatus & MSGSTAT_PUBLIC) || toUser || fromUser) ++s.fresh;
                if (toUser) ++s.toUser;
            }
            return s;
        };
        // The starts sit around the first gap (1000 is the last number before it, 1001 is missing,
        // 1002 follows), deep in the area, and at and past the top, 5004.
        for (std::int32_t lastRead : {-1, 0, 1, 999, 1000, 1001, 1002, 3900, 4500, 4990, 5003, 5004, 9000})
            for (std::int32_t user : {0, 3, 6, 9})
                EXPECT_EQ(ReadStatus(area, lastRead, user), plain(lastRead, user)) << lastRead << "/" << user;
    }));
}

}  // namespace

namespace {

// An area written directly: headers numbered numbers[i], index entries index[i].
AreaCfg CraftArea(const LibraryBoard& board, const char* code, const std::vector<std::int32_t>& numbers, const std::vector<std::int32_t>& index) {
    // Only MsgNo and RecNo are set; the index is written as given, so it can disagree with the
    // headers or hold 0 holes.
    AreaCfg area = testsupport::FreshMessageArea(board, code);
    std::vector<MsgHeader> headers(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        headers[i] = MsgHeader{};
        headers[i].MsgNo = numbers[i];
        headers[i].RecNo = static_cast<std::int32_t>(i);
    }
    const std::string base = std::string("MAIN/AREA/AREA") + code;
    testsupport::WriteBoardFile(board, base + ".MHD", headers.data(), headers.size() * sizeof(MsgHeader));
    // Each index entry is 4 bytes, matching the std::int32_t elements.
    testsupport::WriteBoardFile(board, base + ".MIX", index.data(), index.size() * 4);
    return area;
}

// Every find in a crafted area gives the record the Part's scan of the index gives:
// the first entry equal to the number, or the first entry above it.
void ExpectFindsAgreeWithScan(const LibraryBoard& board, const char* code, const std::vector<std::int32_t>& numbers,
                              const std::vector<std::int32_t>& index) {
    AreaCfg area = CraftArea(board, code, numbers, index);
    // Besides each stored number and its neighbours, starts below 1 and past the last number are
    // tried.
    std::vector<std::int32_t> xs{-2, -1, 0, 1, 2, numbers.back() + 1, numbers.back() + 2};
    for (std::int32_t n : numbers) xs.insert(xs.end(), {n - 1, n, n + 1});  // results change only there
    for (std::int32_t x : xs) {
        std::int32_t equal = -1, greater = -1;
        for (std::size_t i = 0; i < index.size(); ++i) {
            // A match needs x > 0, so 0 and negative starts never find a message, not even where a
            // 0 hole sits in the index.
            if (equal < 0 && x > 0 && index[i] == x) equal = static_cast<std::int32_t>(i);
            if (greater < 0 && index[i] > x) greater = static_cast<std::int32_t>(i);
        }
        if (x < 0) greater = 0;
        MsgHeader h{};
        // RecNo -9 shows that a failed find left the header alone.
        h.RecNo = -9;
        ASSERT_EQ(FIOFINDMSGNO(&h, &area, x), equal >= 0) << code << " " << x;
        ASSERT_EQ(+h.RecNo, equal >= 0 ? equal : -9) << code << " " << x;
        h = MsgHeader{};
        h.MsgNo = x;
        ASSERT_EQ(FIOFINDNEXTMSG(&h, &area), greater >= 0) << code << " " << x;
        if (greater >= 0) {
            ASSERT_EQ(+h.RecNo, greater) << code << " " << x;
        }
    }
}

TEST_F(MessageBase, FindsAgreeWithAScanOfTheIndexForGapsAndHoles) {
    EXPECT_TRUE(board.Run([&] {
        // Some index entries are left 0 by a stopped writer, singly and in runs longer than
        // one search window; numbers have small gaps, or runs far apart.
        std::uint32_t seed = 12345;
        // A linear congruential generator with a fixed seed, so both shapes come out the same on
        // every run.
        auto rnd = [&](std::uint32_t n) { return ((seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFFu) % n; };
        for (int shape = 0; shape < 2; ++shape) {
            std::vector<std::int32_t> numbers, index;
            std::int32_t no = 0;
            for (int i = 0; i < 1200; ++i) {
                // Shape 0 steps by 1, and in about one step in four by up to 6 more.
                if (shape == 0) no += 1 + static_cast<std::int32_t>(rnd(4) == 0 ? rnd(7) : 0);
                else no += i % 150 == 149 ? 50000 + static_cast<std::int32_t>(rnd(30000)) : 1;
                numbers.push_back(no);
                // Holes fall on about one entry in fifty at random, on the run from 400 to 499
                // (longer than one search window), and on the last entry.
                const bool hole = rnd(50) == 0 || (i >= 400 && i < 500) || i == 1199;
                index.push_back(hole ? 0 : no);
            }
            ExpectFindsAgreeWithScan(board, shape == 0 ? "MB10" : "MB12", numbers, index);
        }
    }));
}

TEST_F(MessageBase, AWriterStoppedBeforeItsIndexEntryLosesNothing) {
    EXPECT_TRUE(board.Run([&] {
        // The state a writer killed between its header and its index entry leaves: the
        // index one entry short.
        AreaCfg area = testsupport::FreshMessageArea(board, "MB11");
        for (int i = 1; i <= 3; ++i) Post(area, "text " + std::to_string(i));
        std::vector<std::int32_t> idx = Index(board, "MB11");
        // Drops the entry for message 3, leaving {1, 2}.
        idx.pop_back();
        testsupport::WriteBoardFile(board, "MAIN/AREA/AREAMB11.MIX", idx.data(), idx.size() * 4);

        // Message 2 is still found through the shortened index.
        EXPECT_EQ(Text(area, Find(area, 2)), "text 2");
        MsgHeader h{};
        EXPECT_TRUE(FIOREADMSGHEADER(&h, &area, 2));  // the header is there, found by record
        EXPECT_EQ(+h.MsgNo, 3);

        // The next writer numbers after the stored header and fills the missing entry.
        MsgHeader next = Post(area, "text 4");
        // Numbering follows the header at record 2 rather than the two-entry index, so the new
        // message is 4, not 3.
        EXPECT_EQ(+next.MsgNo, 4);
        EXPECT_EQ(Index(board, "MB11"), (std::vector<std::int32_t>{1, 2, 3, 4}));
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(Text(area, Find(area, i)), "text " + std::to_string(i));
    }));
}

}  // namespace
