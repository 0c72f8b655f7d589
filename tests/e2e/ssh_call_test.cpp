// Callers of a board over SSH: OpenSSH's own client (with sshpass for the password)
// and paramiko against real nodes: a caller of an unknown name (or "new") registers, a known one comes straight
// in, a wrong password gets the board's prompt, "none" gets the name prompt; what is
// no interactive session is refused; two SSH callers on one port and a telnet caller
// are served at once.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/board_calls_fixture.h"

namespace e2e {
namespace {

class SshCall : public BoardCalls {
protected:
    void SetUp() override {
        BoardCalls::SetUp();
        lineKind = "ssh";
    }

    // OpenSSH's client as a caller types it, with sshpass giving the password
    // (none: no password is asked).
    std::vector<std::string> Ssh(const std::string& user, const std::string& password,
                                 std::vector<std::string> more = {"-tt"}) const {
        std::vector<std::string> args;
        if (!password.empty()) args = {"sshpass", "-p", password};
        for (const char* a : {"ssh", "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o",
                              "LogLevel=ERROR", "-p"})
            args.push_back(a);
        args.push_back(std::to_string(port));
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(user + "@127.0.0.1");
        return args;
    }

    // Past the connect line: the terminal answers the cursor position query.
    static void AnswerTerminalQuery(RealTelnet& t) {
        ASSERT_TRUE(t.WaitFor("\x1B[6n", 8000)) << t.Transcript();
        t.Type("\x1B[24;80R");
    }

    // Runs a program to its end (at most 20 s); what it wrote.
    std::string RunToEnd(const std::vector<std::string>& args, const std::string& name) {
        const std::string out = (root / (name + ".out")).string();
        std::vector<std::string> withPath{"/usr/bin/env"};
        withPath.insert(withPath.end(), args.begin(), args.end());
        ChildProgram p;
        if (!p.Start(withPath, out)) return "NOT STARTED";
        for (int waited = 0; p.Alive() && waited < 20000; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        p.Stop();
        return ReadFile(out);
    }
};

TEST_F(SshCall, NewCallerRegistersKnownOneComesStraightInWrongPasswordGetsThePrompt) {
    ASSERT_TRUE(StartNode(1));
    {
        // A name that is no user's yet: the board's own name prompt and registration
        // follow.
        RealTelnet t;
        ASSERT_TRUE(t.StartProgram(Ssh("Ann Example", "secret")));
        AnswerTerminalQuery(t);
        ASSERT_TRUE(t.WaitFor("full name?", 8000)) << t.Transcript();
        RegisterAtNamePrompt(t, "Ann Example", "secret");
        HangUp(t);
        ASSERT_TRUE(WaitForStatus(1, 2, 10000));
    }
    {
        RealTelnet t;
        ASSERT_TRUE(t.StartProgram(Ssh("Ann Example", "secret")));
        AnswerTerminalQuery(t);
        ASSERT_TRUE(t.WaitFor("Welcome back, Ann!", 8000)) << t.Transcript();
        EXPECT_EQ(t.Screen().find("full name?"), std::string::npos) << t.Transcript();
        EXPECT_EQ(t.Screen().find("Password: "), std::string::npos) << t.Transcript();
        HangUp(t);
        ASSERT_TRUE(WaitForStatus(1, 2, 10000));
    }
    {
        RealTelnet t;
        ASSERT_TRUE(t.StartProgram(Ssh("Ann Example", "wrong")));
        AnswerTerminalQuery(t);
        ASSERT_TRUE(t.WaitFor("not the right password", 8000)) << t.Transcript();
        ASSERT_TRUE(t.WaitFor("Password: ")) << t.Transcript();
        t.TypeLine("secret");
        ASSERT_TRUE(t.WaitFor("Welcome back, Ann!", 8000)) << t.Transcript();
        HangUp(t);
        ASSERT_TRUE(WaitForStatus(1, 2, 10000));
    }
    {
        // A client that insists on "none" is not asked for a password by SSH: the
        // board asks for the name, then the password.
        const std::string out =
            RunToEnd({"/usr/bin/python3", std::string(SOURCE_DIR) + "/tests/support/ssh_caller.py",
                      std::to_string(port), "Ann Example", "", "none", "wait:\x1b[6n", "type:\\x1b[24;80R",
                      "wait:full name?", "type:Ann Example\\r", "wait:Password: ", "type:secret\\r",
                      std::string("wait:") + MainPrompt, "type:G Y\\r", "closed"},
                     "paramiko");
        EXPECT_NE(out.find("DONE"), std::string::npos) << out;
        ASSERT_TRUE(WaitForStatus(1, 2, 10000));
    }
    const std::string log = ReadFile(Log(1));
    EXPECT_EQ(CountText(log, "Caller's address: 127.0.0.1"), 4) << log;
    EXPECT_EQ(CountText(log, "Wrong password entered by Ann Example"), 1) << log;
    EXPECT_EQ(CountText(log, "Logout: Ann Example"), 4) << log;
}

TEST_F(SshCall, OpenSshExecSftpAndForwardsAreRefused) {
    // /INIT made the board's host key, for the board's user only.
    struct stat key {};
    ASSERT_EQ(::stat((root / "MAIN/SSHHOST.KEY").c_str(), &key), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    ASSERT_TRUE(StartNode(1));
    struct Case {
        std::vector<std::string> args;
        const char* said;  // what the client reports
    } cases[] = {
        {Ssh("Ann Example", "x", {"-T"}), "exec request failed"},
        {Ssh("Ann Example", "x", {"-s"}), "subsystem request failed"},
        {Ssh("Ann Example", "x", {"-W", "127.0.0.1:22"}), "stdio forwarding failed"},
        {Ssh("Ann Example", "x", {"-N", "-o", "ExitOnForwardFailure=yes", "-R", "0:127.0.0.1:22"}),
         "remote port forwarding failed"},
    };
    cases[0].args.push_back("ls /");
    cases[1].args.push_back("sftp");
    int n = 0;
    for (auto& k : cases) {
        // LogLevel=ERROR hides nothing of these.
        const std::string out = RunToEnd(k.args, "refused" + std::to_string(++n));
        EXPECT_NE(out.find(k.said), std::string::npos) << k.said << "\n" << out;
    }
    // The node never rang for any of them, and still takes a caller.
    EXPECT_EQ(CountText(ReadFile(Log(1)), "CONNECT"), 0);
    RealTelnet t;
    ASSERT_TRUE(t.StartProgram(Ssh("new", "")));
    AnswerTerminalQuery(t);
    EXPECT_TRUE(t.WaitFor("full name?", 8000)) << t.Transcript();
}

TEST_F(SshCall, TwoSshCallersOnOnePortAndATelnetCallerAtOnce) {
    ASSERT_TRUE(StartNode(1));
    ASSERT_TRUE(StartNode(2));
    lineKind = "telnet";
    const std::uint16_t telnetPort = FreePort();
    ASSERT_TRUE(StartNode(3, "", telnetPort));
    RealTelnet first, second;
    ASSERT_TRUE(first.StartProgram(Ssh("new", "")));
    ASSERT_TRUE(second.StartProgram(Ssh("new", "")));
    TestCaller telnet;
    ASSERT_TRUE(telnet.Connect(telnetPort));
    ASSERT_TRUE(first.WaitFor(", node #", 8000)) << first.Transcript();
    ASSERT_TRUE(second.WaitFor(", node #", 8000)) << second.Transcript();
    const char a = first.Screen()[first.Screen().find(", node #") + 8];
    const char b = second.Screen()[second.Screen().find(", node #") + 8];
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == '1' || a == '2') && (b == '1' || b == '2')) << a << b;
    EXPECT_TRUE(telnet.WaitFor(", node #3", 8000)) << telnet.Transcript();
    for (RealTelnet* t : {&first, &second}) {
        AnswerTerminalQuery(*t);
        EXPECT_TRUE(t->WaitFor("full name?", 8000)) << t->Transcript();
    }
    Enter(telnet);
}

}  // namespace
}  // namespace e2e
