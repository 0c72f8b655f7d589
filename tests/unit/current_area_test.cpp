// The caller's current area: selecting by number, name and code, the registration
// written back on every change of area (and only for its own caller), rights, and the
// search for the next area with unread messages.
#include <gtest/gtest.h>

#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "support/library_board.h"
#include "support/node_areas.h"

namespace {

using testsupport::StoredHeader;
using testsupport::StoredReg;

constexpr std::int32_t Ann = 0;  // a caller at level 1
constexpr std::uint8_t Public = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;

UsrAreaReg Member(std::int32_t lastRead) {
    UsrAreaReg r{};
    r.LastRead = lastRead;
    r.RegFlags = REGFLAG_MEMBER;
    return r;
}

class CurrentAreaTest : public ::testing::Test {
protected:
    testsupport::NodeBoard board{1};
    void SetUp() override {
        testsupport::WriteNodeAreas(board, testsupport::StartAreas());
        for (const char* code : {"0INF", "0MAI", "0SUP", "MAIN"}) testsupport::StoreReg(board, code, Ann, Member(0));
    }
};

TEST_F(CurrentAreaTest, SelectsByNumberNameAndCodeAndAMissingOneChangesNothing) {
    EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [] {
        using namespace node;
        ASSERT_TRUE(SelectAreaNo(3));
        EXPECT_EQ(CurrentArea.Area.AreaCode.str(), "MAIN");
        CurrentArea.Reg.LastRead = 7;
        EXPECT_FALSE(SelectAreaNo(4));
        EXPECT_FALSE(SelectAreaNo(-1));
        EXPECT_EQ(CurrentArea.Area.AreaCode.str(), "MAIN");
        EXPECT_EQ(std::int32_t{CurrentArea.Area.RecNo}, 3);
        EXPECT_EQ(std::int32_t{CurrentArea.Reg.LastRead}, 7);

        ASSERT_TRUE(FindAreaName("MAI*"));  // the first name that begins with the word
        EXPECT_EQ(CurrentArea.Area.AreaCode.str(), "0MAI");
        EXPECT_FALSE(FindAreaName("NOSUCH*"));
        EXPECT_EQ(CurrentArea.Area.AreaCode.str(), "0MAI");
        EXPECT_FALSE(FindAreaCode("main"));  // codes are compared exactly
        ASSERT_TRUE(FindAreaCode("MAIN"));
        EXPECT_EQ(std::int32_t{CurrentArea.Reg.LastRead}, 7);  // written when leaving, read back now
    }));
    EXPECT_EQ(std::int32_t{StoredReg(board, "MAIN", Ann).LastRead}, 7);
}

TEST_F(CurrentAreaTest, RegistrationIsWrittenOnlyForTheCallerItWasReadFor) {
    EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [] {
        using namespace node;
        ASSERT_TRUE(SelectAreaNo(3));
        CurrentArea.Reg.LastRead = 9;
        CloseCurrentArea();  // logoff of the first caller
        CurrentArea.Reg.LastRead = 99;
        CurrentUserRecNo = 1;  // the next caller
        ASSERT_TRUE(SelectAreaNo(0));
        EXPECT_EQ(std::int32_t{CurrentArea.Reg.LastRead}, 0);  // a user without a record gets zeros
    }));
    EXPECT_EQ(std::int32_t{StoredReg(board, "MAIN", Ann).LastRead}, 9);
    EXPECT_EQ(std::int32_t{StoredReg(board, "MAIN", 1).LastRead}, 0);
}

TEST_F(CurrentAreaTest, RightsComeFromTheLevelAndThePersonalRights) {
    UsrAreaReg sysopOfSupport = Member(0);
    sysopOfSupport.Rights = RIGHT_SYSOP;
    testsupport::StoreReg(board, "0SUP", Ann, sysopOfSupport);
    EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [] {
        using namespace node;
        ASSERT_TRUE(FindAreaCode("0MAI"));
        EXPECT_TRUE(HaveRight(0));
        EXPECT_FALSE(HaveRight(6));
        ASSERT_TRUE(FindAreaCode("0SUP"));
        EXPECT_TRUE(HaveRight(6));
        CurrentUserRecord()->AccessLevel = 15;
        ASSERT_TRUE(FindAreaCode("0MAI"));
        EXPECT_TRUE(HaveRight(6));
    }));
}

TEST_F(CurrentAreaTest, NextNewAreaKeepsAnAreaWithNewsAndOtherwiseGoesRound) {
    testsupport::WriteMessages(board, "0INF", {StoredHeader(1, 5, -1, Public)});
    testsupport::WriteMessages(board, "0SUP", {StoredHeader(1, 5, -1, Public), StoredHeader(2, 5, -1, Public)});
    testsupport::StoreReg(board, "0SUP", Ann, Member(2));  // all read
    EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, [] {
        using namespace node;
        ASSERT_TRUE(SelectAreaNo(0));
        ASSERT_TRUE(NextNewArea());  // news here: stays
        EXPECT_EQ(std::int32_t{CurrentArea.Area.RecNo}, 0);
        EXPECT_EQ(CurrentArea.New, 1);
        EXPECT_EQ(CurrentArea.High, 1);
        CurrentArea.Reg.LastRead = 1;

        ASSERT_TRUE(SelectAreaNo(2));
        EXPECT_FALSE(NextNewArea());  // round the board, nothing new anywhere
        EXPECT_EQ(std::int32_t{CurrentArea.Area.RecNo}, 2);

        CurrentArea.Reg.LastRead = 1;  // one unread again in 0SUP
        ASSERT_TRUE(SelectAreaNo(3));
        ASSERT_TRUE(NextNewArea());  // past the end and round to 0SUP
        EXPECT_EQ(CurrentArea.Area.AreaCode.str(), "0SUP");
        EXPECT_EQ(CurrentArea.New, 1);
    }));
    EXPECT_EQ(std::int32_t{StoredReg(board, "0INF", Ann).LastRead}, 1);
}

}  // namespace
