// Offline mail on a board: what goes into a caller's QWK packet (new, readable, own
// private mail only, areas left out stay out), the last-read numbers moved only when
// asked, the REP archive checks with real Info-ZIP archives, and a table of REP
// messages stored or refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/global/command_input.h"
#include "node/offline/offline_commands.h"
#include "node/offline/qwk_format.h"
#include "node/offline/qwk_pack.h"
#include "node/offline/rep_store.h"
#include "platform/console.h"
#include "platform/process.h"
#include "node/files/last_read.h"
#include "node/files/usage_log.h"
#include "support/library_board.h"
#include "support/record_io.h"
#include "support/node_areas.h"
#include "support/terminal_fixture.h"
#include "support/temp_dir.h"

namespace {

using testsupport::StoredReg;

// Record numbers in LOCALUSR.REG, matching the RecNo values SetUp gives the three users.
constexpr std::int32_t Ann = 0, Bob = 1, Carl = 2;
// Status bytes for alive public and alive private messages. A status without MSGSTAT_ALIVE makes
// Write kill the message after storing it.
constexpr std::uint8_t Public = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
constexpr std::uint8_t Private = MSGSTAT_ALIVE | MSGSTAT_PRIVATE;

// Reads a whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Views a string's bytes as the byte span that StoreRepMessages takes, without copying them.
std::span<const std::uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A message written through the library into the area of code; its number.
std::int32_t Write(const char* code, std::int32_t from, std::int32_t to, std::uint8_t status, const std::string& text,
                   std::int32_t replyTo = 0) {
    ::AreaCfg area{};
    // Reads area records in order until one has the wanted code.
    for (LumaLong r = 0; node::Lib.FIOREADAREACFG(&area, r); ++r)
        if (area.AreaCode.view() == code) break;
    ::MsgHeader h{};
    h.FromUser = from;
    h.ToUser = to;
    // A negative recipient (-1) means a message to all, which gets no local-recipient flag.
    h.AddrFlags = MSGADDR_FROM_LOCAL | (to >= 0 ? MSGADDR_TO_LOCAL : 0);
    h.MsgStatus = status;
    h.Subject = "Subject of " + text;
    h.ReplyTo = replyTo;
    h.TextLen = static_cast<std::int32_t>(text.size());
    h.RecNo = -1;
    node::Lib.FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
    if ((status & MSGSTAT_ALIVE) == 0) {  // stored alive, then killed
        h.MsgStatus = status;
        node::Lib.FIOUPDATEMSGHEADER(&h, &area);
    }
    // FIOWRITEMSG fills in MsgNo. Tests use that number for later lookups and as a ReplyTo target.
    return h.MsgNo;
}

::MsgHeader Stored(std::int32_t areaRec, std::int32_t msgNo) {
    ::AreaCfg area{};
    // Finds a stored header by area record number and message number, so tests can check what the
    // REP import wrote.
    node::Lib.FIOREADAREACFG(&area, areaRec);
    ::MsgHeader h{};
    node::Lib.FIOFINDMSGNO(&h, &area, msgNo);
    return h;
}

std::string StoredText(std::int32_t areaRec, ::MsgHeader h) {
    ::AreaCfg area{};
    node::Lib.FIOREADAREACFG(&area, areaRec);
    // The buffer holds MSG_TEXT_MAX plus one byte, and only the header's TextLen bytes are
    // returned.
    std::vector<unsigned char> buf(MSG_TEXT_MAX + 1);
    node::Lib.FIOREADMSGBUF(&h, &area, buf.data());
    return {reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(h.TextLen)};
}

// Area records: the four a board starts with, then one where level 1 may not read
// and one that takes public and private messages.
class OfflineMailTest : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};

    // Ann is a member of every area. 0INF is marked REGFLAG_NO_OFFLINE, so packing leaves it out.
    // 0MAI is stored again with LastRead 1, so its first message counts as already read.
    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        std::vector<AreaCfg> areas = testsupport::StartAreas();
        // Record 4, SECR, gives ordinary callers no rights and needs RIGHT_SYSOP. Record 5, TALK,
        // gives read and write.
        areas.push_back(testsupport::MakeArea("Secret Room", "SECR", "SECR", "SECR", 0x0C, 0, RIGHT_SYSOP));
        areas.push_back(testsupport::MakeArea("Talk", "TALK", "TALK", "TALK", 0x0C, RIGHT_READ | RIGHT_WRITE,
                                              RIGHT_SYSOP));
        for (std::size_t i = 0; i < areas.size(); ++i) areas[i].RecNo = static_cast<std::int32_t>(i);
        testsupport::WriteNodeAreas(board, areas);
        UsrAreaReg member{};
        member.RegFlags = REGFLAG_MEMBER;
        for (const char* code : {"0MAI", "MAIN", "SECR", "TALK"}) testsupport::StoreReg(board, code, Ann, member);
        member.RegFlags = REGFLAG_MEMBER | REGFLAG_NO_OFFLINE;
        testsupport::StoreReg(board, "0INF", Ann, member);
        member.RegFlags = REGFLAG_MEMBER;
        member.LastRead = 1;
        testsupport::StoreReg(board, "0MAI", Ann, member);
        // Users 0 to 2 get record numbers equal to their index, so Ann, Bob and Carl match the
        // constants above.
        std::vector<LocalUsr> users(3);
        const char* names[] = {"Ann Caller", "Bob Writer", "Carl Other"};
        for (std::size_t i = 0; i < users.size(); ++i) {
            users[i].Name = names[i];
            users[i].RecNo = static_cast<std::int32_t>(i);
        }
        testsupport::WriteRecords(board.File("MAIN/LOCALUSR.REG"), users);
        std::filesystem::create_directories(board.File("BULLETS"));
        std::ofstream(board.File("MAIN/NODESTAT"));  // no other node to tell of new messages
        std::ofstream(board.File("MAIN/LOCALUSR.IDX"));  // no names to find
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }
    // Runs body as Ann at the given access level. The packet test uses level 15 as the area sysop.
    void Run(std::uint8_t level, const std::function<void()>& body) {
        EXPECT_TRUE(testsupport::RunNode(board, Ann, level, [&] {
            node::CurrentUserRecord()->Name = "Ann Caller";
            node::MainCfg.BoardName = "Tarn Test";
            body();
        }));
    }
};

// The blocks of MESSAGES.DAT: area and number of each message, keyed by its block.
std::map<std::uint32_t, std::pair<int, int>> PacketMessages(const std::string& dat) {
    std::map<std::uint32_t, std::pair<int, int>> found;
    for (std::size_t at = 1; at * 128 < dat.size();) {
        const std::string h = dat.substr(at * 128, 128);
        const int area = static_cast<unsigned char>(h[123]) | static_cast<unsigned char>(h[124]) << 8;
        found[static_cast<std::uint32_t>(at + 1)] = {area, std::stoi(h.substr(1, 7))};
        at += static_cast<std::size_t>(std::stoi(h.substr(116, 6)));
    }
    return found;
}

// Runs once at level 1 and once at level 15, calling SetUp again after each run. At level 1 the
// packet holds 0MAI message 2 and MAIN messages 1, 3 and 5. It leaves out the message already
// read, the left-out and unreadable areas, Carl's private message and the killed one.
TEST_F(OfflineMailTest, PacketHoldsNewReadableMailAndPointersWaitForTheDownload) {
    testsupport::TempDir out;
    for (const std::uint8_t level : {1, 15}) {
        SCOPED_TRACE(level);
        Run(level, [&] {
            using namespace node;
            Write("0MAI", Bob, Ann, Private, "old, read already");
            Write("0MAI", Bob, Ann, Private, "new to Ann");
            Write("0INF", Bob, -1, Public, "left out area");
            Write("SECR", Bob, -1, Public, "no read right");
            const std::int32_t first = Write("MAIN", Bob, -1, Public, "hello all\rsecond line");
            Write("MAIN", Bob, Carl, Private, "Carl's own");
            Write("MAIN", Carl, Ann, Private, "to Ann");
            Write("MAIN", Bob, -1, MSGSTAT_PUBLIC, "killed");
            Write("MAIN", Ann, -1, Public, "Ann's answer", first);
            std::ofstream(SystemPaths.BulletsDir.str() + "/NEWS.E") << "\x1b[1;33mNews\x1b[0m\r\n";

            const std::string dir = out.File(std::to_string(level));
            std::filesystem::create_directories(dir);
            // Besides the message count, the result carries in r.Areas what was packed in each
            // area, which the later pointer move uses.
            const QwkPackResult r = WriteQwkFiles(dir);
            // Even the area sysop (level 15, right S in MAIN) gets only his own private
            // mail; he alone may read the secret room.
            const auto found = PacketMessages(FileText(dir + "/MESSAGES.DAT"));
            std::vector<std::pair<int, int>> got;
            for (const auto& [block, m] : found) got.push_back(m);
            std::vector<std::pair<int, int>> want{{1, 2}, {3, 1}, {3, 3}, {3, 5}};
            if (level == 15) want.emplace_back(4, 1);
            EXPECT_EQ(got, want);
            EXPECT_EQ(r.Messages, want.size());
            // Each NDX record names the block of a message of its area.
            for (const auto& [name, area, count] : {std::tuple{"/001.NDX", 1, 1}, {"/003.NDX", 3, 3},
                                                    {"/PERSONAL.NDX", -1, 2}}) {
                const std::string ndx = FileText(dir + name);
                ASSERT_EQ(ndx.size(), static_cast<std::size_t>(5 * count)) << name;
                for (std::size_t i = 0; i < ndx.size(); i += 5) {
                    // Each NDX record is 5 bytes. Its first 4 hold the block number in MSBIN float
                    // form and are matched against MsbinFloat of every block found.
                    std::uint32_t block = 0;
                    for (const auto& [b, m] : found)
                        if (node::MsbinFloat(b) == std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(ndx[i]),
                                                                                static_cast<std::uint8_t>(ndx[i + 1]),
                                                                                static_cast<std::uint8_t>(ndx[i + 2]),
                                                                                static_cast<std::uint8_t>(ndx[i + 3])})
                            block = b;
                    ASSERT_NE(block, 0u) << name;
                    if (area >= 0) {
                        EXPECT_EQ(found.at(block).first, area) << name;
                    }
                }
            }
            // No NDX file is written for left-out area 0, and SECR gets one only when level 15 can
            // read it.
            EXPECT_FALSE(std::filesystem::exists(dir + "/000.NDX"));
            EXPECT_EQ(std::filesystem::exists(dir + "/004.NDX"), level == 15);
            const std::string control = FileText(dir + "/CONTROL.DAT");
            // The board name 'Tarn Test' appears in CONTROL.DAT upper-cased and without its space.
            EXPECT_NE(control.find("00000,TARNTEST\r\n"), std::string::npos);
            EXPECT_NE(control.find("ANN CALLER\r\n\r\n0\r\n" + std::to_string(want.size()) + "\r\n"),
                      std::string::npos);
            EXPECT_EQ(control.find("Secret Room") != std::string::npos, level == 15);
            // The bulletin is copied without its escape sequences.
            EXPECT_EQ(FileText(dir + "/NEWS"), "News\r\n");

            // Nothing moved by the packing; the download moves each area to what was packed.
            EXPECT_EQ(+StoredReg(board, "MAIN", Ann).LastRead, 0);
            // A scratch-pad dump earlier in the call kept the old numbers to put back
            // at its end: they never undo the packet's move.
            SaveLastRead();
            // Each area's LastRead moves to the highest number packed: 5 in MAIN and 2 in 0MAI.
            MoveOfflinePointers(r.Areas);
            RestoreLastRead();
            EXPECT_EQ(+StoredReg(board, "MAIN", Ann).LastRead, 5);
            EXPECT_EQ(+StoredReg(board, "0MAI", Ann).LastRead, 2);
            EXPECT_EQ(+StoredReg(board, "SECR", Ann).LastRead, level == 15 ? 1 : 0);
            // Packing again right after the move finds nothing new.
            EXPECT_EQ(WriteQwkFiles(out.File(std::to_string(level))).Messages, 0u);
        });
        SetUp();
    }
}

// The QA setting: numbers typed after the command switch areas in and out; an area
// the caller may not read, or no area at all, is left alone.
TEST_F(OfflineMailTest, OfflineAreasAreSwitchedByNumber) {
    // In '3 4 99 x 0', 3 switches MAIN out and 0 switches 0INF back in. Level 1 may not read SECR
    // (4), so it stays as it was. 99 names no area and x is not a number. TALK, which was not
    // named, is unchanged.
    Run(1, [&] {
        using namespace node;
        ClearCommandLine();
        CommandLine = "3 4 99 x 0";
        plat::ConsoleFeedInput("\r");
        ChooseOfflineAreas();
        EXPECT_EQ(StoredReg(board, "0INF", Ann).RegFlags, REGFLAG_MEMBER);
        EXPECT_EQ(StoredReg(board, "MAIN", Ann).RegFlags, REGFLAG_MEMBER | REGFLAG_NO_OFFLINE);
        EXPECT_EQ(StoredReg(board, "SECR", Ann).RegFlags, REGFLAG_MEMBER);
        EXPECT_EQ(StoredReg(board, "TALK", Ann).RegFlags, REGFLAG_MEMBER);
    });
}

// A REP message as a reader writes it.
std::string RepMsg(int area, char status, const std::string& to, const std::string& from, const std::string& text,
                   int replyTo = 0) {
    // Pads a field to its fixed width with spaces, or cuts it if it is longer.
    auto pad = [](std::string s, std::size_t w) { s.resize(w, ' '); return s; };
    // The text ends with 0xE3, which the stored text later shows turned into a carriage return,
    // and is padded with spaces to whole 128-byte blocks. The header's block count adds one block
    // for the header itself: 'x' plus 0xE3 fits one block, so the count is 2.
    std::string body = text + "\xE3";
    const std::size_t blocks = (body.size() + 127) / 128;
    body.resize(blocks * 128, ' ');
    return std::string(1, status) + pad(std::to_string(area), 7) + "12-13-2621:30" + pad(to, 25) + pad(from, 25) +
           pad("Re: things", 25) + pad("", 12) + pad(replyTo ? std::to_string(replyTo) : "", 8) +
           pad(std::to_string(blocks + 1), 6) + "\xE1" + std::string(4, '\0') + " " + body;
}

// Ten REP messages in one packet: six are refused with the text number of their reason, and four
// are stored and added to Ann's MsgsWritten.
TEST_F(OfflineMailTest, RepMessagesAreStoredFromTheCallerOrRefusedWithAReason) {
    Run(1, [&] {
        using namespace node;
        const std::int32_t hello = Write("MAIN", Bob, -1, Public, "hello");
        const std::int32_t carls = Write("MAIN", Bob, Carl, Private, "for Carl");
        const std::int32_t toAnn = Write("0MAI", Bob, Ann, Private, "for Ann");
        const std::string id = QwkBbsId();
        struct Case {
            const char* what;
            std::string msg;
            int refusal;  // 0: stored
        };
        // Area numbers are area record numbers: 0 is 0INF, 1 is 0MAI, 3 is MAIN, 4 is SECR and 5
        // is TALK. 99 names no area.
        const Case cases[] = {
            {"no such area", RepMsg(99, ' ', "ALL", "Ann Caller", "x"), 391},
            {"no write right", RepMsg(0, ' ', "ALL", "Ann Caller", "x"), 392},
            {"no read right either", RepMsg(4, ' ', "ALL", "Ann Caller", "x"), 392},
            {"private where only public", RepMsg(3, '*', "BOB", "Ann Caller", "x"), 393},
            {"public where only private", RepMsg(1, ' ', "ALL", "Ann Caller", "x"), 394},
            {"private to nobody known", RepMsg(5, '+', "NOBODY HERE", "Ann Caller", "x"), 399},
            {"forged sender, escapes", RepMsg(3, ' ', "ALL", "SYSOP", "\x1b[2Jhi\x07\xE3there"), 0},
            {"reply linked", RepMsg(3, ' ', "BOB", "ANN CALLER", "answer", hello), 0},
            {"reply to unreadable", RepMsg(3, ' ', "CARL", "ANN CALLER", "peek", carls), 0},
            {"private reply", RepMsg(1, '*', "BOB", "ANN CALLER", "thanks", toAnn), 0},
        };
        // The packet starts with the block QwkFirstBlock builds for this board's id. A packet with
        // another id is refused as a whole.
        std::string packet = QwkFirstBlock(id);
        for (const Case& c : cases) packet += c.msg;
        const std::uint16_t written = CurrentUserRecord()->MsgsWritten;
        const RepOutcome r = StoreRepMessages(Span(packet), id);
        EXPECT_FALSE(r.PacketRefused);
        EXPECT_EQ(r.Stored, 4);
        const std::uint16_t nowWritten = CurrentUserRecord()->MsgsWritten;
        EXPECT_EQ(nowWritten, written + 4);
        std::vector<std::string> want;
        for (std::size_t i = 0; i < std::size(cases); ++i)
            if (cases[i].refusal)
                want.push_back("Reply " + std::to_string(i + 1) + " was refused: " + SystemText(cases[i].refusal));
        EXPECT_EQ(r.Refusals, want);

        // MAIN (record 3) now holds 3 messages from Ann after Bob's two.
        const ::MsgHeader forged = Stored(3, carls + 1);
        EXPECT_EQ(+forged.FromUser, Ann);
        EXPECT_TRUE(forged.AddrFlags & MSGADDR_FROM_LOCAL);
        EXPECT_EQ(+forged.ToUser, MSG_TO_ALL);
        // The escape and bell bytes are removed, leaving the rest of the escape sequence as text,
        // and each 0xE3 becomes a carriage return.
        EXPECT_EQ(StoredText(3, forged), "[2Jhi\rthere\r");
        const ::MsgHeader linked = Stored(3, carls + 2);
        EXPECT_EQ(+linked.ReplyTo, hello);
        EXPECT_EQ(+linked.ToUser, Bob);
        // Storing the linked reply also sets FirstReply on the message it answers.
        EXPECT_EQ(+Stored(3, hello).FirstReply, +linked.MsgNo);
        const ::MsgHeader peek = Stored(3, carls + 3);
        // A reply to Carl's private message, which Ann may not read, loses its link and is stored
        // as addressed to all, although it named CARL.
        EXPECT_EQ(+peek.ReplyTo, 0);
        EXPECT_EQ(+peek.ToUser, MSG_TO_ALL);
        // The private reply lands in 0MAI (record 1) right after Bob's message to Ann, and is
        // addressed to Bob, the author of the message it answers.
        const ::MsgHeader priv = Stored(1, toAnn + 1);
        EXPECT_EQ(+priv.ReplyTo, toAnn);
        EXPECT_EQ(+priv.ToUser, Bob);
        EXPECT_TRUE(priv.MsgStatus & MSGSTAT_PRIVATE);
        std::ifstream logFile(SysopLogFile(), std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        EXPECT_NE(log.find("claimed to be from SYSOP, stored as from Ann Caller"), std::string::npos);
        EXPECT_NE(log.find("refused: no write right in 0INF"), std::string::npos);

        // Another board's packet and a damaged one store nothing.
        EXPECT_TRUE(StoreRepMessages(Span(QwkFirstBlock("OTHER") + cases[6].msg), id).PacketRefused);
        // A packet missing its last 128-byte block is refused as a whole.
        const RepOutcome cut = StoreRepMessages(Span(packet.substr(0, packet.size() - 128)), id);
        EXPECT_TRUE(cut.PacketRefused);
    });
}

// Info-ZIP run in folder dir with these arguments.
void Zip(const std::string& dir, std::vector<std::string> args) {
    // A failing zip run fails the test through ASSERT_EQ, which returns only from Zip, so the
    // calling test goes on.
    plat::ProgramRun run;
    run.Args = {"zip", "-q"};
    run.Args.insert(run.Args.end(), args.begin(), args.end());
    run.WorkDir = dir;
    ASSERT_EQ(plat::RunProgram(run).ExitCode, 0);
}

// Builds one archive for each outcome UnpackRep must tell apart: a nested path, a symbolic link
// stored as a link with -y, 20 MB of zeros that compress to little, no message file, a file that
// is not a zip, a 5 MB file, a missing path, and a symbolic link to a good archive.
TEST(RepArchiveCheck, OnlyThePacketsMessageFileIsEverUnpacked) {
    testsupport::TempDir tmp;
    const std::string src = tmp.File("src");
    std::filesystem::create_directories(src + "/sub");
    std::ofstream(src + "/TARN.MSG") << std::string(256, 'm');
    std::ofstream(src + "/tarn.msg") << std::string(128, 'l');
    std::ofstream(src + "/EXTRA.TXT") << "extra";
    std::ofstream(src + "/sub/TARN.MSG") << "deep";
    std::ofstream(src + "/ZEROS") << std::string(20 * 1024 * 1024, '\0');
    std::filesystem::create_symlink("/etc/passwd", src + "/LINK.MSG");
    // big.rep is not a zip at all, yet it is expected as TooLarge rather than NotZip.
    std::ofstream(tmp.File("big.rep")) << std::string(5 * 1024 * 1024, 'x');
    std::ofstream(tmp.File("junk.rep")) << "this is no archive";
    Zip(src, {"../good.rep", "TARN.MSG", "EXTRA.TXT"});
    Zip(src, {"../lower.rep", "tarn.msg"});
    Zip(src, {"../path.rep", "sub/TARN.MSG"});
    Zip(src, {"-y", "../link.rep", "LINK.MSG", "TARN.MSG"});
    Zip(src, {"../bomb.rep", "TARN.MSG", "ZEROS"});
    Zip(src, {"../none.rep", "EXTRA.TXT"});
    std::filesystem::create_symlink(tmp.File("good.rep"), tmp.File("linked.rep"));
    // An archive that lies: 20 MB of zeros declared as 256 bytes.
    std::filesystem::create_directories(tmp.File("liar"));
    std::ofstream(tmp.File("liar/TARN.MSG")) << std::string(20 * 1024 * 1024, '\0');
    Zip(tmp.File("liar"), {"../lie.rep", "TARN.MSG"});
    {
        std::string z = FileText(tmp.File("lie.rep"));
        // Writes 256 as a little-endian 32-bit uncompressed size, bytes 0, 1, 0, 0, both in the
        // entry's local header and in its central directory record.
        const auto put = [&z](std::size_t at) { z[at] = 0; z[at + 1] = 1; z[at + 2] = 0; z[at + 3] = 0; };
        put(22);                         // the entry's own header
        put(z.rfind("PK\x01\x02") + 24);  // the central directory
        std::ofstream(tmp.File("lie.rep"), std::ios::binary) << z;
    }

    using F = node::RepArchiveFault;
    const struct {
        const char* archive;
        F fault;
        std::size_t size;
    } cases[] = {
        {"good.rep", F::None, 256},       {"lower.rep", F::None, 128},    {"path.rep", F::PathInName, 0},
        {"link.rep", F::Link, 0},         {"bomb.rep", F::Bomb, 0},       {"none.rep", F::NoMessages, 0},
        {"big.rep", F::TooLarge, 0},      {"junk.rep", F::NotZip, 0},     {"missing.rep", F::NotFound, 0},
        {"linked.rep", F::NotFound, 0},   {"lie.rep", F::Bomb, 0},
    };
    for (const auto& c : cases) {
        const std::string work = tmp.File(std::string("work-") + c.archive);
        std::string msg;
        // UnpackRep gets the board id TARN and, on success, sets msg to the unpacked file's path.
        // lower.rep shows that the lower-case file name is accepted too.
        EXPECT_EQ(node::UnpackRep(tmp.File(c.archive), work, "TARN", msg), c.fault) << c.archive;
        // Whatever an archive declares, no more than the bound ever reached the disk.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(work, ec))
            EXPECT_LE(e.file_size(), node::RepUnpackedLimit + 1) << c.archive;
        if (c.fault != F::None) continue;
        EXPECT_EQ(std::filesystem::file_size(msg), c.size) << c.archive;
        // The message file alone, however much else the archive holds.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work), {}), 1) << c.archive;
    }
}

}  // namespace
