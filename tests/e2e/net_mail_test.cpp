// Three boards on this machine exchange network mail as real processes: B is the
// network's central system, A and C poll it over the virtual modem ("ATDT
// 127.0.0.1:<port>") with the real zip, unzip and lrzsz.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/area_records.h"
#include "common/message_records.h"
#include "common/user_records.h"
#include "node/netmail/handshake_packets.h"
#include "platform/pseudo_terminal.h"
#include "support/board_calls_fixture.h"
#include "support/child_program.h"
#include "support/temp_dir.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Message {
    MsgHeader Header;
    std::string Text;
};

struct NetBoard {
    fs::path root;
    std::uint16_t port = 0;

    std::string Q(const std::string& s) const { return "'" + s + "'"; }
    std::string Path(const std::string& rel) const { return (root / rel).string(); }

    int Run(const std::string& command) const {
        return std::system(("cd " + Q(root.string()) + " && " + command + " </dev/null >>" + Q(Path("commands.out")) +
                            " 2>&1")
                               .c_str());
    }
    int Setup(const std::string& args) const {
        return Run(Q(std::string(BINARY_DIR) + "/net_link_setup") + " " + args);
    }
    int Cfg(const std::string& args) const {
        return Run(Q(std::string(BINARY_DIR) + "/tarn-cfg") + " --board . " + args);
    }
    // One poll of the host: dial, exchange, hang up, import.
    int Poll() const { return Run("timeout 60 ./TARN-HUB 1 /POLL"); }

    std::vector<Message> Messages(const std::string& code) const {
        std::vector<Message> all;
        std::ifstream mhd(Path("MAIN/AREA/AREA" + code + ".MHD"), std::ios::binary);
        std::ifstream mtx(Path("MAIN/AREA/AREA" + code + ".MTX"), std::ios::binary);
        MsgHeader h{};
        while (mhd.read(reinterpret_cast<char*>(&h), sizeof h)) {
            const std::int32_t len = h.TextLen, pos = h.TextPos;
            Message m{h, std::string(static_cast<std::size_t>(std::max(len, 0)), '\0')};
            mtx.clear();
            mtx.seekg(pos);
            mtx.read(m.Text.data(), static_cast<std::streamsize>(m.Text.size()));
            all.push_back(m);
        }
        return all;
    }
    template <class T>
    T Record(const std::string& file, std::int32_t recNo) const {
        T rec{};
        std::ifstream in(Path(file), std::ios::binary);
        in.seekg(static_cast<std::streamoff>(recNo) * static_cast<std::streamoff>(sizeof rec));
        in.read(reinterpret_cast<char*>(&rec), sizeof rec);
        return rec;
    }
    std::string NetUser(std::int32_t recNo) const {
        const NetUsr u = Record<NetUsr>("MAIN/NETUSR.REG", recNo);
        return u.Name.str() + "@" + std::to_string(u.NetAddress[0]) + "." + std::to_string(u.NetAddress[1]) + "." +
               std::to_string(u.NetAddress[2] | (u.NetAddress[3] << 8));
    }
    std::string LocalUser(std::int32_t recNo) const { return Record<LocalUsr>("MAIN/LOCALUSR.REG", recNo).Name.str(); }
    std::string SysopLog() const { return ReadFile(Path("MAIN/USAGELOG.SYS")); }
    // Node n's status as its record in NODESTAT has it (-1: no record).
    int Status(int n) const {
        std::ifstream f(Path("MAIN/NODESTAT"), std::ios::binary);
        f.seekg(256 * n + 1);
        unsigned char s[2] = {};
        return f.read(reinterpret_cast<char*>(s), 2) ? s[0] + 256 * s[1] : -1;
    }
};

class NetMail : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    NetBoard a, b, c;
    std::unique_ptr<ChildProgram> host, tcpHost;
    std::uint16_t tcpPort = 0;  // B's node 2 takes raw TCP calls here

    void Make(NetBoard& board, const char* name, const char* address, const char* sysop) {
        board.root = dir.Path() / name;
        board.port = FreePort();
        ASSERT_EQ(std::system(("'" + std::string(SOURCE_DIR) + "/scripts/make-board.sh' '" + BINARY_DIR + "' '" +
                               board.root.string() + "' " + std::to_string(board.port) + " </dev/null >/dev/null 2>&1")
                                  .c_str()),
                  0);
        ASSERT_EQ(board.Cfg(std::string("main set OwnAddress=") + address + " SysOpName='" + sysop + "'"), 0);
    }

    // The host's node 1 waits for telnet calls, node 2 for raw TCP calls.
    void StartHost() {
        tcpPort = FreePort();
        ASSERT_EQ(b.Cfg("node 2 add IODevice=tcp:" + std::to_string(tcpPort)), 0);
        host = std::make_unique<ChildProgram>();
        tcpHost = std::make_unique<ChildProgram>();
        ASSERT_TRUE(host->Start({"/bin/sh", "-c", "cd '" + b.root.string() + "' && exec ./TARN-HUB 1 </dev/null"},
                                b.Path("node1.out")));
        ASSERT_TRUE(tcpHost->Start({"/bin/sh", "-c", "cd '" + b.root.string() + "' && exec ./TARN-HUB 2 </dev/null"},
                                   b.Path("node2.out")));
        ASSERT_TRUE(WaitForFileText(b.Path("MAIN/USAGELOG.001"), "system up!", 10000));
        ASSERT_TRUE(WaitForFileText(b.Path("MAIN/USAGELOG.002"), "system up!", 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    void TearDown() override {
        if (host) host->Stop();
        if (tcpHost) tcpHost->Stop();
        if (HasFailure())
            for (const NetBoard* x : {&a, &b, &c})
                std::cerr << "---- " << x->root << "\n"
                          << ReadFile(x->Path("MAIN/USAGELOG.001")) << ReadFile(x->Path("MAIN/USAGELOG.002"))
                          << ReadFile(x->Path("MAIN/USAGELOG.SYS"))
                          << ReadFile(x->Path("commands.out"));
    }
};

const Message* Find(const std::vector<Message>& all, const std::string& subject) {
    for (const Message& m : all)
        if (m.Header.Subject.view() == subject) return &m;
    return nullptr;
}

int Count(const std::vector<Message>& all, const std::string& subject) {
    int n = 0;
    for (const Message& m : all) n += m.Header.Subject.view() == subject ? 1 : 0;
    return n;
}

TEST_F(NetMail, ThreeBoardsExchangeMailRepliesBulletinsAndTheAreaListThroughTheirHost) {
    Make(a, "a", "1.1.1", "Ann Sysop");
    Make(b, "b", "1.1.2", "Bob Sysop");
    Make(c, "c", "1.1.3", "Cal Sysop");
    const std::string hostPhone = "127.0.0.1:" + std::to_string(b.port);
    // B knows A and C as nodes and their sysops as users; A and C have B as host.
    ASSERT_EQ(b.Setup("link . 1 1.1.1 '' APASS 'Board A'"), 0);
    ASSERT_EQ(b.Setup("link . 1 1.1.3 '' CPASS 'Board C'"), 0);
    ASSERT_EQ(b.Setup("user . 'Ann Sysop' APASS"), 0);
    ASSERT_EQ(b.Setup("user . 'Cal Sysop' CPASS"), 0);
    ASSERT_EQ(a.Setup("link . 0 1.1.2 " + hostPhone + " APASS 'Board B'"), 0);
    // B makes a new network area NETX and has a bulletin for the network's info area.
    {
        AreaCfg x{};
        x.Name = "Net Extra";
        x.AreaCode = "NETX";
        x.FileCode = "MAIN";
        x.BullCode = "NETX";
        x.AreaFlags = AREAFLAG_TARNNET | AREAFLAG_PUBLIC;
        std::ofstream(b.Path("MAIN/AREAS.CFG"), std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(&x), sizeof x);
        for (const char* ext : {".MHD", ".MIX", ".MTX", ".REG", ".NET"})
            std::ofstream(b.Path(std::string("MAIN/AREA/AREANETX") + ext), std::ios::binary | std::ios::app);
    }
    std::ofstream(b.Path("BULLETS/0INF0042.E"), std::ios::binary) << "News from the host\r\n";
    // A's callers write.
    ASSERT_EQ(a.Setup("user . 'Al Able' X"), 0);
    ASSERT_EQ(a.Setup("user . 'Bo Baker' X"), 0);
    ASSERT_EQ(a.Setup("msg . 0SUP 'Al Able' ALL public 'Hello network' 'Hi everybody'"), 0);
    ASSERT_EQ(a.Setup("msg . 0MAI 'Al Able' 'Bo Baker' private 'Just us' 'Stays here'"), 0);
    ASSERT_EQ(a.Setup("msg . 0SUP 'Al Able' 'Zed Nobody@1.1.3' public 'For Zed' 'Are you there'"), 0);
    ASSERT_EQ(c.Setup("user . 'Cal Sysop' X"), 0);

    StartHost();
    // C reaches B's raw TCP node.
    // (The phone field holds 16 characters: the short form of the address fits.)
    ASSERT_EQ(c.Setup("link . 0 1.1.2 tcp:127.1:" + std::to_string(tcpPort) + " CPASS 'Board B'"), 0);
    // A's mail reaches B with A's poll and C with C's poll.
    a.Poll();
    EXPECT_FALSE(fs::exists(a.Path("00020101.ZIP"))) << "delivered archives are deleted";
    c.Poll();
    {
        const auto sup = c.Messages("0SUP");
        const Message* hello = Find(sup, "Hello network");
        ASSERT_NE(hello, nullptr);
        EXPECT_EQ(c.NetUser(hello->Header.FromUser), "Al Able@1.1.1");
        EXPECT_EQ(std::int32_t{hello->Header.ToUser}, MSG_TO_ALL);
        EXPECT_EQ(hello->Text, "Hi everybody");
        // The user C does not know: its sysop gets it, told whom it was for.
        const Message* zed = Find(sup, "For Zed");
        ASSERT_NE(zed, nullptr);
        EXPECT_EQ(c.LocalUser(zed->Header.ToUser), "Cal Sysop");
        EXPECT_EQ(zed->Text, ">> Message originally to: Zed Nobody\r\rAre you there");
        // The private message between two of A's users never left A.
        EXPECT_EQ(Find(b.Messages("0MAI"), "Just us"), nullptr);
        EXPECT_EQ(Find(c.Messages("0MAI"), "Just us"), nullptr);
    }
    // A caller of C answers with the board's Reply command; the answer reaches A linked
    // to the message it answers.
    {
        const std::int32_t hello = Find(c.Messages("0SUP"), "Hello network")->Header.MsgNo;
        ChildProgram callerNode;
        ASSERT_TRUE(callerNode.Start({"/bin/sh", "-c", "cd '" + c.root.string() + "' && exec ./TARN-HUB 1 </dev/null"},
                                     c.Path("node1.out")));
        // Waiting for callers, and a moment for its modem to be set up.
        for (int waited = 0; waited < 10000 && c.Status(1) != 2; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(c.Status(1), 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        TestCaller cy;
        ASSERT_TRUE(cy.Connect(c.port));
        BoardCalls::Register(cy, "Cy Coe", "pw");
        ASSERT_TRUE(cy.WaitFor(BoardCalls::MainPrompt)) << cy.Transcript();
        cy.TypeLine("area luma");
        ASSERT_TRUE(cy.WaitFor("Luma Support")) << cy.Transcript();
        ASSERT_TRUE(cy.WaitFor(BoardCalls::MainPrompt)) << cy.Transcript();
        cy.TypeLine("r");
        ASSERT_TRUE(cy.WaitFor("Read (Enter=next, ?): ")) << cy.Transcript();
        cy.TypeLine("reply " + std::to_string(hello));
        ASSERT_TRUE(cy.WaitFor("Which editor? ")) << cy.Transcript();
        cy.Type("L\r");
        ASSERT_TRUE(cy.WaitFor("Line editor:")) << cy.Transcript();
        cy.Type("Hello Al\x1A");
        ASSERT_TRUE(cy.WaitFor("Your message is saved as #")) << cy.Transcript();
        ASSERT_TRUE(cy.WaitFor("Read (Enter=next, ?): ")) << cy.Transcript();
        cy.TypeLine("G Y");
        EXPECT_TRUE(cy.WaitClosed(8000)) << cy.Transcript();
        callerNode.Stop();
    }
    c.Poll();
    a.Poll();
    const auto aSup = a.Messages("0SUP");
    const Message* hello = nullptr;
    const Message* answer = nullptr;
    for (const Message& m : aSup)
        if (m.Header.Subject.view() == "Hello network") (std::int32_t{m.Header.ReplyTo} == 0 ? hello : answer) = &m;
    ASSERT_NE(hello, nullptr);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(a.NetUser(answer->Header.FromUser), "Cy Coe@1.1.3");
    EXPECT_EQ(std::int32_t{answer->Header.ReplyTo}, std::int32_t{hello->Header.MsgNo});
    EXPECT_EQ(a.LocalUser(answer->Header.ToUser), "Al Able");
    EXPECT_EQ(answer->Text, "Hello Al");
    // Nothing arrived twice anywhere, and nothing went back where it came from: the
    // message and its answer share the subject.
    for (const NetBoard* x : {&a, &b, &c}) {
        EXPECT_EQ(Count(x->Messages("0SUP"), "Hello network"), 2) << x->root;
        EXPECT_EQ(Count(x->Messages("0SUP"), "For Zed"), 1) << x->root;
    }
    // B's bulletin and area list reached A.
    EXPECT_EQ(ReadFile(a.Path("BULLETS/0INF0042.E")), "News from the host\r\n");
    EXPECT_NE(a.SysopLog().find("Area [NETX] added by zNet remember to set access levels"), std::string::npos);
    EXPECT_NE(a.SysopLog().find("Updated bulletin: 0INF0042.E"), std::string::npos);
    EXPECT_TRUE(fs::exists(a.Path("MAIN/AREA/AREANETX.MHD")));
    EXPECT_NE(b.SysopLog().find("Incoming BE from @1.1.3"), std::string::npos);
}

// A's sysop has the host polled on a timetable: a timed event whose file runs
// "./TARN-HUB 1 /POLL" (due at once here); and once more by hand with Ctrl+End at the
// waiting screen.  A runs through its command file with its console on a
// pseudo-terminal; after each poll the node waits for callers again.
TEST_F(NetMail, ATimedEventAndCtrlEndAtTheWaitingScreenPollTheHost) {
    Make(a, "a", "1.1.1", "Ann Sysop");
    Make(b, "b", "1.1.2", "Bob Sysop");
    ASSERT_EQ(b.Setup("link . 1 1.1.1 '' APASS 'Board A'"), 0);
    ASSERT_EQ(b.Setup("user . 'Ann Sysop' APASS"), 0);
    ASSERT_EQ(b.Setup("user . 'Bo Baker' X"), 0);
    ASSERT_EQ(b.Setup("msg . 0SUP 'Bo Baker' ALL public 'From the host' 'Morning'"), 0);
    ASSERT_EQ(a.Setup("link . 0 1.1.2 127.0.0.1:" + std::to_string(b.port) + " APASS 'Board B'"), 0);
    ASSERT_EQ(a.Setup("user . 'Al Able' X"), 0);
    ASSERT_EQ(a.Setup("msg . 0SUP 'Al Able' ALL public 'By the timetable' 'Evening'"), 0);
    // Event 1 is due at once, every day; its file polls and notes how the poll ended.
    ASSERT_EQ(a.Cfg("main set Events[0].Hour=0 Events[0].Minute=0 Events[0].Weekdays=127 Events[0].LastRunDay=0"),
              0);
    std::ofstream(a.Path("EVENT001.01")) << "./TARN-HUB 1 /POLL\necho $? > POLL.RC\n";
    StartHost();

    plat::PseudoTerminal console;
    ASSERT_TRUE(console.Open(false));
    std::string drawn;  // everything A's console showed
    const auto until = [&](const std::function<bool()>& done, int ms) {
        for (int waited = 0; waited < ms; waited += 100) {
            if (done()) return true;
            drawn += console.ReadFor(100);
        }
        return done();
    };
    const auto nodeLog = [&] { return ReadFile(a.Path("MAIN/USAGELOG.001")); };
    ChildProgram cmd;
    const std::string slave = console.SlavePath();
    ASSERT_TRUE(cmd.Start({"/bin/sh", "-c",
                           "cd '" + a.root.string() + "' && LC_ALL=C exec sh ./LUMA.CMD 1 <" + slave + " >" + slave +
                               " 2>>cmd.err"}));
    // The event polls: A's message reaches B, B's comes back and is taken in at once.
    ASSERT_TRUE(until([&] { return ReadFile(a.Path("POLL.RC")) == "0\n"; }, 60000)) << drawn;
    EXPECT_NE(Find(b.Messages("0SUP"), "By the timetable"), nullptr);
    EXPECT_NE(Find(a.Messages("0SUP"), "From the host"), nullptr);
    EXPECT_FALSE(fs::exists(a.Path("TAKEDOWN.1"))) << "the poll inside the event hands back to the command file";
    // After the event the node is taken up again, without the countdown of a node
    // found on line, and waits.
    ASSERT_TRUE(until([&] { return CountText(nodeLog(), "system up!") == 3 && a.Status(1) == 2; }, 15000))
        << nodeLog() << drawn;
    EXPECT_EQ(drawn.find("Node already found active"), std::string::npos) << drawn;
    EXPECT_EQ(CountText(nodeLog(), "system up!"), 3) << "the event ran once";

    // Ctrl+End at the waiting screen: the poll runs on the console and the node waits again.
    ASSERT_EQ(a.Setup("msg . 0SUP 'Al Able' ALL public 'By hand' 'Now'"), 0);
    const std::size_t mark = drawn.size();
    ASSERT_TRUE(console.Write("\x1B[1;5F"));
    ASSERT_TRUE(until([&] { return Find(b.Messages("0SUP"), "By hand") != nullptr; }, 60000)) << drawn.substr(mark);
    ASSERT_TRUE(until([&] { return drawn.find("Organizing message packet!", mark) != std::string::npos &&
                                   a.Status(1) == 2; },
                      30000))
        << drawn.substr(mark);
    const std::string shown = drawn.substr(mark);
    for (const char* line : {"Searching for zNet host board", ">>zNet host found available for mail processing",
                             "  Address: 1.1.2", "Sending handshake packet", "Deleting message packet!",
                             "Organizing message packet!"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    EXPECT_EQ(CountText(nodeLog(), "system up!"), 3) << "Ctrl+End polls inside the running node";
    EXPECT_EQ(Count(a.Messages("0SUP"), "From the host"), 1);
    cmd.Stop();  // the command file and the node it runs
}

// A raw connection to a port on this machine.
class RawCall {
public:
    explicit RawCall(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    explicit RawCall(int fd) : fd_(fd) {}
    ~RawCall() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }
    void Send(const void* data, std::size_t n) { (void)::send(fd_, data, n, MSG_NOSIGNAL); }
    void Send(const std::string& s) { Send(s.data(), s.size()); }
    // Reads until text has come (true), the other side hung up or ms passed.
    bool WaitFor(const std::string& text, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.find(text, from_) == std::string::npos) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0 || !ReadSome(left)) return false;
        }
        from_ = got.find(text, from_) + text.size();
        return true;
    }
    // True when the other side hung up within ms.
    bool HungUp(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0) return false;
            if (!ReadSome(left)) return closed_;
        }
    }
    std::string got;

private:
    bool ReadSome(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        got.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    int fd_ = -1;
    std::size_t from_ = 0;
    bool closed_ = false;
};

std::string Packet(std::string_view kind, const std::string& name, const std::string& password, bool goodCheck = true) {
    node::HandshakePacket p =
        node::MakeHandshakePacket(node::NetPacketKind, name, password, "00020101.ZIP", 'Z', 'Z', 0x00010101);
    std::memcpy(p.Kind, kind.data(), std::min<std::size_t>(kind.size(), sizeof p.Kind));
    if (kind.size() < sizeof p.Kind) p.Kind[kind.size()] = '\0';
    // A kind other than the two is sent with a check of its own bytes.
    node::HandshakePacket sum = p;
    const node::HandshakePacket fresh = node::MakeHandshakePacket(
        std::string_view(p.Kind, sizeof p.Kind), name, password, "00020101.ZIP", 'Z', 'Z', 0x00010101);
    std::memcpy(sum.Check, fresh.Check, sizeof sum.Check);
    if (!goodCheck) sum.Check[0] ^= 0x5A;
    return std::string(reinterpret_cast<const char*>(&sum), sizeof sum);
}

// A host that listens on a port of its own and does what the test says with each call.
class FakeHost {
public:
    FakeHost() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        ::listen(fd_, 4);
    }
    ~FakeHost() {
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    // Serves one call in the background.
    void Serve(std::function<void(RawCall&)> body) {
        if (thread_.joinable()) thread_.join();
        thread_ = std::thread([this, body] {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 30000) <= 0) return;
            RawCall call(::accept(fd_, nullptr, nullptr));
            body(call);
        });
    }
    void Wait() {
        if (thread_.joinable()) thread_.join();
    }
    std::uint16_t port = 0;

private:
    int fd_ = -1;
    std::thread thread_;
};

// The handshake's failures on the host (B's raw TCP node) and on the calling board
// (A against a host that refuses or hangs up), and the command line with no link.
TEST_F(NetMail, HandshakeAndTransferFailuresEndCleanlyAndUndeliveredMailWaitsForTheNextPoll) {
    Make(a, "a", "1.1.1", "Ann Sysop");
    Make(b, "b", "1.1.2", "Bob Sysop");
    ASSERT_EQ(b.Setup("link . 1 1.1.1 '' APASS 'Board A'"), 0);
    ASSERT_EQ(b.Setup("user . 'Ann Sysop' APASS"), 0);
    StartHost();
    const std::string prompt = "press <Esc> to enter BBS ";
    const std::string log = b.Path("MAIN/USAGELOG.002");
    {
        // A bad check is answered "Z&ZER" and may be sent again; the sixth ends the call.
        RawCall call(tcpPort);
        ASSERT_TRUE(call.WaitFor(prompt, 10000)) << call.got;
        const std::string bad = Packet(node::NetPacketKind, "Ann Sysop", "APASS", false);
        for (int i = 0; i < 5; ++i) {
            call.Send(bad);
            EXPECT_TRUE(call.WaitFor("Z&ZER", 20000)) << i << call.got;
        }
        call.Send(bad);
        EXPECT_TRUE(call.HungUp(20000));
        EXPECT_EQ(CountText(ReadFile(log), "CRC error in handshake packet!"), 6);
    }
    const struct {
        const char* what;
        std::string packet;
        const char* logLine;
        bool loginFollows;
    } cases[] = {
        {"wrong password", Packet(node::NetPacketKind, "Ann Sysop", "GUESSED"), "Wrong password given for Ann Sysop", false},
        {"unknown user", Packet(node::NetPacketKind, "Nobody Here", "APASS"), "User not found!", false},
        {"kind without the blank", Packet("Z&Z/Net", "Ann Sysop", "APASS"), "Bad handshake packet!", true},
    };
    for (const auto& c : cases) {
        RawCall call(tcpPort);
        ASSERT_TRUE(call.WaitFor(prompt, 10000)) << c.what << call.got;
        call.Send(c.packet);
        if (c.loginFollows) {
            EXPECT_TRUE(call.WaitFor("full name?", 20000)) << c.what << call.got;
        } else {
            EXPECT_TRUE(call.HungUp(20000)) << c.what;
            EXPECT_EQ(call.got.find("Z&ZOK"), std::string::npos) << c.what;
        }
        EXPECT_TRUE(WaitForFileText(log, c.logLine, 5000)) << c.what;
    }
    EXPECT_EQ(ReadFile(log).find("GUESSED"), std::string::npos) << "a password given is never logged";

    // The calling side: a host that answers every packet "Z&ZER" gets it five times.
    FakeHost fake;
    ASSERT_EQ(a.Setup("link . 0 1.1.2 127.1:" + std::to_string(fake.port) + " APASS 'Board B'"), 0);
    ASSERT_EQ(a.Setup("user . 'Al Able' X"), 0);
    ASSERT_EQ(a.Setup("msg . 0SUP 'Al Able' ALL public 'Kept for later' 'Waits'"), 0);
    ASSERT_EQ(a.Cfg("node 1 set IODevice=tcp:" + std::to_string(a.port)), 0);
    std::atomic<int> packets{0};
    fake.Serve([&](RawCall& call) {
        call.Send("Connected\r\nPlease wait a few seconds or press <Esc> to enter BBS ");
        while (call.WaitFor("00020101.ZIP", 40000)) {
            ++packets;
            call.Send("Z&ZER");
        }
    });
    a.Poll();
    fake.Wait();
    EXPECT_EQ(packets.load(), 5);
    EXPECT_NE(ReadFile(a.Path("MAIN/USAGELOG.001")).find("Unable to handshake, exiting!"), std::string::npos);
    EXPECT_TRUE(fs::exists(a.Path("00020101.ZIP")));
    // A host that takes the handshake and hangs up at the start of the transfer: the
    // archive stays, and the next poll of the real host delivers it.
    fake.Serve([&](RawCall& call) {
        call.Send("Please wait a few seconds or press <Esc> to enter BBS ");
        call.WaitFor("00020101.ZIP", 40000);
        call.Send("Z&ZOK");
        call.Send("RECVZ");
        call.WaitFor("*", 10000);
    });
    a.Poll();
    fake.Wait();
    EXPECT_TRUE(fs::exists(a.Path("00020101.ZIP")));
    EXPECT_NE(a.SysopLog().find("not delivered, kept for the next poll"), std::string::npos);
    ASSERT_EQ(a.Setup("link . 0 1.1.2 127.1:" + std::to_string(tcpPort) + " APASS 'Board B'"), 0);
    {
        // The new link goes first: the host is the first link of kind 0.
        std::fstream links(a.Path("MAIN/NETLINKS.CFG"), std::ios::in | std::ios::out | std::ios::binary);
        std::uint8_t other = 1;
        links.seekp(0);
        links.write(reinterpret_cast<const char*>(&other), 1);
    }
    a.Poll();
    EXPECT_FALSE(fs::exists(a.Path("00020101.ZIP")));
    EXPECT_EQ(Count(b.Messages("0SUP"), "Kept for later"), 1);

    // "/E" and "/I" for an address of no link do nothing.
    const std::string sysopLog = a.SysopLog();
    a.Run("./TARN-HUB /E 9.9.9");
    a.Run("./TARN-HUB /I 9.9.9");
    EXPECT_FALSE(fs::exists(a.Path("09090909.ZIP")));
    EXPECT_EQ(a.SysopLog(), sysopLog);
}

}  // namespace
}  // namespace e2e
