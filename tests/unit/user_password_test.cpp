// Users' passwords: hashed in the record's reserved bytes, compared in upper case,
// an old board's clear-text password taken over once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "node/control/user_password.h"
#include "support/program_run.h"

namespace {

::LocalUsr NewUser() {
    ::LocalUsr u{};
    u.Name = "Jane Doe";
    u.RecNo = 7;
    return u;
}

// The record's bytes as the register holds them.
std::uint8_t* B(::LocalUsr& u) { return reinterpret_cast<std::uint8_t*>(&u); }

bool Holds(::LocalUsr& u, const std::string& text) {
    const std::string bytes(reinterpret_cast<const char*>(B(u)), sizeof u);
    return bytes.find(text) != std::string::npos;
}

TEST(UserPassword, HashRoundTripInUpperCaseWithNoTextKept) {
    ::LocalUsr u = NewUser();
    ASSERT_TRUE(node::SetUserPassword(u, "Secret1"));
    EXPECT_TRUE(node::HasPasswordHash(u));
    EXPECT_EQ(B(u)[106], 0);  // the Password field is empty
    EXPECT_FALSE(Holds(u, "SECRET1"));
    EXPECT_FALSE(Holds(u, "Secret1"));
    EXPECT_EQ(u.RecNo, 7);  // RecNo untouched

    EXPECT_EQ(node::CheckUserPassword(u, "SECRET1"), node::PasswordCheck::Right);
    EXPECT_EQ(node::CheckUserPassword(u, "secret1"), node::PasswordCheck::Right);  // typed in lower case
    EXPECT_EQ(node::CheckUserPassword(u, "SECRET2"), node::PasswordCheck::Wrong);
    EXPECT_EQ(node::CheckUserPassword(u, "SECRET"), node::PasswordCheck::Wrong);
    EXPECT_EQ(node::CheckUserPassword(u, ""), node::PasswordCheck::Wrong);
}

TEST(UserPassword, SamePasswordGetsAnotherSaltAndHash) {
    ::LocalUsr a = NewUser(), b = NewUser();
    ASSERT_TRUE(node::SetUserPassword(a, "SAME"));
    ASSERT_TRUE(node::SetUserPassword(b, "SAME"));
    EXPECT_NE(std::memcmp(B(a) + node::PassSaltOffset, B(b) + node::PassSaltOffset, node::PassSaltSize), 0);
    EXPECT_NE(std::memcmp(B(a) + node::PassHashOffset, B(b) + node::PassHashOffset, node::PassHashSize), 0);
}

TEST(UserPassword, OldClearTextPasswordIsAcceptedOnceAndReplacedByItsHash) {
    ::LocalUsr u = NewUser();
    std::memcpy(B(u) + 106, "\x06OLDPW1", 7);
    ::LocalUsr before = u;
    EXPECT_EQ(node::CheckUserPassword(u, "oldpw2"), node::PasswordCheck::Wrong);
    EXPECT_EQ(std::memcmp(B(before), B(u), sizeof u), 0);  // a wrong try changes nothing
    EXPECT_EQ(node::CheckUserPassword(u, "OLDPW"), node::PasswordCheck::Wrong);

    EXPECT_EQ(node::CheckUserPassword(u, "oldpw1"), node::PasswordCheck::RightAndHashed);
    EXPECT_TRUE(node::HasPasswordHash(u));
    EXPECT_FALSE(Holds(u, "OLDPW1"));
    EXPECT_EQ(node::CheckUserPassword(u, "OLDPW1"), node::PasswordCheck::Right);
}

TEST(UserPassword, RecordsWithoutPasswordOrWithDamagedSettingsLetNobodyIn) {
    ::LocalUsr u = NewUser();
    EXPECT_EQ(node::CheckUserPassword(u, ""), node::PasswordCheck::Wrong);
    EXPECT_EQ(node::CheckUserPassword(u, "X"), node::PasswordCheck::Wrong);

    ASSERT_TRUE(node::SetUserPassword(u, "PW"));
    ::LocalUsr damaged = u;
    B(damaged)[node::PassHashMemOffset] = 40;  // a terabyte: refused, not tried
    EXPECT_EQ(node::CheckUserPassword(damaged, "PW"), node::PasswordCheck::Wrong);
    damaged = u;
    B(damaged)[node::PassHashOpsOffset] = 0;
    EXPECT_EQ(node::CheckUserPassword(damaged, "PW"), node::PasswordCheck::Wrong);
    // A length byte past the field cannot reach beyond it.
    ::LocalUsr old = NewUser();
    std::memset(B(old) + 106, 'A', 13);
    B(old)[106] = 200;
    EXPECT_EQ(node::CheckUserPassword(old, std::string(12, 'A')), node::PasswordCheck::RightAndHashed);
}

}  // namespace

#include "luma16.h"
#include "support/library_board.h"

namespace {

// The hash lives in bytes the library keeps as they are: a user written and found
// again through the register still has it, and no password text is on disk.
TEST(UserPassword, HashSurvivesTheRegisterAndNoTextReachesTheFile) {
    testsupport::LibraryBoard board;
    testsupport::WriteBoardFiles(board, testsupport::StartAreas());
    EXPECT_TRUE(board.Run([&] {
        LocalUsr u{};
        u.Name = "jane doe";
        ASSERT_TRUE(node::SetUserPassword(u, "Tarn42"));
        EXPECT_TRUE(u.Password.empty());
        std::int32_t recNo = -1;
        FIOWRITELOCALUSR(&u, &recNo);
        LocalUsr found{};
        const unsigned char name[] = "\x08JANE DOE";
        ASSERT_TRUE(FIOFINDLOCALUSR(&found, name, &recNo));
        EXPECT_TRUE(node::HasPasswordHash(found));
        EXPECT_EQ(node::CheckUserPassword(found, "tarn42"), node::PasswordCheck::Right);
        EXPECT_EQ(node::CheckUserPassword(found, "tarn43"), node::PasswordCheck::Wrong);
    }));
    const std::string reg = testsupport::ReadWholeFile(board.File("MAIN/LOCALUSR.REG"));
    EXPECT_EQ(reg.size(), 256u);
    EXPECT_EQ(reg.find("TARN42"), std::string::npos);
}

}  // namespace
