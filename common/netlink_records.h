/* The net links of MAIN/NETLINKS.CFG (record n is link n) and the export pointers of
 * a network area's ".NET" file (record k belongs to link k). */
#ifndef TARN_COMMON_NETLINK_RECORDS_H
#define TARN_COMMON_NETLINK_RECORDS_H

#include "record_types.h"

#pragma pack(push, 1)

#define NETLINKCFG_SIZE 256

/* NetLinkCfg.LinkType */
#define LINK_OUR_HOST 0
#define LINK_NODE 1
#define LINK_HOME 2

typedef struct NetLinkCfg {
    uint8_t LinkType;            /* LINK_* */
    LUMA_PSTR(LinkAddress, 30);  /* "a.b.c" */
    uint16_t BulletinKey;        /* date key of the last bulletin scan; 0 for a new link */
    LUMA_PSTR(LinkSysOp, 30);
    LUMA_PSTR(LinkPassword, 12); /* exchanged in the board handshake */
    LUMA_PSTR(LinkPhone, 16);
    LUMA_PSTR(LinkName, 30);
    uint32_t LinkPacked;         /* LinkAddress packed: byte a, byte b, 16-bit c */
    uint8_t Reserved130[124];
    uint16_t RecNo;
} NetLinkCfg;

#define NETEXPORT_SIZE 32
#define EXPORT_FLAGS_NEW_LINK 7

typedef struct NetExport {
    uint8_t ExportFlags;  /* 7 when made with a new link, 0 by the start-up check */
    int32_t Confirmed;    /* highest message number known to have reached the link */
    int32_t Exported;     /* highest message number put into a packet for the link */
    uint8_t Reserved9[23];
} NetExport;

#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(NetLinkCfg) == NETLINKCFG_SIZE, "NetLinkCfg size");
LUMA_FIELD(NetLinkCfg, LinkType, 0, 1);
LUMA_FIELD(NetLinkCfg, LinkAddress, 1, 31);
LUMA_FIELD(NetLinkCfg, BulletinKey, 32, 2);
LUMA_FIELD(NetLinkCfg, LinkSysOp, 34, 31);
LUMA_FIELD(NetLinkCfg, LinkPassword, 65, 13);
LUMA_FIELD(NetLinkCfg, LinkPhone, 78, 17);
LUMA_FIELD(NetLinkCfg, LinkName, 95, 31);
LUMA_FIELD(NetLinkCfg, LinkPacked, 126, 4);
LUMA_FIELD(NetLinkCfg, RecNo, 254, 2);

LUMA_STATIC_ASSERT(sizeof(NetExport) == NETEXPORT_SIZE, "NetExport size");
LUMA_FIELD(NetExport, ExportFlags, 0, 1);
LUMA_FIELD(NetExport, Confirmed, 1, 4);
LUMA_FIELD(NetExport, Exported, 5, 4);

#endif
