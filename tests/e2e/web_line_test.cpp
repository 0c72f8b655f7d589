// Browser callers on the virtual modem, against the modem test driver: the page's
// files and nothing else served, the WebSocket call carrying the caller's keys and
// the node's text, the protocol's faults ending the call cleanly, a page of another
// site refused, the proxy's X-Forwarded-For believed only when trusted, and after
// every one of them the next caller served.  The caller is the test's own small
// client (support/web_caller.h).
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/modem_node_fixture.h"
#include "support/web_caller.h"

namespace e2e {
namespace {

class WebLine : public ModemNodeTest {
protected:
    std::filesystem::path pageDir;

    void SetUp() override {
        ModemNodeTest::SetUp();
        lineKind = "web";
        pageDir = dir / "WEB";
        std::filesystem::create_directories(pageDir / "lib");
        std::filesystem::create_directories(pageDir / "sub");
        std::ofstream(pageDir / "index.html") << "<title>page</title>";
        std::ofstream(pageDir / "lib" / "term.js") << "var t = 1;";
        std::ofstream(pageDir / ".secret") << "hidden";
        std::ofstream(dir / "SECRET.TXT") << "outside";
        std::filesystem::create_symlink(dir / "SECRET.TXT", pageDir / "link.txt");
    }

    bool Start(const std::string& name, std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--page-dir", pageDir.string()});
        return StartNode(name, extra);
    }

    // The node is back at waiting (the n-th time) within ms.
    bool BackToWaiting(int n, std::uint32_t ms = 1000) { return WaitForFileText(LogOf("A"), "STATE: waiting", ms, n); }

    // A call up to the node's greeting.
    void OpenCall(WebCaller& c, std::string_view origin = "", std::string_view extra = "") {
        ASSERT_TRUE(c.Connect(port));
        ASSERT_EQ(c.Upgrade("/ws", origin, extra), 101);
        ASSERT_TRUE(c.WaitFor("Welcome to node A", 5000)) << c.Screen() << Logs();
    }
};

TEST_F(WebLine, OnlyGetsOfThePagesOwnFilesAreAnsweredAndTheNodeWaitsAgainAtOnce) {
    ASSERT_TRUE(Start("A"));
    struct Case {
        const char* request;
        int status;
        const char* body;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", 200, "<title>page</title>"},
        {"GET /lib/term.js?v=1 HTTP/1.1\r\nHost: x\r\n\r\n", 200, "var t = 1;"},
        {"HEAD /lib/term.js HTTP/1.1\r\nHost: x\r\n\r\n", 200, ""},
        {"GET /name HTTP/1.1\r\nHost: x\r\n\r\n", 200, "Modem Test Board"},
        {"GET /../SECRET.TXT HTTP/1.1\r\nHost: x\r\n\r\n", 404, nullptr},
        {"GET /%2e%2e/SECRET.TXT HTTP/1.1\r\nHost: x\r\n\r\n", 404, nullptr},
        {"GET /link.txt HTTP/1.1\r\nHost: x\r\n\r\n", 404, nullptr},  // a link out of the folder
        {"GET /.secret HTTP/1.1\r\nHost: x\r\n\r\n", 404, nullptr},
        {"GET /sub HTTP/1.1\r\nHost: x\r\n\r\n", 404, nullptr},  // no listing
        {"GET /nothing.html HTTP/1.1\r\nHost: x\r\n\r\n", 404, nullptr},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nab", 405, nullptr},
        {"DELETE /index.html HTTP/1.1\r\nHost: x\r\n\r\n", 405, nullptr},
        {"GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400, nullptr},
        {"\x16\x03\x01\x02", 400, nullptr},  // a TLS hello on the plain port: refused on its first byte
    };
    int served = 0;
    for (const Case& k : cases) {
        WebCaller c;
        ASSERT_TRUE(c.Connect(port)) << k.request;
        const auto start = std::chrono::steady_clock::now();
        c.SendRaw(k.request);
        std::string head, body;
        EXPECT_EQ(c.ReadAnswer(head, body), k.status) << k.request << "\n" << head;
        if (k.body) {
            EXPECT_EQ(body, k.body) << k.request;
        }
        EXPECT_NE(head.find("Connection: close\r\n"), std::string::npos) << head;
        // The answer comes at once, the connection ends within the bridge's linger.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500)) << k.request;
        ++served;
    }
    // A request too long, and one that never ends.
    {
        WebCaller c;
        ASSERT_TRUE(c.Connect(port));
        c.SendRaw("GET / HTTP/1.1\r\nX-Fill: " + std::string(9000, 'a') + "\r\n\r\n");
        std::string head, body;
        EXPECT_EQ(c.ReadAnswer(head, body), 431) << head;
    }
    {
        WebCaller c;
        ASSERT_TRUE(c.Connect(port));
        const auto start = std::chrono::steady_clock::now();
        c.SendRaw("GET / HTTP/1.1\r\nHost: x\r\n");
        std::string head, body;
        EXPECT_EQ(c.ReadAnswer(head, body, 5000), 408) << head;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, std::chrono::milliseconds(1800));
        EXPECT_LT(took, std::chrono::milliseconds(3500));
    }
    // None of them was a call: nothing rang, and the node still serves.
    WebCaller c;
    EXPECT_EQ(c.Get(port, "/"), 200);
    EXPECT_EQ(CountText(ReadFile(LogOf("A")), "RING"), 0) << Logs();
    EXPECT_EQ(CountText(ReadFile(LogOf("A")), "STATE: waiting"), 1) << Logs();
}

TEST_F(WebLine, TheCallCarriesKeysAndTextAndTheProtocolsRulesHold) {
    ASSERT_TRUE(Start("A"));
    // A browser's call: its Origin is the page's own host; keys in fragments with a
    // ping between them; the node's echo; a close from the caller answered in kind.
    {
        WebCaller c;
        OpenCall(c, "http://127.0.0.1");
        ASSERT_TRUE(c.SendFrame(0x02, "hel"));
        ASSERT_TRUE(c.SendFrame(0x89, "are you there"));
        WebCaller::Frame f;
        ASSERT_TRUE(c.ReadFrame(f));
        while (f.Op != 0x0A && c.ReadFrame(f)) {
        }
        EXPECT_EQ(f.Op, 0x0A);
        EXPECT_EQ(f.Payload, "are you there");
        ASSERT_TRUE(c.SendFrame(0x80, "lo\r"));
        EXPECT_TRUE(c.WaitFor("hello")) << c.Screen();
        ASSERT_TRUE(c.SendFrame(0x88, std::string("\x03\xE8", 2) + "bye"));
        EXPECT_EQ(c.WaitClose(), 1000);
        EXPECT_TRUE(c.WaitEnd());
        ASSERT_TRUE(BackToWaiting(2, 3000)) << Logs();
    }
    // Faults: each ends the call with its close code, and the next caller is served.
    struct Case {
        const char* what;
        std::uint8_t first;
        std::string payload;
        bool masked;
        int code;
    } cases[] = {
        {"unmasked frame", 0x82, "x", false, 1002},
        {"fragmented ping", 0x09, "p", true, 1002},
        {"continuation first", 0x80, "x", true, 1002},
        {"bad close code", 0x88, std::string("\x03\xED", 2), true, 1002},
        {"close reason not UTF-8", 0x88, std::string("\x03\xE8\xFF\xFE", 4), true, 1007},
        {"going away", 0x88, std::string("\x03\xE9", 2), true, 1001},
    };
    int waits = 2;
    for (const Case& k : cases) {
        WebCaller c;
        OpenCall(c);
        ASSERT_TRUE(c.SendFrame(k.first, k.payload, k.masked)) << k.what;
        EXPECT_EQ(c.WaitClose(), k.code) << k.what;
        EXPECT_TRUE(c.WaitEnd()) << k.what;
        EXPECT_TRUE(BackToWaiting(++waits, 3000)) << k.what << "\n" << Logs();
    }
    {
        // A frame past the bound is refused on its header: no need to send it all.
        WebCaller c;
        OpenCall(c);
        std::string header = "\x82\xFF";
        for (int s = 56; s >= 0; s -= 8) header += static_cast<char>((std::uint64_t{1} << 40) >> s & 0xFF);
        header += "mask";
        ASSERT_TRUE(c.SendRaw(header));
        EXPECT_EQ(c.WaitClose(), 1009);
        EXPECT_TRUE(BackToWaiting(++waits, 3000)) << Logs();
    }
    {
        // The node hangs up: the caller gets a normal close.
        WebCaller c;
        OpenCall(c);
        ASSERT_TRUE(c.SendBinary("bye\r"));
        EXPECT_EQ(c.WaitClose(), 1000);
        EXPECT_TRUE(BackToWaiting(++waits, 3000)) << Logs();
    }
    const std::string log = ReadFile(LogOf("A"));
    EXPECT_EQ(CountText(log, "STATE: connected"), waits - 1) << log;
    EXPECT_EQ(CountText(log, "FROM: 127.0.0.1\n"), waits - 1) << log;
}

TEST_F(WebLine, PagesOfOtherSitesAreRefusedAndTheProxysAddressIsBelievedOnlyWhenTrusted) {
    ASSERT_TRUE(Start("A"));
    struct Case {
        const char* path;
        const char* origin;
        int status;
    } cases[] = {
        {"/ws", "http://evil.example", 403},
        {"/ws", "http://127.0.0.1.evil.example", 403},
        {"/ws", "null", 403},
        {"/other", "http://127.0.0.1", 404},
    };
    for (const Case& k : cases) {
        WebCaller c;
        ASSERT_TRUE(c.Connect(port));
        EXPECT_EQ(c.Upgrade(k.path, k.origin), k.status) << k.origin;
    }
    EXPECT_EQ(CountText(ReadFile(LogOf("A")), "RING"), 0) << Logs();
    // Without trust, the proxy's header changes nothing.
    {
        WebCaller c;
        OpenCall(c, "https://127.0.0.1", "X-Forwarded-For: 203.0.113.9\r\n");
        c.SendBinary("bye\r");
        c.WaitClose();
    }
    ASSERT_TRUE(BackToWaiting(2, 3000)) << Logs();
    EXPECT_EQ(CountText(ReadFile(LogOf("A")), "FROM: 127.0.0.1\n"), 1) << Logs();
    nodes.back().second->Stop();
    nodes.clear();
    ASSERT_TRUE(Start("A", {"--trust-proxy", "1"}));
    struct Forward {
        const char* header;
        const char* from;
    } forwards[] = {
        {"X-Forwarded-For: 198.51.100.1, 203.0.113.9\r\n", "FROM: 203.0.113.9\n"},
        {"X-Forwarded-For: NODE 1 OWNED\r\n", "FROM: 127.0.0.1\n"},  // no address: the connection's
    };
    int call = 0;
    for (const Forward& k : forwards) {
        WebCaller c;
        OpenCall(c, "", k.header);
        c.SendBinary("bye\r");
        c.WaitClose();
        ASSERT_TRUE(BackToWaiting(4 + call++, 3000)) << Logs();
    }
    const std::string log = ReadFile(LogOf("A"));
    EXPECT_EQ(CountText(log, "FROM: 203.0.113.9\n"), 1) << log;
    EXPECT_EQ(CountText(log, "FROM: 127.0.0.1\n"), 2) << log;
}

TEST_F(WebLine, ABrowserNoNodeTakesIsToldTheBoardIsBusyInAnHttpAnswer) {
    ASSERT_TRUE(Start("A"));
    WebCaller call;
    OpenCall(call);
    WebCaller late;
    ASSERT_TRUE(late.Connect(port));
    late.SendRaw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    std::string head, body;
    EXPECT_EQ(late.ReadAnswer(head, body, 9000), 503) << head;
    EXPECT_EQ(body, "All lines are busy at the moment, please call again later.\r\n");
    // The call goes on meanwhile.
    call.SendBinary("still here\r");
    EXPECT_TRUE(call.WaitFor("still here")) << call.Screen();
}

}  // namespace
}  // namespace e2e
