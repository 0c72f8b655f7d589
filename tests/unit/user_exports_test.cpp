// The user registers through the library's exports.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/name_key.h"
#include "luma16.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/record_io.h"

namespace {

using testsupport::LibraryBoard;
using testsupport::PStr;


// The name is passed as typed, so tests can check the casing the library stores; the fixed city
// lets a found record be told apart from a bare name match.
LocalUsr User(const std::string& name, std::uint8_t level = 1) {
    LocalUsr u{};
    u.Name = name;
    u.City = "Tarn";
    u.AccessLevel = level;
    return u;
}

// A record number of -1 asks for a new record; the export writes the number it assigned back, and
// that number is returned.
std::int32_t Register(LocalUsr u) {
    std::int32_t recNo = -1;
    FIOWRITELOCALUSR(&u, &recNo);
    return recNo;
}

// Each test gets its own library board, with the start areas' files written before the test body
// runs.
class UserExports : public ::testing::Test {
protected:
    LibraryBoard board;
    std::vector<AreaCfg> areas = testsupport::StartAreas();
    void SetUp() override { testsupport::WriteBoardFiles(board, areas); }
};

TEST(NameKey, IsThePositionWeightedSum) {
    EXPECT_EQ(luma::NameKey(""), 0);
    // Each byte is weighted by its 1-based position: 'A' 65 x 1 + 'B' 66 x 2 = 197, and with 'b'
    // 98 x 2 the sum is 261.
    EXPECT_EQ(luma::NameKey("AB"), 197);
    EXPECT_EQ(luma::NameKey("Ab"), 261);
    // 255 bytes of 255 sum to 255 x (1 + ... + 255) = 255 x 32640, and the key keeps that sum
    // modulo 65536.
    EXPECT_EQ(luma::NameKey(std::string(255, '\xFF')), (255u * 256u / 2u * 255u) % 65536u);
}

TEST_F(UserExports, NamesAreStoredInNiceCaseAndFoundInAnyCase) {
    EXPECT_TRUE(board.Run([&] {
        LocalUsr u = User("john smith");
        std::int32_t recNo = -1;
        FIOWRITELOCALUSR(&u, &recNo);
        EXPECT_EQ(recNo, 0);
        EXPECT_EQ(u.Name, "John Smith");  // in the caller's record too
        EXPECT_EQ(+u.RecNo, 0);
        EXPECT_EQ(FIOGETLOCALUSRCNT(), 1);

        // Every spelling finds record 0, and the returned record carries the stored nice-cased
        // name and the city.
        for (const char* name : {"JOHN SMITH", "john smith", "John Smith"}) {
            LocalUsr found{};
            std::int32_t at = -7;
            ASSERT_TRUE(FIOFINDLOCALUSR(&found, PStr(name), &at)) << name;
            EXPECT_EQ(at, 0);
            EXPECT_EQ(found.Name, "John Smith");
            EXPECT_EQ(found.City, "Tarn");
            EXPECT_EQ(+found.RecNo, 0);
        }
    }));
    // After the run the index holds one entry, keyed by the stored nice-cased name.
    const auto idx = testsupport::ReadRecords<UsrIndex>(board.File("MAIN/LOCALUSR.IDX"));
    ASSERT_EQ(idx.size(), 1u);
    EXPECT_EQ(+idx[0].Key, luma::NameKey("John Smith"));
}

TEST_F(UserExports, EqualKeysAreToldApartByTheName) {
    // 65 + 2 x 100 and 67 + 2 x 99 both give 265, so the key cannot tell these users apart and the
    // find must compare names.
    ASSERT_EQ(luma::NameKey("Ad"), luma::NameKey("Cc"));
    EXPECT_TRUE(board.Run([&] {
        EXPECT_EQ(Register(User("ad")), 0);
        EXPECT_EQ(Register(User("cc")), 1);
        LocalUsr found{};
        std::int32_t at = -1;
        ASSERT_TRUE(FIOFINDLOCALUSR(&found, PStr("CC"), &at));
        EXPECT_EQ(at, 1);
        ASSERT_TRUE(FIOFINDLOCALUSR(&found, PStr("AD"), &at));
        EXPECT_EQ(at, 0);
    }));
}

TEST_F(UserExports, AFailedFindLeavesTheCallersRecord) {
    EXPECT_TRUE(board.Run([&] {
        Register(User("Mary Jones"));
        LocalUsr mine = User("Somebody Else", 7);
        LocalUsr before = mine;
        std::int32_t at = 99;
        // An unknown name, an empty one, a 40-character one and a prefix of a stored name must
        // each fail.
        for (const std::string& name : std::vector<std::string>{"Nobody", "", std::string(40, 'm'), "Mary Jone"}) {
            EXPECT_FALSE(FIOFINDLOCALUSR(&mine, PStr(name), &at)) << name;
            // On a failed find neither the caller's record nor the record number is written.
            EXPECT_EQ(std::memcmp(&mine, &before, sizeof mine), 0);
            EXPECT_EQ(at, 99);
        }
    }));
}

TEST_F(UserExports, AnIndexEntryWithoutItsRegisterRecordIsNoMatch) {
    // The index is one entry longer than the register (a writer stopped between the
    // two writes, the other way round): the entry must not "find" the caller's own
    // record.
    testsupport::WriteRecords(board.File("MAIN/LOCALUSR.IDX"), std::vector<UsrIndex>{{luma::NameKey("Ghost")}});
    EXPECT_TRUE(board.Run([&] {
        LocalUsr mine = User("Ghost");
        std::int32_t at = -1;
        // The register has no record for index entry 0, so the find fails and leaves the number at
        // -1.
        EXPECT_FALSE(FIOFINDLOCALUSR(&mine, PStr("ghost"), &at));
        EXPECT_EQ(at, -1);
    }));
}

TEST_F(UserExports, ANewUserIsRegisteredInEveryArea) {
    EXPECT_TRUE(board.Run([&] {
        // Ten users take record numbers 0 to 9, so the eleventh gets 10.
        for (int i = 0; i < 10; ++i) Register(User("User " + std::to_string(i)));
        std::int32_t recNo = -1;
        LocalUsr u = User("eleventh user");
        FIOWRITELOCALUSR(&u, &recNo);
        EXPECT_EQ(recNo, 10);
        // Rewriting an existing user adds nothing.
        recNo = 4;
        LocalUsr again = User("User 4", 3);
        FIOWRITELOCALUSR(&again, &recNo);
        EXPECT_EQ(recNo, 4);
        LocalUsr back{};
        ASSERT_TRUE(FIOREADLOCALUSR(&back, 4));
        EXPECT_EQ(back.AccessLevel, 3);
        // 11 is one past the last record and -1 is below the first; both reads fail.
        EXPECT_FALSE(FIOREADLOCALUSR(&back, 11));
        EXPECT_FALSE(FIOREADLOCALUSR(&back, -1));
        EXPECT_EQ(FIOGETLOCALUSRCNT(), 11);
    }));
    // The index gains entries only for new users: 11 users and one rewrite leave 11 entries.
    EXPECT_EQ(testsupport::ReadRecords<UsrIndex>(board.File("MAIN/LOCALUSR.IDX")).size(), 11u);
    for (const auto& a : areas) {
        const auto regs = testsupport::ReadRecords<UsrAreaReg>(board.File("MAIN/AREA/AREA" + a.AreaCode.str() + ".REG"));
        ASSERT_EQ(regs.size(), 11u) << a.AreaCode.str();
        UsrAreaReg want{};
        want.RegFlags = REGFLAG_MEMBER;  // every start area keeps new users as members
        // Record 10 of each area register must equal a zeroed record with only the member flag
        // set.
        EXPECT_EQ(std::memcmp(&regs[10], &want, sizeof want), 0) << a.AreaCode.str();
    }
}

TEST_F(UserExports, MembershipFollowsTheAreaFlags) {
    std::vector<AreaCfg> list = areas;
    list.push_back(testsupport::MakeArea("Optional", "OPTL", "OPTL", "OPTL", AREAFLAG_MAY_RESIGN, RIGHT_READ, RIGHT_SYSOP));
    list.push_back(testsupport::MakeArea("Joins", "JOIN", "JOIN", "JOIN", AREAFLAG_AUTO_JOIN | AREAFLAG_MAY_RESIGN,
                                         RIGHT_READ, RIGHT_SYSOP));
    testsupport::WriteBoardFiles(board, list);
    EXPECT_TRUE(board.Run([&] { Register(User("New Caller")); }));
    // MAY_RESIGN without AUTO_JOIN leaves the new user out of the area.
    EXPECT_EQ(testsupport::ReadRecords<UsrAreaReg>(board.File("MAIN/AREA/AREAOPTL.REG")).at(0).RegFlags, 0);
    // AUTO_JOIN makes the new user a member, even in an area that allows resigning.
    EXPECT_EQ(testsupport::ReadRecords<UsrAreaReg>(board.File("MAIN/AREA/AREAJOIN.REG")).at(0).RegFlags, REGFLAG_MEMBER);
    EXPECT_EQ(testsupport::ReadRecords<UsrAreaReg>(board.File("MAIN/AREA/AREA0INF.REG")).at(0).RegFlags, REGFLAG_MEMBER);
}

TEST_F(UserExports, NetworkUsersAreNameAndAddress) {
    // The last two address bytes hold a 16-bit number copied in host byte order.
    auto net = [](const char* name, std::uint8_t a, std::uint8_t b, std::uint16_t c) {
        NetUsr u{};
        u.Name = name;
        u.NetAddress[0] = a;
        u.NetAddress[1] = b;
        std::memcpy(u.NetAddress + 2, &c, 2);
        return u;
    };
    // Two records share a name and differ only by address, so a find must match the address as
    // well.
    const std::vector<NetUsr> reg{net("Ola Nordmann", 2, 1, 100), net("Kari Hansen", 2, 1, 7),
                                  net("Ola Nordmann", 2, 3, 5)};
    std::vector<UsrIndex> idx;
    // The index is written by hand: one name key per register record, in register order.
    for (const auto& u : reg) idx.push_back({luma::NameKey(u.Name.view())});
    testsupport::WriteRecords(board.File("MAIN/NETUSR.REG"), reg);
    testsupport::WriteRecords(board.File("MAIN/NETUSR.IDX"), idx);
    EXPECT_TRUE(board.Run([&] {
        // The upper-case query matches record 2, by name in any case and by the full address.
        NetUsr q = net("OLA NORDMANN", 2, 3, 5);
        std::int32_t at = -1;
        ASSERT_TRUE(FIOFINDNETUSR(&q, &at));
        EXPECT_EQ(at, 2);
        EXPECT_EQ(+q.RecNo, 2);

        NetUsr elsewhere = net("kari hansen", 9, 9, 9);
        at = -1;
        // Kari Hansen is registered, but at another address, so there is no match and the number
        // stays -1.
        EXPECT_FALSE(FIOFINDNETUSR(&elsewhere, &at));
        EXPECT_EQ(at, -1);
        EXPECT_EQ(elsewhere.Name, "Kari Hansen");  // the caller keeps the nice-cased name
        EXPECT_EQ(elsewhere.NetAddress[0], 9);

        NetUsr r{};
        ASSERT_TRUE(FIOREADNETUSR(&r, 1));
        EXPECT_EQ(r.Name, "Kari Hansen");
        EXPECT_EQ(+r.RecNo, 1);
        // Only records 0 to 2 exist, so reading record 3 fails.
        EXPECT_FALSE(FIOREADNETUSR(&r, 3));
    }));
}

TEST_F(UserExports, FourProcessesRegisteringAtOnceGetDistinctNumbers) {
    constexpr int kProcs = 4, kEach = 30;
    // The signal lets the parent release all four children together, so their registrations
    // overlap.
    testsupport::ProcessSignal go;
    std::vector<int> pids;
    for (int p = 0; p < kProcs; ++p)
        pids.push_back(testsupport::StartChild([&, p] {
            // Each child sets up the library before it waits, so all four start writing at once.
            testsupport::InitLibrary(board.Root());
            if (!go.Wait()) return 9;
            for (int i = 0; i < kEach; ++i) {
                LocalUsr u = User("caller " + std::to_string(p) + "-" + std::to_string(i));
                std::int32_t recNo = -1;
                FIOWRITELOCALUSR(&u, &recNo);
                // A negative number means the write assigned none; the child then exits with 1.
                if (recNo < 0) return 1;
            }
            return 0;
        }));
    for (int p = 0; p < kProcs; ++p) go.Post();
    for (int pid : pids) EXPECT_EQ(testsupport::WaitChild(pid), 0);

    EXPECT_TRUE(board.Run([&] {
        ASSERT_EQ(FIOGETLOCALUSRCNT(), kProcs * kEach);
        std::set<std::int32_t> numbers;
        for (int p = 0; p < kProcs; ++p)
            for (int i = 0; i < kEach; ++i) {
                // Names were written in lower case and are searched in the nice case the library
                // stores them in.
                const std::string name = "Caller " + std::to_string(p) + "-" + std::to_string(i);
                LocalUsr found{};
                std::int32_t at = -1;
                ASSERT_TRUE(FIOFINDLOCALUSR(&found, PStr(name), &at)) << name;
                EXPECT_EQ(found.Name, name);
                numbers.insert(at);
            }
        // All 120 users must have distinct record numbers: no two writers got the same record.
        EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kProcs * kEach));
    }));
    // The index and each area register also end with exactly one entry per user.
    EXPECT_EQ(testsupport::ReadRecords<UsrIndex>(board.File("MAIN/LOCALUSR.IDX")).size(), static_cast<std::size_t>(kProcs * kEach));
    for (const auto& a : areas)
        EXPECT_EQ(testsupport::ReadRecords<UsrAreaReg>(board.File("MAIN/AREA/AREA" + a.AreaCode.str() + ".REG")).size(),
                  static_cast<std::size_t>(kProcs * kEach));
}

}  // namespace
