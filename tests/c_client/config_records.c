/* An outside program that keeps a board's main and node configuration through the
 * library alone. */
#define _POSIX_C_SOURCE 200809L
#include <time.h>

#include "client_support.h"
#include "luma16.h"

static double seconds(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

int main(void) {
    char name[512];
    if (!make_board_root("cfg")) return 2;

    unsigned char sys[256];
    pset(sys, root);
    APIINITDLL(sys);

    /* No LUMA.CFG at all: a read gives up within a few seconds. */
    MainCfg cfg;
    double t0 = seconds();
    CHECK(!FIOREADMAINCFG(&cfg));
    CHECK(seconds() - t0 < 5.0);

    /* A zero-byte LUMA.CFG reads false. */
    board_path(name, sizeof name, "MAIN/LUMA.CFG");
    fclose(fopen(name, "wb"));
    CHECK(!FIOREADMAINCFG(&cfg));

    /* Out-of-range values read corrected. */
    memset(&cfg, 0, sizeof cfg);
    pset(cfg.BoardName, "Test Board");
    cfg.ResponseTime = 5;
    cfg.NewUserTime = 0;
    cfg.NewUserLevel = 20;
    FIOWRITEMAINCFG(&cfg);
    MainCfg in;
    CHECK(FIOREADMAINCFG(&in));
    CHECK(in.ResponseTime == 10 && in.NewUserTime == 10 && in.NewUserLevel == 15);
    CHECK(memcmp(in.BoardName, "\x0aTest Board", 11) == 0);
    cfg.ResponseTime = 255;
    FIOWRITEMAINCFG(&cfg);
    CHECK(FIOREADMAINCFG(&in) && in.ResponseTime == 250);

    /* Nodes: appended with -1 and with a number past the end, numbered as they land. */
    for (int i = 0; i < 3; ++i) {
        NodeCfg n;
        memset(&n, 0, sizeof n);
        n.ComPort = (int16_t)i;
        LumaLong rec = -1;
        FIOWRITENODECFG(&n, &rec);
        CHECK(rec == i && n.RecNo == i);
    }
    NodeCfg n;
    memset(&n, 0, sizeof n);
    n.ComPort = 5;
    pset(n.IODevice, "telnet:2323");
    LumaLong rec = 7;
    FIOWRITENODECFG(&n, &rec);
    CHECK(rec == 3 && n.RecNo == 3);
    CHECK(FIOGETNODECNT() == 4);

    NodeCfg back;
    memset(&back, 0xEE, sizeof back);
    CHECK(FIOREADNODECFG(&back, 3));
    CHECK(back.ComPort == 5 && back.RecNo == 3 && memcmp(back.IODevice, "\x0btelnet:2323", 12) == 0);
    CHECK(FIOREADNODECFG(&back, 1) && back.ComPort == 1 && back.RecNo == 1);
    memset(&back, 0xEE, sizeof back);
    CHECK(!FIOREADNODECFG(&back, 4));
    CHECK(back.ComPort == (int16_t)0xEEEE);

    /* Replacing node 1 in place keeps the count. */
    n.ComPort = 2;
    rec = 1;
    FIOWRITENODECFG(&n, &rec);
    CHECK(rec == 1 && FIOGETNODECNT() == 4);
    CHECK(FIOREADNODECFG(&back, 1) && back.ComPort == 2);

    FIODELNODECFG();
    CHECK(FIOGETNODECNT() == 3);

    const char* const made[] = {"MAIN/NODES.CFG", "MAIN/LUMA.CFG", NULL};
    remove_board_root(made);
    if (failures == 0) printf("configuration: all results as documented\n");
    return failures == 0 ? 0 : 1;
}
