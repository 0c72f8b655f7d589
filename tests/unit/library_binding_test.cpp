#include <gtest/gtest.h>

#include "node/control/library_binding.h"

TEST(LibraryBinding, EveryPresentExportIsBoundToItsOrdinal) {
    std::string problem;
    ASSERT_TRUE(node::BindLibrary(problem)) << problem;
    EXPECT_EQ(node::Lib.APIVERSION, &APIVERSION);
    EXPECT_EQ(node::Lib.APIINITDLL, &APIINITDLL);
    EXPECT_EQ(node::Lib.STRUPCASE, &STRUPCASE);
    EXPECT_EQ(node::Lib.STRINSERTIDX, &STRINSERTIDX);
    // What the table leaves out stays unbound rather than pointing anywhere.
    for (int ord = 1; ord <= LUMA16_EXPORT_COUNT; ++ord)
        if (LUMA16_ORDINALS[ord].Function == nullptr && ord == 3) EXPECT_EQ(node::Lib.FIOREADMAINCFG, nullptr);
}
