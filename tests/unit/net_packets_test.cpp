// Network mail between two boards on disk: what one board exports for the other,
// read by the other's import, with the real zip and unzip in between; the packet
// reader and the archive check against hostile input.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/message_records.h"
#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/area_files.h"
#include "node/files/net_links.h"
#include "node/files/usage_log.h"
#include "node/files/user_access.h"
#include "node/netmail/area_messages.h"
#include "node/netmail/import_packets.h"
#include "node/support/net_address.h"
#include "node/netmail/net_dispatch.h"
#include "node/netmail/net_session.h"
#include "node/netmail/packet_archive.h"
#include "node/netmail/packet_format.h"
#include "node/netmail/zip_listing.h"
#include "node/support/file_routines.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

constexpr std::uint32_t AddrA = 0x00010101;  // 1.1.1
constexpr std::uint32_t AddrB = 0x00020101;  // 1.1.2

template <class T>
std::string Bytes(const T& rec) {
    return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

// A network area unless flags says otherwise. Headers and Text below use it only to name an area
// by its code.
AreaCfg NetArea(const char* code, std::uint8_t flags = AREAFLAG_TARNNET) {
    AreaCfg a{};
    a.Name = std::string("Area ") + code;
    a.AreaCode = code;
    a.FileCode = code;
    a.BullCode = code;
    a.AreaFlags = flags;
    return a;
}

// A board in a folder of its own: areas, local users, one net link.
struct Board {
    testsupport::TempDir dir;
    std::string root = dir.Path().string();
    std::uint32_t own;
    std::string File(const std::string& rel) const { return root + "/" + rel; }

    // Each area gets its AREAS.CFG record and empty .REG, .MHD, .MIX, .MTX and .NET files, and the
    // link, user and log files also start empty, so every run begins from empty records.
    Board(std::uint32_t ownAddress, const std::vector<AreaCfg>& areas) : own(ownAddress) {
        fs::create_directories(dir.Path() / "MAIN" / "AREA");
        fs::create_directories(dir.Path() / "BULLETS");
        std::string cfg;
        for (const AreaCfg& a : areas) {
            cfg += Bytes(a);
            for (const char* ext : {".REG", ".MHD", ".MIX", ".MTX", ".NET"})
                node::CreateEmpty(File("MAIN/AREA/AREA" + a.AreaCode.str() + ext));
        }
        WriteWholeFile(File("MAIN/AREAS.CFG"), cfg);
        for (const char* f : {"MAIN/NETLINKS.CFG", "MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX", "MAIN/NETUSR.REG",
                              "MAIN/NETUSR.IDX", "MAIN/USAGELOG.SYS"})
            node::CreateEmpty(File(f));
    }

    // Runs body as node 1 of this board in a child process bound to the library.
    bool Run(const std::function<void()>& body) const {
        // The child starts from a zeroed MainCfg that carries only this board's address, the zip
        // and unzip commands, a response time of 1 and the sysop's name, which matches user 0
        // added by AddUsers. It returns 90 if binding fails and 1 if any expectation failed inside
        // it, because a failure in the child does not reach the parent's result otherwise.
        const int pid = testsupport::StartChild(
            [&] {
                testsupport::InitLibrary(root);
                std::memset(&node::MainCfg, 0, sizeof node::MainCfg);
                node::MainCfg.ResponseTime = 1;
                node::PackedToBytes(own, node::MainCfg.OwnAddress);
                node::MainCfg.ZipPath = "zip";
                node::MainCfg.UnzipPath = "unzip";
                node::MainCfg.SysOpName = "Sys Op";
                node::SystemDir = root;
                node::NodeNumber = 1;
                node::BuildPaths(root, "");
                node::EnsureDir(node::SystemPaths.WorkDir.str());
                node::ExistsOrCreate(node::SystemPaths.NodeLogFile.str());
                node::ForgetLogDay();
                std::string problem;
                if (!node::BindLibrary(problem)) return 90;
                body();
                return ::testing::Test::HasFailure() ? 1 : 0;
            },
            60);
        return testsupport::WaitChild(pid) == 0;
    }
};

// Each name is appended with rec -1, so the order gives the user numbers: in the first test Sys Op
// is 0, Ann Able 1 and Bob Baker 2.
void AddUsers(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        LocalUsr u{};
        u.Name = name;
        LumaLong rec = -1;
        node::Lib.FIOWRITELOCALUSR(&u, &rec);
    }
}

// Appends a link (RecNo 0xFFFF) whose packed address is computed from the dotted text.
void AddLink(const char* address, std::uint8_t kind) {
    NetLinkCfg l{};
    l.LinkType = kind;
    l.LinkAddress = address;
    l.LinkPacked = node::PackAddress(address);
    l.LinkName = std::string("Board ") + address;
    l.RecNo = 0xFFFF;
    node::WriteNetLink(l);
}

// Writes a message into the area; its number.
std::int32_t Write(const char* code, std::int32_t from, bool fromLocal, std::int32_t to, bool toLocal,
                   std::uint8_t status, const std::string& subject, const std::string& text,
                   std::int32_t replyStamp = 0) {
    // The area is looked up by a length-prefixed code whose first byte is the length. RecNo -1
    // writes a new message, and the number returned is the one FIOWRITEMSG put in the header.
    AreaCfg area{};
    EXPECT_TRUE(node::Lib.FIOFINDAREACODE(&area, reinterpret_cast<const unsigned char*>(
                                                     (std::string(1, static_cast<char>(std::strlen(code))) + code).c_str()),
                                          0));
    MsgHeader h{};
    h.FromUser = from;
    h.ToUser = to;
    h.AddrFlags = static_cast<std::uint8_t>((fromLocal ? MSGADDR_FROM_LOCAL : 0) | (toLocal ? MSGADDR_TO_LOCAL : 0));
    h.MsgStatus = status;
    h.Subject = subject;
    h.Lines = 1;
    h.ReplyStamp = replyStamp;
    h.TextLen = static_cast<std::int32_t>(text.size());
    h.RecNo = -1;
    node::Lib.FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
    return h.MsgNo;
}

std::vector<MsgHeader> Headers(const char* code) {
    std::vector<MsgHeader> all;
    node::ForEachHeader(NetArea(code), [&](const MsgHeader& h) {
        all.push_back(h);
        return true;
    });
    return all;
}

std::string Text(const char* code, const MsgHeader& h) {
    node::AreaTexts texts(NetArea(code));
    const auto t = texts.Read(h);
    return std::string(t.begin(), t.end());
}

// Gives "?" when the net user record cannot be read; otherwise it returns the name and puts the
// packed board address in address.
std::string NetUserName(std::int32_t rec, std::uint32_t& address) {
    NetUsr u{};
    if (!node::ReadNetUser(u, rec)) return "?";
    address = node::PackedFromBytes(u.NetAddress);
    return u.Name.str();
}

// Hands what `from` packed for `to` over to `to`'s temporary directory.
void Carry(const Board& from, const Board& to) {
    // The archive name carries the recipient's address (00020101.ZIP for AddrB, as the test
    // checks) and the file lands in the recipient's TEMP.001. Overwriting lets the same file be
    // carried twice.
    const std::string name = node::ArchiveBaseName(to.own) + ".ZIP";
    fs::create_directories(to.File("TEMP.001"));
    fs::copy_file(from.File(name), to.File("TEMP.001/" + name), fs::copy_options::overwrite_existing);
}

constexpr std::uint8_t Public = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
constexpr std::uint8_t Private = MSGSTAT_ALIVE | MSGSTAT_PRIVATE;

TEST(NetPackets, MailGoesBetweenTwoBoardsOnceWithSendersRepliesBulletinsAndTheAreaList) {
    // A polls B; B, with no host of its own, is the network's central system and
    // lists the areas NETA and NETB.
    Board a(AddrA, {NetArea("NETA"), NetArea("LOCL", 0), NetArea("OLDN")});
    Board b(AddrB, {NetArea("NETA"), NetArea("NETB"), NetArea("LOCL")});
    WriteWholeFile(a.File("BULLETS/NETA1.TXT"), "Bulletin of A\r\n");
    // A's users are Sys Op 0, Ann Able 1 and Bob Baker 2, and B is A's host. Of the four messages
    // written, B's NETA must end with just two: the one to all and Carl's. The private one between
    // two local users and the local-area one stay behind.
    ASSERT_TRUE(a.Run([] {
        AddUsers({"Sys Op", "Ann Able", "Bob Baker"});
        AddLink("1.1.2", LINK_OUR_HOST);
        Write("NETA", 1, true, MSG_TO_ALL, true, Public, "Hello all", "Text to all");
        Write("NETA", 1, true, 2, true, Private, "Just us", "Private between Ann and Bob");
        Write("LOCL", 1, true, MSG_TO_ALL, true, Public, "Local", "Never leaves");
        // A message to someone B does not know.
        NetUsr carl{};
        carl.Name = "Carl Nobody";
        node::PackedToBytes(AddrB, carl.NetAddress);
        std::int32_t rec = -1;
        // Carl is a net user at B's address whom B has no record of. rec comes back as his net
        // user number and is used as the receiver.
        node::AddNetUser(carl, rec);
        Write("NETA", 1, true, rec, false, Public, "For Carl", "Where are you");
        EXPECT_TRUE(node::NetDispatch("1.1.2", "", 'E'));
        // An address of no link does nothing.
        EXPECT_FALSE(node::NetDispatch("9.9.9", "", 'E'));
    }));
    EXPECT_TRUE(fs::exists(a.File("00020101.ZIP")));
    EXPECT_FALSE(fs::exists(a.File("09090909.ZIP")));

    ASSERT_TRUE(b.Run([] {
        AddUsers({"Sys Op"});
        AddLink("1.1.1", LINK_NODE);
    }));
    // Read twice: nothing arrives twice.
    for (int round = 0; round < 2; ++round) {
        // Each round carries the same archive again and needs TEMP.001 to be empty after the
        // import; the headers below are counted after both rounds.
        Carry(a, b);
        ASSERT_TRUE(b.Run([] { EXPECT_TRUE(node::NetDispatch("1.1.1", "", 'I')); }));
        EXPECT_TRUE(fs::is_empty(b.File("TEMP.001")));
    }
    // The message to all arrives from Ann as a net user at address A. Carl's message, having no
    // receiver at B, goes to B's sysop (user 0, local), with a line naming its first receiver
    // before the text.
    ASSERT_TRUE(b.Run([] {
        const auto got = Headers("NETA");
        ASSERT_EQ(got.size(), 2u);
        std::uint32_t from = 0;
        EXPECT_EQ(NetUserName(got[0].FromUser, from), "Ann Able");
        EXPECT_EQ(from, AddrA);
        EXPECT_EQ(std::int32_t{got[0].ToUser}, MSG_TO_ALL);
        EXPECT_EQ(got[0].Subject.str(), "Hello all");
        EXPECT_EQ(Text("NETA", got[0]), "Text to all");
        EXPECT_EQ(node::PackedFromBytes(got[0].FromBoard), AddrA);
        EXPECT_EQ(std::int32_t{got[1].ToUser}, 0);  // the sysop
        EXPECT_EQ(got[1].AddrFlags, MSGADDR_TO_LOCAL);
        EXPECT_EQ(Text("NETA", got[1]), ">> Message originally to: Carl Nobody\r\rWhere are you");
        // The sysop of B answers Ann's message to all.
        Write("NETA", 0, true, got[0].FromUser, false, Public, "Re: Hello all", "Hello Ann", got[0].Stamp);
        // The reply carries the stamp of Ann's message as ReplyStamp, and A's side later expects
        // it as a reply to message 1.
        EXPECT_TRUE(node::NetDispatch("1.1.1", "", 'E'));
    }));
    // B logs the new net user as name@address, copies A's bulletin unchanged and, being central
    // with only a node link, writes ZNETAREA.LST.
    const std::string bLog = ReadWholeFile(b.File("MAIN/USAGELOG.SYS"));
    EXPECT_NE(bLog.find("Added user: Ann Able@1.1.1"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(b.File("BULLETS/NETA1.TXT")), "Bulletin of A\r\n");
    EXPECT_TRUE(fs::exists(b.File("ZNETAREA.LST")));

    Carry(b, a);
    // A's NETA holds its own messages 1 to 3 plus B's reply as 4. The reply points to message 1
    // and goes to Ann, user 1. Link 0's export pointer is confirmed up to 3, the last NETA message
    // A sent.
    ASSERT_TRUE(a.Run([] {
        EXPECT_TRUE(node::NetDispatch("1.1.2", "", 'I'));
        const auto got = Headers("NETA");
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[3].Subject.str(), "Re: Hello all");
        EXPECT_EQ(std::int32_t{got[3].ReplyTo}, 1);
        EXPECT_EQ(std::int32_t{got[3].ToUser}, 1);
        // What B has answered for is confirmed.
        NetExport ptr{};
        EXPECT_TRUE(node::ReadNetExport(ptr, NetArea("NETA"), 0));
        EXPECT_EQ(std::int32_t{ptr.Confirmed}, 3);
        // The area list brought NETB.
        AreaCfg netb{};
        EXPECT_TRUE(node::Lib.FIOFINDAREACODE(&netb, reinterpret_cast<const unsigned char*>("\x04NETB"), 0));
    }));
    // The area list makes A add NETB with its files, report LOCL as listed though local here, and
    // report OLDN as no longer listed. LOCL's text stays as written.
    const std::string aLog = ReadWholeFile(a.File("MAIN/USAGELOG.SYS"));
    EXPECT_NE(aLog.find("Area [NETB] added by zNet remember to set access levels"), std::string::npos);
    EXPECT_NE(aLog.find("Area [LOCL] is requested for zNet usage"), std::string::npos);
    EXPECT_NE(aLog.find("Area [OLDN] is not active, should be deleted"), std::string::npos);
    EXPECT_TRUE(fs::exists(a.File("MAIN/AREA/AREANETB.MHD")));
    EXPECT_EQ(ReadWholeFile(a.File("MAIN/AREA/AREALOCL.MTX")), "Never leaves");
}

// With only a node link, a poll neither logs anything nor builds an archive for 1.1.2.
TEST(NetPackets, APollWithoutAHostLinkOnlySearches) {
    Board a(AddrA, {NetArea("NETA")});
    ASSERT_TRUE(a.Run([] {
        AddLink("1.1.2", LINK_NODE);
        node::HostPoll();
    }));
    EXPECT_EQ(ReadWholeFile(a.File("MAIN/USAGELOG.SYS")), "");
    EXPECT_FALSE(fs::exists(a.File("00020101.ZIP")));
}

// Packet bytes: a header and entries with texts.
struct PacketBuilder {
    std::string bytes = Bytes(node::MakePacketHeader(AddrB, AddrA));
    // TextLen is set apart from the text actually added, so a case can make the two disagree.
    node::PacketEntry Entry(const char* code, std::int32_t textLen) {
        node::PacketEntry e{};
        e.ToName.assign("ALL");
        e.FromName.assign("Ann Able");
        e.AreaCode.assign(code);
        e.TextLen = textLen;
        return e;
    }
    PacketBuilder& Add(const node::PacketEntry& e, const std::string& text) {
        bytes += Bytes(e) + text;
        return *this;
    }
};

// Traced: the first entry's Subject length byte is 200, longer than its field, yet the reader
// still delivers the next, sound entry, giving one message and BadString. A 300-byte tail gives
// the good message before ShortEntry. A length of 5000 with 5 bytes of text, or a length of -4,
// gives TextPastEnd and no message.
TEST(NetPackets, HostilePacketsAreReadOnlyAsFarAsTheyHold) {
    using P = node::PacketProblem;
    PacketBuilder good;
    good.Add(good.Entry("NETA", 2), "hi");
    auto badString = good.Entry("NETA", 0);
    reinterpret_cast<unsigned char*>(&badString)[offsetof(node::PacketEntry, Subject)] = 200;
    struct Case {
        const char* what;
        std::string bytes;
        int messages;
        std::vector<P> problems;
    } cases[] = {
        {"short header", std::string(100, 'x'), 0, {P::ShortHeader}},
        {"sound packet", good.bytes, 1, {}},
        {"entry cut off", good.bytes + std::string(300, '\0'), 1, {P::ShortEntry}},
        {"text past the end", PacketBuilder().Add(good.Entry("NETA", 5000), "short").bytes, 0, {P::TextPastEnd}},
        {"negative text length", PacketBuilder().Add(good.Entry("NETA", -4), "").bytes, 0, {P::TextPastEnd}},
        {"length byte past its field", PacketBuilder().Add(badString, "").Add(good.Entry("NETA", 0), "").bytes, 1,
         {P::BadString}},
        {"area code with a path", PacketBuilder().Add(good.Entry("../X", 0), "").bytes, 0, {P::BadAreaCode}},
        {"unprintable area code", PacketBuilder().Add(good.Entry("A\x01", 0), "").bytes, 0, {P::BadAreaCode}},
    };
    for (const Case& c : cases) {
        int messages = 0;
        std::vector<P> problems;
        // ReadPacket hands each message and each problem to its own callback; each case fixes both
        // the message count and the problems in order.
        node::ReadPacket(
            {reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()},
            [&](const node::PacketMessage&) { ++messages; }, [&](P p) { problems.push_back(p); });
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_EQ(problems, c.problems) << c.what;
    }
}

// Worked: BulletinDateKey(2026, 12, 13) is (753672 + 372 + 13 - 15664) mod 65536 = 17497.
// Two-digit years 95 and 5 fall in 1995 and 2005. The archive name is the packed address as eight
// lower-case hex digits.
TEST(NetPackets, AddressFormsAndTheBulletinDateKey) {
    const struct {
        const char* text;
        std::uint32_t packed;
        const char* archive;
    } cases[] = {
        {"10.1.2", 0x0002010A, "0002010a"},
        {"1.1.65535", 0xFFFF0101, "ffff0101"},
        {"x.1.2", 0x00020100, "00020100"},  // "x" is 0 and takes "x." away
        {"", 0, "00000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(node::PackAddress(c.text), c.packed) << c.text;
        EXPECT_EQ(node::ArchiveBaseName(c.packed), c.archive) << c.text;
    }
    EXPECT_EQ(node::AddressText(0x0002010A), "10.1.2");
    EXPECT_EQ(node::BulletinDateKey(2026, 12, 13), (2026 * 372 + 12 * 31 + 13 - 15664) % 65536);
    EXPECT_EQ(node::BulletinDateKey(95, 1, 1), node::BulletinDateKey(1995, 1, 1));
    EXPECT_EQ(node::BulletinDateKey(5, 1, 1), node::BulletinDateKey(2005, 1, 1));
}

// Runs a program in dir and waits for it.
void Shell(const std::string& dir, const std::string& command) {
    // Fails the test if the command exits non-zero. Its output is thrown away, and the ASSERT
    // returns only from Shell.
    ASSERT_EQ(std::system(("cd '" + dir + "' && " + command + " >/dev/null 2>&1").c_str()), 0) << command;
}

TEST(NetPackets, HostileArchivesAreRefusedAndNothingLandsOutsideTheTemporaryDirectory) {
    testsupport::TempDir work;
    const std::string src = (work.Path() / "src").string();
    fs::create_directories(src + "/sub");
    WriteWholeFile(src + "/sub/inner.BE", "x");
    WriteWholeFile(src + "/plain.BE", "x");
    Shell(src, "ln -s /etc/passwd link.BE");
    WriteWholeFile(src + "/big.BE", std::string(3000000, '\0'));
    // path.zip stores a folder in a name, link.zip stores the link itself (-y), and bomb.zip holds
    // 3000000 zero bytes that compress to very little.
    Shell(src, "zip -q path.zip plain.BE sub/inner.BE");
    Shell(src, "zip -q -y link.zip plain.BE link.BE");
    Shell(src, "zip -q bomb.zip big.BE");
    Shell(src, "zip -q ok.zip plain.BE");
    // The same bomb with its table of contents claiming a tiny member.
    std::string lying = ReadWholeFile(src + "/bomb.zip");
    // Each ZIP central directory entry starts with this signature, and 24 bytes in is its
    // uncompressed size; setting it to 10 makes the table claim a 10-byte member.
    const std::size_t central = lying.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    const std::uint32_t small = 10;
    std::memcpy(lying.data() + central + 24, &small, 4);
    WriteWholeFile(src + "/lying.zip", lying);
    // A name with "..", patched in over a plain one of the same length.
    std::string dotdot = ReadWholeFile(src + "/ok.zip");
    // Replacing every occurrence keeps the local header and the central directory in agreement,
    // and a name of the same length leaves all offsets valid.
    for (std::size_t at = 0; (at = dotdot.find("plain.BE", at)) != std::string::npos; at += 8)
        dotdot.replace(at, 8, "../p1.BE");
    WriteWholeFile(src + "/dotdot.zip", dotdot);
    // A name the unpacker would take as a pattern.
    std::string pattern = ReadWholeFile(src + "/ok.zip");
    for (std::size_t at = 0; (at = pattern.find("plain.BE", at)) != std::string::npos; at += 8)
        pattern.replace(at, 8, "pl*in.BE");
    WriteWholeFile(src + "/pattern.zip", pattern);
    // Four members that each unpack to 3 MB: the first says it holds nearly the whole
    // limit, the others next to nothing.  Cut one by one, they stay within the limit.
    for (const char* n : {"m1.BE", "m2.BE", "m3.BE", "m4.BE"}) WriteWholeFile(src + "/" + n, std::string(3000000, '\0'));
    Shell(src, "zip -q many.zip m1.BE m2.BE m3.BE m4.BE");
    std::string many = ReadWholeFile(src + "/many.zip");
    std::uint32_t stated = 1000000;
    // The first central entry states 1000000 and each later one 10, about 1000030 in all, which is
    // within the 1 MB limit, while each member really unpacks to 3000000 bytes.
    for (std::size_t at = 0; (at = many.find("PK\x01\x02", at)) != std::string::npos; at += 4, stated = 10)
        std::memcpy(many.data() + at + 24, &stated, 4);
    WriteWholeFile(src + "/many.zip", many);

    // lying.zip and many.zip are accepted because their stated sizes fit; the walk below checks
    // that their members were cut to what the table stated.
    const struct {
        const char* archive;
        bool unpacked;
        const char* reason;
    } cases[] = {
        {"ok.zip", true, ""},
        {"path.zip", false, "a name with a path [sub/inner.BE]"},
        {"dotdot.zip", false, "a name with a path [../p1.BE]"},
        {"link.zip", false, "a link, folder or device [link.BE]"},
        {"bomb.zip", false, "unpacks beyond the size limit [big.BE]"},
        {"lying.zip", true, ""},
        {"pattern.zip", false, "a name the unpacker would misread [pl*in.BE]"},
        {"many.zip", true, ""},
    };
    for (const auto& c : cases) {
        testsupport::TempDir boardDir;
        const std::string root = boardDir.Path().string();
        const std::string temp = root + "/TEMP.001";
        fs::create_directories(temp);
        fs::copy_file(src + "/" + c.archive, temp + "/" + c.archive);
        // The child unpacks with a 1 MB limit and passes only if both the result and the refusal
        // text match the case.
        const int pid = testsupport::StartChild([&] {
            std::memset(&node::MainCfg, 0, sizeof node::MainCfg);
            node::MainCfg.UnzipPath = "unzip";
            node::MainCfg.NetUnpackLimit = 1;  // 1 MB
            node::SystemDir = root;
            std::string refused;
            const bool unpacked = node::UnpackArchive(temp, c.archive, refused);
            return (unpacked == c.unpacked && refused == c.reason) ? 0 : 1;
        });
        EXPECT_EQ(testsupport::WaitChild(pid), 0) << c.archive;
        // Only plain files in the temporary directory, none beyond what the table of
        // contents allowed, all within the limit, and nothing beside it.
        std::uintmax_t total = 0;
        // Apart from TEMP.001 itself and Z&ZERROR.DOS, every entry under the board folder must lie
        // directly in TEMP.001 as a regular file, not a link. Every .BE file other than m1.BE must
        // be at most 11 bytes.
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (e.path() == temp || e.path().filename() == "Z&ZERROR.DOS") continue;
            EXPECT_EQ(e.path().parent_path().string(), temp) << c.archive << ": " << e.path();
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(e.path()))) << c.archive << ": " << e.path();
            if (fs::is_regular_file(fs::symlink_status(e.path())) && e.path().extension() == ".BE") {
                total += fs::file_size(e.path());
                if (e.path().filename() != "m1.BE") {
                    EXPECT_LE(fs::file_size(e.path()), 11u) << c.archive << ": " << e.path();
                }
            }
        }
        // The .BE total must stay within 1 MiB, and no p1.BE may appear in the folder the archives
        // were built in.
        EXPECT_LE(total, 1u << 20) << c.archive;
        EXPECT_FALSE(fs::exists(work.Path() / "p1.BE"));
    }
}

}  // namespace
