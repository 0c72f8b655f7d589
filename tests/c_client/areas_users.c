/* An outside program that sets up a small board's areas and users through the
 * library alone and reads them back. */
#define _POSIX_C_SOURCE 200809L
#include "client_support.h"
#include "luma16.h"

static void add_area(const char* name, const char* code, const char* fileCode, uint8_t flags, uint8_t rights) {
    AreaCfg a;
    memset(&a, 0, sizeof a);
    pset(a.Name, name);
    pset(a.AreaCode, code);
    pset(a.FileCode, fileCode);
    pset(a.DoorCode, fileCode);
    pset(a.BullCode, code);
    a.AreaFlags = flags;
    for (int l = 0; l < 16; ++l) a.AccessRights[l] = rights;
    a.AccessRights[15] |= RIGHT_SYSOP;
    LumaLong rec = -1;
    FIOWRITEAREACFG(&a, &rec);
}

int main(void) {
    unsigned char s[256];
    if (!make_board_root("users")) return 2;
    pset(s, root);
    APIINITDLL(s);

    /* Two areas; "TALK" uses the directories of "MAIN". */
    touch("MAIN/AREA/AREAMAIN.REG");
    touch("MAIN/AREA/AREATALK.REG");
    add_area("Main Board", "MAIN", "MAIN", 0x07, RIGHT_READ | RIGHT_WRITE | RIGHT_DOWNLOAD);
    add_area("Talk Corner", "TALK", "MAIN", 0x03, RIGHT_READ);
    touch("MAIN/LOCALUSR.REG");
    touch("MAIN/LOCALUSR.IDX");

    /* Users, stored in nice case and found in any case. */
    const char* names[] = {"ada lovelace", "ALAN TURING", "grace hopper"};
    for (int i = 0; i < 3; ++i) {
        LocalUsr u;
        memset(&u, 0, sizeof u);
        pset(u.Name, names[i]);
        u.AccessLevel = (uint8_t)(i == 2 ? 15 : 1);
        LumaLong rec = -1;
        FIOWRITELOCALUSR(&u, &rec);
        CHECK(rec == i && u.RecNo == i);
    }
    CHECK(FIOGETLOCALUSRCNT() == 3);
    LocalUsr u;
    LumaLong rec = -1;
    pset(s, "alan turing");
    CHECK(FIOFINDLOCALUSR(&u, s, &rec));
    CHECK(rec == 1 && peq(u.Name, "Alan Turing"));
    pset(s, "Nobody Here");
    CHECK(!FIOFINDLOCALUSR(&u, s, &rec) && rec == 1 && peq(u.Name, "Alan Turing"));

    /* Areas found by code and by name pattern. */
    AreaCfg talk, mainArea;
    pset(s, "TALK");
    CHECK(FIOFINDAREACODE(&talk, s, 0) && talk.RecNo == 1);
    pset(s, "talk");
    CHECK(!FIOFINDAREACODE(&mainArea, s, 0));
    pset(s, "main*");
    CHECK(FIOFINDAREANAME(&mainArea, s, 0) && peq(mainArea.Name, "Main Board"));

    /* Every user was registered in both areas as a member (flags 0x07 and 0x03). */
    UsrAreaReg reg;
    memset(&reg, 0, sizeof reg);
    FIOREADUSRAREAREG(&reg, &talk, 2);
    CHECK(reg.RegFlags == REGFLAG_MEMBER);

    /* A new-files date written through TALK lands in MAIN's registration. */
    reg.LastRead = 12;
    reg.FilesDate.Year = 1994;
    reg.FilesDate.Month = 6;
    reg.FilesDate.Day = 6;
    LumaLong user = 1;
    FIOWRITEUSRAREAREG(&reg, &talk, &user);
    UsrAreaReg owner;
    memset(&owner, 0xFF, sizeof owner);
    FIOREADUSRAREAREG(&owner, &mainArea, 1);
    CHECK(owner.FilesDate.Year == 1994 && owner.LastRead == 0 && owner.RegFlags == REGFLAG_MEMBER);

    /* Rights: D in TALK is MAIN's to give; S only for the level-15 user. */
    LocalUsr alan, grace;
    CHECK(FIOREADLOCALUSR(&alan, 1) && FIOREADLOCALUSR(&grace, 2));
    memset(&reg, 0, sizeof reg);
    CHECK(USRHAVEACCESS(3, &talk, &reg, &alan));
    CHECK(!USRHAVEACCESS(1, &talk, &reg, &alan));
    CHECK(!USRHAVEACCESS(6, &talk, &reg, &alan));
    CHECK(USRHAVEACCESS(6, &talk, &reg, &grace));

    const char* const made[] = {"MAIN/AREA/AREAMAIN.REG", "MAIN/AREA/AREATALK.REG", "MAIN/AREAS.CFG",
                                "MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX", NULL};
    remove_board_root(made);
    if (failures == 0) printf("areas and users: all results as documented\n");
    return failures == 0 ? 0 : 1;
}
