// Offline mail through a telnet node with real lrzsz: a caller's QWK packet broken off
// moves no pointer, the one received does; MultiMail (in tmux) opens it, shows the
// area and a message, and writes a reply packet; that REP and one made here as a
// hostile reader might make it are uploaded with ZModem, and the replies are stored
// from the caller, linked to the messages they answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/message_records.h"
#include "common/protocol_records.h"
#include "common/user_records.h"
#include "support/board_calls_fixture.h"
#include "support/program_run.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

constexpr const char* UtilityPrompt = "Utility (? for menu): ";

// Reads a file of fixed-size binary records into a vector, one record per sizeof(T) bytes,
// stopping at the first short read. A missing file therefore gives an empty vector, and a partial
// record at the end is dropped. T must be a type that can be filled byte for byte.
template <typename T>
std::vector<T> Records(const fs::path& file) {
    std::vector<T> recs;
    std::ifstream in(file, std::ios::binary);
    T r{};
    while (in.read(reinterpret_cast<char*>(&r), sizeof r)) recs.push_back(r);
    return recs;
}

class OfflineMailCall : public BoardCalls {
protected:
    std::string areaCode;

    // Edits the first record of AREAS.CFG in place: it reads the record, sets the flags and
    // rights, then seeks back to offset 0 and writes it over itself. PROTOCOL.CFG is then replaced
    // by a single ZModem entry whose program is the built transfer tool.
    void SetUp() override {
        BoardCalls::SetUp();
        // The area callers start in takes public messages from everybody.
        std::fstream f(root / "MAIN/AREAS.CFG", std::ios::in | std::ios::out | std::ios::binary);
        AreaCfg area{};
        f.read(reinterpret_cast<char*>(&area), sizeof area);
        area.AreaFlags |= AREAFLAG_PUBLIC;
        for (auto& r : area.AccessRights) r |= RIGHT_WRITE | RIGHT_READ;
        areaCode = area.AreaCode.str();
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&area), sizeof area);
        ProtocolCfg z{};
        z.Letter = 'Z';
        z.Name = "ZModem";
        z.Path = std::string(BINARY_DIR) + "/tarn-xfer";
        z.Upload = "/P&h /L&s /Rz &u";
        z.Download = "/P&h /L&s /Sz &l";
        z.Type = 5;
        std::ofstream(root / "MAIN/PROTOCOL.CFG", std::ios::binary).write(reinterpret_cast<const char*>(&z), sizeof z);
    }

    // A failed ASSERT here only leaves this helper. The test body carries on, and its own next
    // wait then fails.
    void LogIn(TestCaller& c, const std::string& name) {
        ASSERT_TRUE(c.Connect(port));
        Enter(c);
        c.TypeLine(name);
        ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
        c.TypeLine("pw");
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    }

    // After the caller leaves with "G Y", this waits for the socket to close and for node 1 to
    // report status 2 again, the same state every hangup in the test waits for.
    void Bye(TestCaller& c) {
        c.TypeLine("G Y");
        EXPECT_TRUE(c.WaitClosed(8000));
        ASSERT_TRUE(WaitForStatus(1, 2, 8000));
    }

    // Scans LOCALUSR.REG in file order and returns the RecNo of the first user whose name matches
    // exactly, or -1 if none does.
    std::int32_t UserNo(const std::string& name) {
        for (const LocalUsr& u : Records<LocalUsr>(root / "MAIN/LOCALUSR.REG"))
            if (u.Name.str() == name) return u.RecNo;
        return -1;
    }
    // The area's REG file holds one record per user, indexed by the user's RecNo. The result is -1
    // when the user is unknown or the file has no record at that index yet.
    std::int32_t LastRead(const std::string& name) {
        const auto regs = Records<UsrAreaReg>(root / ("MAIN/AREA/AREA" + areaCode + ".REG"));
        const std::int32_t n = UserNo(name);
        return n >= 0 && static_cast<std::size_t>(n) < regs.size() ? regs[static_cast<std::size_t>(n)].LastRead : -1;
    }
    // Headers come back in file order; the test relies on that order matching the order in which
    // messages were posted.
    std::vector<MsgHeader> Headers() { return Records<MsgHeader>(root / ("MAIN/AREA/AREA" + areaCode + ".MHD")); }
};

// A REP message in the reader's layout: the area number in the number field.
std::string RepMessage(int area, const std::string& to, const std::string& from, const std::string& text, int replyTo) {
    // Builds one 128-byte header block followed by the text, padded with spaces to whole 128-byte
    // blocks. The text ends with the same byte the board's MESSAGES.DAT puts after each line. For
    // "Thanks, Bob!\x1b[5m" that is 16 + 1 = 17 bytes, so one block, and the block field reads 2
    // because it counts the header as well.
    auto pad = [](std::string s, std::size_t w) { s.resize(w, ' '); return s; };
    std::string body = text + "\xE3";
    const std::size_t blocks = (body.size() + 127) / 128;
    body.resize(blocks * 128, ' ');
    return " " + pad(std::to_string(area), 7) + "12-13-2621:30" + pad(to, 25) + pad(from, 25) + pad("Re: Offline", 25) +
           pad("", 12) + pad(std::to_string(replyTo), 8) + pad(std::to_string(blocks + 1), 6) + "\xE1" +
           std::string(4, '\0') + " " + body;
}

// MultiMail on a terminal of its own: a tmux server on a socket in the test's folder.
class MultiMail {
public:
    // The private socket means kill-server in the destructor stops only this test's tmux server,
    // even if a step failed earlier.
    explicit MultiMail(fs::path dir) : dir_(std::move(dir)), socket_((dir_ / "tmux.sock").string()) {}
    ~MultiMail() { testsupport::RunIn(dir_.string(), {"tmux", "-S", socket_, "kill-server"}); }

    // Starts mm on packet with its home, packet and reply folders under dir, and an
    // "editor" that types the reply's words.
    bool Start(const fs::path& packet) {
        // HOME points at this folder, so mm reads only the .mmailrc written here. The script named
        // as editor appends a fixed line to the file mm passes as $1.
        const fs::path home = dir_ / "home";
        fs::create_directories(home);
        std::ofstream(home / ".mmailrc") << "mmHomeDir: " << (home / "mmail").string() << "\nPacketDir: "
                                         << packet.parent_path().string() << "\nReplyDir: " << (dir_ / "replies").string()
                                         << "\neditor: " << (dir_ / "edit.sh").string() << "\nUseColors: No\n";
        std::ofstream(dir_ / "edit.sh") << "#!/bin/sh\nprintf 'A reply typed offline.\\n' >> \"$1\"\n";
        fs::permissions(dir_ / "edit.sh", fs::perms::owner_all);
        // Success only means tmux started the detached session; whether mm is ready is checked
        // later with WaitFor.
        return testsupport::RunIn(dir_.string(), {"tmux", "-S", socket_, "new-session", "-d", "-x", "100", "-y", "30",
                                                  "env", "HOME=" + home.string(), "TERM=xterm", "mm",
                                                  packet.string()})
                   .ExitCode == 0;
    }
    void Keys(const std::string& keys) { testsupport::RunIn(dir_.string(), {"tmux", "-S", socket_, "send-keys", keys}); }
    std::string Screen() {
        return testsupport::RunIn(dir_.string(), {"tmux", "-S", socket_, "capture-pane", "-p"}).Output;
    }
    bool WaitFor(const std::string& text, int ms = 10000) {
        // Polls the captured pane every 100 ms. The time spent capturing is not counted, so the
        // real wait can be longer than ms.
        for (int waited = 0; waited < ms; waited += 100) {
            if (Screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Key, then what the screen shows after it.
    bool Step(const std::string& key, const std::string& then) {
        Keys(key);
        return WaitFor(then);
    }

private:
    fs::path dir_;
    std::string socket_;
};

TEST_F(OfflineMailCall, QwkDownAndRepUpWithZmodem) {
    ConfigureNode(1);
    ASSERT_TRUE(StartNode(1));
    // Each caller registers on a fresh connection, hangs up, and the node must return to status 2
    // before the next call.
    for (const char* name : {"Ann Offline", "Bob Writer"}) {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        Register(c, name, "pw");
        HangUp(c);
        ASSERT_TRUE(c.WaitClosed(8000)) << c.Transcript();
        ASSERT_TRUE(WaitForStatus(1, 2, 8000));
    }
    {
        TestCaller bob;
        LogIn(bob, "Bob Writer");
        for (const char* text : {"First words for Ann", "Second words"}) {
            bob.TypeLine("r");
            ASSERT_TRUE(bob.WaitFor("Read (Enter=next, ?): ")) << bob.Transcript();
            bob.TypeLine(std::string("e All \"Offline\""));
            ASSERT_TRUE(bob.WaitFor("Which editor? ")) << bob.Transcript();
            bob.Type("L\r");
            ASSERT_TRUE(bob.WaitFor("Line editor:")) << bob.Transcript();
            // The Ctrl-Z ends the line editor's input, after which the board reports the saved
            // message number.
            bob.Type(std::string(text) + "\x1A");
            ASSERT_TRUE(bob.WaitFor("saved as #")) << bob.Transcript();
            ASSERT_TRUE(bob.WaitFor("Read (Enter=next, ?): ")) << bob.Transcript();
            bob.TypeLine("m");
            ASSERT_TRUE(bob.WaitFor(MainPrompt)) << bob.Transcript();
        }
        Bye(bob);
    }
    const std::vector<MsgHeader> before = Headers();
    ASSERT_EQ(before.size(), 2u);
    const std::int32_t lastReadBefore = LastRead("Ann Offline");
    // Ann must not yet have read Bob's second message. Otherwise an unchanged pointer after the
    // broken download would prove nothing.
    ASSERT_LT(lastReadBefore, +before[1].MsgNo);

    const fs::path callerDir = root / "caller";
    fs::create_directories(callerDir);
    {
        // A download broken off (the line cut in the middle) moves nothing.
        TestCaller cut;
        LogIn(cut, "Ann Offline");
        cut.TypeLine("u");
        ASSERT_TRUE(cut.WaitFor(UtilityPrompt)) << cut.Transcript();
        cut.TypeLine("qwk");
        ASSERT_TRUE(cut.WaitFor("2 new messages are in your QWK packet.")) << cut.Transcript();
        ASSERT_TRUE(cut.WaitFor("Start your ZModem-download now.")) << cut.Transcript();
        // The receiver is cut off during the transfer, so it must exit with a nonzero code.
        EXPECT_NE(cut.RunLocalAndCut({"rz", "-q", "-y"}, callerDir.string(), 30000, 100), 0);
        ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Ann Offline", 30000)) << ReadFile(Log(1));
        ASSERT_TRUE(WaitForStatus(1, 2, 15000));
        EXPECT_EQ(LastRead("Ann Offline"), lastReadBefore);
        EXPECT_EQ(ReadFile(Log(1)).find("Downloaded QWK packet"), std::string::npos);
        // Empties the folder so the later search for a .QWK file can only find the packet from the
        // complete download.
        for (const auto& e : fs::directory_iterator(callerDir)) fs::remove_all(e.path());
    }

    TestCaller c;
    LogIn(c, "Ann Offline");
    c.TypeLine("u");
    ASSERT_TRUE(c.WaitFor(UtilityPrompt)) << c.Transcript();
    c.TypeLine("qwk");
    ASSERT_TRUE(c.WaitFor("Start your ZModem-download now.")) << c.Transcript();
    EXPECT_EQ(c.RunLocal({"rz", "-q", "-y"}, callerDir.string(), 30000), 0) << c.Transcript();
    ASSERT_TRUE(WaitForFileText(Log(1), "Downloaded QWK packet, 2 messages", 10000)) << c.Transcript();
    // After a complete download, Ann's pointer moves to the newest message, the second one Bob
    // wrote.
    EXPECT_EQ(LastRead("Ann Offline"), +before[1].MsgNo);
    std::string packet;
    for (const auto& e : fs::directory_iterator(callerDir))
        if (e.path().extension() == ".QWK") packet = e.path().filename().string();
    ASSERT_FALSE(packet.empty());
    // The packet name minus its four-character ".QWK" extension is the board ID, which must appear
    // in CONTROL.DAT and names the reply packet built later.
    const std::string bbsId = packet.substr(0, packet.size() - 4);
    const std::string unzip = "cd '" + callerDir.string() + "' && unzip -q -o " + packet;
    ASSERT_EQ(std::system(unzip.c_str()), 0);
    EXPECT_NE(ReadFile((callerDir / "CONTROL.DAT").string()).find("00000," + bbsId + "\r\n"), std::string::npos);
    const std::string dat = ReadFile((callerDir / "MESSAGES.DAT").string());
    EXPECT_NE(dat.find("First words for Ann\xE3"), std::string::npos);
    EXPECT_NE(dat.find("Bob Writer"), std::string::npos);
    EXPECT_TRUE(fs::exists(callerDir / "000.NDX"));

    // MultiMail reads the packet and answers Bob's first message.
    const fs::path mmDir = root / "multimail";
    fs::create_directories(mmDir / "packets");
    fs::copy_file(callerDir / packet, mmDir / "packets" / packet);
    MultiMail mm(mmDir);
    ASSERT_TRUE(mm.Start(mmDir / "packets" / packet));
    // On a first run, mm asks whether to edit the new .mmailrc; declining and pressing Enter moves
    // on to the board's screens.
    ASSERT_TRUE(mm.WaitFor("Edit .mmailrc now?")) << mm.Screen();
    mm.Keys("n");
    mm.Keys("Enter");
    // The board's welcome screen first, then its news on asking.
    ASSERT_TRUE(mm.WaitFor("Welcome to the board")) << mm.Screen();
    ASSERT_TRUE(mm.Step("q", "View bulletins")) << mm.Screen();
    ASSERT_TRUE(mm.Step("Enter", "News of the board")) << mm.Screen();
    ASSERT_TRUE(mm.Step("q", "Main Board")) << mm.Screen();
    EXPECT_NE(mm.Screen().find("Sysop: Sysop Sysop"), std::string::npos) << mm.Screen();
    mm.Keys("Down");
    ASSERT_TRUE(mm.Step("Enter", "Bob Writer")) << mm.Screen();
    ASSERT_TRUE(mm.Step("Enter", "First words for Ann")) << mm.Screen();
    ASSERT_TRUE(mm.Step("r", "Reply goes to area")) << mm.Screen();
    ASSERT_TRUE(mm.Step("Enter", "Re: Offline")) << mm.Screen();
    ASSERT_TRUE(mm.Step("Enter", "Make letter private?")) << mm.Screen();
    ASSERT_TRUE(mm.Step("Enter", "Cancel this letter?")) << mm.Screen();
    mm.Keys("Right");
    ASSERT_TRUE(mm.Step("Enter", "Taglines")) << mm.Screen();
    ASSERT_TRUE(mm.Step("q", "First words for Ann")) << mm.Screen();
    mm.Keys("q");
    ASSERT_TRUE(mm.Step("q", "Letters written by you")) << mm.Screen();
    mm.Keys("!");
    fs::path mmRep;
    // Builds the reply packet with "!", answering the overwrite question whenever it appears. The
    // error_code keeps the directory scan from throwing while the replies folder does not exist
    // yet.
    for (int waited = 0; waited < 10000 && mmRep.empty(); waited += 100) {
        if (mm.Screen().find("overwrite the existing reply packet") != std::string::npos) mm.Keys("Enter");
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(mmDir / "replies", ec))
            if (e.path().extension() == ".rep" || e.path().extension() == ".REP") mmRep = e.path();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(mmRep.empty()) << mm.Screen();
    // Gives mm time to finish writing the file before its name is handed to sz.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // written whole
    mm.Keys("C-x");

    // The packet MultiMail wrote goes up as it is (its name in its own case).
    c.Pump(200);
    c.TypeLine("rep");
    ASSERT_TRUE(c.WaitFor("Start your upload with ZModem.")) << c.Transcript();
    // The upload sends the file under its exact name, whatever case mm chose for the extension.
    EXPECT_EQ(c.RunLocal({"sz", "-q", mmRep.filename().string()}, mmRep.parent_path().string(), 30000), 0)
        << c.Transcript();
    ASSERT_TRUE(c.WaitFor("1 messages from your reply packet were stored.", 15000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(UtilityPrompt)) << c.Transcript();

    // A reply packet made by hand: an answer to Bob's second message, claiming another
    // sender and carrying a terminal code.
    std::string rep(bbsId);
    rep.resize(128, ' ');
    rep += RepMessage(0, "BOB WRITER", "THE SYSOP", "Thanks, Bob!\x1b[5m", before[1].MsgNo);
    std::ofstream(callerDir / (bbsId + ".MSG"), std::ios::binary) << rep;
    const std::string zip = "cd '" + callerDir.string() + "' && zip -q " + bbsId + ".REP " + bbsId + ".MSG";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    c.Pump(200);
    // Only output that comes after this mark is searched for "refused", so earlier text cannot
    // affect the check.
    const std::size_t mark = c.Screen().size();
    c.TypeLine("rep");
    ASSERT_TRUE(c.WaitFor("Start your upload with ZModem.")) << c.Transcript();
    EXPECT_EQ(c.RunLocal({"sz", "-q", bbsId + ".REP"}, callerDir.string(), 30000), 0) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("1 messages from your reply packet were stored.", 15000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(UtilityPrompt)) << c.Transcript();
    EXPECT_EQ(c.Screen().find("refused", mark), std::string::npos) << c.Transcript();
    Bye(c);

    const std::vector<MsgHeader> after = Headers();
    ASSERT_EQ(after.size(), 4u);
    // Index 2 is mm's reply to Bob's first message, and index 3 is the hand-made reply to his
    // second. Both must be stored as coming from Ann whatever name they claim, addressed to Bob,
    // and linked both ways, with the original's FirstReply pointing at the reply.
    for (int i : {2, 3}) {
        const MsgHeader reply = after[static_cast<std::size_t>(i)];
        EXPECT_EQ(+reply.FromUser, UserNo("Ann Offline"));
        EXPECT_TRUE(reply.AddrFlags & MSGADDR_FROM_LOCAL);
        EXPECT_EQ(+reply.ToUser, UserNo("Bob Writer"));
        EXPECT_EQ(+reply.ReplyTo, +before[static_cast<std::size_t>(i - 2)].MsgNo);
        EXPECT_EQ(+after[static_cast<std::size_t>(i - 2)].FirstReply, +reply.MsgNo);
    }
    // Stored lines end in a carriage return. The escape byte is removed while the rest of the
    // sequence, "[5m", stays in the text.
    const std::string texts = ReadFile((root / ("MAIN/AREA/AREA" + areaCode + ".MTX")).string());
    EXPECT_NE(texts.find("A reply typed offline.\r"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Thanks, Bob![5m\r"), std::string::npos) << texts;
    EXPECT_EQ(texts.find('\x1b'), std::string::npos);
    // The false sender name is not stored, but the usage log records the claim.
    EXPECT_NE(ReadFile((root / "MAIN/USAGELOG.SYS").string()).find("claimed to be from THE SYSOP"), std::string::npos);
    // The transfer folder is left empty.
    const fs::path temp = root / "TEMP.001";
    EXPECT_TRUE(!fs::exists(temp) || fs::is_empty(temp));
}

}  // namespace
}  // namespace e2e
