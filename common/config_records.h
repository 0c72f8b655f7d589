/* The main configuration (MAIN/LUMA.CFG, one record) and the node configuration
 * (MAIN/NODES.CFG, record n describes node n). */
#ifndef TARN_COMMON_CONFIG_RECORDS_H
#define TARN_COMMON_CONFIG_RECORDS_H

#include "record_types.h"

#pragma pack(push, 1)

/* One timed event; entry k (1..10) lives at MainCfg offset 867 + 6k. */
typedef struct TimedEvent {
    uint8_t Hour;       /* 0..23 */
    uint8_t Minute;     /* 0..59 */
    uint8_t Extra1;     /* stored from the Timed events screen, not used by the runner */
    uint8_t Extra2;
    uint8_t Weekdays;   /* bit 0 Monday .. bit 6 Sunday */
    uint8_t LastRunDay; /* day of the month the event last ran */
} TimedEvent;

#define MAINCFG_SIZE 4096
#define MAINCFG_EVENTS 10
#define SYSFLAG_NEW_USERS 0x01

typedef struct MainCfg {
    LUMA_PSTR(Version, 19);
    LUMA_PSTR(BoardName, 30);
    uint8_t Reserved51[20];
    LUMA_PSTR(SysOpName, 30);
    LUMA_PSTR(SystemPassword, 12);
    uint8_t Reserved115[4];
    LUMA_PSTR(DescFileName, 12);
    LUMA_PSTR(NetReqUser, 30);
    LUMA_PSTR(Location, 30);
    uint8_t ResponseTime;   /* ms between polls, 10..250 */
    uint8_t OwnAddress[4];  /* the board's own network address: byte a, byte b, 16-bit c */
    uint16_t NewUserTime;   /* minutes a day for new users, at least 10 */
    uint8_t NewUserLevel;   /* 0..15 */
    uint8_t SystemFlags;    /* SYSFLAG_NEW_USERS */
    LUMA_PSTR(ScratchPath, 79);
    LUMA_PSTR(UnzipPath, 79);
    LUMA_PSTR(ZipPath, 79);
    LUMA_PSTR(PhoneNumber, 16);
    uint8_t Reserved460[143];
    LUMA_PSTR(RamDiskDir, 67);
    uint16_t InactivityTime; /* seconds, at least 30 */
    uint8_t IdentifyWait;    /* seconds a caller's program has to identify itself, 1..255; 0 (older boards) = 15 */
    uint16_t NetUnpackLimit; /* megabytes a received packet archive may unpack to; 0 = 256 */
    uint8_t WebTrustProxy;   /* 1: web lines take the caller's address from the proxy's X-Forwarded-For */
    uint8_t Reserved677[196];
    TimedEvent Events[MAINCFG_EVENTS];
    uint8_t Reserved933[80];
    LUMA_PSTR(ArcPath, 79);
    LUMA_PSTR(UnarcPath, 79);
    LUMA_PSTR(LhaPath, 79);
    LUMA_PSTR(ArjPath, 79);
    uint8_t Reserved1333[80];
    uint8_t CdromDrives[8];
    uint8_t Reserved1421[2666];
    LUMA_PSTR(QwkId, 8);     /* the board's offline-packet name (BBSID); empty = made from BoardName */
} MainCfg;

#define NODECFG_SIZE 256

typedef struct NodeCfg {
    int16_t ComPort;        /* 1..4 serial port, 5 = IODevice, 0 = local */
    uint8_t Reserved2[4];
    uint16_t InitBaud;
    uint8_t LockBaud;
    uint8_t LoginType;      /* 0 direct, 1 local, 2 RING/CONNECT, 3 carrier */
    LUMA_PSTR(ModemInit, 60);
    LUMA_PSTR(ModemAnswer, 30);
    LUMA_PSTR(ModemOnHook, 30);
    LUMA_PSTR(ModemOffHook, 30);
    uint8_t SysOpAvailable;
    uint8_t InactivityCheck;
    uint8_t RingsBeforeAnswer;
    LUMA_PSTR(IODevice, 16);
    uint8_t Reserved184[68];
    int32_t RecNo;
} NodeCfg;

#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(TimedEvent) == 6, "TimedEvent size");
LUMA_STATIC_ASSERT(sizeof(MainCfg) == MAINCFG_SIZE, "MainCfg size");
LUMA_FIELD(MainCfg, Version, 0, 20);
LUMA_FIELD(MainCfg, BoardName, 20, 31);
LUMA_FIELD(MainCfg, SysOpName, 71, 31);
LUMA_FIELD(MainCfg, SystemPassword, 102, 13);
LUMA_FIELD(MainCfg, DescFileName, 119, 13);
LUMA_FIELD(MainCfg, NetReqUser, 132, 31);
LUMA_FIELD(MainCfg, Location, 163, 31);
LUMA_FIELD(MainCfg, ResponseTime, 194, 1);
LUMA_FIELD(MainCfg, OwnAddress, 195, 4);
LUMA_FIELD(MainCfg, NewUserTime, 199, 2);
LUMA_FIELD(MainCfg, NewUserLevel, 201, 1);
LUMA_FIELD(MainCfg, SystemFlags, 202, 1);
LUMA_FIELD(MainCfg, ScratchPath, 203, 80);
LUMA_FIELD(MainCfg, UnzipPath, 283, 80);
LUMA_FIELD(MainCfg, ZipPath, 363, 80);
LUMA_FIELD(MainCfg, PhoneNumber, 443, 17);
LUMA_FIELD(MainCfg, RamDiskDir, 603, 68);
LUMA_FIELD(MainCfg, InactivityTime, 671, 2);
LUMA_FIELD(MainCfg, IdentifyWait, 673, 1);
LUMA_FIELD(MainCfg, NetUnpackLimit, 674, 2);
LUMA_FIELD(MainCfg, WebTrustProxy, 676, 1);
LUMA_FIELD(MainCfg, Events, 873, 60);
LUMA_FIELD(MainCfg, ArcPath, 1013, 80);
LUMA_FIELD(MainCfg, UnarcPath, 1093, 80);
LUMA_FIELD(MainCfg, LhaPath, 1173, 80);
LUMA_FIELD(MainCfg, ArjPath, 1253, 80);
LUMA_FIELD(MainCfg, CdromDrives, 1413, 8);
LUMA_FIELD(MainCfg, QwkId, 4087, 9);

LUMA_STATIC_ASSERT(sizeof(NodeCfg) == NODECFG_SIZE, "NodeCfg size");
LUMA_FIELD(NodeCfg, ComPort, 0, 2);
LUMA_FIELD(NodeCfg, InitBaud, 6, 2);
LUMA_FIELD(NodeCfg, LockBaud, 8, 1);
LUMA_FIELD(NodeCfg, LoginType, 9, 1);
LUMA_FIELD(NodeCfg, ModemInit, 10, 61);
LUMA_FIELD(NodeCfg, ModemAnswer, 71, 31);
LUMA_FIELD(NodeCfg, ModemOnHook, 102, 31);
LUMA_FIELD(NodeCfg, ModemOffHook, 133, 31);
LUMA_FIELD(NodeCfg, SysOpAvailable, 164, 1);
LUMA_FIELD(NodeCfg, InactivityCheck, 165, 1);
LUMA_FIELD(NodeCfg, RingsBeforeAnswer, 166, 1);
LUMA_FIELD(NodeCfg, IODevice, 167, 17);
LUMA_FIELD(NodeCfg, RecNo, 252, 4);

#endif
