/*
 * Stores and checks passwords by addressing a LocalUsr record as raw bytes at the offsets fixed in
 * the header. Hash wraps libsodium's Argon2id with bounds on passes and memory. SetIn draws a
 * fresh salt, hashes, and writes kind, passes, memory, salt and hash while emptying the text
 * field. CheckIn verifies against a stored hash, or compares an old text password and, on a match,
 * rehashes it through SetIn. Both paths cut the password to 12 characters and upper-case it first,
 * so they hash the same text.
 */
#include "node/control/user_password.h"

#include <sodium.h>

#include <cstring>
#include <string>

#include "common/text_case.h"

namespace node {
namespace {

// Argon2id as libsodium recommends it for interactive logins: 2 passes over 64 MiB.
constexpr std::uint8_t DefaultPasses = 2;
// The memory is 1024 << 16 bytes, which is 64 MiB.
constexpr std::uint8_t DefaultMemoryLog = 16;
// Bounds on what a record may ask for, so a damaged record cannot make a login take
// minutes or gigabytes.
constexpr std::uint8_t MaxPasses = 16;
// Log 3 is 8 KiB and log 20 is 1 GiB; Hash refuses anything outside these bounds, so a damaged
// record reads as a wrong password.
constexpr std::uint8_t MinMemoryLog = 3;
constexpr std::uint8_t MaxMemoryLog = 20;

bool SodiumReady() {
    // Initialised once on first use and the result kept, so a failed init makes every later hash
    // fail.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool Hash(std::string_view upper, const std::uint8_t* salt, std::uint8_t passes, std::uint8_t memLog,
          std::uint8_t* out) {
    if (!SodiumReady() || passes < 1 || passes > MaxPasses || memLog < MinMemoryLog || memLog > MaxMemoryLog)
        return false;
    const std::size_t memory = std::size_t{1024} << memLog;
    return crypto_pwhash(out, PassHashSize, upper.data(), upper.size(), salt, passes, memory,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

void ClearPasswordField(std::uint8_t* user) { std::memset(user + PasswordFieldOffset, 0, 13); }

// The clear-text field as 12 bytes padded with zeros, and whether it holds text.
bool StoredText(const std::uint8_t* user, std::uint8_t (&text)[12], std::size_t& length) {
    // Byte 0 is the length and the 12 text bytes follow, which is why the field is 13 bytes.
    length = user[PasswordFieldOffset];
    if (length > 12) length = 12;
    std::memset(text, 0, sizeof text);
    std::memcpy(text, user + PasswordFieldOffset + 1, length);
    return length > 0;
}

bool HashIn(const std::uint8_t* user) {
    return user[PassHashKindOffset] == static_cast<std::uint8_t>(PassHashKind::Argon2id);
}

bool SetIn(std::uint8_t* user, std::string_view password) {
    if (!SodiumReady()) return false;
    const std::string upper = luma::UpCase(password.substr(0, 12));
    std::uint8_t salt[PassSaltSize];
    std::uint8_t hash[PassHashSize];
    randombytes_buf(salt, sizeof salt);
    const bool made = Hash(upper, salt, DefaultPasses, DefaultMemoryLog, hash);
    if (made) {
        ClearPasswordField(user);
        user[PassHashKindOffset] = static_cast<std::uint8_t>(PassHashKind::Argon2id);
        user[PassHashOpsOffset] = DefaultPasses;
        user[PassHashMemOffset] = DefaultMemoryLog;
        std::memcpy(user + PassSaltOffset, salt, sizeof salt);
        std::memcpy(user + PassHashOffset, hash, sizeof hash);
    }
    sodium_memzero(hash, sizeof hash);
    return made;
}

PasswordCheck CheckIn(std::uint8_t* user, std::string_view password) {
    const std::string upper = luma::UpCase(password.substr(0, 12));
    if (HashIn(user)) {
        std::uint8_t hash[PassHashSize];
        // Passes and memory come from the record, so an older hash verifies with the settings it
        // was made with.
        bool right = Hash(upper, user + PassSaltOffset, user[PassHashOpsOffset],
                          user[PassHashMemOffset], hash) &&
                     sodium_memcmp(hash, user + PassHashOffset, sizeof hash) == 0;
        sodium_memzero(hash, sizeof hash);
        return right ? PasswordCheck::Right : PasswordCheck::Wrong;
    }
    // An old record: the password as text, compared over the whole field so the time
    // taken does not tell how much of it matched.
    std::uint8_t stored[12];
    std::size_t storedLength = 0;
    if (!StoredText(user, stored, storedLength)) return PasswordCheck::Wrong;
    std::uint8_t typed[12] = {};
    std::memcpy(typed, upper.data(), upper.size());
    // Using & instead of && evaluates both tests every time; the length test separates texts that
    // agree once padded with zeros.
    const bool right = (static_cast<int>(sodium_memcmp(stored, typed, sizeof stored) == 0) &
                        static_cast<int>(storedLength == upper.size())) != 0;
    sodium_memzero(stored, sizeof stored);
    sodium_memzero(typed, sizeof typed);
    if (!right) return PasswordCheck::Wrong;
    // If rehashing fails, the login still succeeds and the record keeps its text.
    return SetIn(user, upper) ? PasswordCheck::RightAndHashed : PasswordCheck::Right;
}

}  // namespace

bool HasPasswordHash(const ::LocalUsr& user) { return HashIn(reinterpret_cast<const std::uint8_t*>(&user)); }
bool SetUserPassword(::LocalUsr& user, std::string_view password) {
    return SetIn(reinterpret_cast<std::uint8_t*>(&user), password);
}
PasswordCheck CheckUserPassword(::LocalUsr& user, std::string_view password) {
    return CheckIn(reinterpret_cast<std::uint8_t*>(&user), password);
}

}  // namespace node
