// A caller changes every personal setting in the utility menu of a telnet node, with
// the values typed after the command words and by answering the prompts, logs off and
// in again: every value is kept, the page length and the ANSI switch act at once, the
// new password works typed in lower case and the old one no longer does; a caller who
// hangs up at the new-password prompt keeps his password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/config_records.h"
#include "common/protocol_records.h"
#include "common/user_records.h"
#include "support/board_calls_fixture.h"
#include "support/child_program.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

constexpr const char* UtilPrompt = "Utility (? for menu): ";

class SettingsCall : public BoardCalls {
protected:
    void SetUp() override {
        BoardCalls::SetUp();
        // The caller is the board's sysop, so that the rename reaches the configuration.
        SetSysopName("Ann Example");
        std::ofstream protocols(root / "MAIN/PROTOCOL.CFG", std::ios::binary | std::ios::trunc);
        std::uint16_t n = 0;
        for (const auto& [letter, name] : {std::pair{'X', "XModem"}, {'Z', "ZModem"}, {'K', "Kermit"}}) {
            ProtocolCfg p{};
            p.Letter = static_cast<std::uint8_t>(letter);
            p.Name = name;
            p.RecNo = n++;
            protocols.write(reinterpret_cast<const char*>(&p), sizeof p);
        }
        // A second language: the English texts under another name.
        std::ifstream english(root / "MENUS/LUMATEXT.E", std::ios::binary);
        std::stringstream text;
        text << english.rdbuf();
        std::string t = text.str();
        t.replace(t.find("799 English"), 11, "799 Testish");
        t.replace(t.find("speak English"), 13, "speak Testish");
        std::ofstream(root / "MENUS/LUMATEXT.T", std::ios::binary) << t;
    }

    // The register's record of that name (an empty record when there is none).
    LocalUsr StoredUser(const std::string& name) const {
        std::ifstream reg(root / "MAIN/LOCALUSR.REG", std::ios::binary);
        for (LocalUsr u{}; reg.read(reinterpret_cast<char*>(&u), sizeof u);)
            if (u.Name.str() == name) return u;
        return LocalUsr{};
    }

    static void Command(TestCaller& c, const std::string& line, const char* answer) {
        c.TypeLine(line);
        ASSERT_TRUE(c.WaitFor(answer)) << line << c.Transcript();
        ASSERT_TRUE(c.WaitFor(UtilPrompt)) << line << c.Transcript();
    }
    static void Answer(TestCaller& c, const char* prompt, const std::string& keys) {
        ASSERT_TRUE(c.WaitFor(prompt)) << prompt << c.Transcript();
        c.Type(keys);
    }
    // Past the sysop log question to the main menu.
    static void ToMainMenu(TestCaller& c) {
        ASSERT_TRUE(c.WaitFor("Empty the sysop log now? ")) << c.Transcript();
        c.Type("N\r");
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    }
};

TEST_F(SettingsCall, EverySettingFromTheLineAndThePromptsSurvivesANewLogin) {
    ASSERT_TRUE(StartNode(1));
    TestCaller c;
    ASSERT_TRUE(c.Connect(port));
    Register(c, "Ann Example", "secret");
    ToMainMenu(c);
    c.TypeLine("u");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();

    // Address and phones by the prompts, then the street and home phone on the line.
    c.TypeLine("Ad");
    Answer(c, "City: ", "\b\b\b\b\b\b\b\b\b\b\b\bbergen\r");
    Answer(c, "Address: ", "\b2 side road\r");
    Answer(c, "Post code and town: ", "\b5003 bergen\r");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    c.TypeLine("Ph");
    Answer(c, "Home phone: ", "\b555 0000\r");
    Answer(c, "Work phone: ", "\b555 9999\r");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    c.TypeLine("Ad 1 Main St");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    c.TypeLine("Ph 555 1234");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();

    // A page of 5 lines asks at once; 0 never asks.
    c.TypeLine("Sc 5");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    c.TypeLine("Show");
    ASSERT_TRUE(c.WaitFor("More? (Y)es, (N)o, (C)ontinuous")) << c.Transcript();
    c.Type("C");
    ASSERT_TRUE(c.WaitFor("Screen lines: 5")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    c.TypeLine("Sc 0 Show");
    ASSERT_TRUE(c.WaitFor("Screen lines: 0")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    EXPECT_EQ(c.Screen().rfind("More?"), c.Screen().find("More?")) << c.Transcript();
    c.TypeLine("Sc");
    Answer(c, "How many lines does your screen have? ", "\b30\r");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();

    // Switches on the line, then by the keys.
    // (The line after this prompt holds about 24 characters.)
    c.TypeLine("Cl y n y Gr n y n");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    c.TypeLine("Lo n y Ba");
    ASSERT_TRUE(c.WaitFor("Background tasks are now enabled.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    c.TypeLine("Cl");
    Answer(c, "In menus? ", "N\r");
    Answer(c, "In bulletins? ", "Y\r");
    Answer(c, "In messages? ", "N\r");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();

    // Protocol, archive format and language: on the line, then at the prompts.
    Command(c, "Pro x", "Your file protocol is now XModem.");
    c.TypeLine("Pro");
    // The list keeps its entries apart in their columns.
    ASSERT_TRUE(c.WaitFor("(K) Kermit")) << c.Transcript();
    const std::string list = c.Screen().substr(c.Screen().rfind("(X) XModem"));
    EXPECT_NE(list.find("(X) XModem\x1B[15C(Z) ZModem\x1B[16C(K) Kermit"), std::string::npos) << Printable(list);
    Answer(c, "Which file protocol? ", "k\r");
    ASSERT_TRUE(c.WaitFor("Your file protocol is now Kermit.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    c.TypeLine("Arc lha");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    c.TypeLine("Arc");
    Answer(c, "Archive format:", "j\r");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    c.TypeLine("Arc");
    Answer(c, "Archive format:", "\r");  // keeps ARJ
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    Command(c, "La e", "From now on I will speak English to you.");
    c.TypeLine("La");
    ASSERT_TRUE(c.WaitFor("(T) Testish")) << c.Transcript();
    Answer(c, "Which language? ", "t\r");
    ASSERT_TRUE(c.WaitFor("From now on I will speak Testish to you.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();

    // IBM characters off; ANSI off at once (the prompt comes without sequences), on
    // again after the terminal answers the test, and off for good.
    Command(c, "I A", "IBM extended characters are now off");
    Command(c, "An", "ANSI graphics are now off.");
    std::size_t mark = c.Screen().size();
    c.TypeLine("Sh");
    ASSERT_TRUE(c.WaitFor("Terminal    : plain ASCII, no graphics")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor("Utility (? for menu): ")) << c.Transcript();
    EXPECT_EQ(c.Screen().find('\x1B', mark), std::string::npos) << c.Transcript();
    c.TypeLine("An");
    ASSERT_TRUE(c.WaitFor("\x1B[6n")) << c.Transcript();
    c.Type("\x1B[24;80R");
    ASSERT_TRUE(c.WaitFor("ANSI graphics are now on.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    Command(c, "An", "ANSI graphics are now off.");

    // The password, then the name, which is written at once.
    c.TypeLine("Pa");
    Answer(c, "Your current password: ", "SeCrEt\r");
    Answer(c, "Your new password: ", "NewPass1\r");
    Answer(c, "The new password once more: ", "newpass1\r");
    ASSERT_TRUE(c.WaitFor("Your password has been changed.")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    Command(c, "Na ann newname", "Your name has been changed.");
    EXPECT_EQ(StoredUser("Ann Newname").Name.str(), "Ann Newname");
    EXPECT_EQ(StoredUser("Ann Example").Name.str(), "");
    {
        MainCfg cfg{};
        std::ifstream(root / "MAIN/LUMA.CFG", std::ios::binary).read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        EXPECT_EQ(cfg.SysOpName.str(), "Ann Newname");
    }
    c.TypeLine("G Y");
    ASSERT_TRUE(c.WaitClosed(8000)) << c.Transcript();
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Ann Newname", 8000));

    const LocalUsr u = StoredUser("Ann Newname");
    EXPECT_EQ(u.City.str(), "Bergen");
    EXPECT_EQ(u.Address.str(), "1 Main St");
    EXPECT_EQ(u.PostCode.str(), "5003 Bergen");
    EXPECT_EQ(u.HomePhone.str(), "555 1234");
    EXPECT_EQ(u.WorkPhone.str(), "555 9999");
    EXPECT_EQ(u.ScreenLines, 30);
    EXPECT_EQ(u.ClearFlags, SCREEN_BULLETINS);
    EXPECT_EQ(u.GraphicsFlags, SCREEN_BULLETINS);
    EXPECT_EQ(u.LogonFlags, LOGON_SHOW_ADDRESS);
    EXPECT_EQ(u.StatusFlags & USRSTAT_BACKGROUND, USRSTAT_BACKGROUND);
    EXPECT_EQ(u.ProtocolLetter, 'K');
    EXPECT_EQ(u.ArcFormat, ARC_ARJ);
    EXPECT_EQ(u.Language, 'T');
    EXPECT_EQ(u.TermFlags, 0);
    EXPECT_EQ(u.Password.size(), 0u);  // only the hash is kept
    const std::string log = ReadFile(Log(1));
    for (const char* line : {"Changed address.", "Changed phone numbers.", "Changed screen size.",
                             "Background tasks enabled.", "ANSI graphics off.", "ANSI graphics on.",
                             "IBM extended ASCII off.", "Changed password.", "Changed language to Testish",
                             "Changed file protocol to Kermit"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    for (const char* secret : {"NEWPASS1", "NewPass1", "newpass1", "SECRET", "SeCrEt"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;

    // In again under the new name: the old password fails, the new one in lower case
    // works, and the settings are there.
    TestCaller again;
    ASSERT_TRUE(again.Connect(port));
    Enter(again);
    again.TypeLine("Ann Newname");
    Answer(again, "Password: ", "secret\r");
    ASSERT_TRUE(again.WaitFor("Sorry, that is not the right password.")) << again.Transcript();
    Answer(again, "Password: ", "newpass1\r");
    ASSERT_TRUE(again.WaitFor("Empty the sysop log now? ")) << again.Transcript();
    again.Type("N\r");
    mark = again.Screen().size();
    ASSERT_TRUE(again.WaitFor("Main (? menu, G bye): ")) << again.Transcript();
    EXPECT_EQ(again.Screen().find('\x1B', mark), std::string::npos) << again.Transcript();
    again.TypeLine("u sh");
    for (const char* line : {"Name        : Ann Newname", "City        : Bergen", "Address     : 1 Main St",
                             "Post code   : 5003 Bergen", "Home phone  : 555 1234", "Work phone  : 555 9999",
                             "Language    : Testish", "Terminal    : plain ASCII, no graphics",
                             "Screen lines: 30", "Protocol    : Kermit"})
        ASSERT_TRUE(again.WaitFor(line)) << line << again.Transcript();
    ASSERT_TRUE(again.WaitFor(UtilPrompt)) << again.Transcript();

    // A caller who hangs up at the new-password prompt keeps his password.
    again.TypeLine("Pa");
    Answer(again, "Your current password: ", "newpass1\r");
    ASSERT_TRUE(again.WaitFor("Your new password: ")) << again.Transcript();
    again.Hangup();
    ASSERT_TRUE(WaitForFileText(Log(1), "Logout: Ann Newname", 10000, 2));
    EXPECT_EQ(CountText(ReadFile(Log(1)), "Changed password."), 1);

    TestCaller third;
    ASSERT_TRUE(third.Connect(port));
    Enter(third);
    third.TypeLine("ann newname");
    Answer(third, "Password: ", "NEWPASS1\r");
    ASSERT_TRUE(third.WaitFor("Empty the sysop log now? ")) << third.Transcript();
    third.Type("N\r");
    ASSERT_TRUE(third.WaitFor("Main (? menu, G bye): ")) << third.Transcript();
    third.TypeLine("G Y");
    EXPECT_TRUE(third.WaitClosed(8000)) << third.Transcript();
    EXPECT_EQ(third.Screen().find("System text #"), std::string::npos) << third.Transcript();
}

}  // namespace
}  // namespace e2e
