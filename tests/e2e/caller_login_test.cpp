// Callers on a board made by the node program itself: registration, a second login,
// wrong passwords, refused names, two nodes at once and callers who drop the line.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>

#include <chrono>
#include <random>
#include <thread>

#include "common/area_records.h"
#include "common/config_records.h"
#include "common/message_records.h"
#include "common/name_key.h"
#include "common/node_records.h"
#include "common/protocol_records.h"
#include "common/user_records.h"
#include "support/child_program.h"
#include "support/board_calls_fixture.h"
#include "support/temp_dir.h"
#include "support/test_caller.h"

namespace e2e {
namespace {


class CallerLogin : public BoardCalls {
protected:
    // The sysop's own record, appended with its name key (the board was set up without
    // his first login); its record number.
    std::int32_t AddSysopRecord() {
        MainCfg cfg{};
        std::ifstream(root / "MAIN/LUMA.CFG", std::ios::binary).read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        const auto sysop = static_cast<std::int32_t>(fs::file_size(root / "MAIN/LOCALUSR.REG") / sizeof(LocalUsr));
        LocalUsr s{};
        s.Name = cfg.SysOpName.view();
        s.RecNo = sysop;
        std::ofstream(root / "MAIN/LOCALUSR.REG", std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(&s), sizeof s);
        const std::uint16_t key = luma::NameKey(cfg.SysOpName.view());
        std::ofstream(root / "MAIN/LOCALUSR.IDX", std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(&key), sizeof key);
        return sysop;
    }

    // A new caller registers on node 1 and hangs up at once; back when node 1 has
    // logged the caller off.
    void RegisterAndHangUp(const std::string& name, const std::string& password) {
        {
            TestCaller c;
            ASSERT_TRUE(c.Connect(port));
            Register(c, name, password);
            HangUp(c);
            c.WaitClosed(8000);
        }
        ASSERT_TRUE(WaitForFileText(Log(1), "Logout: " + name));
    }

    // Node 1 answering, with the caller Bob Example (password "right") registered
    // through it and the sysop's record on file (its number in sysop).
    void BobAndTheSysopOnNodeOne(std::int32_t& sysop) {
        ASSERT_TRUE(StartNode(1));
        ASSERT_NO_FATAL_FAILURE(RegisterAndHangUp("Bob Example", "right"));
        sysop = AddSysopRecord();
    }

    // Record n of a file of node status records (NODESTAT, PREUSERS.LST).
    NodeStat StatusRecord(const char* file, int n) const {
        NodeStat rec{};
        std::ifstream f(root / "MAIN" / file, std::ios::binary);
        f.seekg(static_cast<std::streamoff>(n) * sizeof rec);
        f.read(reinterpret_cast<char*>(&rec), sizeof rec);
        return rec;
    }

    // Leaves the sysop a comment after three wrong passwords: the first message of the
    // mail box.
    static void CommentAfterWrongPasswords(TestCaller& c, const std::string& name) {
        WrongPasswordsUpToTheCommentOffer(c, name);
        c.TypeLine("C");
        ASSERT_TRUE(c.WaitFor("Which editor? ")) << c.Transcript();
        c.Type("L");
        c.TypeLine("");
        ASSERT_TRUE(c.WaitFor("Line editor:")) << c.Transcript();
        c.TypeLine("My password is gone.");
        c.TypeLine("Please help.");
        // F2 (Ctrl-Z) once the last line end has been echoed: an extended key typed while
        // the node prints does not wait for the prompt.
        ASSERT_TRUE(c.WaitFor("Please help.\r\n")) << c.Transcript();
        c.Pump(300);
        c.Type("\x1A");
        ASSERT_TRUE(c.WaitFor("Your message is saved as #1.")) << c.Transcript();
    }

    // A known caller logs in, up to the main menu's prompt.
    static void LogIn(TestCaller& c, const std::string& name, const std::string& password) {
        Enter(c);
        c.TypeLine(name);
        ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
        c.TypeLine(password);
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    }
};

TEST_F(CallerLogin, NewCallerRegistersAndLogsInAgainWithLowerCasePassword) {
    ASSERT_TRUE(StartNode(1));
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        Register(c, "Ann Example", "Sesame");
        HangUp(c);
        EXPECT_TRUE(c.WaitClosed(8000));
        EXPECT_EQ(c.Screen().find("System text #"), std::string::npos) << c.Transcript();
    }
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Ann Example"));
    TestCaller again;
    ASSERT_TRUE(again.Connect(port, 8000));
    Enter(again);
    again.TypeLine("ann example");
    ASSERT_TRUE(again.WaitFor("weather in Springfield")) << again.Transcript();
    ASSERT_TRUE(again.WaitFor("Password: ")) << again.Transcript();
    again.TypeLine("sesame");
    ASSERT_TRUE(again.WaitFor(MainPrompt)) << again.Transcript();
    EXPECT_EQ(CountText(ReadFile(Log(1)), "Registered new user!"), 1);
    EXPECT_EQ(ReadFile((root / "MAIN/LOCALUSR.REG").string()).find("SESAME"), std::string::npos);
}

TEST_F(CallerLogin, ThreeWrongPasswordsEndWithTheCommentOfferAndDeniedNamesAreRefused) {
    std::ofstream(root / "MAIN/DENYUSER.LST") << "Bad*\r\n";
    ASSERT_TRUE(StartNode(1));
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        Register(c, "Bob Example", "right");
        HangUp(c);
        c.WaitClosed(8000);
    }
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Bob Example"));
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port, 8000));
        WrongPasswordsUpToTheCommentOffer(c, "Bob Example");
        c.TypeLine("");
        EXPECT_TRUE(c.WaitClosed(8000));
        EXPECT_EQ(c.Screen().find(MainPrompt), std::string::npos);
    }
    const std::string log = ReadFile(Log(1));
    EXPECT_EQ(CountText(log, "Wrong password entered"), 3);
    EXPECT_EQ(log.find("wrong"), std::string::npos);  // the password typed is never logged
    ASSERT_TRUE(WaitForFileText(Log(1), "system up!"));
    TestCaller d;
    ASSERT_TRUE(d.Connect(port, 8000));
    Enter(d);
    d.TypeLine("Bad Guy");
    EXPECT_TRUE(d.WaitClosed(8000));
    EXPECT_TRUE(WaitForFileText(Log(1), "Username Bad Guy not accepted!"));
    EXPECT_NE(ReadFile((root / "MAIN/USAGELOG.SYS").string()).find("Username Bad Guy not accepted!"),
              std::string::npos);
}

TEST_F(CallerLogin, CallerWhoDropsAtEveryPromptLeavesNoUserAndTheNodeWaitsAgain) {
    ASSERT_TRUE(StartNode(1));
    const std::string users = ReadFile((root / "MAIN/LOCALUSR.REG").string());
    const std::vector<std::string> steps{"full name?", "register? (Y/N)", "once more: ", "City: ", "Work phone: "};
    for (std::size_t drop = 0; drop < steps.size(); ++drop) {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port, 8000)) << "drop " << drop;
        const std::vector<std::string> answers{"Cut Off", "Y", "pw", "Town", ""};
        Enter(c);
        for (std::size_t i = 0; i <= drop; ++i) {
            if (i > 0) {
                ASSERT_TRUE(c.WaitFor(steps[i], 8000)) << c.Transcript();
            }
            if (i == drop) break;
            if (i == 1) c.Type(answers[i]);
            else c.TypeLine(answers[i]);
            if (i == 1) {
                ASSERT_TRUE(c.WaitFor("Which language? ")) << c.Transcript();
                c.TypeLine("");
                ASSERT_TRUE(c.WaitFor("Choose a password: ")) << c.Transcript();
                c.TypeLine("pw");
            }
            if (i == 3) for (const char* f : {"Address: ", "Post code and town: ", "Home phone: "}) {
                ASSERT_TRUE(c.WaitFor(f)) << c.Transcript();
                c.TypeLine("x");
            }
        }
        c.Abort();
    }
    TestCaller last;
    ASSERT_TRUE(last.Connect(port, 8000));
    Enter(last);
    EXPECT_EQ(CountText(ReadFile(Log(1)), "Registered new user!"), 0);
    EXPECT_EQ(ReadFile((root / "MAIN/LOCALUSR.REG").string()), users);
}

// A caller who connects and then says nothing is ended at every login prompt after the
// inactivity time (1 second here, so the goodbye comes 11 seconds into the silence),
// and the node takes the next caller.  A new caller is never told that a time that has
// not started yet is used up.
TEST_F(CallerLogin, SilentCallerIsEndedAtEveryLoginPromptAndTheNodeWaitsAgain) {
    {
        MainCfg cfg{};
        std::fstream f(root / "MAIN/LUMA.CFG", std::ios::in | std::ios::out | std::ios::binary);
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        cfg.InactivityTime = 1;
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }
    ASSERT_TRUE(StartNode(1));
    for (const std::string silentAt : {"full name?", "register? (Y/N)", "Which language? "}) {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port, 8000)) << silentAt;
        Enter(c);
        if (silentAt != "full name?") {
            c.TypeLine("Quiet Caller");
            ASSERT_TRUE(c.WaitFor("register? (Y/N)")) << c.Transcript();
        }
        if (silentAt == "Which language? ") {
            c.Type("Y");
            ASSERT_TRUE(c.WaitFor("Which language? ")) << c.Transcript();
        }
        ASSERT_TRUE(c.WaitFor("Are you still there?", 8000)) << silentAt << "\n" << c.Transcript();
        ASSERT_TRUE(c.WaitFor("No keys for too long", 15000)) << silentAt << "\n" << c.Transcript();
        EXPECT_TRUE(c.WaitClosed(15000)) << silentAt << "\n" << c.Transcript();
        EXPECT_EQ(c.Screen().find("time for today is used up"), std::string::npos) << c.Transcript();
    }
    TestCaller next;
    ASSERT_TRUE(next.Connect(port, 8000));
    Enter(next);
    EXPECT_EQ(CountText(ReadFile(Log(1)), "Registered new user!"), 0);
}

TEST_F(CallerLogin, TwoNodesRegisterTwoCallersAtOnce) {
    ASSERT_TRUE(StartNode(1));
    ASSERT_TRUE(StartNode(2));
    TestCaller a, b;
    // Both call at once: each is answered by a node of its own.
    ASSERT_TRUE(a.Connect(port));
    ASSERT_TRUE(b.Connect(port));
    std::thread ta([&] { Register(a, "Carol First", "one"); });
    std::thread tb([&] { Register(b, "Dave Second", "two"); });
    ta.join();
    tb.join();
    const auto nodeOf = [](const TestCaller& c) {
        const std::size_t at = c.Screen().find(", node #");
        return at == std::string::npos ? std::string("?") : c.Screen().substr(at + 8, 1);
    };
    EXPECT_NE(nodeOf(a), nodeOf(b)) << a.Transcript();
    HangUp(a);
    HangUp(b);
    a.WaitClosed(8000);
    b.WaitClosed(8000);
    const std::string logs = ReadFile(Log(1)) + ReadFile(Log(2));
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: ") && WaitForFileText(Log(2), "Logout: "));
    for (const char* who : {"Carol First", "Dave Second"}) {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port, 8000));
        Enter(c);
        c.TypeLine(who);
        EXPECT_TRUE(c.WaitFor("Welcome back!")) << who << c.Transcript();
        c.Abort();
    }
}

// Two callers on two nodes: each login and logoff reaches the other caller at his
// prompt.  The second caller registers in the board's second language.
TEST_F(CallerLogin, LoginAndLogoffReachTheOtherNodesCallerAndANewCallerChoosesALanguage) {
    {
        // The shipped texts under a name and a greeting of their own.
        std::ifstream in(root / "MENUS/LUMATEXT.E", std::ios::binary);
        std::ofstream out(root / "MENUS/LUMATEXT.N", std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("799 ", 0) == 0) line = "799 Norsk\r";
            if (line.rfind("081 ", 0) == 0) line = "081 Fra naa av snakker jeg norsk med deg.\r";
            out << line << "\n";
        }
    }
    ASSERT_TRUE(StartNode(1));
    ASSERT_TRUE(StartNode(2));
    TestCaller a, b;
    ASSERT_TRUE(a.Connect(port));
    Register(a, "Carol First", "one");
    ASSERT_TRUE(a.WaitFor(MainPrompt)) << a.Transcript();
    ASSERT_TRUE(b.Connect(port));
    Register(b, "Dave Second", "two", "n");
    for (const char* shown : {"(E) English", "(N) Norsk", "Fra naa av snakker jeg norsk med deg."})
        EXPECT_NE(b.Screen().find(shown), std::string::npos) << shown << b.Transcript();
    ASSERT_TRUE(b.WaitFor(MainPrompt)) << b.Transcript();

    ASSERT_TRUE(a.WaitFor("Message from node ", 8000)) << a.Transcript();
    ASSERT_TRUE(a.WaitFor("Dave Second has just logged in.")) << a.Transcript();
    ASSERT_TRUE(a.WaitFor(MainPrompt)) << a.Transcript();  // the prompt again
    a.TypeLine("G Y");
    EXPECT_TRUE(a.WaitClosed(8000));
    ASSERT_TRUE(b.WaitFor("Carol First has just logged off.", 8000)) << b.Transcript();
    EXPECT_EQ(b.Screen().find("Carol First has just logged in."), std::string::npos);  // she was first
    b.TypeLine("G Y");
    EXPECT_TRUE(b.WaitClosed(8000));

    std::ifstream users(root / "MAIN/LOCALUSR.REG", std::ios::binary);
    LocalUsr u{};
    std::string languages;
    while (users.read(reinterpret_cast<char*>(&u), sizeof u)) languages += u.Name.str() + "=" + char(u.Language) + ";";
    EXPECT_NE(languages.find("Carol First=E;"), std::string::npos) << languages;
    EXPECT_NE(languages.find("Dave Second=N;"), std::string::npos) << languages;
    EXPECT_NE((ReadFile(Log(1)) + ReadFile(Log(2))).find("Changed language to Norsk"), std::string::npos);
}

// The sysop, holding the sysop right in his first area, is shown the sysop log at
// login and may empty it.
TEST_F(CallerLogin, SysopIsOfferedTheSysopLogAndEmptiesIt) {
    {
        MainCfg cfg{};
        std::fstream f(root / "MAIN/LUMA.CFG", std::ios::in | std::ios::out | std::ios::binary);
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        cfg.SysOpName = "Sam Sysop";
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }
    // A caller's text in the log that looks like text macros is shown as it stands.
    std::ofstream(root / "MAIN/USAGELOG.SYS", std::ios::app) << "12:00 Something for the sysop from &un&!w\r\n";
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Sam Sysop", "pw");
    ASSERT_TRUE(c.WaitFor("Something for the sysop from &un&!w\r\n")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("New user: Sam Sysop, Springfield")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Empty the sysop log now? ")) << c.Transcript();
    c.Type("Y\r");
    ASSERT_TRUE(c.WaitFor("The sysop log is now empty.")) << c.Transcript();
    HangUp(c);
    EXPECT_TRUE(c.WaitClosed(8000));
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Sam Sysop"));
    EXPECT_EQ(ReadFile((root / "MAIN/USAGELOG.SYS").string()).find("Sam Sysop"), std::string::npos);
}

// The sysop's terminal mode at the waiting screen: the node's console on a
// pseudo-terminal answers a caller by hand and sends and receives a file with the
// board's ZModem entry (the board's transfer driver running lrzsz, lrzsz at the caller).
TEST_F(CallerLogin, TerminalModeSendsAndReceivesFilesWithZModem) {
    {
        ProtocolCfg z{};
        z.Letter = 'Z';
        z.Name = "ZModem";
        // The default entry, with the board's own transfer driver.
        z.Path = std::string(BINARY_DIR) + "/tarn-xfer";
        z.Upload = "/P&h /L&s /Rz &u";
        z.Download = "/P&h /L&s /Sz &l";
        z.Type = 5;
        std::ofstream(root / "MAIN/PROTOCOL.CFG", std::ios::binary).write(reinterpret_cast<const char*>(&z), sizeof z);
    }
    const fs::path callerDir = root / "caller";
    fs::create_directories(callerDir);
    ASSERT_TRUE(WriteRandomFile((root / "down.bin").string(), 300 * 1000, 5));
    ASSERT_TRUE(WriteRandomFile((callerDir / "up.bin").string(), 200 * 1000, 6));
    ConfigureNode(1);
    RealTelnet console;
    ASSERT_TRUE(console.StartProgram({"./TARN-HUB", "1"}, root.string()));
    ASSERT_TRUE(WaitForStatus(1, 2, 8000));
    console.Type("\x1B[1;5H");  // Ctrl+Home
    ASSERT_TRUE(console.WaitFor("Alt+X to Exit, Alt+M to init modem")) << console.Transcript();
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    ASSERT_TRUE(console.WaitFor("RING")) << console.Transcript();
    console.Type("ATA\r");
    ASSERT_TRUE(console.WaitFor("CONNECT")) << console.Transcript();

    console.Type("\x1Bu");  // Alt+U
    ASSERT_TRUE(console.WaitFor(">>Filename:")) << console.Transcript();
    console.Type((root / "down.bin").string() + "\r");
    EXPECT_EQ(c.RunLocal({"rz", "-q", "-y"}, callerDir.string(), 30000), 0) << c.Transcript();
    ASSERT_TRUE(console.WaitFor("Transfer complete", 10000)) << console.Transcript();
    EXPECT_TRUE(SameFile((root / "down.bin").string(), (callerDir / "down.bin").string()));

    console.Type("\x1B" "d");  // Alt+D
    EXPECT_EQ(c.RunLocal({"sz", "-q", "up.bin"}, callerDir.string(), 30000), 0) << c.Transcript();
    ASSERT_TRUE(console.WaitFor("Transfer complete", 10000)) << console.Transcript();
    EXPECT_TRUE(SameFile((callerDir / "up.bin").string(), (root / "TEMP.001/up.bin").string()));
    console.Stop();
}

TEST_F(CallerLogin, DueEventHandsOverAndTheCommandFileRunsItAndRestartsTheNode) {
    const auto setEvent = [&] {
        MainCfg cfg{};
        std::fstream f(root / "MAIN/LUMA.CFG", std::ios::in | std::ios::out | std::ios::binary);
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        cfg.Events[0] = TimedEvent{0, 0, 0, 0, 0x7F, 0};  // every day from 00:00
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    };
    setEvent();
    std::ofstream(root / "EVENT001.01") << "echo event ran >> EVENT.OUT\n";
    ConfigureNode(1);
    ChildProgram node;
    ASSERT_TRUE(node.Start(Shell("sh -c './TARN-HUB 1 </dev/null; echo $? > RC.OUT'")));
    ASSERT_TRUE(WaitForFileText((root / "RC.OUT").string(), "\n", 10000));
    EXPECT_EQ(ReadFile((root / "RC.OUT").string()), "0\n");
    EXPECT_TRUE(fs::exists(root / "EVENT001.BAT"));
    // Through the command file: the event runs once, then the node comes back and waits.
    setEvent();
    ChildProgram cmd;
    ASSERT_TRUE(cmd.Start(Shell("sh ./LUMA.CMD 1 </dev/null")));
    EXPECT_TRUE(WaitForFileText((root / "EVENT.OUT").string(), "event ran", 10000));
    EXPECT_TRUE(WaitForStatus(1, 2, 10000));
    EXPECT_EQ(CountText(ReadFile((root / "EVENT.OUT").string()), "event ran"), 1);
    EXPECT_EQ(CountText(ReadFile(Log(1)), "system up!"), 3);
    cmd.Stop();  // the command file and the node it runs
}

// The area a caller starts in: the mail box when it holds mail for the caller (text
// 520), offered to be read at once, else area record 0 (the Main Board), whose
// last-read number logoff writes back.
TEST_F(CallerLogin, MailInTheMailBoxIsAnnouncedAndLogoffSavesTheAreasLastRead) {
    ASSERT_TRUE(StartNode(1));
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        Register(c, "Ann Example", "pw");
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
        EXPECT_EQ(c.Screen().find("new mail waiting"), std::string::npos) << c.Transcript();
        c.TypeLine("G Y");
        c.WaitClosed(8000);
    }
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Ann Example"));
    std::int32_t ann = -1;
    {
        std::ifstream users(root / "MAIN/LOCALUSR.REG", std::ios::binary);
        LocalUsr u{};
        for (std::int32_t i = 0; ann < 0 && users.read(reinterpret_cast<char*>(&u), sizeof u); ++i)
            if (u.Name.str() == "Ann Example") ann = i;
    }
    ASSERT_GE(ann, 0);
    const auto area = [&](const char* code, const char* ext) { return root / "MAIN/AREA" / ("AREA" + std::string(code) + ext); };
    const auto setLastRead = [&](const char* code, std::int32_t lastRead) {
        std::fstream f(area(code, ".REG"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(ann) * sizeof(UsrAreaReg));
        f.write(reinterpret_cast<const char*>(&lastRead), sizeof lastRead);
    };
    const auto lastRead = [&](const char* code) {
        std::ifstream f(area(code, ".REG"), std::ios::binary);
        f.seekg(static_cast<std::streamoff>(ann) * sizeof(UsrAreaReg));
        std::int32_t n = -1;
        f.read(reinterpret_cast<char*>(&n), sizeof n);
        return n;
    };
    MsgHeader mail{};
    mail.ToUser = ann;
    mail.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
    mail.MsgStatus = MSGSTAT_ALIVE | MSGSTAT_PRIVATE;
    mail.MsgNo = 1;
    mail.TextPos = -1;
    std::ofstream(area("0MAI", ".MHD"), std::ios::binary).write(reinterpret_cast<const char*>(&mail), sizeof mail);
    std::ofstream(area("0MAI", ".MIX"), std::ios::binary).write(reinterpret_cast<const char*>(&mail.MsgNo), 4);

    const auto call = [&](bool mailExpected) {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port, 8000));
        Enter(c);
        c.TypeLine("Ann Example");
        ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
        c.TypeLine("pw");
        if (mailExpected) {
            // Offered at once: the session begins in the read menu with the mail.
            ASSERT_TRUE(c.WaitFor("There is new mail waiting for you!")) << c.Transcript();
            ASSERT_TRUE(c.WaitFor("Read it now? (Y/N)")) << c.Transcript();
            c.Type("Y\r");
            ASSERT_TRUE(c.WaitFor("Msg #1")) << c.Transcript();
            ASSERT_TRUE(c.WaitFor("Read (Enter=next, ?): ")) << c.Transcript();
        } else {
            ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
            EXPECT_EQ(c.Screen().find("new mail waiting"), std::string::npos) << c.Transcript();
        }
        c.TypeLine("G Y");
        c.WaitClosed(8000);
    };
    call(true);
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Ann Example", 8000, 2));
    // Mail read; in area record 0 a last-read number above its (no) messages, which the
    // area scan brings down and logoff writes back.
    EXPECT_EQ(lastRead("0MAI"), 1);
    setLastRead("MAIN", 50);
    call(false);
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Ann Example", 8000, 3));
    EXPECT_EQ(lastRead("MAIN"), 0);
    EXPECT_EQ(lastRead("0MAI"), 1);
}

// A caller who has forgotten the password takes the offer after three wrong ones and
// leaves the sysop a comment with the line editor; it lands in the mail box.
TEST_F(CallerLogin, ThreeWrongPasswordsThenACommentToTheSysopWithTheLineEditor) {
    std::int32_t sysop = -1;
    ASSERT_NO_FATAL_FAILURE(BobAndTheSysopOnNodeOne(sysop));

    TestCaller c;
    ASSERT_TRUE(c.Connect(port, 8000));
    CommentAfterWrongPasswords(c, "Bob Example");
    EXPECT_TRUE(c.WaitClosed(8000));

    MsgHeader h{};
    std::ifstream(root / "MAIN/AREA/AREA0MAI.MHD", std::ios::binary).read(reinterpret_cast<char*>(&h), sizeof h);
    EXPECT_EQ(std::int32_t{h.MsgNo}, 1);
    EXPECT_EQ(std::int32_t{h.ToUser}, sysop);
    std::int32_t bob = -1;
    {
        std::ifstream users(root / "MAIN/LOCALUSR.REG", std::ios::binary);
        LocalUsr u{};
        for (std::int32_t i = 0; bob < 0 && users.read(reinterpret_cast<char*>(&u), sizeof u); ++i)
            if (u.Name.str() == "Bob Example") bob = i;
    }
    EXPECT_EQ(std::int32_t{h.FromUser}, bob);
    EXPECT_EQ(std::uint16_t{h.Lines}, 2);
    EXPECT_EQ(h.Subject.str(), "Forgotten password");
    EXPECT_EQ(ReadFile((root / "MAIN/AREA/AREA0MAI.MTX").string()), "My password is gone.\rPlease help.\r");
    EXPECT_TRUE(WaitForFileText(Log(1), "0MAI message #1 left"));
}

// What a caller did shows in the node's status only for that call: after a caller
// has written a message, the next caller on the node starts with no activity, in
// NODESTAT and in the last-callers history.
TEST_F(CallerLogin, TheCallersActivityIsClearedAtTheNextLogin) {
    std::int32_t sysop = -1;
    ASSERT_NO_FATAL_FAILURE(BobAndTheSysopOnNodeOne(sysop));
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port, 8000));
        CommentAfterWrongPasswords(c, "Bob Example");
        c.WaitClosed(8000);
    }
    ASSERT_TRUE(WaitForStatus(1, 2, 8000));
    // The writer's call left its mark.
    EXPECT_EQ(StatusRecord("NODESTAT", 1).Activity, ACTIVITY_WROTE_MESSAGE);

    TestCaller c;
    ASSERT_TRUE(c.Connect(port, 8000));
    LogIn(c, "Bob Example", "right");
    const NodeStat online = StatusRecord("NODESTAT", 1);
    EXPECT_EQ(+online.Status, 10);
    EXPECT_EQ(online.Activity, 0);
    c.TypeLine("G Y");  // already at the main menu's prompt
    c.WaitClosed(8000);
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Bob Example", 8000, 2));
    const NodeStat last = StatusRecord("PREUSERS.LST", 0);
    EXPECT_EQ(last.UserName.str(), "Bob Example");
    EXPECT_EQ(last.Activity, 0);
}

// In debug mode the procedure trace shows a call's way through the node: take-up,
// the connect speed, login, connect, log-on, registration, post-log-on and log-off.
TEST_F(CallerLogin, DebugModeTracesTheStepsOfACall) {
    ASSERT_TRUE(StartNode(1, " DEBUG"));
    ASSERT_NO_FATAL_FAILURE(RegisterAndHangUp("Ann Example", "pw"));
    const std::string trace = ReadFile((root / "Z&ZERROR.PRC").string());
    std::size_t at = 0;
    for (const char* step : {"] ZMain.TakeUpNode\r\n", "- - - -", "] ZGlobal.GetSpeed\r\n", "] ZMain.Login\r\n",
                             "] ZMain.Connect\r\n", "] ZMain.LogOn\r\n", "] ZMain.Register\r\n",
                             "] ZMain.PostLogOn\r\n", "] ZMain.LogOff\r\n"}) {
        at = trace.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << " missing in order from the trace:\n" << trace;
    }
}

// A screen the node shows has its text macros filled in for the caller: the
// full-screen editor's help, shown while a caller writes the comment to the sysop.
TEST_F(CallerLogin, ShownScreensFillInTheCallersName) {
    std::ofstream(root / "MENUS/HELPFSE.E", std::ios::binary | std::ios::trunc)
        << "Help for &un on node &$n && nobody else\r\nPress a key.\r\n";
    std::int32_t sysop = -1;
    ASSERT_NO_FATAL_FAILURE(BobAndTheSysopOnNodeOne(sysop));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port, 8000));
    WrongPasswordsUpToTheCommentOffer(c, "Bob Example");
    c.TypeLine("C");
    ASSERT_TRUE(c.WaitFor("Which editor? ")) << c.Transcript();
    c.Type("F");
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("F2=save")) << c.Transcript();
    c.Type("\x15");  // Ctrl-U: the editor's help
    ASSERT_TRUE(c.WaitFor("Help for Bob Example on node 1 & nobody else")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Press a key.")) << c.Transcript();
}

// What a caller pastes that the node never reads: as much as the connection takes
// within a second.
std::size_t Paste(TestCaller& c, const std::string& bytes) {
    std::size_t sent = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (sent < bytes.size() && std::chrono::steady_clock::now() < until) {
        const ssize_t n = ::send(c.Fd(), bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) sent += static_cast<std::size_t>(n);
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return sent;
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A caller pastes 100 KB (then 1 MB of random bytes) and hangs up: the next caller is
// served within 10 seconds, and the modem was never in trouble.
TEST_F(CallerLogin, PasteAndHangUpThenTheNextCallerIsServedWithinTenSeconds) {
    ASSERT_TRUE(StartNode(1));
    std::mt19937 rng(3);
    std::string random(1 << 20, '\0');
    for (char& b : random) b = static_cast<char>(rng());
    for (const std::string& paste : {std::string(100 * 1024, 'p'), random}) {
        {
            TestCaller c;
            ASSERT_TRUE(c.Connect(port));
            ASSERT_TRUE(c.WaitFor("Connected to ", 8000)) << c.Transcript();
            EXPECT_GT(Paste(c, paste), 0u);
            c.Hangup();
        }
        const auto ended = std::chrono::steady_clock::now();
        TestCaller next;
        ASSERT_TRUE(next.Connect(port, 8000));
        ASSERT_TRUE(next.WaitFor("Connected to ", 10000)) << next.Transcript();
        const double answered = SecondsSince(ended);
        EXPECT_LT(answered, 10.0) << next.Transcript();
        RecordProperty(paste.size() > 200 * 1024 ? "answered_after_1MB" : "answered_after_100KB",
                       std::to_string(answered));
        Enter(next);
        EXPECT_EQ(next.Screen().find("ATZ"), std::string::npos) << next.Transcript();
        next.TypeLine("Fresh Caller");
        ASSERT_TRUE(next.WaitFor("register? (Y/N)")) << next.Transcript();
        next.Abort();
    }
    const std::string log = ReadFile(Log(1));
    EXPECT_EQ(log.find("Trouble initing modem"), std::string::npos) << log;
    EXPECT_EQ(CountText(log, "Login: Fresh Caller"), 2) << log;
}

// A caller who hangs up at the connect line or at the Esc prompt: the next caller, two
// seconds later, gets the board, never modem commands.
TEST_F(CallerLogin, HangUpAtTheEscPromptThenACallerWithinTwoSecondsGetsTheBoard) {
    ASSERT_TRUE(StartNode(1));
    struct Case {
        const char* leaveAt;
        int nextAfterMs;
    } cases[] = {{"Connected to ", 300}, {"press <Esc> to enter BBS", 1500}};
    for (const Case& k : cases) {
        {
            TestCaller c;
            ASSERT_TRUE(c.Connect(port, 8000));
            ASSERT_TRUE(c.WaitFor(k.leaveAt, 8000)) << c.Transcript();
            c.Hangup();
        }
        const auto ended = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(k.nextAfterMs));
        TestCaller next;
        ASSERT_TRUE(next.Connect(port, 8000));
        ASSERT_TRUE(next.WaitFor("Connected to ", 10000)) << k.leaveAt << "\n" << next.Transcript();
        const double answered = SecondsSince(ended);
        EXPECT_LT(answered, 10.0);
        RecordProperty(std::string("answered_after_hangup_at_") + (k.nextAfterMs < 1000 ? "connect" : "esc"),
                       std::to_string(answered));
        Enter(next);
        EXPECT_EQ(next.Screen().find("AT"), std::string::npos) << k.leaveAt << "\n" << next.Transcript();
        next.Abort();
    }
}

// Nothing typed in one call reaches the next: neither keys typed ahead nor the lines
// entered (the history a cursor-up brings back).
// The caller presses Esc right after the terminal's answer, before the identification
// wait is shown: the name prompt comes at once.  There a terminal's Backspace (DEL)
// rubs out the last letter typed.
TEST_F(CallerLogin, AnEarlyEscEntersAtOnceAndBackspaceMendsTheName) {
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    ASSERT_TRUE(c.WaitFor("\x1B[6n", 8000)) << c.Transcript();
    c.Type("\x1B[24;80R\x1B");
    ASSERT_TRUE(c.WaitFor("press <Esc> to enter BBS ...", 3000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("full name?", 3000)) << c.Transcript();
    c.Type("Dave Dialerx\x7F");
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("I could not find \"Dave Dialer\" among our members.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("register? (Y/N)")) << c.Transcript();
    c.Hangup();
}

TEST_F(CallerLogin, NothingTypedInOneCallReachesTheNext) {
    ASSERT_TRUE(StartNode(1));
    for (int call = 0; call < 2; ++call) {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port, 8000));
        Enter(c);
        c.TypeLine("Earlier Caller");
        ASSERT_TRUE(c.WaitFor("register? (Y/N)")) << c.Transcript();
        c.Type("NBr");  // no, and keys for a prompt that never comes
        c.Hangup();
        ASSERT_TRUE(WaitForFileText(Log(1), "Login: Earlier Caller", 5000, call + 1));
    }
    TestCaller next;
    ASSERT_TRUE(next.Connect(port, 8000));
    Enter(next);
    next.Type("\x1B[A");  // cursor up: the previous line, if the node still had one
    next.Pump(300);
    next.TypeLine("Next Caller");
    ASSERT_TRUE(next.WaitFor("register? (Y/N)")) << next.Transcript();
    const std::string log = ReadFile(Log(1));
    EXPECT_NE(log.find("Login: Next Caller\r\n"), std::string::npos) << log;
    EXPECT_EQ(CountText(log, "Login: "), 3) << log;
}

// Repeated wrong passwords for one name slow the answers down (shared through the
// board's file), the sysop log says so, the caller's address is logged with the
// connect, and the right password still gets in.
TEST_F(CallerLogin, RepeatedWrongPasswordsSlowTheAnswersDownAndTheRightOneStillWorks) {
    ::setenv("TARNHUB_PASSWORD_DELAY_MS", "400", 1);
    const bool started = StartNode(1);
    ::unsetenv("TARNHUB_PASSWORD_DELAY_MS");
    ASSERT_TRUE(started);
    {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        Register(c, "Bob Example", "right");
        HangUp(c);
        c.WaitClosed(8000);
    }
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Bob Example"));
    // Three wrong answers are answered at once; then each waits 0.4 s, then 0.8 s.
    std::vector<double> answers;
    TestCaller c;
    ASSERT_TRUE(c.Connect(port, 8000));
    Enter(c);
    c.TypeLine("Bob Example");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
        const auto t = std::chrono::steady_clock::now();
        c.TypeLine("wrong");
        ASSERT_TRUE(c.WaitFor("not the right password")) << c.Transcript();
        answers.push_back(SecondsSince(t));
    }
    c.Hangup();
    TestCaller d;
    ASSERT_TRUE(d.Connect(port, 8000));
    Enter(d);
    d.TypeLine("Bob Example");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(d.WaitFor("Password: ")) << d.Transcript();
        const auto t = std::chrono::steady_clock::now();
        d.TypeLine("wrong");
        ASSERT_TRUE(d.WaitFor("not the right password")) << d.Transcript();
        answers.push_back(SecondsSince(t));
    }
    ASSERT_TRUE(d.WaitFor("Password: ")) << d.Transcript();
    const auto t = std::chrono::steady_clock::now();
    d.TypeLine("right");
    ASSERT_TRUE(d.WaitFor(MainPrompt, 8000)) << d.Transcript();
    const double right = SecondsSince(t);
    EXPECT_GE(answers[3], 0.4);
    EXPECT_GE(answers[4], 0.8);
    EXPECT_GE(right, 1.6);
    EXPECT_LT(right, 5.0);
    const std::string sysop = ReadFile((root / "MAIN/USAGELOG.SYS").string());
    EXPECT_EQ(CountText(sysop, "wrong passwords for Bob Example: password answers are slowed down"), 1) << sysop;
    EXPECT_EQ(CountText(sysop, "wrong passwords for address 127.0.0.1"), 1) << sysop;
    // Each connect line is followed by the caller's address.
    const std::string log = ReadFile(Log(1));
    EXPECT_EQ(CountText(log, "Caller's address: 127.0.0.1\r\n"), 3) << log;
    for (std::size_t at = log.find(" CONNECT "); at != std::string::npos; at = log.find(" CONNECT ", at + 1)) {
        const std::size_t next = log.find("\r\n", at) + 2;
        EXPECT_EQ(log.substr(next + 6, 27), "Caller's address: 127.0.0.1") << log;
    }
    // The right password cleared the name's failures: the next wrong one is answered at once.
    d.TypeLine("G Y");  // already at the main menu's prompt
    d.WaitClosed(8000);
    EXPECT_EQ(ReadFile((root / "MAIN/PWFAILS.DAT").string()).find("BOB EXAMPLE"), std::string::npos);
}

// Names are taken in their stored form: the sysop's name with other blanks and case
// finds his own record (the password is asked), while "All" and the sysop's name
// written together are refused with a new name prompt, not registered.
TEST_F(CallerLogin, BoardWordsAndTheSysopsLookAlikeAreRefusedAndBlanksDoNotMakeANewName) {
    ASSERT_TRUE(StartNode(1));
    AddSysopRecord();
    MainCfg cfg{};
    std::ifstream(root / "MAIN/LUMA.CFG", std::ios::binary).read(reinterpret_cast<char*>(&cfg), sizeof cfg);
    std::string spaced = "  ", together;
    for (const char ch : cfg.SysOpName.str()) {
        spaced += ch == ' ' ? std::string("   ") : std::string(1, static_cast<char>(std::toupper(ch)));
        if (ch != ' ') together += ch;
    }
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Enter(c);
    for (const std::string& refused : {std::string("all"), together}) {
        c.TypeLine(refused);
        ASSERT_TRUE(c.WaitFor("that name cannot be used")) << c.Transcript();
        ASSERT_TRUE(c.WaitFor("full name?")) << c.Transcript();
    }
    c.TypeLine(spaced);
    ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
    EXPECT_EQ(c.Screen().find("register?"), std::string::npos) << c.Transcript();
    c.Hangup();
    ASSERT_TRUE(WaitForFileText(Log(1), "Login: " + cfg.SysOpName.str()));
    EXPECT_EQ(ReadFile(Log(1)).find("Registered new user!"), std::string::npos);
}

}  // namespace
}  // namespace e2e
