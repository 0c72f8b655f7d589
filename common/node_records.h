/* The node status file NODESTAT (record n belongs to node n; the same layout makes
 * the entries of the last-callers history PREUSERS.LST) and the node message files
 * NODEMSG.<nnn> (the messages addressed to one node, in the order sent). */
#ifndef TARN_COMMON_NODE_RECORDS_H
#define TARN_COMMON_NODE_RECORDS_H

#include "record_types.h"

#pragma pack(push, 1)

#define NODESTAT_SIZE 256

/* Bits of NodeStat.Activity: what the caller has done during this call. */
#define ACTIVITY_WROTE_MESSAGE 0x01
#define ACTIVITY_READ_MESSAGES 0x02
#define ACTIVITY_UPLOADED 0x04
#define ACTIVITY_DOWNLOADED 0x08
#define ACTIVITY_DOOR 0x10

typedef struct NodeStat {
    uint8_t NodeNo;          /* the node that wrote the record */
    uint16_t Status;         /* what the node is doing */
    int16_t ComPort;         /* copies of the node's NodeCfg */
    uint32_t ProcessId;      /* the node process that wrote the record; 0: not known */
    uint16_t InitBaud;
    uint8_t Activity;        /* ACTIVITY_* */
    uint8_t Reserved12;
    uint8_t LockBaud;
    LUMA_PSTR(UserName, 30); /* the caller, from CurrentUser */
    LUMA_PSTR(Address, 30);
    LUMA_PSTR(PostCode, 30);
    LUMA_PSTR(City, 12);
    uint16_t Downloads;
    uint16_t DownloadKB;
    uint16_t Uploads;
    uint16_t UploadKB;
    uint8_t ProtocolLetter;
    uint16_t DailyMinutes;
    uint16_t MinutesLeft;
    int32_t CallTime;        /* seconds since midnight: login (live) or logoff (history) */
    uint8_t TermFlags;
    uint16_t ConnectSpeed;   /* the link: bps, 0 for a local session */
    uint8_t ErrorCorrected;
    uint8_t Available;       /* the caller takes node messages and chat */
    uint64_t ProcessStart;   /* when that process started (clock ticks since boot) */
    LumaDate CallDate;       /* history: the day of the logoff; all zero when not known */
    uint8_t Reserved154[102];
} NodeStat;

#define NODEMSG_SIZE 128
#define NMSG_READ 0x01 /* NodeMsg.NMsgFlags: the receiver has taken the message */

/* NodeMsg.NMsgKind */
#define NMSG_CALLER 0
#define NMSG_LOGIN 1
#define NMSG_LOGOFF 2
#define NMSG_CHAT_REQUEST 3
#define NMSG_NEW_MAIL 4
#define NMSG_MAIN_CONFIG 255

typedef struct NodeMsg {
    uint8_t SenderNode;
    int32_t SenderUser;      /* LOCALUSR.REG record of the sending caller; -1 for the system */
    uint8_t TargetNode;      /* set by the sender's append */
    uint8_t Reserved6[4];
    uint8_t NMsgFlags;       /* NMSG_READ */
    uint8_t Reserved11[36];
    uint8_t NMsgKind;        /* NMSG_* */
    LUMA_PSTR(NMsgText, 79);
} NodeMsg;

#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(NodeStat) == NODESTAT_SIZE, "NodeStat size");
LUMA_FIELD(NodeStat, NodeNo, 0, 1);
LUMA_FIELD(NodeStat, Status, 1, 2);
LUMA_FIELD(NodeStat, ComPort, 3, 2);
LUMA_FIELD(NodeStat, ProcessId, 5, 4);
LUMA_FIELD(NodeStat, InitBaud, 9, 2);
LUMA_FIELD(NodeStat, Activity, 11, 1);
LUMA_FIELD(NodeStat, LockBaud, 13, 1);
LUMA_FIELD(NodeStat, UserName, 14, 31);
LUMA_FIELD(NodeStat, Address, 45, 31);
LUMA_FIELD(NodeStat, PostCode, 76, 31);
LUMA_FIELD(NodeStat, City, 107, 13);
LUMA_FIELD(NodeStat, Downloads, 120, 2);
LUMA_FIELD(NodeStat, DownloadKB, 122, 2);
LUMA_FIELD(NodeStat, Uploads, 124, 2);
LUMA_FIELD(NodeStat, UploadKB, 126, 2);
LUMA_FIELD(NodeStat, ProtocolLetter, 128, 1);
LUMA_FIELD(NodeStat, DailyMinutes, 129, 2);
LUMA_FIELD(NodeStat, MinutesLeft, 131, 2);
LUMA_FIELD(NodeStat, CallTime, 133, 4);
LUMA_FIELD(NodeStat, TermFlags, 137, 1);
LUMA_FIELD(NodeStat, ConnectSpeed, 138, 2);
LUMA_FIELD(NodeStat, ErrorCorrected, 140, 1);
LUMA_FIELD(NodeStat, Available, 141, 1);
LUMA_FIELD(NodeStat, ProcessStart, 142, 8);
LUMA_FIELD(NodeStat, CallDate, 150, 4);

LUMA_STATIC_ASSERT(sizeof(NodeMsg) == NODEMSG_SIZE, "NodeMsg size");
LUMA_FIELD(NodeMsg, SenderNode, 0, 1);
LUMA_FIELD(NodeMsg, SenderUser, 1, 4);
LUMA_FIELD(NodeMsg, TargetNode, 5, 1);
LUMA_FIELD(NodeMsg, NMsgFlags, 10, 1);
LUMA_FIELD(NodeMsg, NMsgKind, 47, 1);
LUMA_FIELD(NodeMsg, NMsgText, 48, 80);

#endif
