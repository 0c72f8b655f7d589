#include <gtest/gtest.h>

#include "node/control/library_binding.h"

TEST(LibraryBinding, EveryPresentExportIsBoundToItsOrdinal) {
    std::string problem;
    ASSERT_TRUE(node::BindLibrary(problem)) << problem;
    EXPECT_EQ(node::Lib.APIVERSION, &APIVERSION);
    EXPECT_EQ(node::Lib.APIINITDLL, &APIINITDLL);
    EXPECT_EQ(node::Lib.STRUPCASE, &STRUPCASE);
    EXPECT_EQ(node::Lib.STRINSERTIDX, &STRINSERTIDX);
    // An export the table leaves out stays unbound rather than pointing anywhere.
    EXPECT_EQ(reinterpret_cast<void (*)(void)>(node::Lib.FIOREADMAINCFG), LUMA16_ORDINALS[3].Function);
}
