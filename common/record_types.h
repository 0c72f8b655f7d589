/* Conventions shared by every record layout: packed, little-endian, fixed size. */
#ifndef TARN_COMMON_RECORD_TYPES_H
#define TARN_COMMON_RECORD_TYPES_H

#include <stddef.h>
#include <stdint.h>
#include "pstring.h"

#ifdef __cplusplus
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "board files are little-endian and read by plain copies");
#endif

/* A date and time of six bytes: year, then month, day, hour and minute. */
#pragma pack(push, 1)
typedef struct LumaDateTime {
    uint16_t Year;
    uint8_t Month;
    uint8_t Day;
    uint8_t Hour;
    uint8_t Minute;
} LumaDateTime;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(LumaDateTime) == 6, "LumaDateTime size");

/* A date of four bytes: year, then month and day. */
#pragma pack(push, 1)
typedef struct LumaDate {
    uint16_t Year;
    uint8_t Month;
    uint8_t Day;
} LumaDate;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(LumaDate) == 4, "LumaDate size");

/* Record numbers count from 0; -1 asks a write to append. */
#define LUMA_APPEND_RECNO (-1)

#endif
