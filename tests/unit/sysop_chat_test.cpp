// The sysop chat on a recording line: the shared line, its wrap at 75 characters,
// the colours of the two sides, the prepared texts and the chat log.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "node/terminal/sysop_chat.h"
#include "support/temp_dir.h"
#include "support/terminal_fixture.h"

namespace node {
namespace {

using testsupport::TerminalTest;

// One key of the script: who typed it and what.
struct ScriptKey {
    bool Local;
    std::uint8_t Key;
    bool Extended;
};
std::deque<ScriptKey>& Script() {
    static std::deque<ScriptKey> keys;
    return keys;
}

// False: scripted keys come at every look, also while the chat prints (they wait in
// TypeAhead then, in order, and lose their side).
bool& OnlyWhenQuiet() {
    static bool quiet = true;
    return quiet;
}

// Bytes the caller had been sent when the key source was last asked.
std::size_t& SentBefore() {
    static std::size_t n = 0;
    return n;
}

// The key source of the test: keys held back during output first (as the node's own
// does), then the scripted keys, then the sysop's Alt-C, which reaches the chat as
// key 0.  A scripted key comes only when nothing was printed since the last look, so
// that none is taken while the chat prints (the chat's own waits let them come).
bool ScriptedKey(std::uint8_t& key, bool& extended) {
    extended = false;
    if (!TypeAhead.empty()) {
        key = static_cast<std::uint8_t>(TypeAhead.front());
        TypeAhead.erase(0, 1);
        SetComFlag(KeyLocal, false);
        SetComFlag(KeyRemote, false);
        return true;
    }
    const std::size_t sent = testsupport::CurrentCapture()->line->Output().size();
    const bool quiet = sent == SentBefore();
    SentBefore() = sent;
    if (!quiet && OnlyWhenQuiet()) return false;
    if (Script().empty()) {
        ChatState = 0;
        key = 0;
        extended = false;
        SetComFlag(KeyLocal, true);
        SetComFlag(KeyRemote, false);
        return true;
    }
    const ScriptKey k = Script().front();
    Script().pop_front();
    key = k.Key;
    extended = k.Extended;
    SetComFlag(KeyLocal, k.Local);
    SetComFlag(KeyRemote, !k.Local);
    return true;
}

std::string ChatTexts(int n) {
    switch (n) {
        case 693: return "[chatting]";
        case 694: return "[ended]";
        case 695: return "[hello]";
        case 696: return "[bye]";
        case 699: return "[sysop keys]";
        default: return "";
    }
}

class SysopChat : public TerminalTest {
protected:
    testsupport::TempDir dir;

    void SetUp() override {
        TerminalTest::SetUp();
        Hooks.SystemText = &ChatTexts;
        Hooks.GetKey = &ScriptedKey;
        SystemPaths.MainDir = dir.Path().string();
        ChatLine.clear();
        ChatColourSide = false;
        Script().clear();
        SentBefore() = 0;
        OnlyWhenQuiet() = true;
        Connect();
        SetComFlag(AnsiOn, true);
        cap.line->writes.clear();
    }

    static void Sysop(const std::string& keys) {
        for (char c : keys) Script().push_back({true, static_cast<std::uint8_t>(c), false});
    }
    static void Caller(const std::string& keys) {
        for (char c : keys) Script().push_back({false, static_cast<std::uint8_t>(c), false});
    }
    void Run() {
        ChatState = 1;
        TakeUpChat();
        EXPECT_EQ(ChatState, 0);
    }
    std::string Log() const {
        std::ifstream f(dir.File("CHAT.LOG"), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string Shown() const { return cap.line->Output(); }
};

TEST_F(SysopChat, OpensAndClosesOnBothSidesTheKeysLineOnlyAtTheConsole) {
    Run();
    // The sysop's Alt-C is a key of his side too.
    EXPECT_EQ(Shown(), "\r\n[chatting]\r\n\x1B[36;1m\x1B[36m\r\n[ended]\r\n");
    EXPECT_NE(cap.Console().find("[sysop keys]\r\n"), std::string::npos);
    EXPECT_EQ(Log(), "");  // made, even when nothing was said
}

TEST_F(SysopChat, ColourChangesOnlyWhenTheOtherSideTypes) {
    Sysop("ab");
    Caller("cd");
    Sysop("e\r");
    Run();
    EXPECT_EQ(Shown(), "\r\n[chatting]\r\n\x1B[36;1m\x1B[36mab\x1B[33mcd\x1B[36me\r\n\r\n[ended]\r\n");
    EXPECT_EQ(Log(), "abcde\r\n");
}

// Typing past the 74th character: the last word moves to the next line, or with no
// space the whole line is logged and a new one begins.
TEST_F(SysopChat, LongLinesWrapAfterThe75thCharacter) {
    struct Case {
        std::string Typed;
        std::string LogAfterEnter;
        std::string ScreenEnd;
    };
    const std::string seventy = std::string(69, 'x') + " ";
    const Case cases[] = {
        {std::string(80, 'y') + "\r", std::string(75, 'y') + "\r\n" + std::string(5, 'y') + "\r\n",
         std::string(75, 'y') + "\r\n" + std::string(5, 'y') + "\r\n"},
        {seventy + "abcde" + "fg\r", seventy + "\r\nabcdefg\r\n",
         seventy + "abcde\b\b\b\b\b     \r\nabcdefg\r\n"},
    };
    OnlyWhenQuiet() = false;  // one side only: no colour to keep apart
    for (const Case& c : cases) {
        ChatLine.clear();
        ChatColourSide = false;
        cap.line->writes.clear();
        SentBefore() = 0;
        Caller(c.Typed);
        Run();
        EXPECT_EQ(Log(), c.LogAfterEnter);
        const std::string shown = Shown();
        EXPECT_NE(shown.find(c.ScreenEnd), std::string::npos) << shown;
        std::filesystem::remove(dir.File("CHAT.LOG"));
    }
}

TEST_F(SysopChat, BackspaceRubsOutAndOnAnEmptyLineOnlyTheScreen) {
    Caller("\b");
    Caller("ab\x7F");
    Script().push_back({false, KeyDel, true});  // the Delete key from a telnet client
    Caller("c\r");
    Run();
    EXPECT_NE(Shown().find("\x1B[36;1m\b \bab\b \b\b \bc\r\n"), std::string::npos) << Shown();
    EXPECT_EQ(Log(), "c\r\n");
}

TEST_F(SysopChat, PreparedTextsStandBetweenEmptyLogLines) {
    Caller("half");
    Script().push_back({true, KeyF2, true});
    Script().push_back({true, KeyF1, true});
    Script().push_back({true, KeyUp, true});  // other extended keys do nothing
    Run();
    EXPECT_EQ(Log(), "half\r\n\r\n[bye]\r\n\r\n\r\n\r\n[hello]\r\n\r\n");
    EXPECT_NE(Shown().find("half\x1B[36m\r\n[bye]\r\n\r\n[hello]\r\n\r\n[ended]"), std::string::npos) << Shown();
}

TEST_F(SysopChat, ALostCarrierEndsAtOnceWithNothingMoreShown) {
    Caller("ab");
    cap.line->carrier = false;
    Run();
    EXPECT_EQ(Shown(), "\r\n[chatting]\r\n\x1B[36;1m");
    EXPECT_EQ(ChatLine, "");  // nothing was typed before the line was found dead
}

// Two nodes chatting at once append to the one chat log: every line arrives whole.
TEST_F(SysopChat, TwoNodesChattingAtOnceKeepTheirLinesWhole) {
    constexpr int Lines = 300;
    OnlyWhenQuiet() = false;
    std::vector<pid_t> children;
    for (const char side : {'a', 'b'}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Script().clear();
            for (int i = 0; i < Lines; ++i) Caller(std::string(40, side) + std::to_string(i) + "\r");
            ChatState = 1;
            TakeUpChat();
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::istringstream log(Log());
    std::string line;
    int seen[2] = {0, 0};
    while (std::getline(log, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        const int side = line[0] - 'a';
        ASSERT_TRUE(side == 0 || side == 1) << line;
        EXPECT_EQ(line, std::string(40, line[0]) + std::to_string(seen[side]) + "\r");  // in order, unbroken
        ++seen[side];
    }
    EXPECT_EQ(seen[0], Lines);
    EXPECT_EQ(seen[1], Lines);
}

}  // namespace
}  // namespace node
