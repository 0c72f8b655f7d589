// A new board made by "/INIT", a second "/INIT" on it, and the start-up check that
// mends a damaged board, all through the node program itself.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/name_key.h"
#include "common/text_case.h"
#include "luma16.h"
#include "support/board_program.h"
#include "support/child_process.h"
#include "support/library_board.h"

namespace fs = std::filesystem;
using testsupport::BoardProgram;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

// Bytes of a record as the Part lays it out: strings with their length byte.
struct Bytes {
    std::string b;
    explicit Bytes(std::size_t size) : b(size, '\0') {}
    Bytes& Str(std::size_t off, std::string_view s) {
        b[off] = static_cast<char>(s.size());
        b.replace(off + 1, s.size(), s);
        return *this;
    }
    Bytes& U8(std::size_t off, unsigned v) {
        b[off] = static_cast<char>(v);
        return *this;
    }
    Bytes& U16(std::size_t off, unsigned v) {
        b[off] = static_cast<char>(v & 0xFF);
        b[off + 1] = static_cast<char>(v >> 8);
        return *this;
    }
};

std::string Record(const std::string& file, std::size_t size, std::size_t n) { return file.substr(n * size, size); }

// PATH for the node: a folder of stand-ins for the support programs.
class PathScope {
public:
    explicit PathScope(const std::string& value) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", value.c_str(), 1);
    }
    ~PathScope() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

void Program(const std::string& path, std::chrono::minutes age = std::chrono::minutes(60)) {
    fs::create_directories(fs::path(path).parent_path());
    WriteWholeFile(path, "#!/bin/sh\n");
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

struct NewBoard : ::testing::Test {
    BoardProgram board;
    testsupport::TempDir tools;
    std::string bin = tools.File("bin");
    void SetUp() override {
        Program(bin + "/unzip");
        Program(bin + "/zip");
        Program(bin + "/tarn-xfer");
    }
    testsupport::RunResult Init() {
        PathScope path(bin);
        return board.Run({"/INIT"});
    }
    std::string Main(const std::string& name) const { return ReadWholeFile(board.File("MAIN/" + name)); }
};

TEST_F(NewBoard, InitWritesTheDefaultRecordsAndEveryFileOfTheCheck) {
    const auto r = Init();
    // On an empty board with unzip, zip and tarn-xfer on PATH, "/INIT" prints its setup banner,
    // lists what it found and installs ZModem; the records it writes are then compared byte by
    // byte.
    EXPECT_NE(r.Output.find("\r\nPreparing your LUMA filestructures and configuration for system setup\r\n"),
              std::string::npos);
    EXPECT_NE(r.Output.find("Scanning drives for support programs:\r\n"), std::string::npos);
    EXPECT_NE(r.Output.find("Found: " + bin + "/unzip\r\n"), std::string::npos);
    EXPECT_NE(r.Output.find("Found: " + bin + "/tarn-xfer\r\n"), std::string::npos);
    EXPECT_NE(r.Output.find("Installed ZModem file transfer protcol!\r\n"), std::string::npos);

    // Stored paths are absolute and begin with the board's root, so the expected images are built
    // from it.
    const std::string root = board.Root();
    // Expected LUMA.CFG: one 4096-byte record whose unwritten bytes must stay zero; the offsets
    // are the field positions checked.
    Bytes main(4096);
    // The literal is split after "\xE1" so that the following "3" is a separate character and not
    // read as another hex digit of the escape.
    main.Str(0, "Tarn HUB/2 v1.0\xE1" "3").Str(20, "Test Board").Str(71, "Sysop Sysop").Str(102, "CHANGEME");
    main.Str(119, "DESCRIPT.ION").Str(132, "Znet Req").Str(163, "Somewhere").U8(194, 10).U16(199, 60);
    main.U8(201, 1).U8(202, 1).Str(203, root + "/MAIN/SCRATCH.").Str(283, bin + "/unzip").Str(363, bin + "/zip");
    main.Str(443, "## ### ###").U16(671, 180).U8(673, 15);
    main.Str(1013, "PKARC.EXE").Str(1093, "PKXARC.EXE").Str(1173, "LHA.EXE").Str(1253, "ARJ.EXE");
    EXPECT_EQ(Main("LUMA.CFG"), main.b);

    const std::string nodes = Main("NODES.CFG");
    // Two 256-byte node records; only their first 252 bytes are compared, so the last four are
    // left out of the check.
    ASSERT_EQ(nodes.size(), 512u);
    Bytes node0(256), node1(256);
    node0.U8(9, 1).U8(164, 1);
    node1.U16(0, 1).U16(6, 9600).U8(8, 1).U8(9, 2).Str(10, "ATZ").Str(71, "ATA").Str(102, "ATH0");
    node1.Str(133, "ATH1").U8(164, 1).U8(165, 1);
    EXPECT_EQ(Record(nodes, 256, 0).substr(0, 252), node0.b.substr(0, 252));
    EXPECT_EQ(Record(nodes, 256, 1).substr(0, 252), node1.b.substr(0, 252));

    // Only the fields that differ between the four default areas; the name, codes and rights are
    // placed into an otherwise common 128-byte layout below.
    struct AreaRow {
        const char* name;
        const char* code;
        const char* bull;
        unsigned oldMsgs, flags, rights, sysop;
    };
    const AreaRow rows[] = {
        {"Main Board", "MAIN", "MAIN", 100, 0x07, 0x1F, 0x5F},
        {"Info from TarnNet", "0INF", "0INF", 10, 0x15, 0x01, 0x43},
        {"Mail Box (Local & TarnNet)", "0MAI", "0INF", 0, 0x19, 0x03, 0x43},
        {"Luma Support", "0SUP", "0SUP", 25, 0x17, 0x03, 0x43},
    };
    const std::string areas = Main("AREAS.CFG");
    // Exactly four 128-byte records, in the same order as rows.
    ASSERT_EQ(areas.size(), 4u * 128);
    for (int k = 0; k < 4; ++k) {
        const AreaRow& a = rows[k];
        Bytes want(128);
        want.Str(0, a.name).Str(31, a.code).Str(36, "MAIN").Str(41, "MAIN").Str(46, a.bull).U16(53, a.oldMsgs);
        want.U8(55, a.flags);
        // Fifteen access levels, one byte each at offsets 62 through 76, all set to the area's
        // rights value.
        for (int level = 0; level < 15; ++level) want.U8(62 + level, a.rights);
        want.U8(77, a.sysop);
        EXPECT_EQ(Record(areas, 128, k).substr(0, 124), want.b.substr(0, 124)) << a.code;
    }
    // The MAIN group's single directory record: the number 1, the name "Uploads" and the absolute
    // upload path.
    Bytes dir(128);
    dir.U16(0, 1).Str(2, "Uploads").Str(33, root + "/UPLOADS").U8(101, 3);
    const std::string group = Main("DIRSMAIN.CFG");
    ASSERT_EQ(group.size(), 128u);
    EXPECT_EQ(group.substr(0, 124), dir.b.substr(0, 124));

    for (const char* d : {"MAIN", "MENUS", "BULLETS", "SCRIPTS", "MAIN/AREA", "TEMP.000", "UPLOADS"})
        EXPECT_TRUE(fs::is_directory(board.File(d))) << d;
    std::vector<std::string> files = {"NETLINKS.CFG", "PROTOCOL.CFG", "LOCALUSR.REG", "LOCALUSR.IDX", "NETUSR.REG",
                                      "NETUSR.IDX",   "USAGELOG.000", "USAGELOG.SYS", "NODESTAT",     "NODEMSG.000",
                                      "PREUSERS.LST", "AREA/AREAMAIN.DIR", "AREA/AREAMAIN.NIX", "AREA/AREAMAIN.DIX",
                                      "AREA/AREA0INF.NET", "AREA/AREA0MAI.NET", "AREA/AREA0SUP.NET"};
    // Each of the four areas gets four files, so sixteen names join the list above.
    for (const char* code : {"0INF", "0MAI", "0SUP", "MAIN"})
        for (const char* ext : {".MHD", ".MIX", ".MTX", ".REG"}) files.push_back(std::string("AREA/AREA") + code + ext);
    for (const auto& f : files) EXPECT_TRUE(fs::is_regular_file(board.File("MAIN/" + f))) << f;
    // Network areas get a .NET file and no .DIR file, and MAIN has .DIR but no .NET; these two
    // checks cover one case of each.
    EXPECT_FALSE(fs::exists(board.File("MAIN/AREA/AREAMAIN.NET")));
    EXPECT_FALSE(fs::exists(board.File("MAIN/AREA/AREA0INF.DIR")));

    // The one user: the author of network requests, with its key and a registration
    // in every area.
    const std::string users = Main("LOCALUSR.REG");
    // A single 256-byte user record means the request user is the only user.
    ASSERT_EQ(users.size(), 256u);
    Bytes znet(256);
    znet.Str(0, "Znet Req").Str(93, "zNet server");
    EXPECT_EQ(users.substr(0, 252), znet.b.substr(0, 252));
    Bytes key(2);
    // The index holds one little-endian 2-byte name key per user, in record order, so one user
    // gives a 2-byte file.
    key.U16(0, luma::NameKey("Znet Req"));
    EXPECT_EQ(Main("LOCALUSR.IDX"), key.b);
    // A registration file holds one 32-byte record per user; with one user each is 32 bytes long.
    for (const char* code : {"0INF", "0MAI", "0SUP", "MAIN"})
        EXPECT_EQ(Main(std::string("AREA/AREA") + code + ".REG").size(), 32u) << code;

    // X/Y/Z family installed for the driver found; no HS/Link or BiModem.
    const std::string protocols = Main("PROTOCOL.CFG");
    // Six 255-byte protocol records; the first byte of each is its letter, collected below in file
    // order.
    ASSERT_EQ(protocols.size(), 6u * 255);
    std::string letters;
    for (int k = 0; k < 6; ++k) letters.push_back(protocols[static_cast<std::size_t>(k) * 255]);
    EXPECT_EQ(letters, "ZAYKX1");
    Bytes zmodem(255);
    // ZModem's receive and send command lines and the driver's path, as found on PATH.
    zmodem.U8(0, 'Z').Str(1, "ZModem").Str(18, "/P&h /L&s /Rz &u").Str(79, "/P&h /L&s /Sz &l").Str(140, bin + "/tarn-xfer");
    zmodem.U8(202, 5).Str(203, "**\x18");
    EXPECT_EQ(Record(protocols, 255, 0).substr(0, 253), zmodem.b.substr(0, 253));

    // The shipped language file came along.
    EXPECT_EQ(ReadWholeFile(board.File("MENUS/LUMATEXT.E")),
              ReadWholeFile(std::string(SOURCE_DIR) + "/board/MENUS/LUMATEXT.E"));
}

// A LUMA.TEXT.E the sysop already has must survive "/INIT" unchanged, while the shipped files
// missing from the board are copied in.
TEST_F(NewBoard, ShippedContentNeverReplacesTheSysopsFile) {
    fs::create_directories(board.File("MENUS"));
    WriteWholeFile(board.File("MENUS/LUMATEXT.E"), "my own texts");
    Init();
    EXPECT_EQ(ReadWholeFile(board.File("MENUS/LUMATEXT.E")), "my own texts");
    // What the sysop does not have yet comes from the shipped content.
    for (const char* shipped : {"MENUS/LOCAMENU.E", "MENUS/HELPFSE.E", "MENUS/MAINMENU.E", "BULLETS/MAIN0001.E"})
        EXPECT_EQ(ReadWholeFile(board.File(shipped)), ReadWholeFile(std::string(SOURCE_DIR) + "/board/" + shipped))
            << shipped;
}

TEST_F(NewBoard, SecondInitChangesOnlyProgramPathsAndAddsMissingLetters) {
    // The first "/INIT" runs with only bin on PATH; its whole tree is the baseline.
    Init();
    const auto before = board.Snapshot();

    // A newer unzip and an HS/Link driver in a second folder of PATH.
    const std::string more = tools.File("more");
    // A 5-minute age makes this unzip newer than the 60-minute one in bin; HSLINK.EXE gets the
    // default age.
    Program(more + "/unzip", std::chrono::minutes(5));
    Program(more + "/HSLINK.EXE");
    testsupport::RunResult r;
    {
        PathScope path(bin + ":" + more);
        r = board.Run({"/INIT"});
    }
    // No setup banner: a second "/INIT" does not set up the board again, and ZModem, which is
    // already present, is not installed again.
    EXPECT_EQ(r.Output.find("Preparing your LUMA"), std::string::npos);
    EXPECT_NE(r.Output.find("Found: " + more + "/HSLINK.EXE (DOS)\r\n"), std::string::npos);
    EXPECT_NE(r.Output.find("Installed HS/Link file transfer protcol!\r\n"), std::string::npos);
    EXPECT_EQ(r.Output.find("Installed ZModem"), std::string::npos);
    const auto after = board.Snapshot();

    // Collects every file that is new or whose bytes differ; together with the equal sizes below,
    // this shows no file was added or removed.
    std::vector<std::string> changed;
    for (const auto& [name, content] : after) {
        auto it = before.find(name);
        if (it == before.end() || it->second != content) changed.push_back(name);
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"MAIN/LUMA.CFG", "MAIN/PROTOCOL.CFG"}));
    EXPECT_EQ(after.size(), before.size());

    // The expected LUMA.CFG is the old image with only the 80-byte unzip field at 283 replaced by
    // the new path, zero-padded.
    std::string cfg = before.at("MAIN/LUMA.CFG");
    Bytes unzip(80);
    unzip.Str(0, more + "/unzip");
    cfg.replace(283, 80, unzip.b);
    EXPECT_EQ(after.at("MAIN/LUMA.CFG"), cfg);
    const std::string& protocols = after.at("MAIN/PROTOCOL.CFG");
    ASSERT_EQ(protocols.size(), 7u * 255);
    // The six old protocol records are unchanged and HS/Link is appended as a seventh, with letter
    // H.
    EXPECT_EQ(protocols.substr(0, 6 * 255), before.at("MAIN/PROTOCOL.CFG"));
    EXPECT_EQ(protocols[6 * 255], 'H');
}

TEST_F(NewBoard, NodeStartOnANewBoardFindsNothingToMend) {
    // On a freshly made board, a node start still runs its check (it prints the request-user step)
    // and prints no upgrade notice.
    Init();
    const auto before = board.Snapshot();
    PathScope path(bin);
    const auto r = board.Run({"0"});
    EXPECT_NE(r.Output.find("Checking: [Znet Req user]"), std::string::npos);
    EXPECT_EQ(r.Output.find("About to run"), std::string::npos);
    // The node's own log lines and status record are no mending.
    auto after = board.Snapshot();
    // A copy is needed because before is const and node files are erased from both maps before
    // comparing.
    auto b = before;
    for (auto* m : {&after, &b})
        for (auto it = m->begin(); it != m->end();) {
            // rfind with position 0 is a prefix test, so every USAGELOG.* file is dropped along
            // with NODESTAT.
            const bool nodeFile = it->first.rfind("MAIN/USAGELOG.", 0) == 0 || it->first == "MAIN/NODESTAT";
            // erase returns the next iterator, which keeps the loop valid while entries are
            // removed.
            it = nodeFile ? m->erase(it) : std::next(it);
        }
    EXPECT_EQ(after, b);
}

// ---- The check mends a damaged board ------------------------------------------------

std::string UserRecord(const std::string& name) {
    // A 256-byte user record with only the name set and every other byte zero.
    Bytes u(256);
    u.Str(0, name);
    return u.b;
}

TEST_F(NewBoard, CheckMendsIndexesRegistrationsAndTheRequestUser) {
    Init();
    // Three users, the request user missing; the index holds only the first key.
    const std::vector<std::string> names = {"Anne Smith", "Bo Ek", "Carl Lund"};
    // Three user records written over the board's single request user, so the request user is no
    // longer present.
    std::string reg;
    for (const auto& n : names) reg += UserRecord(n);
    WriteWholeFile(board.File("MAIN/LOCALUSR.REG"), reg);
    Bytes oneKey(2);
    oneKey.U16(0, luma::NameKey(names[0]));
    WriteWholeFile(board.File("MAIN/LOCALUSR.IDX"), oneKey.b);
    // Registrations: too long in MAIN, too short in 0INF (members) and 0SUP (may resign).
    WriteWholeFile(board.File("MAIN/AREA/AREAMAIN.REG"), std::string(10 * 32, '\x07'));
    WriteWholeFile(board.File("MAIN/AREA/AREA0INF.REG"), "");
    WriteWholeFile(board.File("MAIN/AREA/AREA0SUP.REG"), "");
    // A network user without its key.
    Bytes netUser(128);
    netUser.Str(0, "Dag Ruud");
    WriteWholeFile(board.File("MAIN/NETUSR.REG"), netUser.b);
    // An external area: it gets no files.
    Bytes ext(128);
    // A fifth area with flag byte 0x40 at offset 55, appended after the four from "/INIT"; the
    // check must create none of its files.
    ext.Str(0, "Outside Door").Str(31, "EXTR").Str(36, "EXTR").Str(41, "EXTR").Str(46, "EXTR").U8(55, 0x40);
    WriteWholeFile(board.File("MAIN/AREAS.CFG"), Main("AREAS.CFG") + ext.b);

    board.Run({"0"});

    // Expected index: the three keys in record order, then the key of the request user that the
    // check appends as record 3.
    std::string keys;
    for (const auto& n : names) {
        Bytes k(2);
        k.U16(0, luma::NameKey(n));
        keys += k.b;
    }
    Bytes znetKey(2);
    znetKey.U16(0, luma::NameKey("Znet Req"));
    EXPECT_EQ(Main("LOCALUSR.IDX"), keys + znetKey.b);
    const std::string users = Main("LOCALUSR.REG");
    ASSERT_EQ(users.size(), 4u * 256);
    EXPECT_EQ(users.substr(0, 3 * 256), reg);
    // Offset 93 of the fourth record holds the length byte 11 followed by the 11 characters "zNet
    // server", which makes 12 bytes.
    EXPECT_EQ(users.substr(3 * 256 + 93, 12), std::string("\x0BzNet server"));
    Bytes netKey(2);
    netKey.U16(0, luma::NameKey("Dag Ruud"));
    EXPECT_EQ(Main("NETUSR.IDX"), netKey.b);

    // Cut to the three users; the fourth record is the request user's own.
    const std::string mainReg = Main("AREA/AREAMAIN.REG");
    ASSERT_EQ(mainReg.size(), 4u * 32);
    // Cutting keeps the first three records as they were, all 0x07.
    EXPECT_EQ(mainReg.substr(0, 3 * 32), std::string(3 * 32, '\x07'));
    const std::string infReg = Main("AREA/AREA0INF.REG");
    const std::string supReg = Main("AREA/AREA0SUP.REG");
    ASSERT_EQ(infReg.size(), 4u * 32);
    ASSERT_EQ(supReg.size(), 4u * 32);
    // Added registrations start zeroed; in 0INF byte 11 is also set to 1 for each user, while
    // 0SUP's stay all zero.
    for (int u = 0; u < 3; ++u) {
        Bytes member(32), outsider(32);
        member.U8(11, 1);
        EXPECT_EQ(infReg.substr(static_cast<std::size_t>(u) * 32, 32), member.b) << u;
        EXPECT_EQ(supReg.substr(static_cast<std::size_t>(u) * 32, 32), outsider.b) << u;
    }
    for (const char* ext : {".MHD", ".MIX", ".MTX", ".REG", ".DIR", ".NET"})
        EXPECT_FALSE(fs::exists(board.File(std::string("MAIN/AREA/AREAEXTR") + ext))) << ext;
    EXPECT_FALSE(fs::exists(board.File("MAIN/DIRSEXTR.CFG")));
}

TEST_F(NewBoard, MessagesOfAWriterKilledBeforeItsIndexEntryAreFoundAfterTheCheck) {
    Init();
    const std::string root = board.Root();
    // Runs body in a child process with the library opened on this board and returns its exit
    // status; the captures by reference hold because the child is waited for here.
    auto inLibrary = [&](const std::function<int()>& body) {
        return testsupport::WaitChild(testsupport::StartChild([&] {
            testsupport::InitLibrary(root);
            return body();
        }));
    };
    ASSERT_EQ(inLibrary([] {
                  AreaCfg area{};
                  LumaStr code = {4, 'M', 'A', 'I', 'N'};
                  if (!FIOFINDAREACODE(&area, code, 0)) return 1;
                  for (int i = 0; i < 3; ++i) {
                      MsgHeader h{};
                      h.FromUser = 0;
                      h.ToUser = MSG_TO_ALL;
                      h.AddrFlags = MSGADDR_FROM_LOCAL;
                      h.MsgStatus = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
                      h.RecNo = -1;
                      h.TextLen = 5;
                      // Writes three 5-byte messages to MAIN, which adds one 4-byte entry each to
                      // AREAMAIN.MIX.
                      FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>("Hello"));
                  }
                  return 0;
              }),
              0);
    // The writer of the third message died after its header: the index lacks it.
    fs::resize_file(board.File("MAIN/AREA/AREAMAIN.MIX"), 2 * 4);

    board.Run({"0"});

    // The check restores the third entry, making the index 12 bytes.
    EXPECT_EQ(fs::file_size(board.File("MAIN/AREA/AREAMAIN.MIX")), 3u * 4);
    EXPECT_EQ(inLibrary([] {
                  AreaCfg area{};
                  LumaStr code = {4, 'M', 'A', 'I', 'N'};
                  if (!FIOFINDAREACODE(&area, code, 0)) return 1;
                  for (int no = 1; no <= 3; ++no) {
                      MsgHeader h{};
                      // Exit codes 11 to 13 tell which message number could not be found or came
                      // back with a different number.
                      if (!FIOFINDMSGNO(&h, &area, no) || h.MsgNo != no) return 10 + no;
                  }
                  return 0;
              }),
              0);
}

}  // namespace
