// Callers writing and reading messages on a telnet node: the line editor and the
// full-screen editor, a reply with quoting, reading by number and with Enter through
// the new messages, search and mark, kill and unkill, the scratch pad dumped and
// downloaded packed as ZIP, and private messages kept from a third caller whatever
// command and message number he tries, in his area and after Enter took him on to the
// next area with news; a hang-up at the kill question kills nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/area_records.h"
#include "common/message_records.h"
#include "common/protocol_records.h"
#include "common/user_records.h"
#include "support/board_calls_fixture.h"
#include "support/record_io.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

constexpr const char* ReadPrompt = "Read (Enter=next, ?): ";

class MessageCommands : public BoardCalls {
protected:
    void SetUp() override {
        BoardCalls::SetUp();
        // Callers here start in the network's info area and find "Main Board" after it:
        // the Main Board record moves from the front to the end.
        {
            auto areas = testsupport::ReadRecords<AreaCfg>((root / "MAIN/AREAS.CFG").string());
            ASSERT_FALSE(areas.empty());
            ASSERT_EQ(areas.front().AreaCode.str(), "MAIN");
            std::rotate(areas.begin(), areas.begin() + 1, areas.end());
            for (std::size_t i = 0; i < areas.size(); ++i) areas[i].RecNo = static_cast<std::int32_t>(i);
            std::ofstream(root / "MAIN/AREAS.CFG", std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(areas.data()),
                       static_cast<std::streamsize>(areas.size() * sizeof(AreaCfg)));
        }
        // The area callers start in takes their messages, public and private.
        std::fstream f(root / "MAIN/AREAS.CFG", std::ios::in | std::ios::out | std::ios::binary);
        AreaCfg area{};
        f.read(reinterpret_cast<char*>(&area), sizeof area);
        area.AreaFlags |= AREAFLAG_PRIVATE | AREAFLAG_PUBLIC;
        for (auto& r : area.AccessRights) r |= RIGHT_WRITE;
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&area), sizeof area);
        // "Main Board" takes private messages too; callers join it only by selecting it.
        for (std::streamoff at = 0; f.seekg(at), f.read(reinterpret_cast<char*>(&area), sizeof area);
             at += sizeof area) {
            if (area.AreaCode.str() != "MAIN") continue;
            area.AreaFlags = static_cast<std::uint8_t>((area.AreaFlags | AREAFLAG_PRIVATE) & ~AREAFLAG_AUTO_JOIN);
            f.seekp(at);
            f.write(reinterpret_cast<const char*>(&area), sizeof area);
        }
        // Downloads with the board's ZModem entry through its own transfer driver.
        ProtocolCfg z{};
        z.Letter = 'Z';
        z.Name = "ZModem";
        z.Path = std::string(BINARY_DIR) + "/tarn-xfer";
        z.Upload = "/P&h /L&s /Rz &u";
        z.Download = "/P&h /L&s /Sz &l";
        z.Type = 5;
        std::ofstream(root / "MAIN/PROTOCOL.CFG", std::ios::binary).write(reinterpret_cast<const char*>(&z), sizeof z);
    }

    void NewCaller(const std::string& name) {
        TestCaller c;
        ASSERT_TRUE(c.Connect(port));
        Register(c, name, "pw");
        HangUp(c);
        ASSERT_TRUE(c.WaitClosed(8000)) << c.Transcript();
        ASSERT_TRUE(WaitForStatus(1, 2, 8000));
    }

    void LogIn(TestCaller& c, const std::string& name) {
        ASSERT_TRUE(c.Connect(port));
        Enter(c);
        c.TypeLine(name);
        ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
        c.TypeLine("pw");
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    }

    // The caller's archive format in the user register (the caller is not on line).
    void SetArcFormat(const std::string& name, std::uint8_t format) {
        std::fstream f(root / "MAIN/LOCALUSR.REG", std::ios::in | std::ios::out | std::ios::binary);
        LocalUsr u{};
        for (std::streamoff at = 0; f.seekg(at), f.read(reinterpret_cast<char*>(&u), sizeof u); at += sizeof u) {
            if (u.Name.str() != name && u.Name.str() != "ANN EXAMPLE" && u.Name.str() != "Ann Example") continue;
            u.ArcFormat = format;
            f.seekp(at);
            f.write(reinterpret_cast<const char*>(&u), sizeof u);
            return;
        }
        FAIL() << "no user " << name;
    }

    static std::string Since(const TestCaller& c, std::size_t mark) { return c.Screen().substr(mark); }

    // A message written with the line editor at the read prompt; "private" answers the
    // privacy question (asked only for a message to one person where both kinds are
    // allowed).
    static void Write(TestCaller& c, const std::string& enter, const std::string& text, const std::string& saved,
                      const char* privacy = nullptr) {
        c.TypeLine(enter);
        if (privacy != nullptr) {
            ASSERT_TRUE(c.WaitFor("Is this a private message? ")) << c.Transcript();
            c.Type(std::string(privacy) + "\r");
        }
        ASSERT_TRUE(c.WaitFor("Which editor? ")) << c.Transcript();
        c.Type("L\r");
        ASSERT_TRUE(c.WaitFor("Line editor:")) << c.Transcript();
        c.Type(text + "\x1A");
        ASSERT_TRUE(c.WaitFor(saved)) << c.Transcript();
        ASSERT_TRUE(c.WaitFor(ReadPrompt)) << c.Transcript();
    }

    // Every command that takes a message number, given private message n of others,
    // and every one that works on the current message, shows nothing of it; each is
    // followed by a reply without number, which must find nothing to reply to (and so
    // nothing to quote).
    static void NothingOfPrivate(TestCaller& c, const std::string& n) {
        const std::string none = "Sorry, there is no such message.", noCurrent = "There is no current message.";
        const std::vector<std::pair<std::string, std::string>> steps{
            {n, "There is no message #" + n + "."},  // read by number
            {"k " + n, ""},      {"ed " + n, ""},  {"rep " + n, none}, {"mo " + n, none},
            {"mark " + n, none}, {"un " + n, ""},  {"hea " + n + " " + n, ""},
            {"d c", noCurrent},  {".", noCurrent}, {"<", ""},          {"k", ""},
            {"ed", ""}};
        for (const auto& [line, answer] : steps) {
            Command(c, line, answer.empty() ? line : answer);  // "": the command says nothing
            Command(c, "rep", "There is nothing to reply to.");
            if (::testing::Test::HasFailure()) return;  // the rest would only wait for what cannot come
        }
    }

    // A line typed at the read prompt; waits for the next read prompt.
    static void Command(TestCaller& c, const std::string& line, const std::string& expect) {
        c.TypeLine(line);
        ASSERT_TRUE(c.WaitFor(expect)) << line << "\n" << c.Transcript();
        ASSERT_TRUE(c.WaitFor(ReadPrompt)) << line << "\n" << c.Transcript();
    }
};

TEST_F(MessageCommands, WriteReplyReadSearchMarkKillDumpAndDownloadThePadAsZip) {
    ASSERT_TRUE(StartNode(1));
    NewCaller("Bob Second");
    NewCaller("Ann Example");
    SetArcFormat("Ann Example", 1);
    TestCaller c;
    LogIn(c, "Ann Example");
    c.TypeLine("r");
    ASSERT_TRUE(c.WaitFor(ReadPrompt)) << c.Transcript();

    // The line editor: receiver and quoted subject on the command line.
    c.TypeLine("e All \"Line words\"");
    ASSERT_TRUE(c.WaitFor("Which editor? ")) << c.Transcript();
    c.Type("L\r");
    ASSERT_TRUE(c.WaitFor("Line editor:")) << c.Transcript();
    c.Type("Hello from the line editor\rSecond line\x1A");
    ASSERT_TRUE(c.WaitFor("Your message is saved as #1.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(ReadPrompt)) << c.Transcript();

    // The full-screen editor: cursor left, insert, overwrite, save.
    c.TypeLine("e All \"Screen words\"");
    ASSERT_TRUE(c.WaitFor("Which editor? ")) << c.Transcript();
    c.Type("F\r");
    ASSERT_TRUE(c.WaitFor("F2=save")) << c.Transcript();
    c.Type("Helo wrld");
    c.Type("\x13\x13\x13");  // three to the left: before "rld"
    c.Type("o");             // inserted: "Helo world"
    c.Type("\x16R");         // overwrite mode: "Helo woRld"
    c.Type("\x16\x1A");     // insert mode again (it stays for the next message); save
    ASSERT_TRUE(c.WaitFor("Your message is saved as #2.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(ReadPrompt)) << c.Transcript();
    Command(c, "2", "Helo woRld");

    // A reply to #1, with its text quoted.
    c.TypeLine("reply 1");
    ASSERT_TRUE(c.WaitFor("Is this a private message? ")) << c.Transcript();
    c.Type("N\r");
    ASSERT_TRUE(c.WaitFor("Which editor? ")) << c.Transcript();
    c.Type("F\r");
    ASSERT_TRUE(c.WaitFor("Quote the message you are answering? ")) << c.Transcript();
    c.Type("Y\r");
    ASSERT_TRUE(c.WaitFor("F2=save")) << c.Transcript();
    c.Type("My answer\r\x1A");
    ASSERT_TRUE(c.WaitFor("Your message is saved as #3.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(ReadPrompt)) << c.Transcript();
    std::size_t mark = c.Screen().size();
    Command(c, "3", "My answer");
    const std::string reply = Since(c, mark);
    EXPECT_NE(reply.find("reply to #1"), std::string::npos) << reply;
    EXPECT_NE(reply.find("Hello from the line editor"), std::string::npos) << reply;
    EXPECT_NE(reply.find("AE"), std::string::npos) << reply;

    // A private message to Bob; the help at the question says what Y and N mean.
    c.TypeLine("e Bob Second \"Bob only\"");
    ASSERT_TRUE(c.WaitFor("Is this a private message? ")) << c.Transcript();
    c.Type("?");
    ASSERT_TRUE(c.WaitFor("Y for a private message only the receiver reads, N for a public one."))
        << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Is this a private message? ")) << c.Transcript();
    c.Type("Y\r");
    ASSERT_TRUE(c.WaitFor("Which editor? ")) << c.Transcript();
    c.Type("L\r");
    ASSERT_TRUE(c.WaitFor("Line editor:")) << c.Transcript();
    c.Type("Secret words\x1A");
    ASSERT_TRUE(c.WaitFor("Your message is saved as #4.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(ReadPrompt)) << c.Transcript();

    // Search: text "WORLD" in any case, every number; then Enter reads the mark.
    c.TypeLine("mark search");
    for (const char* q : {"From date", "To date", "From (name", "To (name", "Subject contains: "}) {
        ASSERT_TRUE(c.WaitFor(q)) << c.Transcript();
        c.TypeLine("");
    }
    ASSERT_TRUE(c.WaitFor("Text contains: ")) << c.Transcript();
    c.TypeLine("WORLD");
    ASSERT_TRUE(c.WaitFor("First message number [1]: ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Last message number [4]: ")) << c.Transcript();
    c.TypeLine("");
    ASSERT_TRUE(c.WaitFor("Marking messages:")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("    2 -> #")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("->     2 = 1")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(ReadPrompt)) << c.Transcript();
    Command(c, "mark count", "You have 1 message marked.");
    Command(c, "", "Helo woRld");

    // Kill and unkill #2.
    c.TypeLine("k");
    ASSERT_TRUE(c.WaitFor("Kill message #2? ")) << c.Transcript();
    c.Type("Y\r");
    ASSERT_TRUE(c.WaitFor("The message has been killed.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(ReadPrompt)) << c.Transcript();
    Command(c, "2", "*** KILLED ***");
    Command(c, "unkill 2", "Message #2 is back again.");
    Command(c, "2", "Helo woRld");

    // The header list of a range.
    mark = c.Screen().size();
    Command(c, "headers 1 4", "#4 from Ann Example to Bob Second");
    EXPECT_NE(Since(c, mark).find("Subject: Line words"), std::string::npos) << c.Transcript();

    // Dump the current message and every new one, then download the pad packed.
    Command(c, "dump current", "dump current");
    Command(c, "1", "Hello from the line editor");
    Command(c, "dump current", "dump current");
    const fs::path pad = root / "MAIN/SCRATCH.001";
    const std::string padText = ReadFile(pad.string());
    EXPECT_NE(padText.find("Helo woRld"), std::string::npos) << padText;
    EXPECT_NE(padText.find("Subject : Line words"), std::string::npos) << padText;
    EXPECT_NE(padText.find("Hello from the line editor\r\nSecond line\r\n"), std::string::npos) << padText;

    // In "Main Board": #1 private to Bob, #2 public.
    Command(c, "a main", "a main");
    Write(c, "e Bob Second \"Boxed subject\"", "Boxed secret", "saved as #1.", "Y");
    Write(c, "e All \"Box news\"", "Box words", "saved as #2.");

    const fs::path callerDir = root / "caller";
    fs::create_directories(callerDir);
    c.TypeLine("transfer");
    ASSERT_TRUE(c.WaitFor("Packing your scratch pad...")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Start your ZModem-download now.")) << c.Transcript();
    EXPECT_EQ(c.RunLocal({"rz", "-q", "-y"}, callerDir.string(), 30000), 0) << c.Transcript();
    // The prompt that follows may have gone to rz; the node's log tells the end.
    ASSERT_TRUE(WaitForFileText(Log(1), "Downloaded scratchpad!", 10000)) << c.Transcript();
    ASSERT_TRUE(fs::exists(callerDir / "SCRATCH.ZIP")) << c.Transcript();
    // The archive holds the pad under its bare name, not the board's folders.
    const std::string unzip = "cd '" + callerDir.string() + "' && unzip -q -o SCRATCH.ZIP";
    ASSERT_EQ(std::system(unzip.c_str()), 0);
    EXPECT_EQ(ReadFile((callerDir / "SCRATCH.001").string()), padText);
    EXPECT_EQ(fs::file_size(pad), 0u);
    c.TypeLine("G Y");
    EXPECT_TRUE(c.WaitClosed(8000));
    ASSERT_TRUE(WaitForStatus(1, 2, 8000));

    // A third caller reads the new messages with Enter, but never Bob's.
    NewCaller("Cid Third");
    TestCaller third;
    LogIn(third, "Cid Third");
    third.TypeLine("r");
    ASSERT_TRUE(third.WaitFor(ReadPrompt)) << third.Transcript();
    mark = third.Screen().size();
    for (const char* subject : {"Line words", "Screen words", "Line words"}) Command(third, "", subject);
    Command(third, "", "There are no more messages to read here.");
    Command(third, "4", "There is no message #4.");
    Command(third, "reply 4", "Sorry, there is no such message.");
    const std::string seen = Since(third, mark);
    EXPECT_EQ(seen.find("Secret words"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Bob only"), std::string::npos) << seen;

    // Nor through any other command.  In "Main Board", which he joins now, Bob's #1.
    Command(third, "a main", "a main");
    NothingOfPrivate(third, "1");
    ASSERT_FALSE(HasFailure());
    // Back in the first area he reads #2 there; Enter finds nothing more to read and
    // takes him on to "Main Board", with its news.  Nothing stays current there: the
    // #2 he read is not the #2 of this area.
    Command(third, "a info", "a info");
    Command(third, "2", "Helo woRld");
    third.TypeLine("");
    ASSERT_TRUE(third.WaitFor("There are no more messages to read here.")) << third.Transcript();
    ASSERT_TRUE(third.WaitFor("Main Board")) << third.Transcript();
    ASSERT_TRUE(third.WaitFor(ReadPrompt)) << third.Transcript();
    Command(third, "rep", "There is nothing to reply to.");
    NothingOfPrivate(third, "1");
    ASSERT_FALSE(HasFailure());
    Command(third, "", "Box words");  // what he may read he still reads
    const std::string tried = Since(third, mark);
    for (const char* hidden : {"Secret words", "Bob only", "Boxed subject", "Boxed secret", "Bob Second"})
        EXPECT_EQ(tried.find(hidden), std::string::npos) << hidden << "\n" << third.Transcript();

    // He hangs up when asked whether to kill his own message: it stays.
    Write(third, "e All \"Cid words\"", "Mine", "saved as #3.");
    third.TypeLine("k 3");
    ASSERT_TRUE(third.WaitFor("Kill message #3? ")) << third.Transcript();
    third.Hangup();
    ASSERT_TRUE(WaitForStatus(1, 2, 8000));
    std::ifstream mhd(root / "MAIN/AREA/AREAMAIN.MHD", std::ios::binary);
    MsgHeader h{};
    bool found = false;
    while (mhd.read(reinterpret_cast<char*>(&h), sizeof h)) {
        if (h.MsgNo != 3) continue;
        found = true;
        EXPECT_EQ(h.MsgStatus & MSGSTAT_ALIVE, MSGSTAT_ALIVE) << "killed by the hang-up";
    }
    EXPECT_TRUE(found);

    // Bob reads it.
    TestCaller bob;
    LogIn(bob, "Bob Second");
    bob.TypeLine("r 4");
    ASSERT_TRUE(bob.WaitFor("Secret words")) << bob.Transcript();
    bob.TypeLine("G Y");
    EXPECT_TRUE(bob.WaitClosed(8000));
}

// A caller who stops typing in the full-screen editor is warned after the board's
// inactivity time (1 second here, so the goodbye comes 11 seconds into the silence),
// the call ends with nothing saved, and the node takes the next caller.
TEST_F(MessageCommands, IdleCallerInTheEditorIsEndedAndTheNodeWaitsAgain) {
    {
        std::fstream f(root / "MAIN/LUMA.CFG", std::ios::in | std::ios::out | std::ios::binary);
        MainCfg cfg{};
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        cfg.InactivityTime = 1;
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Ida Idle", "pw");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("r");
    ASSERT_TRUE(c.WaitFor(ReadPrompt)) << c.Transcript();
    c.TypeLine("e All \"Left unfinished\"");
    ASSERT_TRUE(c.WaitFor("Which editor? ")) << c.Transcript();
    c.Type("F\r");
    ASSERT_TRUE(c.WaitFor("F2=save")) << c.Transcript();
    c.Type("Half a sent");
    ASSERT_TRUE(c.WaitFor("Are you still there?", 8000)) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("No keys for too long", 15000)) << c.Transcript();
    EXPECT_TRUE(c.WaitClosed(5000)) << c.Transcript();
    EXPECT_EQ(c.Screen().find("Your message is saved"), std::string::npos) << c.Transcript();
    ASSERT_TRUE(WaitForStatus(1, 2, 8000));
    for (const auto& e : fs::directory_iterator(root / "MAIN/AREA")) {
        if (e.path().extension() == ".MHD") {
            EXPECT_EQ(fs::file_size(e.path()), 0u) << e.path();
        }
    }
}

}  // namespace
}  // namespace e2e
