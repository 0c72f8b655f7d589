/* An outside program that writes and reads an area's messages and a directory group
 * through the library alone.  With "--peer ROOT" it is the outside program beside a
 * node instead: see peer(). */
#include "client_support.h"
#include "luma16.h"

static MsgHeader write_msg(AreaCfg* area, LumaLong from, LumaLong to, unsigned char addr, unsigned char status,
                           const char* text, LumaLong replyTo) {
    MsgHeader h;
    memset(&h, 0, sizeof h);
    h.FromUser = from;
    h.ToUser = to;
    h.AddrFlags = addr;
    h.MsgStatus = status;
    pset(h.Subject, "Hello from C");
    h.ReplyTo = replyTo;
    h.RecNo = -1;
    h.TextLen = (int32_t)strlen(text);
    FIOWRITEMSG(&h, area, (const unsigned char*)text);
    return h;
}

/* Starts the library on the board at board_root and gives its area MAIN. */
static AreaCfg open_main_area(const char* board_root) {
    unsigned char path[256];
    memset(path, 0, sizeof path);
    pset(path, board_root);
    APIINITDLL(path);
    AreaCfg area;
    memset(&area, 0, sizeof area);
    pset(area.Name, "Main Board");
    pset(area.AreaCode, "MAIN");
    pset(area.FileCode, "MAIN");
    return area;
}

/* Works on area MAIN of the board at board_root, one line of standard input at a time,
 * each answered on standard output at once: "W text" stores text as a new message and
 * answers its number; "R n" answers the text of message n, or "-" when there is none.
 * Anything else ends it. */
static int peer(const char* board_root) {
    if (strlen(board_root) > 255) return 2;
    AreaCfg area = open_main_area(board_root);
    static unsigned char text[MSG_TEXT_MAX];
    char line[1024];
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = 0;
        if (line[0] == 'W' && line[1] == ' ') {
            MsgHeader h = write_msg(&area, 1, MSG_TO_ALL, MSGADDR_FROM_LOCAL, MSGSTAT_PUBLIC, line + 2, 0);
            printf("%ld\n", (long)h.MsgNo);
        } else if (line[0] == 'R' && line[1] == ' ') {
            MsgHeader h;
            if (FIOFINDMSGNO(&h, &area, atol(line + 2))) {
                FIOREADMSGBUF(&h, &area, text);
                printf("%.*s\n", (int)h.TextLen, (const char*)text);
            } else {
                printf("-\n");
            }
        } else {
            break;
        }
        fflush(stdout);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--peer") == 0) return peer(argv[2]);
    if (!make_board_root("msg")) return 2;
    touch("MAIN/AREA/AREAMAIN.MHD");
    touch("MAIN/AREA/AREAMAIN.MIX");
    touch("MAIN/AREA/AREAMAIN.MTX");

    AreaCfg area = open_main_area(root);

    MsgHeader first = write_msg(&area, 0, MSG_TO_ALL, MSGADDR_FROM_LOCAL, MSGSTAT_PUBLIC, "Welcome\rto the board", 0);
    CHECK(first.MsgNo == 1 && first.RecNo == 0 && first.TextPos == 0);
    CHECK(first.MsgStatus == (MSGSTAT_PUBLIC | MSGSTAT_ALIVE));
    MsgHeader a = write_msg(&area, 1, 0, MSGADDR_FROM_LOCAL | MSGADDR_TO_LOCAL, MSGSTAT_PRIVATE, "first reply", 1);
    MsgHeader b = write_msg(&area, 2, MSG_TO_ALL, MSGADDR_FROM_LOCAL, MSGSTAT_PUBLIC, "second reply", 1);
    MsgHeader c = write_msg(&area, 2, 1, MSGADDR_FROM_LOCAL | MSGADDR_TO_LOCAL, MSGSTAT_PRIVATE, "third reply", 1);
    CHECK(a.MsgNo == 2 && b.MsgNo == 3 && c.MsgNo == 4);
    CHECK(b.Stamp > a.Stamp && c.Stamp > b.Stamp);

    MsgHeader h;
    CHECK(FIOFINDMSGNO(&h, &area, 1) && h.FirstReply == 2);
    CHECK(FIOFINDMSGNO(&h, &area, 2) && h.NextReply == 3);
    CHECK(FIOFINDMSGNO(&h, &area, 3) && h.NextReply == 4);
    CHECK(FIOFINDMSGNO(&h, &area, 4) && h.NextReply == 0 && h.RecNo == 3);
    CHECK(!FIOFINDMSGNO(&h, &area, 5));

    unsigned char text[MSG_TEXT_MAX];
    CHECK(FIOREADMSGHEADER(&h, &area, 0));
    FIOREADMSGBUF(&h, &area, text);
    CHECK(h.TextLen == 20 && memcmp(text, "Welcome\rto the board", 20) == 0);

    h.MsgNo = 2;
    CHECK(FIOFINDNEXTMSG(&h, &area) && h.MsgNo == 3);
    CHECK(FIOFINDNEXTMSG(&h, &area) && h.MsgNo == 4);
    h.MsgNo = 4;
    CHECK(!FIOFINDNEXTMSG(&h, &area));

    /* Kill message 3: it still counts as new. */
    CHECK(FIOFINDMSGNO(&h, &area, 3));
    h.MsgStatus &= (unsigned char)~MSGSTAT_ALIVE;
    FIOUPDATEMSGHEADER(&h, &area);
    CHECK(FIOFINDMSGNO(&h, &area, 3) && (h.MsgStatus & MSGSTAT_ALIVE) == 0);

    LumaLong lastRead = 1, high = -1, fresh = -1, toUser = -1;
    FIOREADMSGSTATUS(&area, &lastRead, 0, &high, &fresh, &toUser);
    CHECK(high == 4 && fresh == 2 && toUser == 1);
    FIOREADMSGSTATUS(&area, &lastRead, 1, &high, &fresh, &toUser);
    CHECK(high == 4 && fresh == 3 && toUser == 1);
    lastRead = 4;
    FIOREADMSGSTATUS(&area, &lastRead, 1, &high, &fresh, &toUser);
    CHECK(high == 4 && fresh == 0 && toUser == 0);

    /* A directory group, created by the first write, found by name and number. */
    DirCfg d;
    memset(&d, 0, sizeof d);
    d.DirNo = 0;
    pset(d.DirName, "Uploads");
    pset(d.DirPath, root);
    d.DirFlags = DIRFLAG_SHOW_UPLOADER | DIRFLAG_UPLOADS;
    LumaLong rec = -1;
    FIOWRITEDIRCFG(&d, &area, &rec);
    CHECK(rec == 0 && d.RecNo == 0);
    d.DirNo = 1;
    pset(d.DirName, "Games");
    rec = -1;
    FIOWRITEDIRCFG(&d, &area, &rec);
    CHECK(rec == 1);

    AreaCfg user = area;
    pset(user.AreaCode, "0MAI");
    unsigned char pattern[256];
    pset(pattern, "Up*");
    CHECK(FIOFINDDIRNAME(&d, pattern, &user, 0) && d.RecNo == 0 && d.DirNo == 0);
    pset(pattern, "uploads");
    CHECK(!FIOFINDDIRNAME(&d, pattern, &user, 0));
    CHECK(FIOFINDDIRNO(&d, 1, &user, 0) && d.RecNo == 1);
    CHECK(!FIOFINDDIRNO(&d, 65536, &user, 0));
    CHECK(FIOREADDIRCFG(&d, &user, 1) && d.DirName[0] == 5);
    CHECK(!FIOREADDIRCFG(&d, &user, 2));

    char cmd[700];
    snprintf(cmd, sizeof cmd, "rm -rf '%s'", root);
    if (system(cmd) != 0) ++failures;
    if (failures) printf("%d failures\n", failures);
    return failures ? 1 : 0;
}
