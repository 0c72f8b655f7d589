// The two prompts every dialogue uses: a one-key choice and the line editor.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace node {

#pragma pack(push, 1)
// How ComReadLine treats a line (8 bytes, in this order).
struct InputOptions {
    std::uint8_t CaseMode = 0;     // 0 as typed, 1 name case, 2 upper case
    std::uint8_t Mask = 0;         // 0 echo; else this character is shown (and no history)
    std::uint8_t TimeChecks = 1;   // 0 none; 2 inactivity only; 3 no node messages; else all
    std::uint8_t MinWords = 0;     // Enter is refused below this many words
    std::uint8_t MaxWords = 255;   // a space is refused at this many words
    std::uint8_t EscapeEnds = 0;   // ESC ends the input (and is appended) instead of restoring
    std::uint8_t EndWhenFull = 0;  // the input ends when the line reaches the maximum length
    std::uint8_t WrapWord = 1;     // with EndWhenFull: the last word goes on to the next input
};
#pragma pack(pop)
static_assert(sizeof(InputOptions) == 8);

// TimeChecks values.  The login prompts come before the caller's time is known: they
// watch inactivity only, so a caller who says nothing does not hold the node for ever.
inline constexpr std::uint8_t TimeChecksOff = 0;
inline constexpr std::uint8_t TimeChecksAll = 1;
inline constexpr std::uint8_t TimeChecksIdleOnly = 2;
// Inactivity and time left, but no node messages over a screen that cannot take them
// (the full-screen editor's own fields).
inline constexpr std::uint8_t TimeChecksNoMessages = 3;

inline constexpr std::uint8_t CaseAsTyped = 0;
inline constexpr std::uint8_t CaseName = 1;
inline constexpr std::uint8_t CaseUpper = 2;

// The options most prompts share; a call starts with its first three bytes at 0, 0, 1.
extern InputOptions SharedInput;
// A call starts: the shared options' case, mask and time checks back to 0, 0, 1, and
// the call warning flags cleared.
void StartCallInput();

// Insert (true) or overwrite mode of the line editor; Ins toggles it for the process.
extern bool InsertMode;

// One-key choice.  choices holds the answer words run together, each starting with
// its key in upper case ("YesNo"); the current answer word is shown after the prompt.
// CR takes the shown answer, ESC the default; "?" shows help <help> (when above 0).
// A lost carrier or an inactive caller gives NoAnswer, which is no choice's key, so
// that a call that ends at a question never answers it with the default.
inline constexpr char NoAnswer = 0;
char ComReadKey(std::string_view prompt, char defaultKey, std::string_view choices, std::uint16_t help);

// Line editor with cursor keys, insert and overwrite, history, masking, word limits
// and word wrap.  The line is at most maxLength characters (and no wider than the
// screen allows after the prompt).  "?" alone shows help <help> (when above 0) and
// starts again.  A lost carrier, inactivity or used-up time give an empty line.
std::string ComReadLine(std::string_view prompt, std::string_view defaultText, std::uint8_t maxLength,
                        std::uint16_t help, const InputOptions& options);

// The line editor for a field of a full screen that has fewer columns than the field
// may hold: the line keeps up to maxLength characters (its default too) and scrolls
// sideways within the columns.  Without ANSI it is ComReadLine (no help).
std::string ComReadField(std::string_view prompt, std::string_view defaultText, std::uint8_t maxLength,
                         std::uint8_t columns, const InputOptions& options);

// Plug-ins of later layers.  PollNodeMessages shows waiting node messages and
// reports whether it showed any.  AutoReceive starts the upload the caller's
// terminal asked for with AutoReceiveSequence; false when the caller may not upload.
extern bool (*PollNodeMessages)();
extern bool (*AutoReceive)();
extern std::string AutoReceiveSequence;

}  // namespace node
