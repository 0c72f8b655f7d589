// The utility menu's personal settings as the menu interpreter runs them: values from
// the command line and from the prompts, the refusals, the password change and the
// rename, which another process may attempt with the same name at the same moment.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/name_key.h"
#include "common/protocol_records.h"
#include "node/commands/menu.h"
#include "node/commands/personal_settings.h"
#include "node/config/check_system.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/support/date_routines.h"
#include "node/control/user_password.h"
#include "node/files/caller_history.h"
#include "node/files/current_area.h"
#include "node/files/protocols.h"
#include "node/files/user_access.h"
#include "node/files/user_rename.h"
#include "node/global/command_input.h"
#include "node/terminal/line_charset.h"
#include "node/terminal/prompts.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/program_run.h"
#include "support/terminal_fixture.h"

namespace {

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

::LocalUsr StoredUser(const std::string& name) {
    ::LocalUsr u{};
    u.Name = name;
    u.Language = 'E';
    u.ScreenLines = 24;
    u.TermFlags = TERM_ANSI | TERM_IBM_CHARS;
    u.ProtocolLetter = 'Z';
    return u;
}

// Writes the register and its index with these users, in this order.
void WriteUsers(const testsupport::NodeBoard& board, const std::vector<std::string>& names) {
    std::ofstream reg(board.File("MAIN/LOCALUSR.REG"), std::ios::binary | std::ios::trunc);
    std::ofstream idx(board.File("MAIN/LOCALUSR.IDX"), std::ios::binary | std::ios::trunc);
    std::int32_t n = 0;
    for (const std::string& name : names) {
        ::LocalUsr u = StoredUser(name);
        u.RecNo = n++;
        reg.write(reinterpret_cast<const char*>(&u), sizeof u);
        const std::uint16_t key = luma::NameKey(name);
        idx.write(reinterpret_cast<const char*>(&key), sizeof key);
    }
}

::LocalUsr ReadUser(const testsupport::NodeBoard& board, std::int32_t recNo) {
    ::LocalUsr u{};
    std::ifstream reg(board.File("MAIN/LOCALUSR.REG"), std::ios::binary);
    reg.seekg(static_cast<std::streamoff>(recNo) * LOCALUSR_SIZE);
    reg.read(reinterpret_cast<char*>(&u), sizeof u);
    return u;
}

void WriteProtocols(const testsupport::NodeBoard& board, const std::vector<std::pair<char, const char*>>& list) {
    std::ofstream f(board.File("MAIN/PROTOCOL.CFG"), std::ios::binary | std::ios::trunc);
    std::uint16_t n = 0;
    for (const auto& [letter, name] : list) {
        ProtocolCfg p{};
        p.Letter = static_cast<std::uint8_t>(letter);
        p.Name = name;
        p.RecNo = n++;
        f.write(reinterpret_cast<const char*>(&p), sizeof p);
    }
}

class PersonalSettings : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        node::ScreenLength = 0;
        testsupport::WriteNodeAreas(board, testsupport::StartAreas());
        for (const char* f : {"MAIN/NETUSR.REG", "MAIN/NETUSR.IDX"}) std::ofstream(board.File(f), std::ios::binary);
        WriteUsers(board, {"Ann Example", "Bob Other"});
        WriteProtocols(board, {{'X', "XModem"}, {'Z', "ZModem"}, {'K', "Kermit"}, {'Y', "YModem"}});
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }

    // Runs line in the utility menu as Ann (record 0), keys being what she types at the
    // prompts; expect sees her record and what she was shown.
    bool Run(const std::string& line, const std::string& keys,
             const std::function<void(const ::LocalUsr&, const std::string&)>& expect,
             const std::function<void(::LocalUsr&)>& before = [](::LocalUsr&) {}) {
        return testsupport::RunNode(board, 0, 1, [&] {
            node::CurrentUser = StoredUser("Ann Example");
            // A caller on line has time left: a prompt's look at the call lets him stay.
            node::CurrentUser.MinutesLeft = 60;
            node::LoginTime = node::SecondsOfDay();
            before(node::CurrentUser);
            node::Buffers.MessageMemory = std::make_unique<MsgHeader>();
            ASSERT_TRUE(node::SelectAreaNo(0));
            Connect();
            node::SetComFlag(node::AnsiOn, true);
            cap.line->input = keys;
            node::CurrentMenu = 'U';
            node::CommandLine = line;
            EXPECT_FALSE(node::Menu(1));
            expect(node::CurrentUser, cap.Console());
        });
    }

    std::string NodeLog() const { return testsupport::ReadWholeFile(board.File("MAIN/USAGELOG.001")); }
};

// Values typed on the command line after the command word, as a table.
TEST_F(PersonalSettings, ValuesFromTheCommandLine) {
    struct Case {
        const char* Line;
        std::function<void(const ::LocalUsr&, const std::string&)> Expect;
    };
    const Case cases[] = {
        {"ad 1 main st", [](const ::LocalUsr& u, const std::string& out) {
             EXPECT_EQ(u.Address.str(), "1 Main St");
             EXPECT_EQ(out.find("City: "), std::string::npos) << out;  // nothing asked
         }},
        {"ph 555 1234", [](const ::LocalUsr& u, const std::string&) { EXPECT_EQ(u.HomePhone.str(), "555 1234"); }},
        {"sc 0", [](const ::LocalUsr& u, const std::string&) {
             EXPECT_EQ(u.ScreenLines, 0);
             EXPECT_EQ(node::ScreenLength, 0);
         }},
        {"sc 40", [](const ::LocalUsr& u, const std::string&) {
             EXPECT_EQ(u.ScreenLines, 40);
             EXPECT_EQ(node::ScreenLength, 40);
             EXPECT_EQ(node::LineCount, 0);
         }},
        {"sc lots", [](const ::LocalUsr& u, const std::string&) { EXPECT_EQ(u.ScreenLines, 0); }},
        {"sc 99999", [](const ::LocalUsr& u, const std::string&) { EXPECT_EQ(u.ScreenLines, 255); }},
        {"cl y n y", [](const ::LocalUsr& u, const std::string& out) {
             EXPECT_EQ(u.ClearFlags, SCREEN_MENUS | SCREEN_MESSAGES);
             EXPECT_EQ(out.find("Clear the screen"), std::string::npos) << out;  // no question asked
         }},
        {"gr n maybe y", [](const ::LocalUsr& u, const std::string&) {
             // The middle answer is neither yes nor no: bulletins stay as they were (on).
             EXPECT_EQ(u.GraphicsFlags, SCREEN_BULLETINS | SCREEN_MESSAGES);
         }},
        {"logon yes no", [](const ::LocalUsr& u, const std::string&) { EXPECT_EQ(u.LogonFlags, LOGON_SHOW_NEW_AREAS); }},
        {"pro k", [](const ::LocalUsr& u, const std::string& out) {
             EXPECT_EQ(u.ProtocolLetter, 'K');
             EXPECT_NE(out.find("Your file protocol is now Kermit."), std::string::npos) << out;
         }},
        {"pro zm", [](const ::LocalUsr& u, const std::string& out) {
             EXPECT_EQ(u.ProtocolLetter, 'Z');
             EXPECT_EQ(out.find("Your file protocol"), std::string::npos) << out;
         }},
        {"arc lha", [](const ::LocalUsr& u, const std::string&) { EXPECT_EQ(u.ArcFormat, ARC_LHA); }},
        {"arc none", [](const ::LocalUsr& u, const std::string&) { EXPECT_EQ(u.ArcFormat, ARC_NONE); }},
        {"ba ba ba", [](const ::LocalUsr& u, const std::string& out) {
             EXPECT_EQ(u.StatusFlags & USRSTAT_BACKGROUND, USRSTAT_BACKGROUND);
             EXPECT_NE(out.find("Background tasks are now disabled."), std::string::npos) << out;
         }},
        {"ansi", [](const ::LocalUsr& u, const std::string& out) {
             EXPECT_EQ(u.TermFlags, TERM_IBM_CHARS);
             EXPECT_FALSE(node::ComFlagSet(node::AnsiOn));
             EXPECT_NE(out.find("ANSI graphics are now off."), std::string::npos) << out;
         }},
        {"ibm a", [](const ::LocalUsr& u, const std::string&) {
             EXPECT_EQ(u.TermFlags, TERM_ANSI);
             EXPECT_EQ(u.CharSet, CHARSET_ASCII);
             EXPECT_EQ(node::OutTable[0xC4], '-');  // line drawing as ASCII
         }},
        {"ibm u", [](const ::LocalUsr& u, const std::string& out) {
             EXPECT_EQ(u.TermFlags, TERM_ANSI | TERM_IBM_CHARS);
             EXPECT_EQ(u.CharSet, CHARSET_UTF8);
             EXPECT_EQ(node::CurrentCharset, node::LineCharset::Utf8);
             EXPECT_NE(out.find("Characters are now sent as UTF-8."), std::string::npos) << out;
         }},
        {"ibm c", [](const ::LocalUsr& u, const std::string&) {
             EXPECT_EQ(u.CharSet, CHARSET_CP437);
             EXPECT_EQ(node::CurrentCharset, node::LineCharset::CodePage);
         }},
        {"ibm x", [](const ::LocalUsr& u, const std::string&) { EXPECT_EQ(u.CharSet, CHARSET_DETECT); }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run(c.Line, "", [&](const ::LocalUsr& u, const std::string& out) {
            SCOPED_TRACE(c.Line);
            c.Expect(u, out);
            EXPECT_TRUE(node::CommandLine.empty()) << node::CommandLine;
        }, [](::LocalUsr& u) { u.GraphicsFlags = SCREEN_BULLETINS; })) << c.Line;
    }
}

// The same settings answered at the prompts (a command that takes a value asks only
// when the line holds no more words); an empty answer at the archive prompt keeps the
// format, and the settings screen shows what was chosen.
TEST_F(PersonalSettings, ValuesAnsweredAtThePromptsAndTheSettingsScreen) {
    EXPECT_TRUE(Run("ad", "oslo\rmain street 1\r0150 oslo\r", [](const ::LocalUsr& u, const std::string&) {
        EXPECT_EQ(u.City.str(), "Oslo");
        EXPECT_EQ(u.Address.str(), "Main Street 1");
        EXPECT_EQ(u.PostCode.str(), "0150 Oslo");
    }));
    EXPECT_TRUE(Run("ph", "555 1234\r\r", [](const ::LocalUsr& u, const std::string&) {
        EXPECT_EQ(u.HomePhone.str(), "555 1234");
        EXPECT_EQ(u.WorkPhone.str(), "");
    }));
    EXPECT_TRUE(Run("sc", "\b\b12\r", [](const ::LocalUsr& u, const std::string& out) {
        EXPECT_EQ(u.ScreenLines, 12);
        EXPECT_EQ(node::ScreenLength, 12);
        EXPECT_NE(out.find("How many lines"), std::string::npos) << out;
    }));
    EXPECT_TRUE(Run("arc", "j\r", [](const ::LocalUsr& u, const std::string&) { EXPECT_EQ(u.ArcFormat, ARC_ARJ); },
                    [](::LocalUsr& u) { u.ArcFormat = ARC_ZIP; }));
    EXPECT_TRUE(Run("arc", "\r", [](const ::LocalUsr& u, const std::string& out) {
        EXPECT_EQ(u.ArcFormat, ARC_ZIP);
        EXPECT_NE(out.find("Archive format:"), std::string::npos) << out;
    }, [](::LocalUsr& u) { u.ArcFormat = ARC_ZIP; }));
    EXPECT_TRUE(Run("la", "\r", [](const ::LocalUsr& u, const std::string& out) {
        EXPECT_EQ(u.Language, 'E');  // Enter alone keeps the language
        EXPECT_NE(out.find("(E) English"), std::string::npos) << out;
        EXPECT_EQ(out.find("Sorry"), std::string::npos) << out;
    }));
    EXPECT_TRUE(Run("pro", "y\r", [](const ::LocalUsr& u, const std::string& out) {
        EXPECT_EQ(u.ProtocolLetter, 'Y');
        EXPECT_NE(out.find("File transfer protocols:"), std::string::npos) << out;
        EXPECT_NE(out.find("(K) Kermit"), std::string::npos) << out;
    }));
    EXPECT_TRUE(Run("cl", "n\ry\rn\r", [](const ::LocalUsr& u, const std::string& out) {
        EXPECT_EQ(u.ClearFlags, SCREEN_BULLETINS);
        EXPECT_NE(out.find("Clear the screen before you see something new:"), std::string::npos) << out;
        EXPECT_NE(out.find("In bulletins? "), std::string::npos) << out;
    }, [](::LocalUsr& u) { u.ClearFlags = SCREEN_MESSAGES; }));
    EXPECT_TRUE(Run("show", "", [](const ::LocalUsr&, const std::string& out) {
        EXPECT_NE(out.find("Name        : Ann Example"), std::string::npos) << out;
        EXPECT_NE(out.find("City        : Oslo"), std::string::npos) << out;
        EXPECT_NE(out.find("Terminal    : ANSI graphics, plain ASCII"), std::string::npos) << out;
        EXPECT_NE(out.find("Screen lines: 12"), std::string::npos) << out;
        EXPECT_NE(out.find("Protocol    : YModem"), std::string::npos) << out;
        EXPECT_NE(out.find("Language    : English"), std::string::npos) << out;
    }, [](::LocalUsr& u) {
        u.City = "Oslo";
        u.ScreenLines = 12;
        u.ProtocolLetter = 'Y';
        u.TermFlags = TERM_ANSI;
    }));
    const std::string log = NodeLog();
    for (const char* line : {"Changed address.", "Changed phone numbers.", "Changed screen size.",
                             "Changed file protocol to YModem"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// A caller who is gone leaves the address as it was: the empty answers are not his.
TEST_F(PersonalSettings, ALostCarrierChangesNoAddress) {
    EXPECT_TRUE(Run("ad", "", [&](const ::LocalUsr& u, const std::string&) {
        EXPECT_EQ(u.City.str(), "Bergen");
        EXPECT_EQ(u.Address.str(), "Old Road 2");
    }, [&](::LocalUsr& u) {
        u.City = "Bergen";
        u.Address = "Old Road 2";
        cap.line->carrier = false;
    }));
    EXPECT_EQ(NodeLog().find("Changed address."), std::string::npos);
}

// The password: the old one must be right (typed in any case), the new one twice the
// same, and what is stored is a hash; the password never reaches the log.
TEST_F(PersonalSettings, PasswordChangeAndItsRefusals) {
    struct Case {
        const char* Keys;
        std::vector<std::string> Later;  // keys typed after a pause (an Esc alone)
        const char* Shown;
        const char* Valid;  // the password that holds afterwards
    };
    const Case cases[] = {
        {"wrong\r", {}, "Sorry, that is not the right password.", "OLDPW"},
        {"oldpw\rnew1\rnew2\r", {}, "Your password stays as it was.", "OLDPW"},
        {"oldpw\r", {"\x1B", "\x1B"}, "Your password stays as it was.", "OLDPW"},
        {"OldPw\rfresh9\rFRESH9\r", {}, "Your password has been changed.", "FRESH9"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run("pa", c.Keys, [&](const ::LocalUsr& u, const std::string& out) {
            SCOPED_TRACE(c.Keys);
            ::LocalUsr copy = u;
            EXPECT_NE(out.find(c.Shown), std::string::npos) << out;
            EXPECT_TRUE(node::HasPasswordHash(copy));
            EXPECT_EQ(copy.Password.size(), 0u);
            EXPECT_EQ(node::CheckUserPassword(copy, c.Valid), node::PasswordCheck::Right);
            EXPECT_EQ(node::SharedInput.Mask, 0);
            EXPECT_EQ(node::SharedInput.CaseMode, 0);
        }, [&](::LocalUsr& u) {
            ASSERT_TRUE(node::SetUserPassword(u, "OLDPW"));
            for (const auto& k : c.Later) cap.line->later.push_back(k);
        }));
    }
    const std::string log = NodeLog();
    EXPECT_EQ(CountOf(log, "Changed password."), 1) << log;
    for (const char* secret : {"FRESH9", "fresh9", "OLDPW", "oldpw", "NEW1"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
}

// New names that are refused: too short (also once the blank at its end is gone), a
// character above 127 that is no letter, matching DENYUSER.LST, or taken by another
// user (in any case).
TEST_F(PersonalSettings, NamesThatAreRefused) {
    std::ofstream(board.File("MAIN/DENYUSER.LST"), std::ios::binary) << "*sysop*\r\nguest\r\n";
    struct Case {
        const char* Line;
        const char* Keys;
    };
    const Case cases[] = {
        {"na abcd", ""}, {"na", "Abcd \r"}, {"na j\xC4rgen Hansen", ""},
        {"na Super Sysop", ""}, {"na guest", ""}, {"na BOB OTHER", ""}, {"na ann example", ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run(c.Line, c.Keys, [&](const ::LocalUsr& u, const std::string& out) {
            EXPECT_EQ(u.Name.str(), "Ann Example");
            EXPECT_NE(out.find("Sorry, that name is already taken or cannot be used."), std::string::npos)
                << c.Line << out;
        })) << c.Line;
        EXPECT_EQ(ReadUser(board, 0).Name.str(), "Ann Example") << c.Line;
    }
}

// A name that is free is written at once with its key; the library finds it, and the
// old name is gone.  The whole rest of the line is the name.
TEST_F(PersonalSettings, AFreeNameIsWrittenAtOnce) {
    EXPECT_TRUE(Run("na anne marie example", "", [&](const ::LocalUsr& u, const std::string& out) {
        EXPECT_EQ(u.Name.str(), "Anne Marie Example");
        EXPECT_NE(out.find("Your name has been changed."), std::string::npos) << out;
        ::LocalUsr found{};
        found.Name = "ANNE MARIE EXAMPLE";
        std::int32_t rec = -1;
        EXPECT_TRUE(node::FindLocalUser(found, rec));
        EXPECT_EQ(rec, 0);
        ::LocalUsr old{};
        old.Name = "Ann Example";
        EXPECT_FALSE(node::FindLocalUser(old, rec));
    }));
    EXPECT_EQ(ReadUser(board, 0).Name.str(), "Anne Marie Example");
    EXPECT_EQ(ReadUser(board, 1).Name.str(), "Bob Other");
}

// Two nodes rename two users to the same free name at the same moment, over and over:
// each time exactly one wins, and the index finds the winner's record.
TEST_F(PersonalSettings, TwoProcessesRenamingToTheSameNameOneWins) {
    for (int round = 0; round < 8; ++round) {
        WriteUsers(board, {"Ann Example", "Bob Other", "Carl Third"});
        const std::string wanted = "Wanted Name " + std::to_string(round);
        testsupport::ProcessSignal ready[2], go[2];
        int pids[2];
        for (int k = 0; k < 2; ++k) {
            pids[k] = testsupport::StartChild([&, k] {
                testsupport::InitLibrary(board.Root());
                std::string problem;
                if (!node::BindLibrary(problem)) return 3;
                ::LocalUsr me{};
                if (!node::ReadLocalUser(me, k)) return 4;
                ready[k].Post();
                if (!go[k].Wait()) return 5;
                return node::RenameLocalUser(me, k, wanted) ? 0 : 1;
            });
        }
        for (auto& r : ready) ASSERT_TRUE(r.Wait());
        for (auto& g : go) g.Post();
        const int a = testsupport::WaitChild(pids[0]);
        const int b = testsupport::WaitChild(pids[1]);
        ASSERT_TRUE((a == 0 && b == 1) || (a == 1 && b == 0)) << a << " " << b;
        const std::int32_t winner = a == 0 ? 0 : 1;
        EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
            ::LocalUsr found{};
            found.Name = wanted;
            std::int32_t rec = -1;
            EXPECT_TRUE(node::FindLocalUser(found, rec));
            EXPECT_EQ(rec, winner);
        }));
        EXPECT_EQ(ReadUser(board, 1 - winner).Name.str(), winner == 0 ? "Bob Other" : "Ann Example");
        EXPECT_EQ(ReadUser(board, 2).Name.str(), "Carl Third");
    }
}

// A node killed in the middle of a rename, before or after the name key is written:
// after the board check of the next take-up the user is found under the new name, the
// old name finds nobody, and the other users are untouched.
TEST_F(PersonalSettings, ARenameKilledAtTheIndexWriteLeavesTheUserFindable) {
    for (const node::RenameStep step : {node::RenameStep::RecordWritten, node::RenameStep::KeyWritten}) {
        SCOPED_TRACE(static_cast<int>(step));
        WriteUsers(board, {"Ann Example", "Bob Other"});
        const int pid = testsupport::StartChild([&] {
            testsupport::InitLibrary(board.Root());
            std::string problem;
            if (!node::BindLibrary(problem)) return 3;
            ::LocalUsr me{};
            if (!node::ReadLocalUser(me, 0)) return 4;
            node::SetRenameStepHook([&](node::RenameStep s) {
                if (s == step) std::raise(SIGKILL);
            });
            node::RenameLocalUser(me, 0, "anne new");
            return 0;
        });
        ASSERT_EQ(testsupport::WaitChild(pid), 128 + SIGKILL);
        EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
            node::Buffers.History = std::make_unique<node::CallerHistory>();
            node::CheckSystem();
            const struct {
                const char* Name;
                bool Found;
                std::int32_t RecNo;
            } finds[] = {{"Anne New", true, 0}, {"Ann Example", false, -1}, {"Bob Other", true, 1}};
            for (const auto& f : finds) {
                ::LocalUsr u{};
                u.Name = f.Name;
                std::int32_t rec = -1;
                EXPECT_EQ(node::FindLocalUser(u, rec), f.Found) << f.Name;
                if (f.Found) {
                    EXPECT_EQ(rec, f.RecNo) << f.Name;
                }
            }
        }));
    }
}

// A new name is stored as every name is: one blank between words, none at the ends,
// letters of the code page (typed as such or in UTF-8) kept.  The sysop's name in any
// spacing or case, "All" and the network request user are refused, as are control
// bytes.
TEST_F(PersonalSettings, NewNamesTakeTheStoredFormAndTheBoardsOwnNamesAreRefused) {
    struct Case {
        const char* Line;
        const char* Stored;  // nullptr: refused
    };
    const Case cases[] = {
        {"na  anne   marie  example ", "Anne Marie Example"},
        {"na j\x94rgen hansen", "J\x94rgen Hansen"},
        {"na j\xC3\xB8rgen hansen", "J\x9Brgen Hansen"},  // UTF-8 o with stroke
        {"na  Sysop  sysop", nullptr},
        {"na SYSOPSYSOP", nullptr},
        {"na all", nullptr},
        {"na Znet  Req", nullptr},
        {"na evil\x1B]0;title\x07 name", nullptr},
    };
    for (const Case& c : cases) {
        WriteUsers(board, {"Ann Example", "Bob Other"});
        EXPECT_TRUE(Run(c.Line, "", [&](const ::LocalUsr& u, const std::string& out) {
            EXPECT_EQ(u.Name.str(), c.Stored ? c.Stored : "Ann Example") << c.Line << out;
        }, [](::LocalUsr&) { node::MainCfg.SysOpName = "Sysop Sysop"; })) << c.Line;
        EXPECT_EQ(ReadUser(board, 0).Name.str(), c.Stored ? c.Stored : "Ann Example") << c.Line;
    }
}

}  // namespace
