// The board's English language file: it loads whole, its lines are well formed, and it
// holds every text, help and command word number the program uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "node/global/command_words.h"
#include "node/global/language_file.h"
#include "node/global/text_store.h"

using namespace node;
namespace fs = std::filesystem;

namespace {

// SOURCE_DIR comes from the build, so the test reads the language file from the source tree rather
// than from an installed copy.
const fs::path Source = SOURCE_DIR;
const fs::path EnglishFile = Source / "board" / "MENUS" / "LUMATEXT.E";

struct LanguageLines {
    std::set<int> AllTexts;        // type blank
    std::set<int> AsciiTexts;      // type A
    std::set<int> GraphicsTexts;   // type G
    std::set<int> Helps;           // type H
    // The text of each command word is kept so the scan below can check that the words the code
    // names exist.
    std::map<int, std::string> Words;  // codes 900..999
    std::vector<std::string> Problems;
};

// Problems are collected rather than asserted, so one run reports every bad line of the file.
LanguageLines ReadLines() {
    LanguageLines l;
    std::ifstream in(EnglishFile, std::ios::binary);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // std::getline leaves the \r of a CRLF end, and it is removed before the lengths are
        // measured.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 4) {
            l.Problems.push_back("line " + std::to_string(n) + " is too short");
            continue;
        }
        const std::string code = line.substr(0, 3);
        const char type = line[3];
        const std::string text = line.substr(4);
        // Any type character other than these four marks a comment line, which is skipped before
        // the code is checked.
        if (type != ' ' && type != 'A' && type != 'G' && type != 'H') continue;  // comment
        // Calendar words such as C01 have a letter in their code and a blank type. They are
        // skipped before the digit check would reject them.
        if (code[0] == 'C' && type == ' ') continue;
        if (!std::regex_match(code, std::regex("[0-9]{3}"))) {
            l.Problems.push_back("line " + std::to_string(n) + ": bad code " + code);
            continue;
        }
        const int number = std::stoi(code);
        // Each type has its own set, so one number may appear once as a blank text, once as A and
        // once as G, but not twice in any one of them.
        auto twice = [&](std::set<int>& s) {
            if (!s.insert(number).second) l.Problems.push_back("line " + std::to_string(n) + ": " + code + " given twice");
        };
        if (type == 'H') {
            l.Helps.insert(number);
            // 74 is the length ReadHelpLines cuts help lines to, so a longer line would lose its
            // end.
            if (text.size() > 74) l.Problems.push_back("help line " + std::to_string(n) + " is longer than 74");
        } else if (number >= 900) {
            // A repeated word is reported but still overwrites the earlier one. Every word needs
            // an apostrophe to set its abbreviation.
            if (l.Words.count(number)) l.Problems.push_back("command word " + code + " given twice");
            l.Words[number] = text;
            if (text.find('\'') == std::string::npos) l.Problems.push_back("command word " + code + " has no apostrophe");
        } else {
            if (text.empty()) l.Problems.push_back("text " + code + " is empty");
            if (text.size() > 255) l.Problems.push_back("text " + code + " is longer than 255");
            twice(type == ' ' ? l.AllTexts : type == 'A' ? l.AsciiTexts : l.GraphicsTexts);
        }
    }
    // An A text without its G twin would leave the text missing under one graphics setting, and
    // the check below catches the reverse.
    for (int t : l.AsciiTexts)
        if (!l.GraphicsTexts.count(t)) l.Problems.push_back("text " + std::to_string(t) + " has an A line but no G line");
    for (int t : l.GraphicsTexts)
        if (!l.AsciiTexts.count(t)) l.Problems.push_back("text " + std::to_string(t) + " has a G line but no A line");
    return l;
}

TEST(EnglishLanguage, FileIsWellFormed) {
    ASSERT_TRUE(fs::exists(EnglishFile));
    const auto lines = ReadLines();
    for (const auto& p : lines.Problems) ADD_FAILURE() << p;
}

TEST(EnglishLanguage, LoadsWholeForBothGraphicsSettings) {
    for (bool graphics : {false, true}) {
        LanguageLoadResult r;
        // Refused must be 0 under both settings, so the file fits the 49152-byte text area either
        // way. Text 799 holds the language name.
        ASSERT_TRUE(ReadLanguageFile(EnglishFile.string(), graphics, r));
        EXPECT_EQ(r.Refused, 0) << "the text area is full";
        EXPECT_EQ(StoredText(799), "English");
    }
    // The words of the menus load as the interpreter needs them.
    EXPECT_TRUE(MatchCommandWord("g", CommandWord(900)));
    EXPECT_TRUE(MatchCommandWord("GOODBYE", CommandWord(900)));
    // The store and word table are globals and are cleared for the tests that follow.
    ClearTextStore();
    ClearCommandWords();
}

TEST(EnglishLanguage, HoldsEveryNumberTheProgramUses) {
    const auto lines = ReadLines();
    // Only calls whose first argument is a literal number are found. A number passed in a variable
    // is not checked.
    const std::regex textCall(R"(\b(SystemText|SystemTextChar|TermSystemText|TextNo)\s*\(\s*(\d+))");
    const std::regex helpCall(R"(\b(ShowHelp|HelpNo)\s*\(\s*(\d+))");
    const std::regex wordCall(R"(\bCommandWord\s*\(\s*(\d+))");
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Source / "node")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string code = ss.str();
        const std::string where = fs::relative(entry.path(), Source).string();
        for (std::sregex_iterator it(code.begin(), code.end(), textCall), end; it != end; ++it) {
            const int n = std::stoi((*it)[2]);
            ++found;
            // A text counts as present when it has a blank-type line, or both an A and a G line.
            const bool present = lines.AllTexts.count(n) || (lines.AsciiTexts.count(n) && lines.GraphicsTexts.count(n));
            EXPECT_TRUE(present) << where << " uses text " << n << ", missing from LUMATEXT.E";
        }
        for (std::sregex_iterator it(code.begin(), code.end(), helpCall), end; it != end; ++it) {
            const int n = std::stoi((*it)[2]);
            ++found;
            // Help number 0 stands for no help and needs no line.
            if (n == 0) continue;  // no help
            EXPECT_TRUE(lines.Helps.count(n)) << where << " uses help " << n << ", missing from LUMATEXT.E";
        }
        for (std::sregex_iterator it(code.begin(), code.end(), wordCall), end; it != end; ++it) {
            const int n = std::stoi((*it)[1]);
            ++found;
            EXPECT_TRUE(lines.Words.count(n)) << where << " uses command word " << n << ", missing from LUMATEXT.E";
        }
    }
    // If nothing matched, the calls have changed form and the test would pass while checking
    // nothing.
    EXPECT_GT(found, 0) << "the scan found no text numbers at all: has the call form changed?";
}

}  // namespace
