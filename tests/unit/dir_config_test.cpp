// Directory definitions of an area group: the group file is chosen by FileCode.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "luma16.h"
#include "support/library_board.h"
#include "support/message_area.h"

namespace {

// Builds a directory record. RecNo starts at 77 so each test can see whether a write or read
// replaced it.
DirCfg Dir(std::uint16_t no, const char* name, std::uint8_t flags = 0) {
    DirCfg d{};
    d.DirNo = no;
    d.DirName.assign(name);
    d.DirPath.assign(std::string("/files/") + name);
    d.DirFlags = flags;
    d.RecNo = 77;
    return d;
}

// Writes s as a length-prefixed string: the byte count first, then the characters, with no
// terminator.
void Unstr(unsigned char* out, const std::string& s) {
    out[0] = static_cast<unsigned char>(s.size());
    s.copy(reinterpret_cast<char*>(out + 1), s.size());
}

// Each test body runs in a process of its own on a board whose group DG01 holds four
// directories; DG02 uses DG01's directories.
class DirConfig : public ::testing::Test {
protected:
    // Appends four directories to DG01 as records 0 to 3. DirNo 65535 lands at record 2 and DirNo
    // 9 at record 3.
    static void WriteGroup(AreaCfg& owner) {
        const DirCfg dirs[] = {Dir(0, "Uploads", DIRFLAG_SHOW_UPLOADER | DIRFLAG_UPLOADS), Dir(4, "Games"),
                               Dir(65535, "Utilities"), Dir(9, "Games old")};
        for (DirCfg d : dirs) {
            LumaLong rec = -1;
            // A rec of -1 asks for an append. The write reports the new record number both in rec
            // and in d.RecNo.
            FIOWRITEDIRCFG(&d, &owner, &rec);  // the first write creates the file
            EXPECT_EQ(+d.RecNo, rec);
        }
    }
    // Rewrites the group before the body in the same process, so every body starts from the same
    // four records.
    bool Run(const std::function<void()>& body) {
        return board.Run([&] {
            WriteGroup(owner);
            body();
        });
    }
    testsupport::LibraryBoard board;
    AreaCfg owner = testsupport::MakeArea("DG01");
    // The second MakeArea argument names DG01, so reads and writes through this area reach
    // DIRSDG01.CFG.
    AreaCfg user = testsupport::MakeArea("DG02", "DG01");
};

TEST_F(DirConfig, WritesAppendOrReplaceAndReadsSetRecNo) {
    EXPECT_TRUE(Run([&] {
        DirCfg d{};
        // Record 3 is the fourth write, "Games old".
        ASSERT_TRUE(FIOREADDIRCFG(&d, &user, 3));  // through an area that uses DG01's directories
        EXPECT_EQ(d.DirName, "Games old");
        EXPECT_EQ(+d.RecNo, 3);
        // Record 4 lies past the end and -1 lies before the start; both fail and leave d as the
        // record 3 read left it.
        EXPECT_FALSE(FIOREADDIRCFG(&d, &user, 4));
        EXPECT_FALSE(FIOREADDIRCFG(&d, &user, -1));
        EXPECT_EQ(+d.RecNo, 3);

        DirCfg renamed = Dir(4, "Arcade");
        LumaLong rec = 1;
        // A rec inside the file replaces that record, here Games at record 1, and rec is left as
        // it was.
        FIOWRITEDIRCFG(&renamed, &user, &rec);
        EXPECT_EQ(rec, 1);
        DirCfg extra = Dir(10, "Extra");
        rec = 99;
        // A rec past the end, such as 99, appends instead. The real position, 4, is written back
        // to rec and extra.RecNo.
        FIOWRITEDIRCFG(&extra, &owner, &rec);
        EXPECT_EQ(rec, 4);
        EXPECT_EQ(+extra.RecNo, 4);
        ASSERT_TRUE(FIOREADDIRCFG(&d, &owner, 1));
        EXPECT_EQ(d.DirName, "Arcade");
        // The four records plus one append make five; the replacement did not grow the file even
        // though it went through DG02.
        EXPECT_EQ(std::filesystem::file_size(board.File("MAIN/DIRSDG01.CFG")), 5u * DIRCFG_SIZE);
    }));
}

TEST_F(DirConfig, FindByNameIsACaseSensitiveWildcardMatch) {
    EXPECT_TRUE(Run([&] {
        struct Case {
            const char* pattern;
            LumaLong start;
            // found is a record number, and any negative value means the search must fail.
            LumaLong found;  // -1 = none
        } cases[] = {{"uploads", 0, -1}, {"Up*", 0, 0}, {"Games*", 0, 1}, {"Games*", 2, 3},
                     {"G?mes", 0, 1},    {"*", 4, -1},  {"", 0, -1},      {"Utilities", -5, 2}};
        // The cases show the rules: "uploads" misses "Uploads" by case, "Games*" from start 2
        // skips record 1 and finds 3, "*" from 4 is past every record, the empty pattern matches
        // nothing, and start -5 still reaches record 2.
        for (const auto& c : cases) {
            unsigned char name[256];
            Unstr(name, c.pattern);
            DirCfg d{};
            // -7 marks an untouched record: a failed search must leave RecNo as it was.
            d.RecNo = -7;
            EXPECT_EQ(FIOFINDDIRNAME(&d, name, &user, c.start), c.found >= 0) << c.pattern;
            EXPECT_EQ(+d.RecNo, c.found >= 0 ? c.found : -7) << c.pattern;
        }
    }));
}

TEST_F(DirConfig, FindByNumberTakesTheNumberUnsigned) {
    EXPECT_TRUE(Run([&] {
        struct Case {
            LumaLong no, start, found;
        } cases[] = {{0, 0, 0}, {65535, 0, 2}, {65536, 0, -1}, {-1, 0, -1}, {9, 0, 3}, {4, 2, -1}, {3, 0, -1}};
        for (const auto& c : cases) {
            DirCfg d{};
            d.RecNo = -7;
            EXPECT_EQ(FIOFINDDIRNO(&d, c.no, &user, c.start), c.found >= 0) << c.no;
            EXPECT_EQ(+d.RecNo, c.found >= 0 ? c.found : -7) << c.no;
        }
    }));
}

}  // namespace
