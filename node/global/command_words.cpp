/*
 * Keeps the table of 100 command word entries for codes 900..999, builds each entry from a
 * language line's text and matches typed input against an entry. Building trims blanks, converts
 * to name case and turns the apostrophe's position into the shortest abbreviation length.
 */
#include "node/global/command_words.h"

#include <string>

#include "common/text_case.h"

namespace node {

std::array<CommandWordEntry, CommandWordCount> CommandWords{};

const CommandWordEntry& CommandWord(int code) {
    // Out-of-range codes get this value-initialised entry, so callers always receive a valid
    // reference.
    static const CommandWordEntry none{};
    // The code must lie in 900..999: for example 1000 gives 900 + 100 and is refused.
    if (code < FirstCommandCode || code >= FirstCommandCode + static_cast<int>(CommandWordCount)) return none;
    return CommandWords[static_cast<std::size_t>(code - FirstCommandCode)];
}

void ClearCommandWords() { CommandWords.fill(CommandWordEntry{}); }

void SetCommandWord(int code, std::string_view text) {
    if (code < FirstCommandCode || code >= FirstCommandCode + static_cast<int>(CommandWordCount)) return;
    CommandWords[static_cast<std::size_t>(code - FirstCommandCode)] = MakeCommandWord(text);
}

CommandWordEntry MakeCommandWord(std::string_view text) {
    // Spaces around the word are no part of it.
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string word = luma::NiceCase(text);
    std::uint8_t keyPos = NoAbbreviation;
    if (const auto mark = word.find('\''); mark != std::string::npos) {
        // A mark past 254 is held at 254, which keeps 255 for NoAbbreviation. For example,
        // "Mes'sage" gives mark 3 and the word "Message".
        keyPos = static_cast<std::uint8_t>(std::min<std::size_t>(mark, 254));
        word.erase(mark, 1);
    }
    CommandWordEntry entry{};
    entry.Word.assign(word);  // cut to 25
    entry.KeyPos = keyPos;
    return entry;
}

bool MatchCommandWord(std::string_view typed, const CommandWordEntry& entry) {
    // A word written without an apostrophe is never matched.
    if (entry.KeyPos == NoAbbreviation) return false;
    const std::string t = luma::NiceCase(typed);
    const std::string_view word = entry.Word.view();
    // With "Mes'sage" (KeyPos 3, seven letters), "Me" is too short, "Mess" matches and "Messages"
    // is too long.
    if (t.size() < entry.KeyPos || t.size() > word.size()) return false;
    return word.substr(0, t.size()) == t;
}

const CommandWordEntry& SystemWord() {
    static const CommandWordEntry system = [] {
        CommandWordEntry e{};
        e.Word.assign("System");
        e.KeyPos = 3;
        return e;
    }();
    return system;
}

}  // namespace node
