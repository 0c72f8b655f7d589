// Password answers slow down for a name or an address with repeated wrong passwords:
// from the third failure on, each answer waits a second, doubling with every further
// failure up to 30 seconds.  Failures are forgotten 15 minutes after the last one, and
// the right password clears them, so the real caller is slowed for a while and never
// locked out.  All nodes share the count through the board file PWFAILS.DAT in the
// work directory.
#pragma once
#include <cstdint>
#include <string>

namespace node {

inline constexpr int PasswordFailuresFree = 3;
inline constexpr std::uint32_t PasswordFailuresKeptSeconds = 15 * 60;

// Milliseconds to wait before answering a password try of this user from this address
// (empty address: a caller at the console).
std::uint32_t PasswordDelayMs(const std::string& user, const std::string& address);
// A wrong password: counted for the user and the address.  When that starts the slowing
// down, the sysop log says so.
void NotePasswordFailure(const std::string& user, const std::string& address);
// The right password: the user's and the address's failures are forgotten.
void NotePasswordSuccess(const std::string& user, const std::string& address);

// The wait of the first slowed answer (1000 ms; the environment variable
// TARNHUB_PASSWORD_DELAY_MS sets another, for tests); the longest is 30 times that.
std::uint32_t PasswordBaseDelayMs();

}  // namespace node
