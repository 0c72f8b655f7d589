/* Message areas: MAIN/AREAS.CFG holds one AreaCfg per area; each area's
 * MAIN/AREA/AREA<code>.REG holds one UsrAreaReg per local user. */
#ifndef TARN_COMMON_AREA_RECORDS_H
#define TARN_COMMON_AREA_RECORDS_H

#include "record_types.h"

#pragma pack(push, 1)

#define AREACFG_SIZE 128
#define AREA_ACCESS_LEVELS 16

/* AreaFlags */
#define AREAFLAG_AUTO_JOIN 0x01   /* new users join automatically */
#define AREAFLAG_MAY_RESIGN 0x02  /* members may resign */
#define AREAFLAG_PUBLIC 0x04      /* public messages allowed */
#define AREAFLAG_PRIVATE 0x08     /* private messages allowed */
#define AREAFLAG_TARNNET 0x10     /* messages exchanged with other boards */
#define AREAFLAG_EXTERNAL 0x40    /* selecting the area runs an external program */

typedef struct AreaCfg {
    LUMA_PSTR(Name, 30);
    LUMA_PSTR(AreaCode, 4);   /* unique; names the area's files */
    LUMA_PSTR(FileCode, 4);   /* area whose file directories this one uses */
    LUMA_PSTR(DoorCode, 4);   /* area whose doors this one uses */
    LUMA_PSTR(BullCode, 4);   /* area whose bulletins this one shows */
    uint8_t Reserved51[2];
    uint16_t OldMsgs;         /* old messages a new member is given to read; 0 = all */
    uint8_t AreaFlags;
    uint8_t Reserved56[6];
    uint8_t AccessRights[AREA_ACCESS_LEVELS]; /* rights per access level */
    uint8_t Reserved78[46];
    int32_t RecNo;
} AreaCfg;

#pragma pack(pop)

/* Area rights, per access level in AreaCfg AccessRights and per user in UsrAreaReg
 * Rights; right number n is bit n. */
#define RIGHT_READ 0x01      /* R: read messages */
#define RIGHT_WRITE 0x02     /* W: write messages */
#define RIGHT_UPLOAD 0x04    /* U: upload files */
#define RIGHT_DOWNLOAD 0x08  /* D: download files */
#define RIGHT_DOORS 0x10     /* O: open the area's doors */
#define RIGHT_ALL 0x20       /* A: every right except S */
#define RIGHT_SYSOP 0x40     /* S: sysop of the area, every right */

#define USRAREAREG_SIZE 32
#define REGFLAG_MEMBER 0x01
#define REGFLAG_NO_OFFLINE 0x02 /* left out of the caller's offline (QWK) packets */

#pragma pack(push, 1)
/* A user's registration in an area: record k of MAIN/AREA/AREA<code>.REG belongs to
 * local user k. */
typedef struct UsrAreaReg {
    int32_t LastRead;       /* number of the last message read here; 0 = none */
    uint8_t Rights;         /* personal rights added to the level's */
    LumaDateTime FilesDate; /* new-files date; kept in the area that owns the directories */
    uint8_t RegFlags;       /* REGFLAG_MEMBER */
    uint8_t Reserved12[20];
} UsrAreaReg;
#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(AreaCfg) == AREACFG_SIZE, "AreaCfg size");
LUMA_FIELD(AreaCfg, Name, 0, 31);
LUMA_FIELD(AreaCfg, AreaCode, 31, 5);
LUMA_FIELD(AreaCfg, FileCode, 36, 5);
LUMA_FIELD(AreaCfg, DoorCode, 41, 5);
LUMA_FIELD(AreaCfg, BullCode, 46, 5);
LUMA_FIELD(AreaCfg, Reserved51, 51, 2);
LUMA_FIELD(AreaCfg, OldMsgs, 53, 2);
LUMA_FIELD(AreaCfg, AreaFlags, 55, 1);
LUMA_FIELD(AreaCfg, Reserved56, 56, 6);
LUMA_FIELD(AreaCfg, AccessRights, 62, 16);
LUMA_FIELD(AreaCfg, Reserved78, 78, 46);
LUMA_FIELD(AreaCfg, RecNo, 124, 4);

LUMA_STATIC_ASSERT(sizeof(UsrAreaReg) == USRAREAREG_SIZE, "UsrAreaReg size");
LUMA_FIELD(UsrAreaReg, LastRead, 0, 4);
LUMA_FIELD(UsrAreaReg, Rights, 4, 1);
LUMA_FIELD(UsrAreaReg, FilesDate, 5, 6);
LUMA_FIELD(UsrAreaReg, RegFlags, 11, 1);
LUMA_FIELD(UsrAreaReg, Reserved12, 12, 20);

#endif
