// The caller screens the board ships (menus, help files, bulletins): each one shows
// within an 80 x 24 screen with its macros filled in for the longest values, reads the
// same for a caller without ANSI, and the menus name exactly the command words of the
// language file that their menu takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "node/commands/current_menu.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/global/command_words.h"
#include "node/scripts/text_macros.h"
#include "node/terminal/output.h"
#include "node/terminal/translation_tables.h"
#include "support/terminal_fixture.h"

namespace {

using namespace node;
namespace fs = std::filesystem;

const std::string Board = std::string(SOURCE_DIR) + "/board";
constexpr int PageRows = 24;

// Every screen a caller may be shown: all of MENUS but the language file and the
// console's own waiting screen, and all of BULLETS.
std::vector<std::string> ScreenFiles() {
    std::vector<std::string> files;
    for (const char* dir : {"/MENUS", "/BULLETS"})
        for (const auto& e : fs::directory_iterator(Board + dir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("LUMATEXT.", 0) == 0 || name.rfind("LOCAMENU.", 0) == 0) continue;
            files.push_back(e.path().string());
        }
    std::sort(files.begin(), files.end());
    return files;
}

std::size_t LinesOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::size_t n = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n') ++n;
    return n;
}

class ShippedScreens : public testsupport::TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        Connect();
        LoadEnglishTexts();
        Hooks.SystemText = &TerminalTest::Text;  // the page prompt shows as [More]
        ConnectTextMacros();
        FakeClockAt(23, 59);
        // The longest values the macros can bring.
        std::memset(&CurrentUser, 0, sizeof CurrentUser);
        CurrentUser.Name = "Bartholomew Fitzgerald-Osborne";
        CurrentUser.MinutesLeft = 65535;
        LoginTime = 0;  // 1439 minutes on line
        ClearCurrentArea();
        CurrentArea.Area.Name = "Regional Amateur Radio Network";
        CurrentArea.New = 1234567;
        CurrentArea.ToMe = 7654321;
        NodeNumber = 999;
        ScreenLength = PageRows;
    }
    void TearDown() override {
        ClearCurrentArea();
        std::memset(&CurrentUser, 0, sizeof CurrentUser);
        NodeNumber = 0;
        plat::SetFakeMs(std::nullopt);
        plat::SetFakeLocalTime(std::nullopt);
        SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }

    struct Shown {
        std::vector<std::string> Rows;  // the console's rows in use
        int CursorRow = 0;              // where the next output goes (0-based)
        std::string Caller;             // what the caller received
        bool Paged = false;             // the page prompt came
    };

    // Shows a file on a clean screen, with or without ANSI.
    Shown Show(const std::string& path, bool ansi) {
        plat::ConsoleUseHeadless();
        SetComFlag(AnsiOn, ansi);
        LineCount = 0;
        cap.line->writes.clear();
        cap.line->input.clear();
        ComShowFile(path);
        Shown s;
        const auto& screen = plat::ConsoleScreen();
        s.CursorRow = screen.CursorY();
        for (int row = 0; row < plat::ScreenImage::Rows; ++row) s.Rows.push_back(screen.RowText(row));
        s.Caller = cap.line->Output();
        s.Paged = s.Caller.find("[More]") != std::string::npos;
        return s;
    }
};

TEST_F(ShippedScreens, EachFitsTheScreenWithItsMacrosFilledIn) {
    const std::regex leftover("&[A-Za-z0-9!$#]");
    for (const std::string& path : ScreenFiles()) {
        SCOPED_TRACE(path);
        const Shown s = Show(path, true);
        EXPECT_FALSE(s.Paged);
        // One row per line: nothing wrapped.  A blank line before the screen and the
        // prompt after it still fit on the page.
        EXPECT_EQ(static_cast<std::size_t>(s.CursorRow), LinesOf(path));
        EXPECT_LE(s.CursorRow + 2, PageRows);
        for (int row = 0; row < s.CursorRow; ++row) {
            // The last two columns stay free: a line that reached them would make the
            // output layer break it, or the terminal wrap it.
            EXPECT_EQ(s.Rows[row].substr(78), "  ") << "row " << row + 1 << ": " << s.Rows[row];
            EXPECT_FALSE(std::regex_search(s.Rows[row], leftover)) << "row " << row + 1 << ": " << s.Rows[row];
        }
    }
}

TEST_F(ShippedScreens, MacrosShowTheCallerAndTheArea) {
    const Shown menu = Show(Board + "/MENUS/MAINMENU.E", true);
    const std::string all = [&] {
        std::string a;
        for (const auto& r : menu.Rows) a += r + "\n";
        return a;
    }();
    EXPECT_NE(all.find("Bartholomew Fitzgerald-Osborne"), std::string::npos) << all;
    EXPECT_NE(all.find("Regional Amateur Radio Network"), std::string::npos) << all;
    EXPECT_NE(all.find("on line 1439 of 65535 min"), std::string::npos) << all;
    const Shown welcome = Show(Board + "/BULLETS/MAIN0001.E", true);
    EXPECT_NE(welcome.Rows[4].find("Hello Bartholomew, and welcome"), std::string::npos) << welcome.Rows[4];
}

TEST_F(ShippedScreens, WithoutAnsiTheyReadTheSame) {
    // The screens use colour and nothing else of ANSI, so a caller without it sees the
    // very same characters in the same places.
    for (const std::string& path : ScreenFiles()) {
        SCOPED_TRACE(path);
        const Shown colour = Show(path, true);
        const Shown plain = Show(path, false);
        EXPECT_EQ(plain.Caller.find('\x1B'), std::string::npos);
        EXPECT_FALSE(plain.Paged);
        EXPECT_EQ(plain.CursorRow, colour.CursorRow);
        EXPECT_EQ(plain.Rows, colour.Rows);
    }
}

TEST_F(ShippedScreens, SevenBitCallersGetLinesOfAscii) {
    for (const std::string& path : ScreenFiles()) {
        SCOPED_TRACE(path);
        OutIBM();
        const Shown ibm = Show(path, false);
        OutAscII();
        const Shown ascii = Show(path, false);
        OutIBM();
        EXPECT_TRUE(std::all_of(ascii.Caller.begin(), ascii.Caller.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        EXPECT_EQ(ascii.CursorRow, ibm.CursorRow);
        // The frames turn into ASCII; the words stay where they were.
        for (int row = 0; row < ibm.CursorRow; ++row) {
            const std::string& a = ascii.Rows[static_cast<std::size_t>(row)];
            const std::string& i = ibm.Rows[static_cast<std::size_t>(row)];
            ASSERT_EQ(a.size(), i.size());
            for (std::size_t col = 0; col < a.size(); ++col) {
                if (static_cast<unsigned char>(i[col]) >= 0x80) continue;
                EXPECT_EQ(a[col], i[col]) << "row " << row + 1;
            }
        }
    }
}

// The words a screen names: "[Syso]p" stands for the word Sysop typed as Syso or longer.
std::vector<std::pair<std::string, std::string>> NamedWords(const std::vector<std::string>& rows) {
    std::vector<std::pair<std::string, std::string>> words;
    const std::regex named(R"(\[([A-Za-z]+)\]([a-z]*))");
    for (const std::string& row : rows)
        for (std::sregex_iterator it(row.begin(), row.end(), named), end; it != end; ++it)
            words.emplace_back((*it)[1].str(), (*it)[2].str());
    return words;
}

// Words of every menu, in the order the interpreter tries them, and each menu's own;
// a menu's own menu word is no command there.
const std::vector<int> Everywhere = {900, 903, 922, 926, 921, 905, 906, 917, 909, 908, 929, 924, 966, 984};
struct ShippedMenu {
    const char* file;
    int menuWord;  // 0: a sub-menu, without the words of every menu
    std::vector<int> own;
};
const ShippedMenu Menus[] = {
    {"MAINMENU.E", 921, {901, 965, 968}},
    {"READMENU.E", 905, {911, 904, 925, 961, 971, 972, 980, 981, 988, 927, 943, 928}},
    {"FILEMENU.E", 906, {915, 916, 919, 948, 949, 959, 958}},
    {"BULLMENU.E", 917, {915, 918}},
    {"CHATMENU.E", 909, {923, 973, 907, 982}},
    {"SYSPMENU.E", 908, {910, 914, 920, 956, 946, 957, 983, 979, 960, 975, 912}},
    {"UTILMENU.E", 929, {902, 913, 930, 931, 932, 933, 934, 935, 936, 937, 938, 947, 955, 964, 976}},
    {"MARKMENU.E", 0, {928, 962, 963, 985}},
};

TEST_F(ShippedScreens, MenusNameTheWordsOfTheLanguageFile) {
    for (const ShippedMenu& m : Menus) {
        SCOPED_TRACE(m.file);
        const Shown s = Show(Board + "/MENUS/" + m.file, false);
        std::set<int> named;
        for (const auto& [key, rest] : NamedWords(s.Rows)) {
            if (key == "Sys" && rest == "tem") continue;  // the built-in System word
            // The same word may serve several menus ("L'ist" lists areas, files and
            // bulletins): the screen names every entry of that spelling.
            bool found = false;
            for (int code = FirstCommandCode; code < FirstCommandCode + 100; ++code) {
                const CommandWordEntry& e = CommandWord(code);
                // The bracketed part is the shortest abbreviation the node takes.
                if (!(e.Word == key + rest) || e.KeyPos != key.size()) continue;
                EXPECT_TRUE(MatchCommandWord(key, e)) << key;
                named.insert(code);
                found = true;
            }
            EXPECT_TRUE(found) << "[" << key << "]" << rest << " is no command word of the language file";
        }
        std::vector<int> wanted = m.own;
        if (m.menuWord != 0) {
            for (int w : Everywhere)
                if (w != m.menuWord) wanted.push_back(w);
        }
        for (int code : wanted) EXPECT_TRUE(named.count(code)) << "word " << code << " is missing";
        if (m.menuWord != 0) {
            EXPECT_FALSE(named.count(m.menuWord)) << "the menu's own word";
        }
    }
}

// What a caller types as a menu screen shows it, the bracketed part alone, runs that
// very command in that menu: no word the interpreter tries in the menu (the System
// word, the words of every menu, the menu's own) takes it but the one named.
TEST_F(ShippedScreens, EveryBracketedAbbreviationReachesItsOwnCommand) {
    for (const ShippedMenu& m : Menus) {
        if (m.menuWord == 0) continue;  // the mark menu's words answer a question of their own
        SCOPED_TRACE(m.file);
        std::vector<int> tried = m.own;
        for (int w : Everywhere)
            if (w != m.menuWord) tried.push_back(w);
        const Shown s = Show(Board + "/MENUS/" + m.file, false);
        for (const auto& [key, rest] : NamedWords(s.Rows)) {
            std::set<int> meant, taking;
            for (int code : tried) {
                const CommandWordEntry& e = CommandWord(code);
                if (e.Word == key + rest) meant.insert(code);
                if (MatchCommandWord(key, e)) taking.insert(code);
            }
            if (key == "Sys" && rest == "tem") {
                EXPECT_TRUE(MatchCommandWord(key, SystemWord()));
                EXPECT_TRUE(taking.empty()) << "[Sys]tem is taken by " << taking.size() << " words";
                continue;
            }
            EXPECT_FALSE(MatchCommandWord(key, SystemWord())) << "[" << key << "]" << rest;
            EXPECT_EQ(meant.size(), 1u) << "[" << key << "]" << rest;
            EXPECT_EQ(taking, meant) << "[" << key << "]" << rest << " is taken by another word";
        }
    }
}

TEST_F(ShippedScreens, HelpMenuNamesOnlyTopicsThatExist) {
    const Shown s = Show(Board + "/MENUS/HELPMENU.E", false);
    const std::regex topic(R"(^  \S ([A-Z]{2,4})  )");  // a row of the topic box
    int topics = 0;
    for (const std::string& row : s.Rows) {
        std::smatch m;
        if (!std::regex_search(row, m, topic)) continue;
        ++topics;
        EXPECT_TRUE(fs::exists(Board + "/MENUS/HELP" + m[1].str() + ".E")) << m[1];
    }
    EXPECT_GE(topics, 8);
}

}  // namespace
