// The message editors driven by scripted keys over a test line on the fake clock,
// saving into a real message base through the library (in a child process, which
// binds the library to the test's board).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/user_records.h"
#include "node/commands/comment.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/support/date_routines.h"
#include "common/node_records.h"
#include "node/files/current_area.h"
#include "node/files/node_messages.h"
#include "node/files/node_status.h"
#include "node/global/language_file.h"
#include "node/global/name_search.h"
#include "node/global/system_texts.h"
#include "node/messages/editor_choice.h"
#include "node/messages/fullscreen_editor.h"
#include "node/messages/line_editor.h"
#include "node/messages/message_buffer.h"
#include "node/messages/message_display.h"
#include "node/messages/quoting.h"
#include "node/support/file_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/input_history.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"
#include "platform/clock.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/message_area.h"
#include "support/node_board.h"
#include "support/terminal_fixture.h"

using namespace node;

namespace {

// Packed record fields are compared by value.
template <typename T>
T Value(T v) {
    // Takes its argument by value, so a packed record field is copied into an ordinary temporary;
    // EXPECT_EQ binds its operands to const references, and a reference cannot bind to a field of
    // a packed struct.
    return v;
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DisplayLines, BreakAtLineEndsAndAfterTheLastSpaceWithin78) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::size_t> lengths;
    };
    // Each case lists the display-line lengths expected. With 69 'a', a blank and 30 'b', the last
    // blank within 78 columns is at index 69, so the lines are 69 and 30 long and the blank
    // belongs to neither. "ab\r\rcd\r" gives 2, 0 and 2: an empty line between the two CRs, but no
    // fourth line after the final CR.
    const std::vector<Case> cases = {
        {"78 without a space is one line", std::string(78, 'x'), {78}},
        {"79 without a space is cut hard", std::string(79, 'x'), {78, 1}},
        {"100 with a space at 70", std::string(69, 'a') + " " + std::string(30, 'b'), {69, 30}},
        {"CR ends a line, no empty line after the last CR", "ab\r\rcd\r", {2, 0, 2}},
        {"78 then a CR", std::string(78, 'x') + "\ry", {78, 1}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> got;
        // Steps from each line's Next to the following line, so an empty text yields no lines at
        // all. The count of steps must also equal what CountDisplayLines returns for the same
        // bytes.
        for (std::size_t pos = 0; pos < c.text.size();) {
            const DisplayLine l = NextDisplayLine(std::string_view(c.text), pos);
            got.push_back(l.Length);
            pos = l.Next;
        }
        EXPECT_EQ(got, c.lengths) << c.what;
        // CountDisplayLines takes a span of unsigned bytes, so the char data is reinterpreted
        // rather than copied.
        const auto* p = reinterpret_cast<const std::uint8_t*>(c.text.data());
        EXPECT_EQ(CountDisplayLines(std::span(p, c.text.size())), c.lengths.size()) << c.what;
    }
}

TEST(Quoting, PrefixesPlainLinesKeepsQuotedOnesAndSplitsWrappedOnes) {
    // For "Bob Other" the expected prefix is "BO", the byte \xB3 and a blank. These four
    // characters are why the checks below skip l.Start + 4.
    EXPECT_EQ(QuotePrefix("Bob Other"), "BO\xB3 ");
    // The four-character prefix, 60 'q', a blank and 20 'r' make 85 characters, more than one
    // 78-column line, so this already-quoted line must be split.
    const std::string longQuoted = "AB\xB3 " + std::string(60, 'q') + " " + std::string(20, 'r');  // wraps
    // The 70 'p', a blank and 10 's' make 81 characters; with the new four-character prefix the
    // line would be 85, so it is split after the blank.
    const std::string longPlain = std::string(70, 'p') + " " + std::string(10, 's');
    MsgBuffer.SetText("first\r" + longQuoted + "\rAB\xB3 kept\r" + longPlain);
    QuoteText("BO\xB3 ");
    // An already-quoted line keeps its own "AB" prefix up to the break, and its wrapped remainder
    // gets the new "BO" prefix. The blank before each break stays at the end of the first part,
    // ahead of the inserted CR. A short line that is already quoted ("AB kept") is left exactly as
    // it was.
    const std::string want = "BO\xB3 first\r" + ("AB\xB3 " + std::string(60, 'q') + " \r") + "BO\xB3 " +
                             std::string(20, 'r') + "\rAB\xB3 kept\r" + "BO\xB3 " + std::string(70, 'p') + " \r" +
                             "BO\xB3 " + std::string(10, 's');
    EXPECT_EQ(std::string(MsgBuffer.View()), want);
    // Every display line now carries the marker.
    for (std::size_t pos = 0; pos < MsgBuffer.Length;) {
        const DisplayLine l = NextDisplayLine(MsgBuffer.Bytes(), pos);
        EXPECT_TRUE(IsQuotedLine(MsgBuffer.Bytes(), l)) << pos;
        pos = l.Next;
    }
}

TEST(Quoting, LongWordsAreBrokenInsideAndTheWrapEnds) {
    struct Case {
        const char* what;
        std::string text;
    };
    // These cases cover the edges of the wrap. 74 characters plus the four-character prefix fill
    // exactly 78 columns. 75 characters have no blank to break at, so the word itself must be cut.
    // The 5000-character word must still be wrapped in a finite number of steps.
    const Case cases[] = {
        {"74 characters: fits after the prefix", std::string(74, 'a')},
        {"75 characters without a blank", std::string(75, 'b')},
        {"a long word, a blank only far behind it", std::string(200, 'c') + " end"},
        {"a text of one word larger than a screen", std::string(5000, 'd')},
        {"a long word after a short line", "short\r" + std::string(90, 'e') + "\rafter"},
    };
    for (const auto& c : cases) {
        MsgBuffer.SetText(c.text);
        QuoteText("BO\xB3 ");
        const std::string quoted(MsgBuffer.View());
        // Every line is marked, none is empty, and the text itself is all there, in order.
        std::string text;
        std::size_t lines = 0;
        for (std::size_t pos = 0; pos < MsgBuffer.Length; ++lines) {
            const DisplayLine l = NextDisplayLine(MsgBuffer.Bytes(), pos);
            ASSERT_TRUE(IsQuotedLine(MsgBuffer.Bytes(), l)) << c.what << " at " << pos;
            // A line holding only the four-character prefix would fail here, so a break that
            // leaves an empty quoted line is caught.
            ASSERT_GT(l.Length, 4u) << c.what << " at " << pos;
            ASSERT_LE(l.Length, DisplayWidth) << c.what;
            // Collects the text after each line's prefix, so the comparison below sees only the
            // caller's characters.
            text += quoted.substr(l.Start + 4, l.Length - 4);
            pos = l.Next;
        }
        std::string want = c.text;
        // CRs and blanks are removed from both sides because wrapping inserts CRs and breaks at
        // blanks; what remains must be the same characters in the same order.
        std::erase(want, '\r');
        std::erase(text, ' ');
        std::erase(want, ' ');
        EXPECT_EQ(text, want) << c.what;
        // Lines must stay close to full: 5000 characters allow at most 5000 / 70 + 3 = 74 lines,
        // which rules out a wrap that emits many short lines.
        EXPECT_LE(lines, c.text.size() / 70 + 3) << c.what;
    }
}

class MessageEditors : public testsupport::TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        // The old board is released before the next is built, because several tests call SetUp
        // again for every case in a loop.
        board.reset();
        board = std::make_unique<testsupport::NodeBoard>(1, 10);
        FakeClockAt(12, 30);
        LoadEnglishTexts();
        Connect();
        SetComFlag(AnsiOn, true);
        SetComFlag(BeepRemote, true);
        InExtended();
        TypeAhead.clear();
        History.Clear();
        ScreenLength = 24;
        for (const char* f : {"MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX", "MAIN/NETUSR.REG", "MAIN/NETUSR.IDX"})
            CreateEmpty(board->File(f));
        // The three files of area 0MAI start empty, so the first message saved in any test is
        // number 1, and Headers() counts only what the test saved.
        for (const char* ext : {".MHD", ".MIX", ".MTX"}) CreateEmpty(board->File(std::string("MAIN/AREA/AREA0MAI") + ext));
        CreateEmpty(board->File("MAIN/NODESTAT"));
        CreateEmpty(board->File("MAIN/AREA/AREA0MAI.REG"));
        area = testsupport::MakeArea("0MAI");
        area.AreaFlags = AREAFLAG_PUBLIC | AREAFLAG_PRIVATE;
        area.RecNo = 0;
        ::AreaCfg other = testsupport::MakeArea("MAIN");
        other.RecNo = 1;
        CreateEmpty(board->File("MAIN/AREA/AREAMAIN.REG"));
        std::ofstream areas(board->File("MAIN/AREAS.CFG"), std::ios::binary);
        areas.write(reinterpret_cast<const char*>(&area), sizeof area);
        areas.write(reinterpret_cast<const char*>(&other), sizeof other);
        // Clears text and screen rows left from an earlier case, since tests that loop call SetUp
        // without the fixture being rebuilt.
        MsgBuffer = MessageBuffer{};
        cap.line->writes.clear();
        cap.line->input.clear();
        cap.line->later.clear();
        cap.line->idleSince.reset();
        // The carrier is turned back on because LostCarrierSavesNothingInAnyEditor drops it for
        // each case.
        cap.line->carrier = true;
    }
    void TearDown() override {
        plat::SetFakeMs(std::nullopt);
        plat::SetFakeLocalTime(std::nullopt);
        SetCurrentLanguage(0);
        // The current user record is zeroed and its record number set to -1, so no member from one
        // case carries into the next.
        std::memset(&CurrentUser, 0, sizeof CurrentUser);
        CurrentUserRecNo = -1;
        TerminalTest::TearDown();
        board.reset();
    }

    // Keys placed in input are available at once. TypeLater's keys are only delivered after the
    // line has gone quiet, for example once a menu has been drawn.
    void Type(const std::string& keys) { cap.line->input += keys; }
    // Keys that arrive after the line has been quiet for a while.
    void TypeLater(const std::string& keys) { cap.line->later.push_back(keys); }
    std::string Caller() const { return cap.line->Output(); }

    // Runs body in a child bound to the library on this board, with the members Sam
    // Sysop (0), Ann Caller (1, the caller) and Bob Other (2).
    void InChild(const std::function<void()>& body) {
        // The lambda's return value is the child's exit status: 90 if the library cannot be bound,
        // 1 if any expectation failed inside the child, 0 otherwise. WaitChild's result must be 0,
        // so a failure in the child shows up as one failure in the parent.
        const int pid = testsupport::StartChild([&] {
            testsupport::InitLibrary(board->Root());
            std::string problem;
            if (!BindLibrary(problem)) return 90;
            // The members are written in this order so that they take records 0, 1 and 2, the
            // numbers NewHeader and the tests use for FromUser and ToUser.
            for (const char* name : {"Sam Sysop", "Ann Caller", "Bob Other"}) {
                ::LocalUsr u{};
                u.Name = name;
                u.City = "Oslo";
                LumaLong rec = -1;
                Lib.FIOWRITELOCALUSR(&u, &rec);
            }
            // Loads record 1 as the current user, making Ann the caller whose message counts and
            // last-read numbers the tests check.
            LumaLong rec = 1;
            Lib.FIOREADLOCALUSR(CurrentUserRecord(), rec);
            CurrentUserRecNo = 1;
            CurrentUserRecord()->TermFlags = TERM_ANSI | TERM_IBM_CHARS;
            // A caller on line has time left: a prompt's look at the call lets him stay.
            CurrentUserRecord()->MinutesLeft = 60;
            // The login time is set to now, so with 60 minutes left the time check sees plenty of
            // time. The idle test overrides both values to make the time run out.
            LoginTime = SecondsOfDay();
            body();
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
        EXPECT_EQ(testsupport::WaitChild(pid), 0);
    }

    // A message from the caller to the sysop, public unless asked otherwise.
    static ::MsgHeader NewHeader(bool privately = false) {
        ::MsgHeader h{};
        h.FromUser = 1;
        h.ToUser = 0;
        h.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
        h.MsgStatus = static_cast<std::uint8_t>((privately ? MSGSTAT_PRIVATE : MSGSTAT_PUBLIC) | MSGSTAT_ALIVE);
        h.Subject = "Forgotten password";
        h.MsgNo = 0;
        h.RecNo = -1;
        return h;
    }

    // Message n of the area with its text, read through the library.
    bool Stored(std::int32_t n, ::MsgHeader& h, std::string& text) {
        // Returns false when no header carries number n. The buffer gets at least one byte so that
        // data() points at storage even for an empty text.
        if (!Lib.FIOFINDMSGNO(&h, &area, n)) return false;
        const std::int32_t length = h.TextLen;
        std::vector<unsigned char> buf(static_cast<std::size_t>(std::max(length, 1)));
        Lib.FIOREADMSGBUF(&h, &area, buf.data());
        // TextLen is read again after the library call, and only that many bytes are taken as the
        // text.
        text.assign(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(h.TextLen));
        return true;
    }

    std::uintmax_t Headers() const {
        // Counts header records from the file size. Zero means no editor saved anything, which is
        // how the drop and hang-up cases prove that nothing was written.
        return std::filesystem::file_size(board->File("MAIN/AREA/AREA0MAI.MHD")) / sizeof(::MsgHeader);
    }

    std::unique_ptr<testsupport::NodeBoard> board;
    ::AreaCfg area{};
};

TEST_F(MessageEditors, LineEditorBellsAtTheStartAndF2SavesTheMessageWithItsHeader) {
    // Node 2 has a caller, node 0 is waiting: only node 2 hears of the new message.
    std::vector<::NodeStat> stats(3);
    // Three node status records with node 0 at status 2, node 1 at the default, and node 2 at
    // status 10. Only node 2 is expected to receive a notice file.
    stats[0].Status = 2;
    stats[2].Status = 10;
    std::ofstream(board->File("MAIN/NODESTAT"), std::ios::binary)
        .write(reinterpret_cast<const char*>(stats.data()), static_cast<std::streamsize>(stats.size() * sizeof(::NodeStat)));
    // A backspace at the very start of an empty text has nothing to rub out and rings the bell
    // before "Hello" is echoed; CR starts the second line; Ctrl-Z saves.
    Type("\bHello\rWorld\x1A");
    InChild([&] {
        LoadHeader(NewHeader(true));
        Activity = 0;
        ASSERT_TRUE(LineEditor(area));
        const std::string out = Caller();
        const std::size_t bell = out.find('\a');
        ASSERT_NE(bell, std::string::npos);
        EXPECT_LT(bell, out.find("Hello"));
        EXPECT_NE(out.find("Hello\r\nWorld"), std::string::npos);
        EXPECT_NE(out.find("saved as #1"), std::string::npos);
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(1, h, text));
        EXPECT_EQ(text, "Hello\rWorld");
        EXPECT_EQ(Value(h.ToUser), 0);
        EXPECT_EQ(Value(h.FromUser), 1);
        EXPECT_EQ(Value(h.AddrFlags), MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL);
        EXPECT_EQ(Value(h.MsgStatus), MSGSTAT_PRIVATE | MSGSTAT_ALIVE);  // no copies asked for: not the full-screen editor
        EXPECT_EQ(Value(h.Lines), 2);
        // "Hello", the CR and "World" make 5 + 1 + 5 = 11 bytes in 2 lines, with the CR stored as
        // the line separator.
        EXPECT_EQ(Value(h.TextLen), 11);
        EXPECT_EQ(Value(h.Written.Year), 1994);
        EXPECT_EQ(Value(h.Written.Minute), 30);
        EXPECT_EQ(h.Subject.str(), "Forgotten password");
        EXPECT_EQ(Value(CurrentUserRecord()->MsgsWritten), 1);
        EXPECT_EQ(Activity & 1, 1);
        EXPECT_NE(ReadFile(SystemPaths.NodeLogFile.str()).find(" 0MAI message #1 left\r\n"), std::string::npos);
        const std::string notices = ReadFile(NodeMsgFile(2));
        // Node 2's notice file must hold exactly one NodeMsg record.
        ASSERT_EQ(notices.size(), sizeof(::NodeMsg));
        ::NodeMsg m{};
        std::memcpy(&m, notices.data(), sizeof m);
        EXPECT_EQ(Value(m.NMsgKind), 4);
        EXPECT_EQ(Value(m.SenderUser), -1);
        // The expected notice text is 16 bytes with embedded zeros, so the std::string length
        // constructor is needed; a plain literal would stop at the first zero.
        EXPECT_EQ(m.NMsgText.str(), std::string("\x01\0\0\0\x01\0\0\0\0\0\0\0" "0MAI", 16));
        EXPECT_FALSE(FileExists(NodeMsgFile(0)));
    });
}

// The writer's own message is no news to him: when he had read everything, his
// last-read number moves on to it; an unread message before it keeps it where it was.
TEST_F(MessageEditors, TheWritersOwnMessageIsNoNewsToHim) {
    // Each pass builds its own board with SetUp and TearDown, so the false case starts from an
    // empty area and the true case from an area that holds one unread message.
    for (const bool unreadBefore : {false, true}) {
        SetUp();
        Type("Mine\x1A");
        InChild([&] {
            // The sysop's message is written first and becomes #1, so the caller's own message is
            // #2.
            if (unreadBefore) {  // the sysop's public message, not yet read
                ::MsgHeader h = NewHeader();
                h.FromUser = 0;
                h.ToUser = 1;
                Lib.FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>("Hi"));
            }
            LoadHeader(NewHeader());
            ASSERT_TRUE(LineEditor(area));
            ::UsrAreaReg reg{};
            Lib.FIOREADUSRAREAREG(&reg, &area, 1);
            // Without the earlier message, the caller's own #1 moves LastRead to 1. With it,
            // LastRead stays 0, and the status call counts both messages as new.
            EXPECT_EQ(Value(reg.LastRead), unreadBefore ? 0 : 1) << unreadBefore;
            LumaLong lastRead = reg.LastRead, high = 0, fresh = 0, toMe = 0;
            Lib.FIOREADMSGSTATUS(&area, &lastRead, 1, &high, &fresh, &toMe);
            EXPECT_EQ(fresh, unreadBefore ? 2 : 0) << unreadBefore;
        });
        TearDown();
    }
}

TEST_F(MessageEditors, LineEditorRubsOutWithBackspaceAndDel) {
    // DEL rubs out the 'p' and backspace rubs out the 'x', so both keys give the same
    // "Hello\rWorld" as typed cleanly.
    Type("Hellp\x7Fo\rWorx\bld\x1A");
    InChild([&] {
        LoadHeader(NewHeader(true));
        ASSERT_TRUE(LineEditor(area));
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(1, h, text));
        EXPECT_EQ(text, "Hello\rWorld");
    });
}

TEST_F(MessageEditors, LineEditorEscapeMenuDropsOrGoesOn) {
    struct Case {
        const char* what;
        std::string after;  // keys after the ESC
        bool saved;
    };
    const std::vector<Case> cases = {
        {"drop", "D\r", false},
        {"continue, then save", "\rdef\x1A", true},
        {"save from the menu", "S\r", true},
    };
    for (const auto& c : cases) {
        SetUp();
        // ESC opens the escape menu after "abc"; each case's keys arrive only once the line is
        // quiet, that is, after the menu has been shown.
        Type("abc\x1B");
        TypeLater(c.after);
        InChild([&] {
            LoadHeader(NewHeader());
            EXPECT_EQ(LineEditor(area), c.saved) << c.what;
            EXPECT_EQ(Headers(), c.saved ? 1u : 0u) << c.what;
            if (c.saved) {
                ::MsgHeader h{};
                std::string text;
                ASSERT_TRUE(Stored(1, h, text));
                // A CR as the first menu key means "go on editing". That CR is taken by the menu,
                // so "def" follows "abc" directly with no CR between them.
                EXPECT_EQ(text, c.after[0] == '\r' ? "abcdef" : "abc") << c.what;
            }
        });
        TearDown();
    }
}

TEST_F(MessageEditors, CaptureModeTakesTextWithoutEchoAndCtrlXStoresNothing) {
    // Ctrl-X ends capture without storing anything. The CR before it shows that even a finished
    // line is discarded.
    Type("secret text\r\x18");
    InChild([&] {
        LoadHeader(NewHeader());
        EXPECT_FALSE(CaptureMode(area));
        EXPECT_EQ(Headers(), 0u);
        EXPECT_EQ(Caller().find("secret"), std::string::npos);
    });
    SetUp();
    Type("line one\rline\b\b\b\btwo\x1A");
    InChild([&] {
        LoadHeader(NewHeader());
        EXPECT_TRUE(CaptureMode(area));
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(1, h, text));
        EXPECT_EQ(text, "line one\rtwo");
        EXPECT_EQ(Caller().find("line one"), std::string::npos);
    });
}

TEST_F(MessageEditors, LostCarrierSavesNothingInAnyEditor) {
    for (int editor = 0; editor < 3; ++editor) {
        SetUp();
        Type("some text\r");
        // The carrier is off before the editor starts. Editor 0 is the full-screen one, 1 the line
        // editor and 2 capture mode.
        cap.line->carrier = false;
        InChild([&] {
            LoadHeader(NewHeader());
            const bool saved = editor == 0 ? FullScreenEditor(area) : editor == 1 ? LineEditor(area) : CaptureMode(area);
            EXPECT_FALSE(saved) << editor;
            EXPECT_EQ(Headers(), 0u) << editor;
        });
        TearDown();
    }
}

// A caller who stops typing in an editor is warned after the board's inactivity time
// and the call ends ten seconds later, with nothing saved; so it is when his time is
// used up.  Also at the full-screen editor's save confirmation and subject field,
// where the answer to a silent caller is never taken as a yes.
TEST_F(MessageEditors, AnIdleCallerIsEndedInEveryEditorAndNothingIsSaved) {
    struct Case {
        const char* what;
        int editor;  // 0 full screen, 1 line, 2 capture
        std::string keys;
        bool timeUsedUp;
    };
    const Case cases[] = {
        {"full screen", 0, "some text", false},
        {"full screen, save confirmation", 0, "some text\x1BS", false},
        {"full screen, subject", 0, "some text\x1B" "E", false},
        {"line editor", 1, "some text", false},
        {"line editor, escape menu", 1, "some text\x1B", false},
        {"capture", 2, "some text", false},
        {"full screen, time used up", 0, "some text", true},
        {"line editor, time used up", 1, "some text", true},
    };
    for (const auto& c : cases) {
        SetUp();
        Type(c.keys);
        InChild([&] {
            // With the inactivity check off, only the used-up time can end the call in the time
            // cases; otherwise a 30-second silence limit applies.
            node::NodeCfg.InactivityCheck = c.timeUsedUp ? 0 : 1;
            node::MainCfg.InactivityTime = 30;
            SharedInput.TimeChecks = TimeChecksAll;
            CallWarnings = 0;
            if (c.timeUsedUp) {
                CurrentUserRecord()->MinutesLeft = 1;
                LoginTime = SecondsOfDay() - 120;  // on line for two minutes with one left
            }
            LoadHeader(NewHeader());
            // Measured on the fake clock the fixture set, so the waits below cost no real time.
            // The unsigned subtraction stays correct as long as the clock does not wrap.
            const std::uint32_t start = plat::NowMs();
            const bool saved = c.editor == 0 ? FullScreenEditor(area) : c.editor == 1 ? LineEditor(area) : CaptureMode(area);
            const std::uint32_t waited = plat::NowMs() - start;
            EXPECT_FALSE(saved) << c.what;
            EXPECT_EQ(Headers(), 0u) << c.what;
            EXPECT_TRUE(CallWarnings & CallMustEnd) << c.what;
            const std::string out = Caller();
            if (c.timeUsedUp) {
                EXPECT_NE(out.find(SystemText(173)), std::string::npos) << c.what;
                EXPECT_LT(waited, 5000u) << c.what;
            } else {
                EXPECT_NE(out.find(SystemText(170)), std::string::npos) << c.what;
                EXPECT_NE(out.find(SystemText(171)), std::string::npos) << c.what;
                // 30 seconds of silence before the warning plus the 10 seconds after it make the
                // 40 000 ms lower bound; the upper bound allows under five seconds more.
                EXPECT_GE(waited, 40000u) << c.what;
                EXPECT_LT(waited, 45000u) << c.what;
            }
        });
        TearDown();
    }
}

// A caller silent at "Which editor?" is ended there: the default answer does not
// open an editor that would wait again.
TEST_F(MessageEditors, AnIdleCallerAtTheEditorChoiceGetsNoEditor) {
    // No keys are typed at all, so the caller is silent at the editor choice.
    InChild([&] {
        node::NodeCfg.InactivityCheck = 1;
        node::MainCfg.InactivityTime = 30;
        SharedInput.TimeChecks = TimeChecksAll;
        CallWarnings = 0;
        EXPECT_FALSE(EditMessage(NewHeader(), area));
        EXPECT_TRUE(CallWarnings & CallMustEnd);
        const std::string out = Caller();
        EXPECT_NE(out.find(SystemText(171)), std::string::npos);
        // Neither the full-screen editor's key line nor text 750 may appear: no editor was opened
        // after the call was ended.
        EXPECT_EQ(out.find("F2=save"), std::string::npos);
        EXPECT_EQ(out.find(SystemText(750)), std::string::npos);
        EXPECT_EQ(Headers(), 0u);
    });
}

TEST_F(MessageEditors, FullScreenTypingPast78WrapsTheWordWithoutALineBreak) {
    std::string words;
    // Sixteen copies of "word " make 80 characters. The 16th word cannot finish within 78 columns,
    // so it moves to the second row; the first row is expected to hold the first 74 characters,
    // fifteen words.
    for (int i = 0; i < 16; ++i) words += "word ";
    Type(words + "zz\x1A");
    InChild([&] {
        LoadHeader(NewHeader());
        ASSERT_TRUE(FullScreenEditor(area));
        EXPECT_EQ(MsgBuffer.Screen[0].Chars.str(), words.substr(0, 74));
        EXPECT_EQ(MsgBuffer.Screen[1].Chars.str(), "word zz");
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(1, h, text));
        EXPECT_EQ(text, words + "zz");  // no CR was inserted
        EXPECT_EQ(Value(h.Lines), 2);
        // The second row was drawn at screen row 7.
        EXPECT_NE(Caller().find("\x1B[7H" "word"), std::string::npos);
    });
}

TEST_F(MessageEditors, FullScreenCursorRowsScrollAndBellAtTheEnds) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "Line " + std::to_string(100 + i) + "\r";
    // Up at the start rings; 18 rows down stay in the window, the 19th scrolls by one.
    Type("\x05" + std::string(19, '\x18') + "\x1B");
    // The drop is chosen from the menu that ESC opened, so nothing is saved and the editor returns
    // false.
    TypeLater("D\r");
    InChild([&] {
        LoadHeader(NewHeader());
        MsgBuffer.SetText(text);
        EXPECT_FALSE(FullScreenEditor(area));
        EXPECT_EQ(MsgBuffer.Screen[0].Chars.str(), "Line 102");
        EXPECT_EQ(MsgBuffer.Screen[18].Chars.str(), "Line 120");
        EXPECT_EQ(MsgBuffer.EditPos, 19 * 9);
        const std::string out = Caller();
        EXPECT_NE(out.find('\a'), std::string::npos);
        EXPECT_NE(out.rfind("\x1B[2J"), std::string::npos);
        EXPECT_EQ(Headers(), 0u);
    });
}

TEST_F(MessageEditors, FullScreenSaveMenuDropConfirmationAndGoingBack) {
    struct Case {
        const char* what;
        std::vector<std::string> later;
        bool saved;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"option 4 and yes drops", {"D\r"}, false, ""},
        {"option 4 by the arrow keys", {"\x05\r\r"}, false, ""},
        {"no at the confirmation goes back to editing", {"DN\rd\x1A"}, true, "abcd"},
        {"option 3 saves", {"S\r"}, true, "abc"},
        {"ESC goes back to editing", {"\x1B", "e\x1A"}, true, "abce"},
    };
    for (const auto& c : cases) {
        SetUp();
        Type("abc\x1B");
        // Each later chunk is delivered only after the line has gone quiet again. That is why the
        // ESC case sends "\x1B" and "e\x1A" as two separate chunks.
        for (const auto& l : c.later) TypeLater(l);
        InChild([&] {
            LoadHeader(NewHeader());
            EXPECT_EQ(FullScreenEditor(area), c.saved) << c.what;
            EXPECT_EQ(Headers(), c.saved ? 1u : 0u) << c.what;
            if (c.saved) {
                ::MsgHeader h{};
                std::string text;
                ASSERT_TRUE(Stored(1, h, text));
                EXPECT_EQ(text, c.text) << c.what;
            }
        });
        TearDown();
    }
}

TEST_F(MessageEditors, EditingKeysOfTheFullScreenEditor) {
    struct Case {
        const char* what;
        std::string keys;
        std::string text;
    };
    // Ctrl-S left, Ctrl-D right, Ctrl-E up, Ctrl-X down, Ctrl-A/Ctrl-F words,
    // Ctrl-V insert/overwrite, Ctrl-G delete, Ctrl-Y delete row.
    const std::vector<Case> cases = {
        {"insert in the middle", "abd\x13" "c", "abcd"},
        {"overwrite", "abcd\x13\x13\x16XY", "abXY"},
        {"backspace and delete", "abcd\x13\x13\b\x07", "ad"},
        {"DEL rubs out before the cursor", "abcd\x13\x7F", "abd"},
        {"DEL at the end", "abcx\x7F", "abc"},
        {"Delete key under the cursor", "abcd\x13\x13\x1B[3~", "abd"},
        {"up to a shorter row goes to its end", "ab\rcdef\x05X", "abX\rcdef"},
        {"word left", "one two\x01X", "one Xtwo"},
        {"delete the row", "one\rtwo\rthree\x05\x19", "one\rthree"},
    };
    // Ctrl-Z is added to every case so that each result is saved and can be read back. For
    // example, in "overwrite" the cursor moves left twice onto 'c', Ctrl-V switches to overwrite,
    // and "XY" replaces "cd".
    for (const auto& c : cases) {
        SetUp();
        Type(c.keys + "\x1A");
        InChild([&] {
            LoadHeader(NewHeader());
            ASSERT_TRUE(FullScreenEditor(area)) << c.what;
            ::MsgHeader h{};
            std::string text;
            ASSERT_TRUE(Stored(1, h, text));
            EXPECT_EQ(text, c.text) << c.what;
        });
        TearDown();
    }
}

TEST_F(MessageEditors, CarbonCopiesShareTheTextAndNameTheirReceiver) {
    Type("For both\x1A");
    // After Ctrl-Z the full-screen editor asks for copy receivers: Bob Other is named, and the
    // empty answer that follows ends the list.
    TypeLater("Bob Other\r");
    TypeLater("\r");
    InChild([&] {
        LoadHeader(NewHeader(true));
        ASSERT_TRUE(FullScreenEditor(area));
        ::MsgHeader first{}, copy{};
        std::string a, b;
        ASSERT_TRUE(Stored(1, first, a));
        ASSERT_TRUE(Stored(2, copy, b));
        EXPECT_EQ(Value(copy.ToUser), 2);
        // The copy points at the same text position as the first message, so the text is stored
        // once and shared; the copy differs only in its receiver, Bob's record 2.
        EXPECT_EQ(Value(copy.TextPos), Value(first.TextPos));
        EXPECT_EQ(b, "For both");
        EXPECT_NE(Caller().find("saved as #2"), std::string::npos);
    });
}

TEST_F(MessageEditors, ReplyWithQuotingStartsWithTheQuotedText) {
    // Full-screen editor, quoting yes, PgDn to the end of the text.
    Type("F\rY\r");
    // Ctrl-C moves to the end of the quoted text, so "new" is appended directly after the last
    // quoted line with no CR in between.
    TypeLater("\x03new\x1A");
    InChild([&] {
        // Bob's message, to which the caller replies.
        ::MsgHeader original = NewHeader();
        original.FromUser = 2;
        original.ToUser = 1;
        const std::string old = "Hello Ann\rAB\xB3 what you said";
        original.TextLen = static_cast<std::int32_t>(old.size());
        Lib.FIOWRITEMSG(&original, &area, reinterpret_cast<const unsigned char*>(old.data()));
        ::MsgHeader reply = NewHeader();
        reply.ReplyTo = 1;
        MsgBuffer.Mode = ModeReply;
        ASSERT_TRUE(EditMessage(reply, area));
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(2, h, text));
        // Bob's plain line gets his "BO" prefix, while the line already marked "AB" keeps its own
        // prefix and is not quoted a second time.
        EXPECT_EQ(text, "BO\xB3 Hello Ann\rAB\xB3 what you saidnew");
        EXPECT_EQ(Value(h.ReplyTo), 1);
    });
}

TEST_F(MessageEditors, CommentGoesToTheSysopInTheMailBoxAndBackToTheAreaBefore) {
    struct Case {
        const char* what;
        std::string sysop;
        std::int32_t cameFrom;  // -1: no area yet (the login's comment)
        bool saved;
    };
    const std::vector<Case> cases = {
        {"at login", "Sam Sysop", -1, true},
        {"from another area", "Sam Sysop", 1, true},
        {"without the sysop's record nothing is written", "Nobody Here", -1, false},
    };
    for (const auto& c : cases) {
        SetUp();
        Type("L\rForgot it\x1A");
        InChild([&] {
            node::MainCfg.SysOpName = c.sysop;
            ClearCurrentArea();
            if (c.cameFrom >= 0) {
                ASSERT_TRUE(SelectAreaNo(c.cameFrom));
            }
            EXPECT_EQ(Comment(SystemText(452)), c.saved) << c.what;
            EXPECT_EQ(Headers(), c.saved ? 1u : 0u) << c.what;
            // After the comment the area the caller came from is selected again, and with no
            // earlier area the area code stays empty. In both cases node 1's status returns to
            // StatusInMenus.
            EXPECT_EQ(CurrentArea.Area.AreaCode.str(), c.cameFrom >= 0 ? "MAIN" : "") << c.what;
            ::NodeStat st{};
            ASSERT_TRUE(ReadStat(st, 1));
            EXPECT_EQ(Value(st.Status), StatusInMenus) << c.what;
            // The unsaved case ends the child body here; the checks above were already made, and
            // an early return from the lambda counts as success.
            if (!c.saved) return;
            ::MsgHeader h{};
            std::string text;
            ASSERT_TRUE(Stored(1, h, text));
            EXPECT_EQ(text, "Forgot it");
            EXPECT_EQ(Value(h.ToUser), 0);
            EXPECT_EQ(Value(h.FromUser), 1);
            EXPECT_EQ(Value(h.MsgStatus), MSGSTAT_PRIVATE | MSGSTAT_ALIVE);  // the mail box is private
            EXPECT_EQ(h.Subject.str(), "Forgotten password");
        });
        TearDown();
    }
}

TEST_F(MessageEditors, FullScreenHelpScreenAndNewSubject) {
    std::filesystem::create_directories(board->File("MENUS"));
    // The help file is copied with the suffix E, and the child selects language 'E' before opening
    // the editor.
    std::filesystem::copy_file(std::string(SOURCE_DIR) + "/board/MENUS/HELPFSE.E", board->File("MENUS/HELPFSE.E"));
    Type("ab\x15");  // F1
    TypeLater("x");  // any key ends the help
    TypeLater("c\x1B");
    // "Forgotten password" has 9 + 1 + 8 = 18 characters, so eighteen backspaces clear the old
    // subject before the new one is typed.
    TypeLater("E" + std::string(18, '\b') + "New subject\r");  // option 2, the old subject erased
    TypeLater("\x1B");  // back to editing
    TypeLater("\x1A");
    InChild([&] {
        SetCurrentLanguage('E');
        LoadHeader(NewHeader());
        ASSERT_TRUE(FullScreenEditor(area));
        EXPECT_NE(Caller().find("Full-screen editor: the keys"), std::string::npos);
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(1, h, text));
        EXPECT_EQ(text, "abc");
        EXPECT_EQ(h.Subject.str(), "New subject");
    });
}

TEST_F(MessageEditors, SysopReadsAndWritesTheTextFromAndToLocalFiles) {
    std::ofstream(board->File("MESSAGE.IN"), std::ios::binary) << "from\rthe file";
    // Alt-R and Alt-W at the console, each taking the suggested name, with a letter
    // typed between them; then F2 from the line.
    plat::ConsoleFeedInput("\x1Br\rX\x1Bw\r");
    TypeLater("\x1A");
    InChild([&] {
        // The file names MESSAGE.IN, MESSAGE.OUT and MESSAGE.SCR are relative, so the child works
        // from the board's root.
        ASSERT_EQ(::chdir(board->Root().c_str()), 0);
        LoadHeader(NewHeader());
        ASSERT_TRUE(FullScreenEditor(area));
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(1, h, text));
        // The 'X' typed at the console after Alt-R lands in front of the text read from the file,
        // so the cursor is at the start of the text after the read. Alt-W then writes the whole
        // text, 'X' included.
        EXPECT_EQ(text, "Xfrom\rthe file");
        EXPECT_EQ(ReadFile(board->File("MESSAGE.OUT")), "Xfrom\rthe file");
        std::error_code error;
        EXPECT_EQ(std::filesystem::file_size(board->File("MESSAGE.SCR"), error), sizeof(ScreenTable));
        // No header line reaches the last column, so none wraps onto the next row.
        const std::string screen = cap.Console();
        // The header is everything drawn before the cursor moves to row 5. It must contain no CR
        // LF, which shows that no header line filled the last column.
        const std::string header = screen.substr(0, screen.find("\x1B[5H"));
        EXPECT_NE(header.find("From    : Ann Caller"), std::string::npos);
        EXPECT_EQ(header.find("\r\n"), std::string::npos);
    });
}

TEST_F(MessageEditors, NameSearchNarrowsThePrefixUntilTwelveOrFewerMatch) {
    InChild([&] {
        std::vector<std::string> names;
        // Twelve names from "Ola Baake" to "Ola Balke", plus "Ola Bokke", make thirteen that begin
        // "Ola B". Only the twelve that begin "Ola Ba" are listed.
        for (char c = 'a'; c < 'a' + 12; ++c) names.push_back(std::string("Ola Ba") + c + "ke");
        names.push_back("Ola Bokke");
        for (const auto& n : names) {
            ::LocalUsr u{};
            u.Name = n;
            u.City = "Bergen";
            LumaLong rec = -1;
            Lib.FIOWRITELOCALUSR(&u, &rec);
        }
        History.Clear();
        EXPECT_TRUE(NameSearch("Ola Bare"));
        const std::string out = Caller();
        for (char c = 'a'; c < 'a' + 12; ++c)
            EXPECT_NE(out.find(std::string("Ola Ba") + c + "ke"), std::string::npos) << c;
        EXPECT_EQ(out.find("Ola Bokke"), std::string::npos);
        // The last name listed, "Ola Balke", is the newest entry in the input history.
        EXPECT_EQ(History.Previous(), "Ola Balke");
        cap.line->writes.clear();
        EXPECT_FALSE(NameSearch("Xavier Nobody"));
        EXPECT_NE(Caller().find("found no user"), std::string::npos);
    });
}


// A caller who captures or types more than the buffer holds hears a bell for every
// character that does not fit; nothing is written past the buffer.
TEST_F(MessageEditors, AFullBufferRefusesFurtherCharactersWithABell) {
    // Twelve characters beyond MsgTextCapacity are typed, so exactly twelve bells are expected and
    // the stored text is exactly at capacity.
    const std::size_t extra = 12;
    Type(std::string(MsgTextCapacity + extra, 'x') + "\x1A");
    InChild([&] {
        LoadHeader(NewHeader());
        ASSERT_TRUE(CaptureMode(area));
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(1, h, text));
        EXPECT_EQ(text, std::string(MsgTextCapacity, 'x'));
        const std::string out = Caller();
        EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\a')), extra);
    });
    SetUp();
    // "L" picks the line editor through EditMessage, which is held to the same limit: three extra
    // characters still leave the text at capacity.
    Type("L\r" + std::string(MsgTextCapacity + 3, 'y') + "\x1A");
    InChild([&] {
        ASSERT_TRUE(EditMessage(NewHeader(), area));
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(1, h, text));
        EXPECT_EQ(text.size(), MsgTextCapacity);
    });
}

// Alt-R naming a file that is not there: the text stays and the sysop is told.
TEST_F(MessageEditors, AFileThatCannotBeReadLeavesTheTextAsItIs) {
    plat::ConsoleFeedInput("\x1Br\rk");
    TypeLater("\x1A");
    InChild([&] {
        ASSERT_EQ(::chdir(board->Root().c_str()), 0);
        LoadHeader(NewHeader());
        MsgBuffer.SetText("kept text");
        ASSERT_TRUE(FullScreenEditor(area));
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(1, h, text));
        EXPECT_EQ(text, "kept text");
        // The notice may go to the caller's line or to the local console, so both outputs are
        // searched together.
        EXPECT_NE((Caller() + cap.Console()).find("Cannot open MESSAGE.IN - the text is unchanged."), std::string::npos);
    });
}

// The display: quote colours switched once at each change, the received mark set
// once by the receiver, the last-read number never lowered; and the text search.
TEST_F(MessageEditors, ShowingAMessageSwitchesQuoteColoursAndMarksItReceivedOnce) {
    InChild([&] {
        ::MsgHeader m = NewHeader(true);
        m.ToUser = 1;  // to the caller
        // Two quoted lines, a plain line, and 79 'z' that must be shown as a line of 78 and a line
        // of 1.
        const std::string body = "AB\xB3 one\rAB\xB3 two\rmine\r" + std::string(79, 'z');
        m.TextLen = static_cast<std::int32_t>(body.size());
        Lib.FIOWRITEMSG(&m, &area, reinterpret_cast<const unsigned char*>(body.data()));
        CurrentArea.Area = area;
        CurrentArea.Reg.LastRead = 5;
        CurrentUserRecord()->GraphicsFlags = SCREEN_MENUS | SCREEN_MESSAGES | SCREEN_BULLETINS;
        ::MsgHeader h{};
        std::string text;
        ASSERT_TRUE(Stored(1, h, text));
        LoadHeader(h);
        ShowBufferedMsg();
        const std::string out = Caller();
        const std::string quoted = SystemText(732), normal = SystemText(731);
        const std::size_t q = out.find(quoted + "AB\xB3 one");
        ASSERT_NE(q, std::string::npos) << out;
        // The quote colour appears once before "one" and not again before "two": it is switched
        // only when a line changes between quoted and plain.
        EXPECT_EQ(out.find(quoted, q + 1), std::string::npos) << "quote colour once";
        EXPECT_NE(out.find("two\r\n" + normal + "mine"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string(78, 'z') + "\r\nz\r\n"), std::string::npos) << "79 characters: two lines";
        ASSERT_TRUE(Stored(1, h, text));
        EXPECT_TRUE(h.MsgStatus & MSGSTAT_RECEIVED);
        EXPECT_EQ(+CurrentArea.Reg.LastRead, 5);
        const auto mhd = std::filesystem::last_write_time(board->File("MAIN/AREA/AREA0MAI.MHD"));
        LoadHeader(h);
        ShowBufferedMsg();
        // The message already has the received mark, so showing it again must not write the header
        // file; its modification time stays the same.
        EXPECT_EQ(std::filesystem::last_write_time(board->File("MAIN/AREA/AREA0MAI.MHD")), mhd);
        MsgBuffer.SetText("xxaab");
        MsgBuffer.Loaded = true;
        // "AB" is found in "xxaab", so the search ignores case; "ba" appears nowhere in the text,
        // so it is not found. The empty pattern counts as found.
        EXPECT_TRUE(SearchBufferedText("AB"));
        EXPECT_TRUE(SearchBufferedText(""));
        EXPECT_FALSE(SearchBufferedText("ba"));
    });
}

}  // namespace
