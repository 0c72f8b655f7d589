// The menu words as callers type them: abbreviations down to the marked length, any
// case, the built-in System word, and a language entry without an apostrophe that no
// typing reaches.
#include <gtest/gtest.h>

#include <filesystem>

#include "node/global/command_words.h"
#include "node/global/language_file.h"
#include "node/global/text_store.h"

using namespace node;

namespace {

const std::filesystem::path EnglishFile = std::filesystem::path(SOURCE_DIR) / "board" / "MENUS" / "LUMATEXT.E";
constexpr int System = -1;  // the built-in word

class MenuWords : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageLoadResult r;
        ASSERT_TRUE(ReadLanguageFile(EnglishFile.string(), true, r));
    }
    void TearDown() override {
        ClearTextStore();
        ClearCommandWords();
    }
    static bool Matches(const char* typed, int code) {
        return code == System ? MatchCommandWord(typed, SystemWord()) : IsCommandWord(typed, code);
    }
};

TEST_F(MenuWords, AbbreviationsCaseAndTheSystemWord) {
    struct Case {
        const char* Typed;
        int Code;
        bool Match;
    } cases[] = {
        {"g", 900, true},          {"GOODBYE", 900, true},    {"goodbyes", 900, false}, {"gx", 900, false},
        {"Sys", System, true},     {"system", System, true},  {"SY", System, false},    {"Systems", System, false},
        {"syso", 908, true},       {"SYSOP", 908, true},      {"sys", 908, false},      {"r", 905, true},
        {"Re", 905, true},         {"rep", 911, true},        {"re", 911, false},       {"ex", 901, true},
        {"e", 901, false},         {"co", 984, true},         {"c", 984, false},        {"c", 909, true},
        {"CH", 909, true},         {"co", 909, false},        {"U", 929, true},         {"us", 929, false},
        {"us", 965, true},         {"Un", 972, true},         {"k", 971, true},         {"", 900, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Matches(c.Typed, c.Code), c.Match) << c.Typed << " / " << c.Code;
}

TEST_F(MenuWords, AnEntryWithoutApostropheCannotBeTyped) {
    SetCommandWord(900, "Goodbye");
    for (const char* typed : {"G", "Goodbye", "goodbye", "Good", ""}) EXPECT_FALSE(IsCommandWord(typed, 900)) << typed;
}

// Within one menu no short form of the shipped words is taken by two commands of the
// words the interpreter tries first (those of every menu).
TEST_F(MenuWords, EveryMenuWordHasItsOwnShortestForm) {
    const int common[] = {900, 903, 922, 926, 921, 905, 906, 917, 909, 908, 929, 924, 966, 984};
    for (int code : common) {
        const CommandWordEntry& e = CommandWord(code);
        ASSERT_NE(e.KeyPos, NoAbbreviation) << code;
        const std::string shortest(e.Word.view().substr(0, e.KeyPos));
        for (int other : common) {
            if (other != code) {
                EXPECT_FALSE(IsCommandWord(shortest, other)) << shortest << " also takes " << other;
            }
        }
        EXPECT_FALSE(MatchCommandWord(shortest, SystemWord())) << shortest;
    }
}

}  // namespace
