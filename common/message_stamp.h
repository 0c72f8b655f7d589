// The creation stamp of a message: tenths of seconds since the start of 31 December
// 1991, the number that identifies a message on every board that receives it.
#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace luma {

// Tenths of seconds from the start of 31 December 1991 to the given local time, in
// full width (1 January 1992 00:00:00.00 is 864000).
std::int64_t StampTenths(const plat::LocalDateTime& when);

// The stamp written into a new message.  Up to mid-October 1998 it is the tenths
// count itself; after that the count no longer fits 32 bits, and the stamp goes on
// as whole seconds since that moment, counted from 1, which stays positive and
// growing until 2066.
std::int32_t StampOf(const plat::LocalDateTime& when);

// The stamp for a new local message when the newest local stamp already stored in
// the area is lastLocal (0 = none): never equal to or below lastLocal, so messages
// written within one tick still get distinct, increasing stamps.
std::int32_t NextStamp(std::int32_t now, std::int32_t lastLocal);

}  // namespace luma
