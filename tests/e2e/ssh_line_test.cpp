// SSH callers on the virtual modem, against the modem test driver: the login and the
// window handed to the node, the requests refused, ZModem both ways through the
// bridge, and callers too slow to get in.  The caller is paramiko
// (tests/support/ssh_caller.py).
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/modem_node_fixture.h"

namespace e2e {
namespace {

class SshLine : public ModemNodeTest {
protected:
    void SetUp() override {
        ModemNodeTest::SetUp();
        lineKind = "ssh";
    }

    // Runs the paramiko caller to its end; what it printed.
    std::string Call(const std::string& user, const std::string& password, const std::string& method,
                     const std::vector<std::string>& steps) {
        std::vector<std::string> args{"/usr/bin/env", "CALLER_DIR=" + callerDir.string(),
                                      "/usr/bin/python3",  // the system's, with its paramiko
                                      std::string(SOURCE_DIR) + "/tests/support/ssh_caller.py",
                                      std::to_string(port), user, password, method};
        args.insert(args.end(), steps.begin(), steps.end());
        const std::string out = (dir / ("caller" + std::to_string(++calls_) + ".out")).string();
        ChildProgram p;
        if (!p.Start(args, out)) return "NOT STARTED";
        for (int waited = 0; p.Alive() && waited < 60000; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        p.Stop();
        return ReadFile(out);
    }

    int calls_ = 0;
};

TEST_F(SshLine, EachMethodHandsItsLoginToTheNodeAndTheWindowFollows) {
    struct Case {
        const char* method;
        const char* user;
        const char* password;
        const char* login;  // what the node is handed
    } cases[] = {
        {"password", "Ann Example", "Secret 1", "LOGIN: name=Ann Example password=Secret 1"},
        {"kbdint", "Bob Example", "pass word", "LOGIN: name=Bob Example password=pass word"},
        // The name of a "none" caller is not handed over: the board asks for it.
        {"none", "Cyd Example", "", "LOGIN: name= password="},
        {"none", "new", "", "LOGIN: name= password="},
    };
    ASSERT_TRUE(StartNode("A"));
    struct stat key {};
    ASSERT_EQ(::stat((nodeDir / "HOST.KEY").c_str(), &key), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    int call = 0;
    for (const Case& k : cases) {
        ++call;
        const std::string out =
            Call(k.user, k.password, k.method,
                 {"wait:Welcome to node A", "wait:> ", "type:who\\r", "wait:WINDOW 80x24", "resize:100x40",
                  "type:who\\r", "wait:WINDOW 100x40", "type:bye\\r", "wait:Goodbye!", "closed"});
        EXPECT_NE(out.find("DONE"), std::string::npos) << k.method << "\n" << out;
        // Only a client that asks for "none" a second time gets in without a password
        // (or one who calls himself "new").
        const bool refusedFirst = out.find("NONE REFUSED FIRST, offered keyboard-interactive,password") != std::string::npos;
        EXPECT_EQ(refusedFirst, std::string(k.method) == "none" && std::string(k.user) != "new") << out;
        ASSERT_TRUE(WaitForFileText(LogOf("A"), "STATE: waiting", 5000, call + 1)) << Logs();
    }
    const std::string log = ReadFile(LogOf("A"));
    for (const Case& k : cases)
        EXPECT_EQ(CountText(log, std::string(k.login) + "\n"), std::string(k.method) == "none" ? 2 : 1) << k.login << "\n" << log;
    EXPECT_EQ(CountText(log, "FROM: 127.0.0.1\n"), 4);
    EXPECT_EQ(CountText(log, "MODEM: NO CARRIER"), 4);
}

TEST_F(SshLine, EverythingButOneInteractiveSessionIsRefused) {
    ASSERT_TRUE(StartNode("A"));
    const std::string out = Call("Ann Example", "x", "password", {"probe", "wait:Welcome to node A", "type:bye\\r",
                                                                  "wait:Goodbye!"});
    for (const char* what : {"second session", "x11", "agent", "exec", "sftp", "forward", "listen"})
        EXPECT_NE(out.find(std::string("REFUSED ") + what + "\n"), std::string::npos) << what << "\n" << out;
    EXPECT_EQ(out.find("GRANTED"), std::string::npos) << out;
    EXPECT_NE(out.find("DONE"), std::string::npos) << out;
}

TEST_F(SshLine, ZModemBothWaysThroughTheBridge) {
    ASSERT_TRUE(StartNode("A"));
    ASSERT_TRUE(WriteRandomFile((nodeDir / "down.bin").string(), 3 * 1024 * 1024 + 17, 3));
    ASSERT_TRUE(WriteRandomFile((callerDir / "up.bin").string(), 2 * 1024 * 1024 + 5, 4));
    const std::string out =
        Call("Ann Example", "x", "password",
             {"wait:Welcome to node A", "wait:> ", "type:sz down.bin\\r", "wait:sz down.bin", "run:rz -q -y",
              "wait:EXIT 0", "type:rz\\r", "wait:rz", "run:sz -q up.bin", "wait:EXIT 0", "type:bye\\r",
              "wait:Goodbye!"});
    EXPECT_NE(out.find("DONE"), std::string::npos) << out;
    EXPECT_EQ(CountText(out, "RUN EXIT 0"), 2) << out;
    EXPECT_TRUE(SameFile((nodeDir / "down.bin").string(), (callerDir / "down.bin").string()));
    EXPECT_TRUE(SameFile((callerDir / "up.bin").string(), (nodeDir / "up.bin").string()));
    EXPECT_EQ(CountText(ReadFile(LogOf("A")), "PROGRAM: started=1 exit=0 timeout=0 lost=0"), 2) << Logs();
}

TEST_F(SshLine, CallersTooSlowToGetInAreCutOffAndTheNodeGoesOn) {
    ASSERT_TRUE(StartNode("A", {"--kex-ms", "1000", "--login-ms", "4000"}));
    // A connection that never starts the key exchange.
    int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const auto start = std::chrono::steady_clock::now();
    char buf[512];
    while (::recv(silent, buf, sizeof buf, 0) > 0) {
    }
    const auto took = std::chrono::steady_clock::now() - start;
    ::close(silent);
    EXPECT_LT(took, std::chrono::milliseconds(4000));
    // One that exchanges keys and never authenticates (the login wait), and one that
    // authenticates and never asks for its session (the key exchange's limit).
    struct Case {
        const char* method;
        int fromMs, toMs;
    } cases[] = {{"stall", 3500, 8000}, {"nosession", 500, 3500}};
    for (const Case& k : cases) {
        const std::string stalled = Call("Ann Example", "x", k.method, {});
        ASSERT_NE(stalled.find("CLOSED after "), std::string::npos) << stalled;
        const int ms = std::atoi(stalled.substr(stalled.find("CLOSED after ") + 13).c_str());
        EXPECT_GE(ms, k.fromMs) << k.method << "\n" << stalled;
        EXPECT_LT(ms, k.toMs) << k.method << "\n" << stalled;
    }
    // Neither rang; the next caller gets in.
    EXPECT_EQ(CountText(ReadFile(LogOf("A")), "MODEM: RING"), 0) << Logs();
    const std::string out = Call("Ann Example", "x", "password", {"wait:Welcome to node A", "type:bye\\r", "wait:Goodbye!"});
    EXPECT_NE(out.find("DONE"), std::string::npos) << out;
}

}  // namespace
}  // namespace e2e
