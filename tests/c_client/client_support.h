/* What the outside test programs share: a failure counter with CHECK, length-prefixed
 * strings, and a scratch board root. */
#ifndef CLIENT_SUPPORT_H
#define CLIENT_SUPPORT_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int failures = 0;
#define CHECK(cond)                                              \
    do {                                                         \
        if (!(cond)) {                                           \
            printf("FAIL line %d: %s\n", __LINE__, #cond);       \
            ++failures;                                          \
        }                                                        \
    } while (0)

static char root[256];

/* Stores s as a length-prefixed string into a field or a 256-byte buffer. */
static inline void pset(unsigned char* field, const char* s) {
    field[0] = (unsigned char)strlen(s);
    memcpy(field + 1, s, strlen(s));
}

static inline int peq(const unsigned char* field, const char* s) {
    return field[0] == strlen(s) && memcmp(field + 1, s, field[0]) == 0;
}

/* root + "/" + rel */
static inline void board_path(char* out, size_t size, const char* rel) { snprintf(out, size, "%s/%s", root, rel); }

/* Creates the empty file root + "/" + rel (or empties it). */
static inline void touch(const char* rel) {
    char name[512];
    board_path(name, sizeof name, rel);
    FILE* f = fopen(name, "wb");
    if (f) fclose(f);
}

/* Creates a board root with MAIN/ and MAIN/AREA/ under /tmp; false when that fails. */
static inline int make_board_root(const char* tag) {
    char name[512];
    snprintf(root, sizeof root, "/tmp/luma-%s-XXXXXX", tag);
    if (!mkdtemp(root)) return 0;
    board_path(name, sizeof name, "MAIN");
    mkdir(name, 0777);
    board_path(name, sizeof name, "MAIN/AREA");
    mkdir(name, 0777);
    return 1;
}

/* Removes the board root (the files the program made and the two directories). */
static inline void remove_board_root(const char* const* files) {
    char name[512];
    for (; *files; ++files) {
        board_path(name, sizeof name, *files);
        unlink(name);
    }
    board_path(name, sizeof name, "MAIN/AREA");
    rmdir(name);
    board_path(name, sizeof name, "MAIN");
    rmdir(name);
    rmdir(root);
}

#endif
