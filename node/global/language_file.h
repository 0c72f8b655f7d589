// Reading a language file MENUS/LUMATEXT.<letter>.  Each line is a three-character
// code, a type character and the text:
//   "000".."799" type " "   a text for every caller
//   "000".."799" type "A"   a text for callers without ANSI graphics
//   "000".."799" type "G"   a text for callers with ANSI graphics
//   "900".."999" type " "   a menu command word, "Mes'sage"
//   "C01".."C32" type " "   calendar and number words (months, separators, suffixes, units)
//   any code     type "H"   a help line, read only when that help number is shown
// Lines of any other type are comments.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace node {

struct LanguageLoadResult {
    int Stored = 0;         // texts put into the store
    int Refused = 0;        // texts that no longer fitted into the text area
    int FirstRefused = -1;  // the number of the first of them
    bool ReadFailed = false;  // the file is there but could not be read
};

// Empties the text store and the command words and loads the file's texts, command
// words and calendar words; "A" or "G" texts as graphics says.  False, with
// ReadFailed set, when the file cannot be read (the store is then left empty or part
// filled).
bool ReadLanguageFile(const std::string& fileName, bool graphics, LanguageLoadResult& result);

// The letter whose file was last asked for; 0 before the first load.
char CurrentLanguage();
void SetCurrentLanguage(char letter);

// Loads language <fileBase><letter> unless it is the current one.  "?" and "*" are no
// languages.  Whatever the answer, the letter becomes the current language.  True when
// the language's texts are in the store.
bool LoadLanguageFrom(const std::string& fileBase, char letter, bool graphics, LanguageLoadResult& result);

// The help lines of a help number (type "H", text cut to 74), in file order.
std::vector<std::string> ReadHelpLines(const std::string& fileName, int number);

}  // namespace node
