// The entries of a directory group: the packed dates, appending, and the searches by
// name, mask and date checked against a plain scan of the stored entries; the
// directories of a group; and four processes appending at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <set>

#include "common/name_key.h"
#include "common/text_case.h"
#include "common/wildcard.h"
#include "node/control/node_state.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_groups.h"
#include "support/child_process.h"
#include "support/dir_group.h"
#include "support/node_areas.h"
#include "support/record_io.h"

namespace {

using testsupport::MakeEntry;

// Each year gets 372 slots, 12 months of 31 days, counted from 1980. For 5 November 1994 that is
// 14 × 372 + 11 × 31 + 5 = 5208 + 341 + 5 = 5554. Two-digit years 80 to 99 fall in the 1900s and 0
// to 79 in the 2000s.
TEST(PackDate, OrdersDatesWithTwoDigitYearsInTheirCentury) {
    struct Case {
        int day, month, year;
        std::uint16_t packed;
    } cases[] = {
        {5, 11, 1994, 14 * 372 + 11 * 31 + 5},  // 5554
        {5, 11, 94, 5554},
        {1, 1, 5, 25 * 372 + 31 + 1},  // 2005
        {1, 1, 79, 99 * 372 + 31 + 1},  // 2079
        {1, 1, 80, 31 + 1},             // 1980
        {31, 12, 1999, 19 * 372 + 12 * 31 + 31},
    };
    for (const Case& c : cases) EXPECT_EQ(node::PackDate(c.day, c.month, c.year), c.packed) << c.year;
    EXPECT_EQ(node::PackDate(5, 11, 1994), 5554);
    // 31 December 1999 packs to 7068 + 372 + 31 = 7471 and 1 January 2000 to 7440 + 32 = 7472, so
    // dates across the century stay in order.
    EXPECT_LT(node::PackDate(31, 12, 1999), node::PackDate(1, 1, 2000));
}

// The name is upper-cased, gets a "." when it has none, and a 16-character name keeps only its
// first 15 characters before the dot.
TEST(EntryFileName, IsUpperCaseAndAlwaysHoldsADot) {
    EXPECT_EQ(node::EntryFileName("README"), "README.");
    EXPECT_EQ(node::EntryFileName("readme.txt"), "README.TXT");
    EXPECT_EQ(node::EntryFileName("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLMNO.");
}

class DirEntriesTest : public ::testing::Test {
protected:
    testsupport::NodeBoard board{1};
    // A one-node board with one directory group made of directories 0, 1 and 2.
    testsupport::DirGroup group{board, {0, 1, 2}};
};

// Stored entries for the search table: deleted ones, names of equal keys ("BC.ZIP" and
// "DB.ZIP": 66 + 2 x 67 = 68 + 2 x 66), and dates around 1 January 2000.
std::vector<DirEntry> SearchTable() {
    // The deleted entries sit at 1 and 4, and BC.ZIP appears twice, at 0 and at 6.
    return {
        MakeEntry("BC.ZIP", 0, 1999, 12, 31),
        MakeEntry("OLD.TXT", 1, 1994, 11, 5, DIRENTRY_DELETED),
        MakeEntry("DB.ZIP", 2, 2000, 1, 1),
        MakeEntry("NEW.TXT", 0, 2000, 1, 2),
        MakeEntry("GONE.ZIP", 1, 2000, 1, 1, DIRENTRY_DELETED),
        MakeEntry("README.", 2, 1999, 12, 31),
        MakeEntry("BC.ZIP", 1, 2001, 6, 15),  // the same name again, in another directory
        MakeEntry("A.B", 0, 2099, 1, 1),
    };
}

TEST_F(DirEntriesTest, NameMaskAndDateSearchesAgreeWithAPlainScan) {
    // Because the two keys match, a search that stopped at the first equal key would return the
    // wrong entry; the names must be compared too.
    ASSERT_EQ(luma::NameKey("BC.ZIP"), luma::NameKey("DB.ZIP"));
    group.StoreEntries(SearchTable());
    const auto stored = group.Entries();
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        // The expected index is the first stored entry whose name equals the upper-cased query.
        // Deleted entries are not skipped, and the duplicated BC.ZIP is expected at 0.
        for (const char* name : {"BC.ZIP", "DB.ZIP", "OLD.TXT", "GONE.ZIP", "README.", "A.B", "bc.zip", "NONE.ZIP",
                                 "CB.ZIP", ""}) {
            const std::string upper = luma::UpCase(name);
            std::int32_t expected = -1;
            for (std::size_t i = 0; i < stored.size() && expected < 0; ++i)
                if (stored[i].FileName.view() == upper) expected = static_cast<std::int32_t>(i);
            DirEntry e{};
            e.FileName = name;
            // FileSize 77 is a marker: a miss must leave the caller's entry alone, while a hit
            // replaces it with the stored record.
            e.FileSize = 77;
            const bool found = node::FindDirEntry(e);
            EXPECT_EQ(found, expected >= 0) << name;
            if (found) {
                EXPECT_EQ(+e.RecNo, expected) << name;
                EXPECT_EQ(e.FileName.view(), upper);
            } else {
                EXPECT_EQ(+e.FileSize, 77) << "a failed search leaves the entry as it was";
            }
        }
        // Masks are upper-cased before matching, so "b*" finds both BC.ZIP entries, and "*." finds
        // only README. Deleted entries are reported too.
        for (const char* mask : {"*", "*.ZIP", "?B.*", "b*", "*.", "NOTHING*"}) {
            std::vector<std::int32_t> expected, got;
            for (std::size_t i = 0; i < stored.size(); ++i)
                if (luma::WildcardMatch(stored[i].FileName.view(), luma::UpCase(mask)))
                    expected.push_back(static_cast<std::int32_t>(i));
            node::FindDirEntriesByMask(mask, [&](const DirEntry& e) {
                got.push_back(e.RecNo);
                return true;
            });
            EXPECT_EQ(got, expected) << mask;
        }
        // Every entry dated on or after the limit is expected, in record order; 1 January 1980
        // packs to 32.
        for (std::uint16_t limit : {node::PackDate(31, 12, 1999), node::PackDate(1, 1, 2000),
                                    node::PackDate(2, 1, 2000), node::PackDate(1, 1, 1980), std::uint16_t{65535}}) {
            std::vector<std::int32_t> expected, got;
            for (std::size_t i = 0; i < stored.size(); ++i)
                if (node::PackDate(stored[i].Uploaded) >= limit) expected.push_back(static_cast<std::int32_t>(i));
            node::FindNewDirEntries(limit, [&](const DirEntry& e) {
                got.push_back(e.RecNo);
                return true;
            });
            EXPECT_EQ(got, expected) << limit;
        }
        // A visitor that stops ends the search.
        int seen = 0;
        // The visitor returns true on its first call and false on its second. The returned 2 shows
        // the count includes the entry that stopped the search.
        EXPECT_EQ(node::FindDirEntriesByMask("*", [&](const DirEntry&) { return ++seen < 2; }), 2);
        // The progress hears of every block read before its entries are tested, and can stop
        // the search.
        std::vector<std::pair<std::int32_t, std::int32_t>> blocks;
        seen = 0;
        const auto count = static_cast<std::int32_t>(stored.size());
        // With eight entries the whole file is one block, so the progress is called once with (8,
        // 8).
        node::FindDirEntriesByMask(
            "*", [&](const DirEntry&) { return ++seen > 0; },
            [&](std::int32_t read, std::int32_t total) {
                blocks.emplace_back(read, total);
                return true;
            });
        EXPECT_EQ(blocks, (std::vector<std::pair<std::int32_t, std::int32_t>>{{count, count}}));
        EXPECT_EQ(seen, count);
        // A progress that refuses at once stops the search before any entry is tested, so no entry
        // is counted.
        EXPECT_EQ(node::FindDirEntriesByMask("*", [&](const DirEntry&) { return true; },
                                             [](std::int32_t, std::int32_t) { return false; }),
                  0);
    }));
}

// A group larger than one block of keys, with names of one key ("BC.ZIP", "DB.ZIP",
// "FA.ZIP" and the absent "H@.ZIP": 200 + the key of ".ZIP") placed where the searches
// change blocks or runs of keys: the first entries, the last ones before and the first
// after a block boundary, and the end.
TEST_F(DirEntriesTest, SearchesOverManyBlocksOfKeysAgreeWithAPlainScan) {
    for (const char* n : {"DB.ZIP", "FA.ZIP", "H@.ZIP"}) ASSERT_EQ(luma::NameKey(n), luma::NameKey("BC.ZIP")) << n;
    // 60,000 entries are many blocks of keys, so the searches must carry runs of equal keys across
    // block boundaries.
    constexpr int kCount = 60000;
    std::vector<DirEntry> entries;
    entries.reserve(kCount);
    // Every seventh entry is deleted, and dates cycle through 30 years, 12 months and 28 days so
    // each date limit splits the file.
    for (int i = 0; i < kCount; ++i)
        entries.push_back(MakeEntry("F" + std::to_string(i) + ".DAT", i % 3, 1990 + i % 30, 1 + i % 12, 1 + i % 28,
                                    i % 7 == 0 ? DIRENTRY_DELETED : 0));
    const std::pair<int, const char*> placed[] = {
        {5, "BC.ZIP"},     {31, "ONE.ZIP"},   {32, "DB.ZIP"},    {33, "BC.ZIP"},    {16383, "TWO.ZIP"},
        {16384, "FA.ZIP"}, {24575, "DB.ZIP"}, {24576, "FA.ZIP"}, {32767, "TWO.ZIP"}, {49152, "BC.ZIP"},
        {kCount - 2, "THREE.ZIP"}, {kCount - 1, "FA.ZIP"},
    };
    for (const auto& [pos, name] : placed) entries[static_cast<std::size_t>(pos)].FileName = name;
    group.StoreEntries(entries);
    const auto stored = group.Entries();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(kCount));
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        // F7.DAT is deleted and must still be found. F59997.DAT is the last original name left,
        // and F60000.DAT was never stored.
        for (const char* name : {"BC.ZIP", "DB.ZIP", "FA.ZIP", "H@.ZIP", "ONE.ZIP", "TWO.ZIP", "THREE.ZIP",
                                 "F0.DAT", "F59997.DAT", "F7.DAT", "F60000.DAT"}) {
            std::int32_t expected = -1;
            for (std::size_t i = 0; i < stored.size() && expected < 0; ++i)
                if (stored[i].FileName.view() == name) expected = static_cast<std::int32_t>(i);
            DirEntry e{};
            e.FileName = name;
            EXPECT_EQ(node::FindDirEntry(e), expected >= 0) << name;
            // On a miss both sides are -1, so only a hit compares record numbers.
            EXPECT_EQ(expected >= 0 ? +e.RecNo : -1, expected) << name;
        }
        // Both limits fall in 2019, the last year of the cycle, so only a small share of the
        // entries qualifies.
        for (std::uint16_t limit : {node::PackDate(1, 1, 2019), node::PackDate(28, 12, 2019)}) {
            std::vector<std::int32_t> expected, got;
            for (std::size_t i = 0; i < stored.size(); ++i)
                if (node::PackDate(stored[i].Uploaded) >= limit) expected.push_back(static_cast<std::int32_t>(i));
            node::FindNewDirEntries(limit, [&](const DirEntry& e) {
                got.push_back(e.RecNo);
                return true;
            });
            EXPECT_EQ(got, expected) << limit;
        }
    }));
}

TEST_F(DirEntriesTest, AddingStoresTheUpperCaseNameWithADotAndItsKeysAtItsPosition) {
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        DirEntry e = MakeEntry("readme", 1, 1994, 11, 5);
        // Appends take the next record number, 0 and then 1.
        node::AddDirEntry(e);
        EXPECT_EQ(+e.RecNo, 0);
        DirEntry f = MakeEntry("Other.Zip", 2, 2005, 1, 1);
        node::AddDirEntry(f);
        EXPECT_EQ(+f.RecNo, 1);
        DirEntry back{};
        ASSERT_TRUE(node::ReadDirEntry(back, 1));
        EXPECT_EQ(back.FileName.view(), "OTHER.ZIP");
        EXPECT_EQ(+back.RecNo, 1);
        // Record 2 is past the two entries, and -1 is before the first.
        EXPECT_FALSE(node::ReadDirEntry(back, 2));
        EXPECT_FALSE(node::ReadDirEntry(back, -1));
        EXPECT_EQ(node::DirEntryCount(), 2);
    }));
    const auto stored = group.Entries();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].FileName.view(), "README.");
    EXPECT_EQ(group.Problems().substr(0, 5), "marks");  // keys right; marks are the maintenance's
}

// A name is looked for in the form entries keep it: "readme" is the entry README., and
// two 16-character names differing only in the last are the one entry that both are
// stored as.  An entry an older tool kept without its "." is still found.
TEST_F(DirEntriesTest, NamesAreFoundInTheFormTheyAreStored) {
    DirEntry old = MakeEntry("OLDNAME", 1, 1994, 11, 5);
    old.FileName = "OLDNAME";
    group.StoreEntries({old});
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        // These appends store README. at record 1 and ABCDEFGHIJKLMNO. at record 2, after OLDNAME
        // at 0.
        for (const char* name : {"readme", "ABCDEFGHIJKLMNOP"}) {
            DirEntry e = MakeEntry(name, 1, 1994, 11, 5);
            node::AddDirEntry(e);
        }
        const struct {
            const char* asked;
            const char* found;  // "" for none
        } rows[] = {
            {"README", "README."}, {"readme", "README."}, {"README.", "README."},
            {"ABCDEFGHIJKLMNOQ", "ABCDEFGHIJKLMNO."}, {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO."},
            {"OLDNAME", "OLDNAME"}, {"READM", ""},
        };
        for (const auto& r : rows) {
            DirEntry e{};
            e.FileName = r.asked;
            EXPECT_EQ(node::FindDirEntry(e), *r.found != '\0') << r.asked;
            // A hit rewrites FileName to the stored form; a miss leaves the name as it was asked.
            EXPECT_EQ(e.FileName.str(), *r.found ? r.found : r.asked) << r.asked;
        }
        // Only the name is set. It is matched in its stored form, so the count goes to README. at
        // record 1.
        DirEntry counted{};
        counted.FileName = "readme";
        counted.DownloadCount = 7;
        EXPECT_TRUE(node::UpdateDirEntry(counted));
    }));
    const auto stored = group.Entries();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].FileName.view(), "README.");
    EXPECT_EQ(+stored[1].DownloadCount, 7);
}

TEST_F(DirEntriesTest, UpdateRewritesTheEntryAndItsDateAndMarkingDeletedKeepsIt) {
    group.StoreEntries(SearchTable());
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        DirEntry e{};
        e.FileName = "NEW.TXT";
        // The find loads record 3, so the update that follows has the right RecNo.
        ASSERT_TRUE(node::FindDirEntry(e));
        e.DownloadCount = 3;
        e.Uploaded.Year = 2010;
        EXPECT_TRUE(node::UpdateDirEntry(e));
        // A limit of 0 passes every entry, deleted ones included, so all eight are reported.
        EXPECT_EQ(node::FindNewDirEntries(0, [](const DirEntry&) { return true; }), 8)
            << "the dates of the later entries stay";
        DirEntry missing = MakeEntry("NOT.HERE", 0, 2000, 1, 1);
        // Updating a name that is not stored fails.
        EXPECT_FALSE(node::UpdateDirEntry(missing));

        // Of two entries named alike, the one at RecNo is changed.
        DirEntry second{};
        // Record 6 is the second BC.ZIP. The checks below show record 6 changed and record 0 kept
        // its count.
        ASSERT_TRUE(node::ReadDirEntry(second, 6));
        second.DownloadCount = 9;
        EXPECT_TRUE(node::UpdateDirEntry(second));

        DirEntry gone{};
        gone.FileName = "A.B";
        // Marking only sets DIRENTRY_DELETED; the file keeps all eight records.
        EXPECT_TRUE(node::MarkDirEntryDeleted(gone));
        std::vector<std::int32_t> recent;
        node::FindNewDirEntries(node::PackDate(1, 1, 2010), [&](const DirEntry& x) {
            recent.push_back(x.RecNo);
            return true;
        });
        // Entry 3 now carries 2010, and entry 7 (2099) is still reported after being marked
        // deleted. Entry 6 (2001) is below the limit.
        EXPECT_EQ(recent, (std::vector<std::int32_t>{3, 7}));
    }));
    const auto stored = group.Entries();
    EXPECT_EQ(+stored[3].DownloadCount, 3);
    EXPECT_EQ(+stored[0].DownloadCount, 0);
    EXPECT_EQ(+stored[6].DownloadCount, 9);
    EXPECT_EQ(stored[7].EntryFlags & DIRENTRY_DELETED, DIRENTRY_DELETED);
    EXPECT_EQ(stored.size(), 8u);
}

TEST_F(DirEntriesTest, AnIndexThatLostItsLastKeysIsFilledByTheNextAppend) {
    auto entries = SearchTable();
    group.StoreEntries(entries);
    // A node stopped after writing entry 7 but before its keys.
    auto names = testsupport::ReadRecords<std::uint16_t>(group.File(".NIX"));
    // Six keys are kept for eight entries, so entries 6 and 7 have no keys.
    names.resize(6);
    testsupport::WriteRecords(group.File(".NIX"), names);
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        DirEntry e = MakeEntry("LATE.ZIP", 0, 2001, 1, 1);
        // The append writes the two lost keys and then its own, making nine keys for nine entries.
        // A.B at record 7 can be found again.
        node::AddDirEntry(e);
        DirEntry a{};
        a.FileName = "A.B";
        EXPECT_TRUE(node::FindDirEntry(a));
    }));
    EXPECT_EQ(testsupport::ReadRecords<std::uint16_t>(group.File(".NIX")).size(), 9u);
}

// A node keeps the group's files open between finds by name: each find still sees the
// entries another node appended, files written again in place, and new files renamed
// over the old ones (as the maintenance does), also in a process forked after a find.
TEST_F(DirEntriesTest, FindsSeeAppendsAndFilesReplacedSinceTheLastFind) {
    group.StoreEntries(SearchTable());
    // Gives the record number of a hit, or -1 on a miss.
    const auto find = [](const char* name) {
        DirEntry e{};
        e.FileName = name;
        return node::FindDirEntry(e) ? +e.RecNo : -1;
    };
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        EXPECT_EQ(find("A.B"), 7);
        // The child is forked after the parent's find, so it starts with the parent's open files.
        // It returns 1 if it cannot find A.B and 2 if its own append is not found at record 8.
        const int other = testsupport::StartChild(
            [&] {
                if (find("A.B") != 7) return 1;
                DirEntry e = MakeEntry("LATE.ZIP", 0, 2001, 1, 1);
                node::AddDirEntry(e);
                return find("LATE.ZIP") == 8 ? 0 : 2;
            },
            30);
        ASSERT_EQ(testsupport::WaitChild(other), 0);
        // The parent sees the child's append without reselecting the group.
        EXPECT_EQ(find("LATE.ZIP"), 8);

        // The group's files are rewritten in place with a single entry, and the parent's next
        // finds must see only that entry.
        group.StoreEntries({MakeEntry("ONLY.ZIP", 0, 2001, 1, 1)});
        EXPECT_EQ(find("ONLY.ZIP"), 0);
        EXPECT_EQ(find("A.B"), -1);

        // Reversing puts A.B at record 0 and README. at 7 - 5 = 2.
        auto table = SearchTable();
        std::reverse(table.begin(), table.end());
        std::vector<std::uint16_t> names;
        for (const DirEntry& e : table) names.push_back(node::EntryNameKey(e));
        testsupport::WriteRecords(group.File(".NEWDIR"), table);
        testsupport::WriteRecords(group.File(".NEWNIX"), names);
        // The new key file is renamed over the old one first, then the new entry file, in the way
        // the maintenance replaces them.
        std::filesystem::rename(group.File(".NEWNIX"), group.File(".NIX"));
        std::filesystem::rename(group.File(".NEWDIR"), group.File(".DIR"));
        EXPECT_EQ(find("A.B"), 0);
        EXPECT_EQ(find("README."), 2);
        EXPECT_EQ(find("ONLY.ZIP"), -1);
    }));
}

TEST_F(DirEntriesTest, DirectoriesGetNumbersAboveTheHighestAndAreFoundAndDeleted) {
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        DirCfg d{};
        d.DirNo = 4;
        std::int32_t rec = 0;
        // rec 0 rewrites record 0, so the group's directory numbers become 4, 1 and 2.
        node::WriteDir(d, rec);  // directory 0 becomes number 4
        DirCfg fresh{};
        fresh.DirName = "New";
        rec = -1;
        node::WriteDir(fresh, rec);
        // An append gets the record after the last one, 3, and a DirNo one above the highest, 4 +
        // 1 = 5.
        EXPECT_EQ(rec, 3);
        EXPECT_EQ(+fresh.DirNo, 5);
        DirCfg look{};
        look.DirNo = 5;
        ASSERT_TRUE(node::FindDirByNo(look, rec));
        EXPECT_EQ(rec, 3);
        look.DirNo = 9;
        EXPECT_FALSE(node::FindDirByNo(look, rec));
        // Deleting record 1 moves the later records down: DirNo 2 is now record 1, and record 3 no
        // longer exists.
        node::DeleteDir(1);
        DirCfg r{};
        ASSERT_TRUE(node::ReadDir(r, 1));
        EXPECT_EQ(+r.DirNo, 2);
        EXPECT_FALSE(node::ReadDir(r, 3));
        node::DeleteDir(2);  // the last one
        EXPECT_FALSE(node::ReadDir(r, 2));
    }));
    // The first directory of a new group file gets number 0.
    std::filesystem::remove(board.File("MAIN/DIRSFILE.CFG"));
    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        DirCfg d{};
        d.DirNo = 7;
        std::int32_t rec = -1;
        node::WriteDir(d, rec);
        // The DirNo asked for, 7, is replaced with 0.
        EXPECT_EQ(+d.DirNo, 0);
        EXPECT_EQ(rec, 0);
    }));
}

// Four nodes append 1,000 entries each at once: every entry lands once, whole, with
// its keys at its own position.
TEST_F(DirEntriesTest, FourProcessesAppendingAtOnceLoseNothing) {
    constexpr int Nodes = 4, Each = 1000;
    std::vector<int> pids;
    for (int n = 0; n < Nodes; ++n)
        pids.push_back(testsupport::StartChild(
            [&, n] {
                node::MainCfg.ResponseTime = 0;  // no pause after each open: the nodes meet often
                testsupport::SelectGroup(group);
                for (int i = 0; i < Each; ++i) {
                    DirEntry e = MakeEntry("N" + std::to_string(n) + "F" + std::to_string(i) + ".ZIP", n,
                                           1990 + i % 40, 1 + i % 12, 1 + i % 28);
                    node::AddDirEntry(e);
                }
                return 0;
            },
            120));
    for (int pid : pids) EXPECT_EQ(testsupport::WaitChild(pid), 0);

    const auto stored = group.Entries();
    // The exact count together with as many distinct names shows no entry was lost or written
    // twice.
    ASSERT_EQ(stored.size(), std::size_t{Nodes * Each});
    std::set<std::string> names;
    for (const DirEntry& e : stored) names.insert(e.FileName.str());
    EXPECT_EQ(names.size(), std::size_t{Nodes * Each});
    const std::string problems = group.Problems();
    EXPECT_EQ(problems.substr(0, 5), "marks") << problems;  // the keys are all right

    EXPECT_TRUE(testsupport::RunNode(board, 0, 1, [&] {
        testsupport::SelectGroup(group);
        std::vector<int> byDate(stored.size());
        // 372 × 8 packed units is eight years, so the limits run from 1990 through 2029 and every
        // entry passes at least the first one.
        for (std::uint16_t limit = node::PackDate(1, 1, 1990); limit <= node::PackDate(31, 12, 2029); limit += 372 * 8)
            node::FindNewDirEntries(limit, [&](const DirEntry& e) {
                EXPECT_GE(node::PackDate(e.Uploaded), limit);
                ++byDate[static_cast<std::size_t>(e.RecNo)];
                return true;
            });
        for (std::size_t i = 0; i < stored.size(); ++i) {
            DirEntry e{};
            e.FileName = stored[i].FileName;
            // Each name must be found at its own position, which holds only if every key was
            // written at its entry's record number.
            ASSERT_TRUE(node::FindDirEntry(e)) << stored[i].FileName.str();
            EXPECT_EQ(+e.RecNo, static_cast<std::int32_t>(i));
            EXPECT_GE(byDate[i], 1) << i;
        }
    }));
}

}  // namespace
