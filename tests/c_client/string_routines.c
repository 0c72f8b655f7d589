/* An outside program that uses the library's string routines and version text by name. */
#include <stdio.h>
#include <string.h>

#include "luma16.h"

static int failures = 0;

/* Builds a length-prefixed string: byte 0 holds n and the n bytes follow, so n must be at most 255
   and buf must have room for n + 1 bytes. */
static void set(unsigned char* buf, const char* s, size_t n) {
    buf[0] = (unsigned char)n;
    memcpy(buf + 1, s, n);
}

/* The length byte is checked before the bytes, and a failure prints what came back using its own
   length byte rather than a NUL. */
static void expect(const char* what, const unsigned char* got, const char* want, size_t n) {
    if (got[0] != n || memcmp(got + 1, want, n) != 0) {
        printf("FAIL %s: got %u bytes \"%.*s\"\n", what, got[0], got[0], (const char*)(got + 1));
        ++failures;
    }
}

/* Passes a literal as pointer and byte count; the count leaves out the terminating NUL. */
#define S(lit) lit, sizeof(lit) - 1

static void nice(const char* in, size_t n, const char* want, size_t wn) {
    unsigned char a[256], out[256];
    set(a, in, n);
    STRNICECASE(a, out);
    expect("STRNICECASE", out, want, wn);
}

static void upcase(const char* in, size_t n, const char* want, size_t wn) {
    unsigned char a[256], out[256];
    set(a, in, n);
    STRUPCASE(a, out);
    expect("STRUPCASE", out, want, wn);
}

static void insert(const char* t, size_t tn, const char* v, size_t vn, const char* p, size_t pn,
                   const char* want, size_t wn) {
    unsigned char a[256], b[256], c[256], out[256];
    set(a, t, tn);
    set(b, v, vn);
    set(c, p, pn);
    STRINSERTIDX(a, b, c, out);
    expect("STRINSERTIDX", out, want, wn);
}

int main(void) {
    unsigned char out[256];
    APIVERSION(out);
    /* The literal is split after \xE1 because a hex escape would otherwise take the following 3
       into the same character. */
    expect("APIVERSION", out, S("LUMA16.DLL v1.0\xE1" "3 - LUMA/2 16-bit API [06.06.94]"));

    nice(S(""), S(""));
    nice(S("a"), S("A"));
    nice(S("oneil"), S("Oneil"));
    nice(S("JOHN oHARA-smith"), S("John Ohara-Smith"));
    nice(S("mary_ann.LEE"), S("Mary_Ann.Lee"));
    nice(S("ANNE-MARIE  DE LA CROIX"), S("Anne-Marie  De La Croix"));
    nice(S("\x9Bst"), S("\x9Dst"));
    nice(S("EVA\x8F"), S("Eva\x86"));

    upcase(S("\x91\x9B\x86"), S("\x92\x9D\x8F"));
    upcase(S("caf\x82"), S("CAF\x82"));

    insert(S("Hello &&, && again"), S("Bob"), S("&&"), S("Hello Bob, Bob again"));
    insert(S("No marker here"), S("Bob"), S("&&"), S("No marker here"));
    /* The inserted text is not searched again, so its own markers stay as they are. */
    insert(S("Say &&!"), S("&&x&&"), S("&&"), S("Say &&x&&!"));
    {
        /* 253 letters plus the two-byte marker fill all 255 bytes; putting "XYZ" in place would
           make 256, so the result is cut at 255 and keeps only "XY". */
        char text[256], want[256];
        memset(text, 'A', 253);
        memcpy(text + 253, "&&", 2);
        memset(want, 'A', 253);
        memcpy(want + 253, "XY", 2);
        insert(text, 255, S("XYZ"), S("&&"), want, 255);
    }

    if (failures == 0) printf("string routines: all results as documented\n");
    return failures == 0 ? 0 : 1;
}
