// STRUPCASE, STRNICECASE and STRINSERTIDX: the string routines the library exports.
#define LUMA16_BUILD
#include "luma16.h"
#include "abi_strings.h"
#include "common/text_case.h"
#include "common/text_insert.h"

extern "C" {

// Each export reads its arguments with FromAbiString, runs the shared text routine on them and
// writes the outcome into result with ToAbiString, so the routines themselves only ever see std
// strings.
void STRUPCASE(const unsigned char* s, unsigned char* result) {
    luma::ToAbiString(luma::UpCase(luma::FromAbiString(s)), result);
}

void STRNICECASE(const unsigned char* s, unsigned char* result) {
    luma::ToAbiString(luma::NiceCase(luma::FromAbiString(s)), result);
}

void STRINSERTIDX(const unsigned char* text, const unsigned char* value,
                  const unsigned char* placeholder, unsigned char* result) {
    // InsertIdx takes its three strings in the export's own order: text, value, placeholder.
    luma::ToAbiString(luma::InsertIdx(luma::FromAbiString(text), luma::FromAbiString(value),
                                      luma::FromAbiString(placeholder)),
                      result);
}

}  // extern "C"
