/* The file directories of an area group: MAIN/DIRS<file code>.CFG, one DirCfg per
 * directory in the order callers see them; and the group's files, one DirEntry per
 * file in MAIN/AREA/AREA<file code>.DIR, whatever directory the file is in. */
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

#define DIRENTRY_SIZE 256

/* EntryFlags */
#define DIRENTRY_DELETED 0x01 /* the entry stays until the maintenance removes it */

typedef struct DirEntry {
    LUMA_PSTR(FileName, 16); /* upper case, always with a "." */
    LUMA_PSTR(Desc1, 55);
    uint8_t Reserved73[5];
    LUMA_PSTR(Desc2, 55);
    uint8_t Reserved134[9];
    LumaDateTime Uploaded;
    int32_t FileSize;
    int32_t EntryDirNo;      /* DirNo of the directory the file is in */
    int32_t Uploader;        /* local user record number */
    int32_t DownloadCount;
    uint8_t CdNo;            /* 0: in the directory's DirPath; 1..8: on that CD-ROM */
    LUMA_PSTR(CdPath, 60);   /* on a CD-ROM: its directory there, a backslash and the name */
    uint8_t EntryFlags;
    uint8_t Reserved228[24];
    int32_t RecNo;           /* the entry's position, set after a read */
} DirEntry;

#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(DirEntry) == DIRENTRY_SIZE, "DirEntry size");
LUMA_FIELD(DirEntry, FileName, 0, 17);
LUMA_FIELD(DirEntry, Desc1, 17, 56);
LUMA_FIELD(DirEntry, Reserved73, 73, 5);
LUMA_FIELD(DirEntry, Desc2, 78, 56);
LUMA_FIELD(DirEntry, Reserved134, 134, 9);
LUMA_FIELD(DirEntry, Uploaded, 143, 6);
LUMA_FIELD(DirEntry, FileSize, 149, 4);
LUMA_FIELD(DirEntry, EntryDirNo, 153, 4);
LUMA_FIELD(DirEntry, Uploader, 157, 4);
LUMA_FIELD(DirEntry, DownloadCount, 161, 4);
LUMA_FIELD(DirEntry, CdNo, 165, 1);
LUMA_FIELD(DirEntry, CdPath, 166, 61);
LUMA_FIELD(DirEntry, EntryFlags, 227, 1);
LUMA_FIELD(DirEntry, Reserved228, 228, 24);
LUMA_FIELD(DirEntry, RecNo, 252, 4);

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
