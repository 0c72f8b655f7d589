// The watch over a waiting prompt: the caller's inactivity and the minutes left of
// the call, with their warnings shown over the prompt line.
#pragma once
#include <cstdint>
#include <string_view>

namespace node {

// Call warning flags: bit 1 says the call must end (inactivity or time used up);
// bits 2..8 are the time warnings already given.
extern std::uint16_t CallWarnings;
inline constexpr std::uint16_t CallMustEnd = 1u << 1;
// Clears every flag (a call starts).
void ResetCallWarnings();

// The call goes on: the carrier is there and neither inactivity nor the time
// allowance has ended it.  Once it has not, every prompt returns at once, answering
// nothing, and no command writes.
bool CallGoesOn();

// The caller (or the sysop) did something: the idle time starts again.
void ResetActivityTime();
// Seconds since the last activity.
std::uint32_t IdleSeconds();

// Shows a text in place of the prompt line: with ANSI over it, without on a new line.
void ShowOverPrompt(std::string_view text);

// The inactivity rule.  warned is the prompt's own "first warning given" flag.  True
// when the prompt must end now (the call warning flag is then set).
bool CheckInactivity(bool& warned);

// The time-left rule: warnings at 30, 15, 5, 4, 3, 2 and 1 minutes left, each once.
// True when the time is used up and the prompt must end (the flag is then set).
bool CheckTimeLeft();

// Minutes the caller has left: MinutesLeft less the whole minutes since login.
std::int32_t CallMinutesLeft();

// One look at the call from a wait for the caller's key, the rules the menu prompt
// applies (the shared input options' time checks): the inactivity rule, and the
// time-left rule once the caller's time is known.  True when the wait must end now.
bool CallWatchEnds(bool& warned);

// Waits for a key from the caller or the sysop, looking at the call every
// WatchInterval (CallWatchEnds); idle, when given, runs at least every pollMs while
// no key comes.  False at once when the call is no longer active, and when the
// carrier goes or the call must end while waiting.
bool WaitCallKey(std::uint8_t& key, bool& extended, std::uint32_t pollMs, void (*idle)() = nullptr);

}  // namespace node
