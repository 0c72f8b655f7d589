/*
 * Checks the shared library's exported interface in three ways: the version text APIVERSION
 * writes, the ordinal table LUMA16_ORDINALS against a local list of names, and the library file
 * itself, through the dynamic symbols nm lists and through dlopen and dlsym. kExportNames is
 * indexed by ordinal with slot 0 left empty, so every loop runs from 1 to LUMA16_EXPORT_COUNT. A
 * table entry whose Function is null counts as not built, and such a function must then be absent
 * from the library's symbols too.
 */
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "luma16.h"

namespace {

// The interface's names by ordinal.
const char* const kExportNames[LUMA16_EXPORT_COUNT + 1] = {
    "",                  "APIVERSION",        "APIINITDLL",         "FIOREADMAINCFG",    "FIOWRITEMAINCFG",
    "FIOREADNODECFG",    "FIOWRITENODECFG",   "FIODELNODECFG",      "FIOGETNODECNT",     "FIOREADAREACFG",
    "FIOWRITEAREACFG",   "FIOREADLOCALUSR",   "FIOWRITELOCALUSR",   "FIOGETLOCALUSRCNT", "FIOFINDLOCALUSR",
    "FIOREADUSRAREAREG", "FIOWRITEUSRAREAREG", "FIOREADMSGHEADER",  "FIOFINDMSGNO",      "FIOFINDNEXTMSG",
    "FIOREADMSGBUF",     "FIOREADMSGSTATUS",  "FIOFINDAREACODE",    "FIOFINDAREANAME",   "STRUPCASE",
    "STRNICECASE",       "STRINSERTIDX",      "USRHAVEACCESS",      "FIOWRITEMSG",       "FIOUPDATEMSGHEADER",
    "FIOREADDIRCFG",     "FIOFINDDIRNAME",    "FIOWRITEDIRCFG",     "FIOFINDDIRNO",      "FIOWRITEMSGHEADER",
    "FIOREADNETUSR",     "FIOFINDNETUSR",
};

// BINARY_DIR must be defined by the build; if the file is missing, DefinedDynamicSymbols returns
// an empty set and dlopen fails, so both tests fail instead of being skipped.
const std::string kLibrary = std::string(BINARY_DIR) + "/libluma16.so";

// Keeps the third whitespace-separated field of each nm line, the symbol name; a line with fewer
// than three fields is skipped, and a failed popen gives an empty set.
std::set<std::string> DefinedDynamicSymbols() {
    std::set<std::string> names;
    std::string cmd = "nm -D --defined-only '" + kLibrary + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return names;
    char line[512];
    while (fgets(line, sizeof line, p)) {
        std::istringstream in(line);
        std::string addr, type, name;
        if (in >> addr >> type >> name) names.insert(name);
    }
    pclose(p);
    return names;
}

TEST(LibraryExports, VersionTextIsTheFixedText) {
    unsigned char out[256] = {};
    APIVERSION(out);
    // The first byte is a length prefix, not part of the text; the comparison below takes exactly
    // out[0] bytes after it.
    ASSERT_EQ(out[0], 48);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]),
              "LUMA16.DLL v1.0\xE1" "3 - LUMA/2 16-bit API [06.06.94]");
}

TEST(LibraryExports, OrdinalTableHoldsTheInterfaceInOrdinalOrder) {
    for (int i = 1; i <= LUMA16_EXPORT_COUNT; ++i) {
        EXPECT_EQ(LUMA16_ORDINALS[i].Ordinal, i);
        EXPECT_STREQ(LUMA16_ORDINALS[i].Name, kExportNames[i]) << "ordinal " << i;
    }
}

TEST(LibraryExports, SharedLibraryExportsExactlyTheBuiltFunctionsAndTheTable) {
    std::set<std::string> expected{"LUMA16_ORDINALS"};
    for (int i = 1; i <= LUMA16_EXPORT_COUNT; ++i)
        if (LUMA16_ORDINALS[i].Function) expected.insert(LUMA16_ORDINALS[i].Name);
    // Compared for equality, not inclusion: an extra exported symbol fails, and so does a built
    // function the library does not export.
    EXPECT_EQ(DefinedDynamicSymbols(), expected);
}

TEST(LibraryExports, EachOrdinalBindsTheFunctionOfItsName) {
    void* lib = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto* table = static_cast<const Luma16Export*>(dlsym(lib, "LUMA16_ORDINALS"));
    ASSERT_NE(table, nullptr);
    int built = 0;
    for (int i = 1; i <= LUMA16_EXPORT_COUNT; ++i) {
        void* byName = dlsym(lib, kExportNames[i]);
        // A null table entry must meet a null dlsym result, so a function that is not built cannot
        // be found by name either.
        EXPECT_EQ(reinterpret_cast<void*>(table[i].Function), byName) << kExportNames[i];
        if (byName) ++built;
    }
    // Without this, a library whose entries were all null would pass every comparison in the loop.
    EXPECT_GE(built, 5);
    dlclose(lib);
}

}  // namespace
