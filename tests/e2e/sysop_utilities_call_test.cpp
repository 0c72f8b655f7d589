// The sysop's utilities over a telnet node with an ANSI terminal: the user editor and
// the change of every user's added access, the system information, the node log
// viewer and the message purge; the records on disk are read back afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/config_records.h"
#include "common/name_key.h"
#include "common/user_records.h"
#include "support/board_calls_fixture.h"
#include "support/file_area_fixture.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

constexpr const char* SysopPrompt = "Sysop (? for menu): ";
constexpr const char* Down = "\x1B[B";
constexpr const char* Up = "\x1B[A";

std::string At(int x, int y) { return "\x1B[" + std::to_string(y) + ";" + std::to_string(x) + "H"; }

// What every sysop call here does first, on either kind of test board.
template <class Board>
class SysopCall : public Board {
protected:
    void ChangeMainCfg(const std::function<void(MainCfg&)>& change) {
        MainCfg cfg{};
        std::fstream f(this->root / "MAIN/LUMA.CFG", std::ios::in | std::ios::out | std::ios::binary);
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        change(cfg);
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }

    // The sysop registers on node 1 and opens the sysop menu.
    void OpenSysopMenu(TestCaller& c) {
        ChangeMainCfg([](MainCfg& cfg) { cfg.SysOpName = "Sam Sysop"; });
        ASSERT_TRUE(this->StartNode(1));
        ASSERT_TRUE(c.Connect(this->port));
        this->Register(c, "Sam Sysop", "pw");
        ASSERT_TRUE(c.WaitFor("Empty the sysop log now? ")) << c.Transcript();
        c.Type("N\r");
        ASSERT_TRUE(c.WaitFor(BoardCalls::MainPrompt)) << c.Transcript();
        c.TypeLine("Syso");
        ASSERT_TRUE(c.WaitFor(SysopPrompt)) << c.Transcript();
    }
};

class SysopUtilitiesCall : public SysopCall<BoardCalls> {
protected:
    std::vector<LocalUsr> Users() const {
        const std::string bytes = ReadFile((root / "MAIN/LOCALUSR.REG").string());
        std::vector<LocalUsr> users(bytes.size() / sizeof(LocalUsr));
        std::memcpy(users.data(), bytes.data(), users.size() * sizeof(LocalUsr));
        return users;
    }

    // Appends a user with its name key, as registration leaves it.
    void AddUser(const std::string& name, std::uint8_t level) const {
        LocalUsr u{};
        u.Name = name;
        u.City = "Shelbyville";
        u.Language = 'E';
        u.AccessLevel = level;
        u.DailyMinutes = 60;
        u.ScreenLines = 24;
        u.RecNo = static_cast<std::int32_t>(Users().size());
        std::ofstream(root / "MAIN/LOCALUSR.REG", std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(&u), sizeof u);
        const std::uint16_t key = luma::NameKey(name);
        std::ofstream(root / "MAIN/LOCALUSR.IDX", std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(&key), sizeof key);
    }

    // The registrations' rights of users 0..3 in every area that has a registration file.
    std::vector<std::vector<int>> AreaRights() const {
        std::vector<std::vector<int>> all;
        for (const auto& e : fs::directory_iterator(root / "MAIN/AREA")) {
            if (e.path().extension() != ".REG") continue;
            const std::string bytes = ReadFile(e.path().string());
            std::vector<int> rights;
            for (std::size_t r = 0; r < 4; ++r)
                rights.push_back(r * sizeof(UsrAreaReg) + 4 < bytes.size()
                                     ? static_cast<std::uint8_t>(bytes[r * sizeof(UsrAreaReg) + 4])
                                     : -1);
            all.push_back(rights);
        }
        return all;
    }

    // Presses a field key, waits for its input at (x, y), and replaces the value.  The
    // keys `then` go with the Enter, so they arrive while the node ends the field and
    // draws the screen again: a key typed then is not lost either.
    static void SetField(TestCaller& c, const std::string& key, int x, int y, const std::string& value,
                         const std::string& then = "") {
        c.Type(key);
        ASSERT_TRUE(c.WaitFor(At(x, y))) << c.Transcript();
        c.Type(std::string(20, '\b') + value + std::string("\r\0", 2) + then);
        ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    }

    // An arrow key, sent at once, as soon as the screen has been drawn.
    static void Press(TestCaller& c, const char* key) { c.Type(key); }

    // The editor shows the user of that name in the name field.
    static void Shows(TestCaller& c, const std::string& name) {
        ASSERT_TRUE(c.WaitFor(At(22, 4))) << c.Transcript();
        ASSERT_TRUE(c.WaitFor(name, 15000)) << c.Transcript();
        ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    }
};

TEST_F(SysopUtilitiesCall, TheSysopEditsThreeUsersAndChangesEveryonesAddedAccess) {
    TestCaller c;
    OpenSysopMenu(c);
    AddUser("Bob One", 1);
    AddUser("Carl Two", 1);

    c.TypeLine("us");
    ASSERT_TRUE(c.WaitFor("Enter user name (or ALL): ")) << c.Transcript();
    c.TypeLine("bob one");
    ASSERT_TRUE(c.WaitFor(" Local user editor")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(At(22, 4))) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Bob One")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("(not set)")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("\x1B[24;75H")) << c.Transcript();
    SetField(c, "c", 22, 13, "7");
    SetField(c, "B", 22, 12, "90", Down);
    Shows(c, "Carl Two");
    Press(c, Down);  // no record 3: Carl stays
    c.Pump(300);
    EXPECT_EQ(c.ScreenAfterCursor().find("\x1B[4;22H"), std::string::npos);
    Press(c, Up);
    Shows(c, "Bob One");
    Press(c, Up);
    Shows(c, "Sam Sysop");
    Press(c, Up);
    Shows(c, "Znet Req");  // record 0, the network's request user
    Press(c, Up);  // record 0: nothing happens
    c.Pump(300);
    EXPECT_EQ(c.ScreenAfterCursor().find("\x1B[4;22H"), std::string::npos);
    Press(c, Down);
    Shows(c, "Sam Sysop");
    Press(c, Down);
    Shows(c, "Bob One");
    // Killed and back: the name and the killed mark follow.
    c.Type("Z");
    Shows(c, "Bob One                  (rip)");  // kept in name case, as every stored name
    c.Type("z");
    Shows(c, "Bob One");
    // A password, typed twice and never shown.
    c.Type("G");
    ASSERT_TRUE(c.WaitFor(At(22, 17))) << c.Transcript();
    c.TypeLine("secret");
    ASSERT_TRUE(c.WaitFor("Once more:")) << c.Transcript();
    c.TypeLine("secret");
    ASSERT_TRUE(c.WaitFor("(set)")) << c.Transcript();
    c.Type("\x1B");
    ASSERT_TRUE(c.WaitFor(SysopPrompt)) << c.Transcript();
    EXPECT_EQ(c.Screen().find("secret"), std::string::npos);
    EXPECT_EQ(c.Screen().find("SECRET"), std::string::npos);

    // Every user's added access but record 0's.
    c.TypeLine("us");
    ASSERT_TRUE(c.WaitFor("Enter user name (or ALL): ")) << c.Transcript();
    c.TypeLine("all");
    ASSERT_TRUE(c.WaitFor("Enter ALL to change all users")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Enter name of user. ")) << c.Transcript();
    c.TypeLine("ALL");
    ASSERT_TRUE(c.WaitFor("Access............. ")) << c.Transcript();
    c.TypeLine("rwdx");
    ASSERT_TRUE(c.WaitFor("Updated: Bob One                         ")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(" -> RWD")) << c.Transcript();  // after Sam's line, Bob's
    ASSERT_TRUE(c.WaitFor("Updated: Carl Two")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(SysopPrompt)) << c.Transcript();
    EXPECT_EQ(c.Screen().find("Updated: Znet Req"), std::string::npos);
    c.TypeLine("G Y");
    ASSERT_TRUE(c.WaitClosed(15000)) << c.Transcript();

    const std::vector<LocalUsr> users = Users();
    ASSERT_EQ(users.size(), 4u);
    EXPECT_EQ(users[2].Name.str(), "Bob One");
    EXPECT_EQ(+users[2].AccessLevel, 7);
    EXPECT_EQ(+users[2].DailyMinutes, 90);
    EXPECT_EQ(users[2].StatusFlags & USRSTAT_KILLED, 0);
    EXPECT_EQ(users[2].Password.str(), "");  // only the hash is kept
    EXPECT_EQ(users[3].Name.str(), "Carl Two");
    EXPECT_EQ(+users[3].AccessLevel, 1);
    bool changedArea = false;
    for (const auto& rights : AreaRights())
        if (rights[2] == 0x0B && rights[3] == 0x0B && rights[0] != 0x0B) changedArea = true;  // Sam's own call wrote his back
    std::string seen;
    for (const auto& rights : AreaRights()) seen += " [" + std::to_string(rights[0]) + " " + std::to_string(rights[1]) + " " +
                                                     std::to_string(rights[2]) + " " + std::to_string(rights[3]) + "]";
    EXPECT_TRUE(changedArea) << seen;

    // Bob logs in with the password the sysop gave him.
    TestCaller bob;
    ASSERT_TRUE(WaitForStatus(1, 2, 15000));
    ASSERT_TRUE(bob.Connect(port));
    Enter(bob);
    bob.TypeLine("Bob One");
    ASSERT_TRUE(bob.WaitFor("Password: ")) << bob.Transcript();
    bob.TypeLine("secret");
    HangUp(bob);
}

TEST_F(SysopUtilitiesCall, TheShellRunsRemoteCmdOrOneCommandOnTheSysopsLine) {
    TestCaller c;
    OpenSysopMenu(c);
    c.TypeLine("sh");
    ASSERT_TRUE(c.WaitFor("Shell to DOS? ")) << c.Transcript();
    c.Type("Y\r");
    ASSERT_TRUE(c.WaitFor("Swap memory? ")) << c.Transcript();
    c.Type("Y\r");
    ASSERT_TRUE(c.WaitFor("REMOTE.CMD on node 001: this sample only shows what it would do.", 10000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(SysopPrompt, 10000)) << c.Transcript();

    // One command, run by the shell on the sysop's line: its output reaches the sysop.
    c.TypeLine("sh");
    ASSERT_TRUE(c.WaitFor("Shell to DOS? ")) << c.Transcript();
    c.Type("N\r");
    ASSERT_TRUE(c.WaitFor("Enter DOS command:")) << c.Transcript();
    c.TypeLine("echo shell-$((6*7)) in $(basename $(pwd))");
    ASSERT_TRUE(c.WaitFor("shell-42 in " + root.filename().string(), 10000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(SysopPrompt, 10000)) << c.Transcript();

    // The other sysop tools answer too.
    c.TypeLine("info");
    ASSERT_TRUE(c.WaitFor("OS:          Linux ")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(SysopPrompt)) << c.Transcript();
    c.TypeLine("log 1");
    ASSERT_TRUE(c.WaitFor("Login: Sam Sysop")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Delete logfile (Y/N)? ")) << c.Transcript();
    c.Type("N\r");
    ASSERT_TRUE(c.WaitFor(SysopPrompt)) << c.Transcript();
    c.TypeLine("G Y");
    ASSERT_TRUE(c.WaitClosed(15000)) << c.Transcript();
    EXPECT_NE(ReadFile(Log(1)).find("Sysop command: echo shell-"), std::string::npos);
}

class SysopInstallCall : public SysopCall<FileAreaBoard> {
protected:
    // Answers the description questions of the files named until every one of them
    // was asked for: line 1 as given (empty keeps the default), line 2 empty.
    static void Describe(TestCaller& c, std::map<std::string, std::string> answers) {
        while (!answers.empty()) {
            std::string next;
            for (int waited = 0; next.empty() && waited < 100; ++waited) {
                std::size_t first = std::string::npos;
                for (const auto& [name, line] : answers) {
                    const std::size_t at = c.ScreenAfterCursor().find(name + " ");
                    if (at < first) {
                        first = at;
                        next = name;
                    }
                }
                if (next.empty()) c.Pump(100);
            }
            ASSERT_FALSE(next.empty()) << c.Transcript();
            ASSERT_TRUE(c.WaitFor(next + " ")) << c.Transcript();
            c.Pump(200);
            c.TypeLine(answers[next]);
            c.Pump(300);
            c.TypeLine("");
            answers.erase(next);
        }
    }
};

TEST_F(SysopInstallCall, AFolderAndACdromFolderAreInstalledAndACallerDownloadsFromBoth) {
    ChangeMainCfg([](MainCfg& cfg) { cfg.CdromDrives[1] = 'E'; });
    ASSERT_TRUE(WriteRandomFile((root / "UPLOADS/NEW1.BIN").string(), 20000, 41));
    ASSERT_TRUE(WriteRandomFile((root / "UPLOADS/NEW2.TXT").string(), 300, 42));
    ASSERT_TRUE(WriteRandomFile((root / "UPLOADS/new3.dat").string(), 5000, 43));
    std::ofstream(root / "UPLOADS/DESCRIPT.ION", std::ios::binary)
        << "NEW1.BIN First new file\r\nnew3.dat   Third new file  \r\n";
    fs::create_directories(root / "DRIVES/E/Games");
    ASSERT_TRUE(WriteRandomFile((root / "DRIVES/E/Games/cdgame.bin").string(), 3000, 44));

    TestCaller c;
    OpenSysopMenu(c);
    c.TypeLine("ins");
    ASSERT_TRUE(c.WaitFor("Install type? ")) << c.Transcript();
    c.Type("N\r");
    ASSERT_TRUE(c.WaitFor("Enter directory mask of directories to install files to: ")) << c.Transcript();
    c.TypeLine("*");
    ASSERT_TRUE(c.WaitFor("Description file: ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Directory contains 8 file(s).")) << c.Transcript();  // five entries and three new
    ASSERT_TRUE(c.WaitFor("Enter descriptions as prompted...")) << c.Transcript();
    Describe(c, {{"NEW1.BIN", ""}, {"NEW2.TXT", "Second new file"}, {"NEW3.DAT", ""}});
    ASSERT_TRUE(c.WaitFor(SysopPrompt, 10000)) << c.Transcript();
    EXPECT_EQ(c.Screen().find("ONE.BIN "), std::string::npos);  // already there: no question

    // The CD-ROM in drive E (CD number 2).
    c.TypeLine("ins");
    ASSERT_TRUE(c.WaitFor("Install type? ")) << c.Transcript();
    c.Type("C\r");
    ASSERT_TRUE(c.WaitFor("Enter disk directory: ")) << c.Transcript();
    c.Type(std::string(10, '\b'));
    c.TypeLine("E:\\GAMES");
    ASSERT_TRUE(c.WaitFor("Description file: ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Description directory: ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Directory contains 1 file(s).")) << c.Transcript();
    Describe(c, {{"CDGAME.BIN", "A game on the CD"}});
    ASSERT_TRUE(c.WaitFor("Directoy to install to:")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Install to ")) << c.Transcript();
    c.Type("\r");
    ASSERT_TRUE(c.WaitFor(SysopPrompt, 10000)) << c.Transcript();
    c.TypeLine("G Y");
    ASSERT_TRUE(c.WaitClosed(15000)) << c.Transcript();

    const DirEntry first = StoredEntry("NEW1.BIN"), second = StoredEntry("NEW2.TXT"), third = StoredEntry("NEW3.DAT"),
                   cd = StoredEntry("CDGAME.BIN");
    EXPECT_EQ(first.Desc1.str(), "First new file");
    EXPECT_EQ(second.Desc1.str(), "Second new file");
    EXPECT_EQ(third.Desc1.str(), "Third new file");
    EXPECT_EQ(+first.FileSize, 20000);
    EXPECT_EQ(+cd.CdNo, 2);
    EXPECT_EQ(cd.CdPath.str(), "Games\\cdgame.bin");  // as the disc spells it
    EXPECT_EQ(StoredEntry("DESCRIPT.ION").FileName.str(), "");

    // A caller lists the new files and downloads one from the folder and the CD's.
    TestCaller dora;
    ASSERT_TRUE(WaitForStatus(1, 2, 15000));
    ASSERT_TRUE(dora.Connect(port));
    Register(dora, "Dora Downer", "pw");
    ASSERT_TRUE(dora.WaitFor(MainPrompt)) << dora.Transcript();
    dora.TypeLine("F");
    ASSERT_TRUE(dora.WaitFor(FilesPrompt)) << dora.Transcript();
    dora.TypeLine("L *");
    ASSERT_TRUE(dora.WaitFor("More? (Y)es, (N)o, (C)ontinuous ")) << dora.Transcript();
    dora.Type("C");
    ASSERT_TRUE(dora.WaitFor(FilesPrompt, 10000)) << dora.Transcript();
    for (const char* shown : {"NEW1.BIN", "First new file", "Second new file", "NEW3.DAT", "A game on the CD"})
        EXPECT_NE(dora.Screen().find(shown), std::string::npos) << shown;
    dora.TypeLine("D new3.dat");
    ASSERT_TRUE(dora.WaitFor(SelectPrompt)) << dora.Transcript();
    Receive(dora);
    EXPECT_TRUE(SameFile((root / "UPLOADS/new3.dat").string(), AtCaller("new3.dat")));
    dora.TypeLine("D CDGAME.BIN");
    ASSERT_TRUE(dora.WaitFor(SelectPrompt)) << dora.Transcript();
    Receive(dora);
    EXPECT_TRUE(SameFile((root / "DRIVES/E/Games/cdgame.bin").string(), AtCaller("cdgame.bin")));
    dora.TypeLine("M");
    HangUp(dora);
}

}  // namespace
}  // namespace e2e
