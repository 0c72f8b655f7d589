/*
 * Parses a language file line by line. Command words and calendar words go to their own tables,
 * while plain, "A" and "G" texts go into the text store. Help lines are read separately on demand.
 * The current language letter lives in one variable that LoadLanguageFrom updates before it
 * decides whether to read, so asking again for the same letter skips the read.
 */
#include "node/global/language_file.h"

#include <fstream>

#include "node/global/command_words.h"
#include "node/global/text_store.h"
#include "node/support/calendar_words.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"

namespace node {

namespace {

// 0 until the first load asks for a letter.
char g_current = 0;

// A three-digit code, or -1.
int CodeNumber(std::string_view code) {
    // For example, "042" gives 42, while "4A2" or "42" gives -1.
    if (code.size() != 3) return -1;
    int n = 0;
    for (char c : code) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// One line of the file without its line end.
bool NextLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // Drops the carriage return of a CRLF line end, so codes and texts do not carry it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

char CurrentLanguage() { return g_current; }
void SetCurrentLanguage(char letter) { g_current = letter; }

bool ReadLanguageFile(const std::string& fileName, bool graphics, LanguageLoadResult& result) {
    result = {};
    ClearTextStore();
    ClearCommandWords();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        result.ReadFailed = true;
        return false;
    }
    std::string line;
    while (NextLine(in, line)) {
        if (line.size() < 3) continue;
        const std::string_view code = std::string_view(line).substr(0, 3);
        const char type = line.size() > 3 ? line[3] : ' ';
        // The text starts after the code and the type character and is cut to 255 characters.
        const std::string_view text = line.size() > 4 ? std::string_view(line).substr(4, 255) : std::string_view{};
        bool store = false;
        if (type == ' ') {
            if (code[0] == '9') {
                // A "9" code with non-digits gives -1, which SetCommandWord ignores as out of
                // range.
                SetCommandWord(CodeNumber(code), text);
            } else if (code[0] == 'C') {
                // "C05" is read as "005", giving calendar word 5.
                const int n = CodeNumber(std::string("0") + std::string(code.substr(1)));
                if (n >= 0) SetCalendarWord(n, text);
            } else {
                store = true;
            }
        } else if ((type == 'A' && !graphics) || (type == 'G' && graphics)) {
            store = true;
        }
        if (!store) continue;
        const int number = CodeNumber(code);
        if (number < 0 || number >= static_cast<int>(TextCount)) continue;
        if (StoreText(number, text)) {
            ++result.Stored;
        } else {
            // Refused++ is zero only on the first refusal, so FirstRefused keeps that text's
            // number.
            if (result.Refused++ == 0) result.FirstRefused = number;
        }
    }
    // End of file sets failbit, not badbit, so only a real read error counts as a failure.
    result.ReadFailed = in.bad();
    return !result.ReadFailed;
}

bool LoadLanguageFrom(const std::string& fileBase, char letter, bool graphics, LanguageLoadResult& result) {
    result = {};
    const char previous = g_current;
    g_current = letter;
    // The letter is already current here, even for "?" and "*" and for a missing file.
    if (letter == '?' || letter == '*') return false;
    const std::string fileName = fileBase + letter;
    // A missing file is never "already loaded": the store still holds the previous
    // language, so the caller must be told to fall back.
    if (!FileExists(fileName)) return false;
    if (letter == previous) return true;
    return ReadLanguageFile(fileName, graphics, result);
}

std::vector<std::string> ReadHelpLines(const std::string& fileName, int number) {
    std::vector<std::string> lines;
    std::ifstream in(fileName, std::ios::binary);
    const std::string code = IntToStr(number, 3);
    std::string line;
    while (in && NextLine(in, line)) {
        // Only type "H" lines with exactly this three-digit code are taken, each text cut to 74
        // characters.
        if (line.size() >= 4 && line[3] == 'H' && line.compare(0, 3, code) == 0)
            lines.push_back(line.size() > 4 ? line.substr(4, 74) : std::string());
    }
    return lines;
}

}  // namespace node
