// Users' passwords in LocalUsr: kept only as a salted Argon2id hash of the password
// in upper case, never as text.  The 42 reserved bytes at the end of the record hold
// the hash:
//
//   offset 106, 13 bytes  Password      empty once the hash is set; on an old board the
//                                       password text, replaced by the hash at the
//                                       user's first successful login
//   offset 210, 1 byte    hash kind     0 = none (the Password field counts), 1 = Argon2id
//   offset 211, 1 byte    passes        Argon2id passes (operations limit)
//   offset 212, 1 byte    memory        Argon2id memory as a power of two in KiB
//   offset 213, 16 bytes  salt          random, new with every password
//   offset 229, 23 bytes  hash          Argon2id output
//
// The record's RecNo stays at 252.  The passes and memory are stored with each hash,
// so stronger settings later leave older hashes usable.
#pragma once
#include <cstddef>
#include <string_view>

#include "common/user_records.h"

namespace node {

inline constexpr std::size_t PasswordFieldOffset = 106;
inline constexpr std::size_t PassHashKindOffset = 210;
inline constexpr std::size_t PassHashOpsOffset = 211;
inline constexpr std::size_t PassHashMemOffset = 212;
inline constexpr std::size_t PassSaltOffset = 213;
inline constexpr std::size_t PassSaltSize = 16;
inline constexpr std::size_t PassHashOffset = 229;
inline constexpr std::size_t PassHashSize = 23;
static_assert(PassHashOffset + PassHashSize == 252);
static_assert(offsetof(::LocalUsr, Password) == PasswordFieldOffset);
static_assert(offsetof(::LocalUsr, Reserved210) == PassHashKindOffset);
static_assert(sizeof(::LocalUsr::Reserved210) == PassHashOffset + PassHashSize - PassHashKindOffset);
static_assert(offsetof(::LocalUsr, RecNo) == PassHashOffset + PassHashSize);

enum class PassHashKind : std::uint8_t { None = 0, Argon2id = 1 };

// Sets the user's password: the upper-cased text is hashed with a new salt and the
// Password field is emptied.  False (record unchanged) when the hash cannot be made.
bool SetUserPassword(::LocalUsr& user, std::string_view password);

enum class PasswordCheck { Wrong, Right, RightAndHashed };

// Compares the upper-cased password with the user's, in constant time.  A user record
// that still holds its password as text (an old board) is accepted once and its text
// replaced by the hash: RightAndHashed, and the caller writes the record back.
PasswordCheck CheckUserPassword(::LocalUsr& user, std::string_view password);

// True when the record holds a hash (no password text).
bool HasPasswordHash(const ::LocalUsr& user);

}  // namespace node
