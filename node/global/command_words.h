// The menu command words of the loaded language (codes 900..999 of the language
// file) and the matching of what a caller typed against them.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "common/pstring.h"

namespace node {

inline constexpr int FirstCommandCode = 900;
inline constexpr std::size_t CommandWordCount = 100;
inline constexpr std::size_t CommandWordMax = 25;
// Key position of a word written without an apostrophe: nothing typed matches it.
inline constexpr std::uint8_t NoAbbreviation = 255;

#pragma pack(push, 1)
struct CommandWordEntry {
    PString<25> Word;     // in name case, without the apostrophe
    std::uint8_t KeyPos;  // characters in front of the apostrophe: the shortest abbreviation
};
#pragma pack(pop)
static_assert(sizeof(CommandWordEntry) == 27);

extern std::array<CommandWordEntry, CommandWordCount> CommandWords;
static_assert(sizeof(CommandWords) == 2700);

// The entry of a command code 900..999 (an empty entry for any other code).
const CommandWordEntry& CommandWord(int code);

// Empties the table.
void ClearCommandWords();

// Sets entry code - 900 from a language line's text, "Mes'sage": the word in name
// case, cut to 25, without its apostrophe, and the abbreviation length.
void SetCommandWord(int code, std::string_view text);

// The entry a language line's text "Mes'sage" gives (as SetCommandWord makes it), for
// command words kept among the other texts.
CommandWordEntry MakeCommandWord(std::string_view text);

// True when typed (converted to name case) is at least as long as the abbreviation,
// no longer than the word and equal to the word's beginning.
bool MatchCommandWord(std::string_view typed, const CommandWordEntry& entry);

// The built-in word System (shortest form Sys), which no language file can change.
const CommandWordEntry& SystemWord();

// True when typed matches the command word of code (900..999).
inline bool IsCommandWord(std::string_view typed, int code) { return MatchCommandWord(typed, CommandWord(code)); }

}  // namespace node
