/* The message base of an area: MAIN/AREA/AREA<code>.MHD holds one MsgHeader per
 * message, .MIX one MsgIndex (the header's message number) per header at the same
 * record number, and .MTX the texts one after the other. */
#ifndef TARN_COMMON_MESSAGE_RECORDS_H
#define TARN_COMMON_MESSAGE_RECORDS_H

#include "record_types.h"

#pragma pack(push, 1)

#define MSGHEADER_SIZE 256

/* AddrFlags */
#define MSGADDR_TO_LOCAL 0x01   /* ToUser is a local user, else a network user */
#define MSGADDR_FROM_LOCAL 0x02 /* FromUser is a local user, else a network user */

/* MsgStatus */
#define MSGSTAT_ALIVE 0x01      /* clear = killed */
#define MSGSTAT_PUBLIC 0x02
#define MSGSTAT_PRIVATE 0x04
#define MSGSTAT_RECEIVED 0x08   /* the addressee of a private message has read it */

/* ToUser of a message to everybody */
#define MSG_TO_ALL (-1)

/* Texts are at most one transfer long. */
#define MSG_TEXT_MAX 65535

typedef struct MsgHeader {
    int32_t FromUser;       /* author: local user when MSGADDR_FROM_LOCAL, else network user */
    int32_t ToUser;         /* addressee (same rule with MSGADDR_TO_LOCAL); MSG_TO_ALL */
    uint8_t AddrFlags;
    uint8_t MsgStatus;
    LUMA_PSTR(Subject, 60);
    int32_t TextPos;        /* byte offset of the text in .MTX; negative = no text */
    int32_t MsgNo;          /* 1 upwards; 0 or below in a header not stored yet */
    int32_t ReplyTo;        /* number of the message this one answers; 0 = none */
    int32_t FirstReply;     /* number of the first answer to this one; 0 = none */
    uint16_t Lines;
    LumaDateTime Written;
    int32_t Stamp;          /* creation stamp, identifies the message across boards */
    int32_t ReplyStamp;     /* Stamp of the message answered */
    int32_t NextReply;      /* next answer to the same message; 0 = none */
    uint8_t FromBoard[4];   /* network address of the board it came from; zero if written here */
    uint8_t Reserved111[7];
    int32_t TextLen;        /* bytes of text, at most MSG_TEXT_MAX */
    uint8_t Reserved122[130];
    int32_t RecNo;          /* the header's record number in .MHD */
} MsgHeader;

/* One .MIX record: the MsgNo of the header with the same record number. */
typedef int32_t MsgIndex;

#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(MsgHeader) == MSGHEADER_SIZE, "MsgHeader size");
LUMA_STATIC_ASSERT(sizeof(MsgIndex) == 4, "MsgIndex size");
LUMA_FIELD(MsgHeader, FromUser, 0, 4);
LUMA_FIELD(MsgHeader, ToUser, 4, 4);
LUMA_FIELD(MsgHeader, AddrFlags, 8, 1);
LUMA_FIELD(MsgHeader, MsgStatus, 9, 1);
LUMA_FIELD(MsgHeader, Subject, 10, 61);
LUMA_FIELD(MsgHeader, TextPos, 71, 4);
LUMA_FIELD(MsgHeader, MsgNo, 75, 4);
LUMA_FIELD(MsgHeader, ReplyTo, 79, 4);
LUMA_FIELD(MsgHeader, FirstReply, 83, 4);
LUMA_FIELD(MsgHeader, Lines, 87, 2);
LUMA_FIELD(MsgHeader, Written, 89, 6);
LUMA_FIELD(MsgHeader, Stamp, 95, 4);
LUMA_FIELD(MsgHeader, ReplyStamp, 99, 4);
LUMA_FIELD(MsgHeader, NextReply, 103, 4);
LUMA_FIELD(MsgHeader, FromBoard, 107, 4);
LUMA_FIELD(MsgHeader, Reserved111, 111, 7);
LUMA_FIELD(MsgHeader, TextLen, 118, 4);
LUMA_FIELD(MsgHeader, Reserved122, 122, 130);
LUMA_FIELD(MsgHeader, RecNo, 252, 4);

#endif
