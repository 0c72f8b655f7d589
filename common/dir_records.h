/* The file directories of an area group: MAIN/DIRS<file code>.CFG, one DirCfg per
 * directory in the order callers see them. */
#ifndef TARN_COMMON_DIR_RECORDS_H
#define TARN_COMMON_DIR_RECORDS_H

#include "record_types.h"

#pragma pack(push, 1)

#define DIRCFG_SIZE 128

/* DirFlags */
#define DIRFLAG_SHOW_UPLOADER 0x01 /* file lists name the uploader */
#define DIRFLAG_UPLOADS 0x02       /* new uploads go to the first such directory */

typedef struct DirCfg {
    uint16_t DirNo;         /* the directory's number in the group; file entries carry it */
    LUMA_PSTR(DirName, 30);
    LUMA_PSTR(DirPath, 67); /* disk directory holding the files */
    uint8_t DirFlags;
    int32_t FirstMark;      /* position in the area's .DIR of this directory's first run */
    int32_t SecondMark;     /* position of the run added after the last sort */
    uint8_t Reserved110[14];
    int32_t RecNo;
} DirCfg;

#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(DirCfg) == DIRCFG_SIZE, "DirCfg size");
LUMA_FIELD(DirCfg, DirNo, 0, 2);
LUMA_FIELD(DirCfg, DirName, 2, 31);
LUMA_FIELD(DirCfg, DirPath, 33, 68);
LUMA_FIELD(DirCfg, DirFlags, 101, 1);
LUMA_FIELD(DirCfg, FirstMark, 102, 4);
LUMA_FIELD(DirCfg, SecondMark, 106, 4);
LUMA_FIELD(DirCfg, Reserved110, 110, 14);
LUMA_FIELD(DirCfg, RecNo, 124, 4);

#endif
