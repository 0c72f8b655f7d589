/* LUMA16: the board's shared data library.
 *
 * Strings cross this interface as length-prefixed byte strings: byte 0 holds the
 * length (0..255) and the characters follow.  A string argument is copied on entry;
 * a string result is written into a caller-supplied buffer of 256 bytes.  Records are
 * passed by pointer into buffers the caller owns; booleans are one byte (0 or 1);
 * longints are 32-bit signed.  Every file operation opens, uses and closes its files
 * within the call.
 *
 * The node program binds the functions through LUMA16_ORDINALS (ordinal -> function);
 * outside programs may bind by name or by ordinal.
 *
 * A write is never lost without a sign.  What is valid when empty is made when it is
 * missing: FIOWRITEMSG and FIOWRITEMSGHEADER create an area's missing message files
 * (.MHD, .MIX, .MTX) empty, as the board check does for a new area (not for an
 * external area, flag 0x40); FIOWRITELOCALUSR rebuilds a missing or short
 * LOCALUSR.IDX from the register before it writes the user's name key.  A write that
 * still cannot be done gives the failure answer below, and a line beginning
 * "LUMA16: " with the reason goes to the board's sysop log MAIN/USAGELOG.SYS (to the
 * standard error output when the board has no sysop log):
 *   FIOWRITEMSG, FIOWRITEMSGHEADER: the header's MsgNo 0 and RecNo -1 (and the RecNo
 *     argument of FIOWRITEMSGHEADER -1): the message is not stored;
 *   FIOWRITELOCALUSR: RecNo -1: the user is not stored (the register LOCALUSR.REG is
 *     made by the board's initialisation, never by the library).  A user stored whose
 *     name key could not be written keeps its RecNo; the log line says so, and the
 *     board check adds the key at the next node start. */
#ifndef LUMA16_H
#define LUMA16_H

#include <stdint.h>
#include "area_records.h"
#include "config_records.h"
#include "dir_records.h"
#include "message_records.h"
#include "user_records.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(LUMA16_BUILD)
#define LUMA16_API __attribute__((visibility("default")))
#else
#define LUMA16_API
#endif

typedef unsigned char LumaBool;
typedef int32_t LumaLong;
typedef unsigned char LumaStr[256];

/*  1 */ LUMA16_API void APIVERSION(unsigned char* result);
/*  2 */ LUMA16_API void APIINITDLL(const unsigned char* systemPath);
/*  3 */ LUMA16_API LumaBool FIOREADMAINCFG(MainCfg* cfg);
/*  4 */ LUMA16_API void FIOWRITEMAINCFG(MainCfg* cfg);
/*  5 */ LUMA16_API LumaBool FIOREADNODECFG(NodeCfg* node, LumaLong recNo);
/*  6 */ LUMA16_API void FIOWRITENODECFG(NodeCfg* node, LumaLong* recNo);
/*  7 */ LUMA16_API void FIODELNODECFG(void);
/*  8 */ LUMA16_API LumaLong FIOGETNODECNT(void);
/*  9 */ LUMA16_API LumaBool FIOREADAREACFG(AreaCfg* area, LumaLong recNo);
/* 10 */ LUMA16_API void FIOWRITEAREACFG(AreaCfg* area, LumaLong* recNo);
/* 11 */ LUMA16_API LumaBool FIOREADLOCALUSR(LocalUsr* user, LumaLong recNo);
/* 12 */ LUMA16_API void FIOWRITELOCALUSR(LocalUsr* user, LumaLong* recNo);
/* 13 */ LUMA16_API LumaLong FIOGETLOCALUSRCNT(void);
/* 14 */ LUMA16_API LumaBool FIOFINDLOCALUSR(LocalUsr* user, const unsigned char* name, LumaLong* recNo);
/* 15 */ LUMA16_API void FIOREADUSRAREAREG(UsrAreaReg* reg, AreaCfg* area, LumaLong userRecNo);
/* 16 */ LUMA16_API void FIOWRITEUSRAREAREG(UsrAreaReg* reg, AreaCfg* area, LumaLong* userRecNo);
/* 17 */ LUMA16_API LumaBool FIOREADMSGHEADER(MsgHeader* hdr, AreaCfg* area, LumaLong recNo);
/* 18 */ LUMA16_API LumaBool FIOFINDMSGNO(MsgHeader* hdr, AreaCfg* area, LumaLong msgNo);
/* 19 */ LUMA16_API LumaBool FIOFINDNEXTMSG(MsgHeader* hdr, AreaCfg* area);
/* 20 */ LUMA16_API void FIOREADMSGBUF(MsgHeader* hdr, AreaCfg* area, unsigned char* buffer);
/* 21 */ LUMA16_API void FIOREADMSGSTATUS(AreaCfg* area, LumaLong* lastRead, LumaLong userRecNo,
                                          LumaLong* highMsg, LumaLong* newCount, LumaLong* toUserCount);
/* 22 */ LUMA16_API LumaBool FIOFINDAREACODE(AreaCfg* area, const unsigned char* code, LumaLong start);
/* 23 */ LUMA16_API LumaBool FIOFINDAREANAME(AreaCfg* area, const unsigned char* name, LumaLong start);
/* 24 */ LUMA16_API void STRUPCASE(const unsigned char* s, unsigned char* result);
/* 25 */ LUMA16_API void STRNICECASE(const unsigned char* s, unsigned char* result);
/* 26 */ LUMA16_API void STRINSERTIDX(const unsigned char* text, const unsigned char* value,
                                      const unsigned char* placeholder, unsigned char* result);
/* 27 */ LUMA16_API LumaBool USRHAVEACCESS(unsigned char right, AreaCfg* area, UsrAreaReg* reg, LocalUsr* user);
/* 28 */ LUMA16_API void FIOWRITEMSG(MsgHeader* hdr, AreaCfg* area, const unsigned char* text);
/* 29 */ LUMA16_API void FIOUPDATEMSGHEADER(MsgHeader* hdr, AreaCfg* area);
/* 30 */ LUMA16_API LumaBool FIOREADDIRCFG(DirCfg* dir, AreaCfg* area, LumaLong recNo);
/* 31 */ LUMA16_API LumaBool FIOFINDDIRNAME(DirCfg* dir, const unsigned char* name, AreaCfg* area, LumaLong start);
/* 32 */ LUMA16_API void FIOWRITEDIRCFG(DirCfg* dir, AreaCfg* area, LumaLong* recNo);
/* 33 */ LUMA16_API LumaBool FIOFINDDIRNO(DirCfg* dir, LumaLong dirNo, AreaCfg* area, LumaLong start);
/* 34 */ LUMA16_API void FIOWRITEMSGHEADER(MsgHeader* hdr, AreaCfg* area, LumaLong* recNo);
/* 35 */ LUMA16_API LumaBool FIOREADNETUSR(NetUsr* user, LumaLong recNo);
/* 36 */ LUMA16_API LumaBool FIOFINDNETUSR(NetUsr* user, LumaLong* recNo);

/* The export table by ordinal: entry i is ordinal i (entry 0 is unused); an entry's
 * Function is null while that export is not part of this build. */
#define LUMA16_EXPORT_COUNT 36
typedef struct Luma16Export {
    uint16_t Ordinal;
    const char* Name;
    void (*Function)(void);
} Luma16Export;
LUMA16_API extern const Luma16Export LUMA16_ORDINALS[LUMA16_EXPORT_COUNT + 1];

#ifdef __cplusplus
}
#endif
#endif
