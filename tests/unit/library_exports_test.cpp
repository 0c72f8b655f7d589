#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "luma16.h"

TEST(LibraryExports, VersionTextIsTheFixedText) {
    unsigned char out[256] = {};
    APIVERSION(out);
    ASSERT_EQ(out[0], 48);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]),
              "LUMA16.DLL v1.0\xE1" "3 - LUMA/2 16-bit API [06.06.94]");
}

TEST(LibraryExports, OrdinalTableIsInOrdinalOrder) {
    for (int i = 1; i <= LUMA16_EXPORT_COUNT; ++i) EXPECT_EQ(LUMA16_ORDINALS[i].Ordinal, i);
    EXPECT_STREQ(LUMA16_ORDINALS[14].Name, "FIOFINDLOCALUSR");
    EXPECT_STREQ(LUMA16_ORDINALS[34].Name, "FIOWRITEMSGHEADER");
    EXPECT_EQ(LUMA16_ORDINALS[1].Function, reinterpret_cast<void (*)(void)>(&APIVERSION));
}
