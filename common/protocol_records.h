/* The external transfer protocols of MAIN/PROTOCOL.CFG, in the order of the caller's
 * protocol list. */
#ifndef TARN_COMMON_PROTOCOL_RECORDS_H
#define TARN_COMMON_PROTOCOL_RECORDS_H

#include "record_types.h"

#pragma pack(push, 1)

#define PROTOCOLCFG_SIZE 255

/* ProtocolCfg.Type */
#define PROTO_BATCH 0x01
#define PROTO_BIDIRECTIONAL 0x02
#define PROTO_SECOND_ANNOUNCEMENT 0x04

typedef struct ProtocolCfg {
    uint8_t Letter;          /* "A".."Z", or a blank */
    LUMA_PSTR(Name, 16);
    LUMA_PSTR(Upload, 60);   /* command template for receiving files */
    LUMA_PSTR(Download, 60); /* command template for sending files */
    LUMA_PSTR(Path, 60);     /* the transfer program */
    int8_t OkErr;            /* the exit code that means success */
    uint8_t Type;            /* PROTO_* */
    LUMA_PSTR(AutoRec, 16);  /* bytes that start an automatic receive */
    uint8_t Reserved220[33];
    uint16_t RecNo;
} ProtocolCfg;

#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(ProtocolCfg) == PROTOCOLCFG_SIZE, "ProtocolCfg size");
LUMA_FIELD(ProtocolCfg, Letter, 0, 1);
LUMA_FIELD(ProtocolCfg, Name, 1, 17);
LUMA_FIELD(ProtocolCfg, Upload, 18, 61);
LUMA_FIELD(ProtocolCfg, Download, 79, 61);
LUMA_FIELD(ProtocolCfg, Path, 140, 61);
LUMA_FIELD(ProtocolCfg, OkErr, 201, 1);
LUMA_FIELD(ProtocolCfg, Type, 202, 1);
LUMA_FIELD(ProtocolCfg, AutoRec, 203, 17);
LUMA_FIELD(ProtocolCfg, RecNo, 253, 2);

#endif
