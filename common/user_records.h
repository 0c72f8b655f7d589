/* The user registers: MAIN/LOCALUSR.REG (one LocalUsr per local user) and
 * MAIN/NETUSR.REG (one NetUsr per network user), each with a name index of the same
 * length (.IDX, one UsrIndex per register record). */
#ifndef TARN_COMMON_USER_RECORDS_H
#define TARN_COMMON_USER_RECORDS_H

#include "record_types.h"

#define LOCALUSR_SIZE 256
#define NETUSR_SIZE 128
#define USER_NAME_MAX 30

/* StatusFlags */
#define USRSTAT_AVAILABLE 0x01    /* available for node messages and chat */
#define USRSTAT_FIRST_PROMPT 0x02 /* the first of a menu's two prompt texts */
#define USRSTAT_KILLED 0x04
#define USRSTAT_BACKGROUND 0x08   /* background tasks enabled */

/* TermFlags */
#define TERM_IBM_CHARS 0x01
#define TERM_ANSI 0x02

/* CharSet: the characters the caller's terminal takes; with CHARSET_DETECT the
 * connect test decides.  CHARSET_ASCII goes with TermFlags without TERM_IBM_CHARS. */
#define CHARSET_DETECT 0
#define CHARSET_CP437 1
#define CHARSET_UTF8 2
#define CHARSET_ASCII 3

/* ClearFlags and GraphicsFlags: where the setting applies */
#define SCREEN_MENUS 0x01
#define SCREEN_MESSAGES 0x02
#define SCREEN_BULLETINS 0x04

/* ArcFormat */
#define ARC_NONE 0
#define ARC_ZIP 1
#define ARC_ARC 2
#define ARC_LHA 3
#define ARC_ARJ 4

/* LogonFlags */
#define LOGON_SHOW_NEW_AREAS 0x01
#define LOGON_SHOW_ADDRESS 0x02

#pragma pack(push, 1)

typedef struct LocalUsr {
    LUMA_PSTR(Name, 30);       /* nice case */
    LUMA_PSTR(Address, 30);
    LUMA_PSTR(PostCode, 30);
    LUMA_PSTR(City, 12);
    LUMA_PSTR(Password, 12);   /* upper case */
    uint8_t Reserved119[4];
    LUMA_PSTR(HomePhone, 16);
    LUMA_PSTR(WorkPhone, 16);
    LumaDateTime FirstCall;
    int32_t TimesCalled;
    uint16_t MsgsWritten;
    uint16_t MsgsRead;
    LumaDateTime LastCall;
    uint8_t Reserved177;
    uint8_t StatusFlags;       /* USRSTAT_* */
    uint16_t Downloads;
    uint16_t DownloadKB;
    uint16_t Uploads;
    uint16_t UploadKB;
    uint8_t ProtocolLetter;
    uint8_t TermFlags;         /* TERM_* */
    uint8_t AccessLevel;       /* 0..15 */
    uint16_t DailyMinutes;
    uint16_t MinutesLeft;
    int32_t TotalMinutes;
    uint8_t ClearFlags;        /* SCREEN_* */
    uint8_t ScreenLines;
    uint8_t Language;          /* 'A'..'Z' */
    uint8_t GraphicsFlags;     /* SCREEN_* */
    LumaDate NewFilesDate;
    uint8_t CharSet;           /* CHARSET_* */
    uint8_t Reserved207;
    uint8_t ArcFormat;         /* ARC_* */
    uint8_t LogonFlags;        /* LOGON_* */
    uint8_t Reserved210[42];
    int32_t RecNo;
} LocalUsr;

/* A network user is its name and its board's address together. */
typedef struct NetUsr {
    LUMA_PSTR(Name, 30);
    uint8_t NetAddress[4];     /* byte a, byte b, 16-bit c of a.b.c */
    uint8_t Reserved35[89];
    int32_t RecNo;
} NetUsr;

/* Record i of an index is the name key of register record i. */
typedef struct UsrIndex {
    uint16_t Key;
} UsrIndex;

#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(LocalUsr) == LOCALUSR_SIZE, "LocalUsr size");
LUMA_FIELD(LocalUsr, Name, 0, 31);
LUMA_FIELD(LocalUsr, Address, 31, 31);
LUMA_FIELD(LocalUsr, PostCode, 62, 31);
LUMA_FIELD(LocalUsr, City, 93, 13);
LUMA_FIELD(LocalUsr, Password, 106, 13);
LUMA_FIELD(LocalUsr, Reserved119, 119, 4);
LUMA_FIELD(LocalUsr, HomePhone, 123, 17);
LUMA_FIELD(LocalUsr, WorkPhone, 140, 17);
LUMA_FIELD(LocalUsr, FirstCall, 157, 6);
LUMA_FIELD(LocalUsr, TimesCalled, 163, 4);
LUMA_FIELD(LocalUsr, MsgsWritten, 167, 2);
LUMA_FIELD(LocalUsr, MsgsRead, 169, 2);
LUMA_FIELD(LocalUsr, LastCall, 171, 6);
LUMA_FIELD(LocalUsr, StatusFlags, 178, 1);
LUMA_FIELD(LocalUsr, Downloads, 179, 2);
LUMA_FIELD(LocalUsr, DownloadKB, 181, 2);
LUMA_FIELD(LocalUsr, Uploads, 183, 2);
LUMA_FIELD(LocalUsr, UploadKB, 185, 2);
LUMA_FIELD(LocalUsr, ProtocolLetter, 187, 1);
LUMA_FIELD(LocalUsr, TermFlags, 188, 1);
LUMA_FIELD(LocalUsr, AccessLevel, 189, 1);
LUMA_FIELD(LocalUsr, DailyMinutes, 190, 2);
LUMA_FIELD(LocalUsr, MinutesLeft, 192, 2);
LUMA_FIELD(LocalUsr, TotalMinutes, 194, 4);
LUMA_FIELD(LocalUsr, ClearFlags, 198, 1);
LUMA_FIELD(LocalUsr, ScreenLines, 199, 1);
LUMA_FIELD(LocalUsr, Language, 200, 1);
LUMA_FIELD(LocalUsr, GraphicsFlags, 201, 1);
LUMA_FIELD(LocalUsr, NewFilesDate, 202, 4);
LUMA_FIELD(LocalUsr, CharSet, 206, 1);
LUMA_FIELD(LocalUsr, ArcFormat, 208, 1);
LUMA_FIELD(LocalUsr, LogonFlags, 209, 1);
LUMA_FIELD(LocalUsr, Reserved210, 210, 42);
LUMA_FIELD(LocalUsr, RecNo, 252, 4);

LUMA_STATIC_ASSERT(sizeof(NetUsr) == NETUSR_SIZE, "NetUsr size");
LUMA_FIELD(NetUsr, Name, 0, 31);
LUMA_FIELD(NetUsr, NetAddress, 31, 4);
LUMA_FIELD(NetUsr, Reserved35, 35, 89);
LUMA_FIELD(NetUsr, RecNo, 124, 4);

LUMA_STATIC_ASSERT(sizeof(UsrIndex) == 2, "UsrIndex size");

#endif
