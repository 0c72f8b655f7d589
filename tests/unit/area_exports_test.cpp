// Areas, registrations and the access check through the library's exports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "luma16.h"
#include "support/library_board.h"
#include "support/record_io.h"

namespace {

using testsupport::LibraryBoard;
using testsupport::PStr;

std::string RegFile(const LibraryBoard& board, const std::string& code) {
    return board.File("MAIN/AREA/AREA" + code + ".REG");
}

std::vector<UsrAreaReg> ReadRegs(const LibraryBoard& board, const std::string& code) {
    return testsupport::ReadRecords<UsrAreaReg>(RegFile(board, code));
}

void WriteRegs(const LibraryBoard& board, const std::string& code, const std::vector<UsrAreaReg>& regs) {
    testsupport::WriteRecords(RegFile(board, code), regs);
}

UsrAreaReg Reg(std::int32_t lastRead, std::uint8_t rights, std::uint16_t year, std::uint8_t flags) {
    UsrAreaReg r{};
    r.LastRead = lastRead;
    r.Rights = rights;
    r.FilesDate = LumaDateTime{year, 6, 15, 12, 30};
    r.RegFlags = flags;
    return r;
}

class AreaExports : public ::testing::Test {
protected:
    LibraryBoard board;
    std::vector<AreaCfg> areas = testsupport::StartAreas();
    void SetUp() override { testsupport::WriteBoardFiles(board, areas); }
};

TEST_F(AreaExports, FindByCodeIsExactAndByNameIsAnUpperCasedPattern) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg a{};
        a.Name = "untouched";
        EXPECT_FALSE(FIOFINDAREACODE(&a, PStr("main"), 0));
        EXPECT_EQ(a.Name, "untouched");
        ASSERT_TRUE(FIOFINDAREACODE(&a, PStr("MAIN"), 0));
        EXPECT_EQ(a.Name, "Main Board");
        EXPECT_EQ(+a.RecNo, 3);
        EXPECT_FALSE(FIOFINDAREACODE(&a, PStr("0INF"), 1));  // it lies before the start

        struct Row {
            const char* pattern;
            std::int32_t start;
            std::int32_t found;  // -1: none
        };
        const Row rows[] = {
            {"main*", 0, 3}, {"*", 1, 1}, {"luma s?pport", 0, 2}, {"*box*", 0, 1}, {"main*", 4, -1},
            {"", 0, -1},     {"nothing*", 0, -1}, {"INFO", 0, -1},  {"info*", 0, 0},
        };
        for (const auto& r : rows) {
            AreaCfg f{};
            const bool ok = FIOFINDAREANAME(&f, PStr(r.pattern), r.start);
            EXPECT_EQ(ok, r.found >= 0) << r.pattern;
            if (ok && r.found >= 0) {
                EXPECT_EQ(+f.RecNo, r.found) << r.pattern;
                EXPECT_EQ(f.Name, areas[static_cast<std::size_t>(r.found)].Name.view());  // as stored
            }
        }
    }));
}

TEST_F(AreaExports, AreasAppendOrReplaceByRecordNumber) {
    EXPECT_TRUE(board.Run([&] {
        AreaCfg extra = testsupport::MakeArea("Games", "GAME", "GAME", "GAME", 0x07, RIGHT_READ, RIGHT_SYSOP);
        std::int32_t recNo = -1;
        FIOWRITEAREACFG(&extra, &recNo);
        EXPECT_EQ(recNo, 4);
        EXPECT_EQ(+extra.RecNo, 4);
        recNo = 9;
        FIOWRITEAREACFG(&extra, &recNo);
        EXPECT_EQ(recNo, 5);
        extra.Name = "Games Two";
        recNo = 5;
        FIOWRITEAREACFG(&extra, &recNo);
        EXPECT_EQ(recNo, 5);

        AreaCfg a{};
        ASSERT_TRUE(FIOREADAREACFG(&a, 5));
        EXPECT_EQ(a.Name, "Games Two");
        EXPECT_EQ(+a.RecNo, 5);
        EXPECT_FALSE(FIOREADAREACFG(&a, 6));
        EXPECT_FALSE(FIOREADAREACFG(&a, -1));
        EXPECT_EQ(+a.RecNo, 5);
    }));
}

TEST_F(AreaExports, RegistrationsTakeTheNewFilesDateFromTheOwnerArea) {
    // User 1: own registrations in 0MAI and MAIN with different dates.
    WriteRegs(board, "0MAI", {Reg(0, 0, 0, 0), Reg(42, RIGHT_WRITE, 1990, 1)});
    WriteRegs(board, "MAIN", {Reg(0, 0, 0, 0), Reg(77, RIGHT_UPLOAD, 1994, 1)});
    EXPECT_TRUE(board.Run([&] {
        UsrAreaReg r{};
        FIOREADUSRAREAREG(&r, &areas[1], 1);  // 0MAI, files owned by MAIN
        EXPECT_EQ(+r.LastRead, 42);
        EXPECT_EQ(r.Rights, RIGHT_WRITE);
        EXPECT_EQ(+r.FilesDate.Year, 1994);

        // Beyond the end of 0MAI's file: the record stays, the owner has no date for
        // user 5 either, so the date reads as zero.
        UsrAreaReg beyond = Reg(9, 9, 1999, 9);
        FIOREADUSRAREAREG(&beyond, &areas[1], 5);
        EXPECT_EQ(+beyond.LastRead, 9);
        EXPECT_EQ(+beyond.FilesDate.Year, 0);
        EXPECT_EQ(beyond.FilesDate.Day, 0);

        // Writing through 0MAI changes the owner's date and nothing else there.
        UsrAreaReg w = Reg(100, RIGHT_READ, 2001, 1);
        std::int32_t user = 1;
        FIOWRITEUSRAREAREG(&w, &areas[1], &user);
        EXPECT_EQ(user, 1);
    }));
    const auto mai = ReadRegs(board, "0MAI");
    ASSERT_EQ(mai.size(), 2u);
    EXPECT_EQ(+mai[1].LastRead, 100);
    const auto main = ReadRegs(board, "MAIN");
    ASSERT_EQ(main.size(), 2u);
    UsrAreaReg want = Reg(77, RIGHT_UPLOAD, 2001, 1);
    EXPECT_EQ(std::memcmp(&main[1], &want, sizeof want), 0);
    EXPECT_EQ(std::memcmp(&main[0], &mai[0], sizeof want), 0);  // user 0 untouched (all zero)
}

TEST_F(AreaExports, WritingForAUserPastTheEndExtendsBothFiles) {
    EXPECT_TRUE(board.Run([&] {
        UsrAreaReg w = Reg(5, 0, 1995, 1);
        std::int32_t user = 3;
        FIOWRITEUSRAREAREG(&w, &areas[0], &user);  // 0INF, files owned by MAIN
    }));
    const auto inf = ReadRegs(board, "0INF");
    const auto main = ReadRegs(board, "MAIN");
    ASSERT_EQ(inf.size(), 4u);
    ASSERT_EQ(main.size(), 4u);
    EXPECT_EQ(+inf[3].LastRead, 5);
    EXPECT_EQ(+main[3].FilesDate.Year, 1995);
    EXPECT_EQ(main[3].RegFlags, 0);  // only the date was carried over
}

TEST_F(AreaExports, AnAreaWithoutARegistrationFileAnswersAtOnceAndGetsNone) {
    // An external area has no .REG: no wait for a missing file, nothing created.
    std::filesystem::remove(RegFile(board, "0INF"));
    EXPECT_TRUE(board.Run([&] {
        const auto start = std::chrono::steady_clock::now();
        UsrAreaReg r = Reg(7, 0, 1990, 1);
        FIOREADUSRAREAREG(&r, &areas[0], 1);
        EXPECT_EQ(+r.LastRead, 7);  // unchanged
        std::int32_t user = 1;
        FIOWRITEUSRAREAREG(&r, &areas[0], &user);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    }));
    EXPECT_FALSE(std::filesystem::exists(RegFile(board, "0INF")));
}

TEST_F(AreaExports, AccessFollowsTheGoverningArea) {
    // A board where "FILE" owns the directories and doors of "TALK".
    constexpr std::uint8_t R = RIGHT_READ, W = RIGHT_WRITE, U = RIGHT_UPLOAD, D = RIGHT_DOWNLOAD, O = RIGHT_DOORS,
                           A = RIGHT_ALL, S = RIGHT_SYSOP;
    std::vector<AreaCfg> list{
        testsupport::MakeArea("Talk", "TALK", "FILE", "FILE", 0x07, R | W, A),
        testsupport::MakeArea("Files", "FILE", "FILE", "FILE", 0x07, D, R | W | U | D | O | S),
        testsupport::MakeArea("Orphan", "ORPH", "NONE", "NONE", 0x07, R | U, R),
    };
    testsupport::WriteBoardFiles(board, list);
    // User 0: level 1; user 1: level 15.  User 0's FILE registration adds U.
    WriteRegs(board, "FILE", {Reg(0, U, 0, 1), Reg(0, 0, 0, 1)});

    struct Row {
        unsigned char right;
        int area;
        std::uint8_t level;
        std::int32_t user;
        std::uint8_t personal;  // Rights of the registration passed in
        bool want;
    };
    const Row rows[] = {
        {0, 0, 1, 0, 0, true},    // R from TALK's level table
        {1, 0, 1, 0, 0, true},    // W likewise
        {6, 0, 15, 1, 0, false},  // only A in the table: no sysop right
        {1, 0, 15, 1, 0, true},   // A grants W
        {6, 0, 1, 0, S, true},    // personal S
        {3, 0, 1, 0, 0, true},    // D: FILE's table for level 1
        {2, 0, 1, 0, 0, true},    // U: the user's FILE registration adds it
        {2, 0, 1, 1, 0, false},   // user 1 at level 1: FILE neither grants nor adds U
        {2, 0, 15, 1, 0, true},   // level 15 holds S in FILE: short cut
        {4, 0, 1, 0, A, true},    // A in the registration passed in decides at once
        {4, 0, 1, 0, O, false},   // O in TALK's registration does not count for FILE's doors
        {2, 2, 1, 0, S, false},   // ORPH's owner does not exist
        {0, 2, 1, 0, 0, true},    // but its own rights work
        {9, 0, 15, 1, 0, true},   // a right number past S: only A/S can grant it
        {9, 0, 1, 0, 0, false},
        {0, 0, 200, 0, 0, false}, // a level past 15 holds no level rights
    };
    EXPECT_TRUE(board.Run([&] {
        for (const auto& r : rows) {
            AreaCfg area = list[static_cast<std::size_t>(r.area)];
            UsrAreaReg reg{};
            reg.Rights = r.personal;
            LocalUsr user{};
            user.AccessLevel = r.level;
            user.RecNo = r.user;
            EXPECT_EQ(USRHAVEACCESS(r.right, &area, &reg, &user) != 0, r.want)
                << "right " << int(r.right) << " area " << r.area << " level " << int(r.level) << " user " << r.user;
        }
    }));
}

}  // namespace
