/* An outside program that writes through the library into files that are not there
 * yet: a new area's message base is created and the message stored, a missing user
 * index is rebuilt from the register, and a write that cannot be done answers with
 * MsgNo 0 / RecNo -1 and leaves its reason in the sysop log. */
#define _POSIX_C_SOURCE 200809L
#include <time.h>

#include "client_support.h"
#include "luma16.h"

static int exists(const char* rel) {
    char name[512];
    struct stat st;
    board_path(name, sizeof name, rel);
    return stat(name, &st) == 0;
}

/* The sysop log holds text. */
static int logged(const char* text) {
    char name[512], buf[8192];
    board_path(name, sizeof name, "MAIN/USAGELOG.SYS");
    FILE* f = fopen(name, "rb");
    if (!f) return 0;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    return strstr(buf, text) != NULL;
}

static double seconds(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

static AreaCfg area_of(const char* code, uint8_t flags) {
    AreaCfg a;
    memset(&a, 0, sizeof a);
    pset(a.Name, code);
    pset(a.AreaCode, code);
    pset(a.FileCode, code);
    a.AreaFlags = flags;
    return a;
}

static MsgHeader new_message(const char* text) {
    MsgHeader h;
    memset(&h, 0, sizeof h);
    h.FromUser = 0;
    h.ToUser = MSG_TO_ALL;
    h.AddrFlags = MSGADDR_FROM_LOCAL;
    h.MsgStatus = MSGSTAT_PUBLIC;
    pset(h.Subject, "First words");
    h.MsgNo = 0;
    h.RecNo = -1;
    h.TextLen = (int32_t)strlen(text);
    return h;
}

/* A register record written as another program (or an older board) left it. */
static void append_raw_user(const char* name) {
    LocalUsr u;
    char path[512];
    memset(&u, 0, sizeof u);
    pset(u.Name, name);
    board_path(path, sizeof path, "MAIN/LOCALUSR.REG");
    FILE* f = fopen(path, "ab");
    if (!f) return;
    fwrite(&u, sizeof u, 1, f);
    fclose(f);
}

int main(void) {
    unsigned char s[256];
    if (!make_board_root("missing")) return 2;
    pset(s, root);
    APIINITDLL(s);
    touch("MAIN/USAGELOG.SYS");
    touch("MAIN/AREAS.CFG");

    /* A new area without any message file: the files are made and the message kept,
     * at once rather than after the wait for a file another node is creating. */
    AreaCfg fresh = area_of("NEWA", 0x0C);
    MsgHeader h = new_message("Hello, new area");
    double start = seconds();
    FIOWRITEMSG(&h, &fresh, (const unsigned char*)"Hello, new area");
    CHECK(seconds() - start < 1.0);
    CHECK(h.MsgNo == 1 && h.RecNo == 0);
    CHECK(exists("MAIN/AREA/AREANEWA.MHD") && exists("MAIN/AREA/AREANEWA.MIX") && exists("MAIN/AREA/AREANEWA.MTX"));
    MsgHeader back;
    unsigned char text[MSG_TEXT_MAX];
    CHECK(FIOFINDMSGNO(&back, &fresh, 1) && back.TextLen == 15);
    FIOREADMSGBUF(&back, &fresh, text);
    CHECK(memcmp(text, "Hello, new area", 15) == 0);
    MsgHeader second = new_message("Again");
    FIOWRITEMSG(&second, &fresh, (const unsigned char*)"Again");
    CHECK(second.MsgNo == 2 && second.RecNo == 1);

    /* An external area has no message base to make: the failure answer and a log line. */
    AreaCfg external = area_of("EXTA", 0x40);
    MsgHeader lost = new_message("Nowhere");
    lost.MsgNo = 7;
    lost.RecNo = 3;
    FIOWRITEMSG(&lost, &external, (const unsigned char*)"Nowhere");
    CHECK(lost.MsgNo == 0 && lost.RecNo == -1);
    CHECK(!exists("MAIN/AREA/AREAEXTA.MHD") && !exists("MAIN/AREA/AREAEXTA.MTX"));
    CHECK(logged("LUMA16: FIOWRITEMSG: message not stored in area EXTA"));

    /* Users on a register whose name index is gone: the index is rebuilt from the
     * register, so the users written before it and the new one are all found. */
    append_raw_user("Old One");
    append_raw_user("Old Two");
    CHECK(!exists("MAIN/LOCALUSR.IDX"));
    LocalUsr u;
    memset(&u, 0, sizeof u);
    pset(u.Name, "new caller");
    LumaLong rec = -1;
    FIOWRITELOCALUSR(&u, &rec);
    CHECK(rec == 2 && u.RecNo == 2);
    CHECK(exists("MAIN/LOCALUSR.IDX"));
    const char* names[] = {"Old One", "Old Two", "New Caller"};
    for (int i = 0; i < 3; ++i) {
        LocalUsr found;
        LumaLong at = -1;
        pset(s, names[i]);
        CHECK(FIOFINDLOCALUSR(&found, s, &at));
        CHECK(at == i && peq(found.Name, names[i]));
    }

    /* Without the register nothing can be stored: RecNo -1 and a log line. */
    char path[512];
    board_path(path, sizeof path, "MAIN/LOCALUSR.REG");
    unlink(path);
    memset(&u, 0, sizeof u);
    pset(u.Name, "Late Caller");
    rec = -1;
    FIOWRITELOCALUSR(&u, &rec);
    CHECK(rec == -1);
    CHECK(logged("LUMA16: FIOWRITELOCALUSR: user Late Caller not stored"));
    CHECK(!exists("MAIN/LOCALUSR.REG"));

    const char* made[] = {"MAIN/USAGELOG.SYS",      "MAIN/AREAS.CFG",         "MAIN/LOCALUSR.IDX",
                          "MAIN/AREA/AREANEWA.MHD", "MAIN/AREA/AREANEWA.MIX", "MAIN/AREA/AREANEWA.MTX",
                          NULL};
    remove_board_root(made);
    if (failures == 0) printf("writes into missing files: all results as documented\n");
    return failures == 0 ? 0 : 1;
}
