// Loading language files: a table of small files, each with what the store then holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "node/global/command_words.h"
#include "node/global/language_file.h"
#include "node/global/text_store.h"
#include "node/support/calendar_words.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"

using namespace node;
namespace fs = std::filesystem;

namespace {

// Each test works in its own temporary folder, named from the fixture's address and the test name.
// Language files are base_ plus a letter.
class LanguageFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("language_test_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        base_ = (dir_ / "LUMATEXT.").string();
        // The current language is reset so that the first load of any letter reads its file.
        // CurrentLanguageRules shows that the current letter is not read again.
        SetCurrentLanguage(0);
        ResetCalendarWords();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        SetCurrentLanguage(0);
        ResetCalendarWords();
        // The store is cleared so texts loaded by one test are not seen by the next.
        ClearTextStore();
    }
    void Write(char letter, const std::string& content) {
        std::ofstream(base_ + letter, std::ios::binary) << content;
    }
    // LoadLanguageFrom appends the letter to base_ and fills r with counts of stored and refused
    // texts.
    bool Load(char letter, bool graphics, LanguageLoadResult& r) { return LoadLanguageFrom(base_, letter, graphics, r); }
    bool Load(char letter, bool graphics = false) {
        LanguageLoadResult r;
        return Load(letter, graphics, r);
    }
    fs::path dir_;
    std::string base_;
};

struct FileCase {
    const char* what;
    std::string file;
    bool graphics;
    int number;
    std::string want;
};

TEST_F(LanguageFile, TextsOfSmallFiles) {
    // A line is a three-digit code, one type character and the text. A later line for the same
    // code wins. A or G lines are picked by the graphics setting, and H, ";" and "*" lines are not
    // texts. Codes 800 and above are ignored, texts are cut to 255 bytes, and an empty text counts
    // as missing. The garbled case asks for 102 to show that "1x2" is not read as a number.
    const std::vector<FileCase> cases = {
        {"code 000 is text 0", "000 Zero\r\n", false, 0, "Zero"},
        {"later line wins", "100 First\r\n100 Second\r\n", false, 100, "Second"},
        {"A text without graphics", "101AAscii\r\n101GColour\r\n", false, 101, "Ascii"},
        {"G text with graphics", "101AAscii\r\n101GColour\r\n", true, 101, "Colour"},
        {"A text skipped with graphics", "102AOnly ascii\r\n", true, 102, ""},
        {"help lines are not texts", "103HHelp\r\n", false, 103, ""},
        {"comment lines are skipped", "104;Comment\r\n104*Another\r\n", false, 104, ""},
        {"trailing spaces are kept", "105 Your choice: \r\n", false, 105, "Your choice: "},
        {"plain line ends", "106 Unix\n107 Ends\n", false, 107, "Ends"},
        {"last line without end", "108 Last", false, 108, "Last"},
        {"text 799", "799 Top\r\n", false, 799, "Top"},
        {"numbers 800.. are no texts", "800 Out\r\n", false, 800, ""},
        {"garbled code is skipped", "1x2 Bad\r\n", false, 102, ""},
        {"long text cut to 255", "110 " + std::string(300, 'x') + "\r\n", false, 110, std::string(255, 'x')},
        {"empty text is missing", "111 \r\n", false, 111, ""},
    };
    // Each case gets its own letter, A onwards, so every load is a new language and its file is
    // actually read.
    char letter = 'A';
    for (const auto& c : cases) {
        Write(letter, c.file);
        ASSERT_TRUE(Load(letter, c.graphics)) << c.what;
        EXPECT_EQ(std::string(StoredText(c.number)), c.want) << c.what;
        letter = static_cast<char>(letter + 1);
    }
}

TEST_F(LanguageFile, CurrentLanguageRules) {
    Write('E', "001 English\r\n");
    Write('D', "001 Dansk\r\n");
    // Neither letter has a file, so both loads fail. The next line shows that '?' still becomes
    // current.
    EXPECT_FALSE(Load('?'));
    EXPECT_EQ(CurrentLanguage(), '?');
    EXPECT_FALSE(Load('*'));

    ASSERT_TRUE(Load('E'));
    EXPECT_EQ(StoredText(1), "English");
    // The current language is not read again, even when its file changed.
    Write('E', "001 Edited\r\n");
    // The load reports true because E is already current, but the file is not read again.
    EXPECT_TRUE(Load('E'));
    EXPECT_EQ(StoredText(1), "English");

    // A missing file: false, the letter becomes current, the store is untouched; asking
    // again is still false, so the caller knows to fall back.
    EXPECT_FALSE(Load('X'));
    EXPECT_EQ(CurrentLanguage(), 'X');
    EXPECT_FALSE(Load('X'));
    EXPECT_EQ(StoredText(1), "English");

    // After the fallback the language is read afresh.
    ASSERT_TRUE(Load('E'));
    EXPECT_EQ(StoredText(1), "Edited");
    ASSERT_TRUE(Load('D'));
    EXPECT_EQ(StoredText(1), "Dansk");
}

TEST_F(LanguageFile, CommandWords) {
    // The apostrophe is dropped from the stored word and marks how many letters a match needs:
    // G'oodbye gives KeyPos 1 and Mes'sage gives KeyPos 3. Words are stored with a capital first
    // letter and the rest lower case, and are cut to 25 letters.
    Write('E', "900 G'oodbye\r\n903 Mes'sage\r\n904 Nothing\r\n905 'Any\r\n906 A'VeryLongCommandWordOfThirtyChars\r\n");
    ASSERT_TRUE(Load('E'));
    EXPECT_EQ(CommandWord(900).Word.view(), "Goodbye");
    EXPECT_EQ(CommandWord(900).KeyPos, 1);
    const auto& msg = CommandWord(903);
    EXPECT_EQ(msg.KeyPos, 3);
    // A match needs at least KeyPos letters that begin the word, in any case. So "ME" is too
    // short, "Messages" runs past the word, and "Mex" differs.
    struct { const char* typed; bool match; } inputs[] = {
        {"MES", true}, {"mess", true}, {"Message", true}, {"ME", false}, {"Messages", false}, {"", false}, {"Mex", false},
    };
    for (auto& i : inputs) EXPECT_EQ(MatchCommandWord(i.typed, msg), i.match) << i.typed;

    // A word with no apostrophe gets NoAbbreviation and matches nothing, not even its full
    // spelling.
    EXPECT_EQ(CommandWord(904).KeyPos, NoAbbreviation);
    EXPECT_FALSE(MatchCommandWord("Nothing", CommandWord(904)));
    // 'Any has KeyPos 0, so even empty input matches.
    EXPECT_TRUE(MatchCommandWord("", CommandWord(905)));
    EXPECT_EQ(CommandWord(906).Word.view(), "Averylongcommandwordofthi");
    // Code 899 was never loaded and matches nothing.
    EXPECT_FALSE(MatchCommandWord("x", CommandWord(899)));

    // Loading another language empties the table first.
    Write('D', "901 Hj'ælp\r\n");
    ASSERT_TRUE(Load('D'));
    // The D file gives no 900, so the empty word shows that the E words were cleared.
    EXPECT_EQ(CommandWord(900).Word.view(), "");
}

TEST_F(LanguageFile, CalendarWordsKeepWhatTheLanguageDoesNotGive) {
    Write('D', "C01 Januar\r\nC13 .,\r\nC20 .\r\nC21 .\r\nC31 minut\r\nC99 ignored\r\n");
    ASSERT_TRUE(Load('D'));
    // The Danish file gives its own word for January and its own day and number separators.
    // February and the English day suffixes are not in the file, so they keep their defaults. C99
    // is not a known calendar code and is ignored.
    EXPECT_EQ(FormatDate(1994, 1, 1), "1. Januar 1994");
    EXPECT_EQ(FormatDate(1994, 2, 2), "2nd February 1994");
    EXPECT_EQ(IntToStr(1234, -2), "1.234");
    EXPECT_EQ(CalendarWords().UnitWords[1], "minut");
}

TEST_F(LanguageFile, FullTextAreaRefusesTheExcess) {
    // 200 texts of 255 bytes are 51000 bytes: the last ones do not fit into 49152.
    std::string file;
    // Each line is the code from IntToStr(n, 3), a space and 255 copies of one letter.
    for (int n = 0; n < 200; ++n) file += IntToStr(n, 3) + " " + std::string(255, static_cast<char>('a' + n % 26)) + "\r\n";
    Write('E', file);
    LanguageLoadResult r;
    ASSERT_TRUE(Load('E', false, r));
    // 49152/255 is 192, since 192 texts take 48960 bytes and a 193rd would need 49215. So 192
    // texts are stored, the other 8 are refused, and the first refused is text 192.
    EXPECT_EQ(r.Stored, 49152 / 255);
    EXPECT_EQ(r.Refused, 200 - 49152 / 255);
    EXPECT_EQ(r.FirstRefused, 49152 / 255);
    EXPECT_LE(TextAreaUsed(), TextAreaBytes);
    EXPECT_EQ(StoredText(0), std::string(255, 'a'));
    EXPECT_EQ(StoredText(191), std::string(255, static_cast<char>('a' + 191 % 26)));
    EXPECT_EQ(StoredText(192), "");
    // A short text still fits into the rest.
    EXPECT_TRUE(StoreText(799, "fits"));
    EXPECT_EQ(StoredText(799), "fits");
}

TEST_F(LanguageFile, HelpLines) {
    Write('E', "201 No help here.\r\n"
               "012HFirst line of help twelve\r\n"
               "013HOther help\r\n"
               "012H" + std::string(80, 'y') + "\r\n"
               "012 not a help line\r\n");
    // Only H lines of code 012 are returned. The 80-character line is cut to 74, and "012 "
    // without H is not a help line.
    const auto lines = ReadHelpLines(base_ + 'E', 12);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "First line of help twelve");
    EXPECT_EQ(lines[1], std::string(74, 'y'));
    EXPECT_TRUE(ReadHelpLines(base_ + 'E', 14).empty());
    // A missing file gives no lines rather than an error.
    EXPECT_TRUE(ReadHelpLines(base_ + 'Q', 12).empty());
}

}  // namespace
