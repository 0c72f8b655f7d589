// The maintenance of a directory group: removing deleted entries (and their files),
// sorting, rebuilding the indexes and marks, the listing of one directory through its
// marks, and a maintenance stopped at every step, which the consistency check mends
// with nothing lost.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "node/config/check_system.h"
#include "node/control/node_state.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_maintenance.h"
#include "node/files/dir_rewrite.h"
#include "node/terminal/terminal_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dir_list.h"
#include "support/child_process.h"
#include "support/dir_group.h"
#include "support/node_areas.h"
#include "support/record_io.h"

namespace {

using testsupport::MakeEntry;

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
    std::vector<std::string> out;
    for (const DirEntry& e : entries) out.push_back(e.FileName.str());
    return out;
}

class DirMaintenanceTest : public ::testing::Test {
protected:
    testsupport::NodeBoard board{1};
    testsupport::DirGroup group{board, {0, 1, 256, 7}};

    // Unsorted entries of directories 256, 1 and 0, two of them deleted; directory 7
    // has none.
    std::vector<DirEntry> Uploads() const {
        return {
            MakeEntry("ZETA.ZIP", 256, 1999, 12, 31),
            MakeEntry("BETA.ZIP", 1, 2000, 1, 1, DIRENTRY_DELETED),
            MakeEntry("ALPHA.ZIP", 1, 1994, 11, 5),
            MakeEntry("GAMMA.TXT", 0, 2001, 2, 3),
            MakeEntry("ALPHA.ZI", 256, 2002, 3, 4),
            MakeEntry("DELTA.ARJ", 0, 2003, 4, 5, DIRENTRY_DELETED),
            MakeEntry("ALPHA.ZIPX", 1, 2004, 5, 6),
        };
    }
    bool RunMaintenance(const std::function<void()>& body) {
        return testsupport::RunNode(board, 0, 1, [&] {
            testsupport::SelectGroup(group);
            body();
        });
    }
};

TEST_F(DirMaintenanceTest, RemovingKeepsTheLiveEntriesInOrderAndDeletesOnlyTheDeletedFiles) {
    group.StoreEntries(Uploads());
    std::ofstream(group.DirPath(1) + "/beta.zip") << "x";     // named in another case on disk
    std::ofstream(group.DirPath(0) + "/DELTA.ARJ") << "x";
    std::ofstream(group.DirPath(1) + "/ALPHA.ZIP") << "x";    // a live file stays
    EXPECT_TRUE(RunMaintenance([] { EXPECT_TRUE(node::RemKilledFiles(true)); }));
    EXPECT_EQ(Names(group.Entries()),
              (std::vector<std::string>{"ZETA.ZIP", "ALPHA.ZIP", "GAMMA.TXT", "ALPHA.ZI", "ALPHA.ZIPX"}));
    EXPECT_EQ(group.Problems(), "");
    EXPECT_FALSE(std::filesystem::exists(group.DirPath(1) + "/beta.zip"));
    EXPECT_FALSE(std::filesystem::exists(group.DirPath(0) + "/DELTA.ARJ"));
    EXPECT_TRUE(std::filesystem::exists(group.DirPath(1) + "/ALPHA.ZIP"));
    for (const char* work : {".$DW", ".$DR", ".$NX", ".$DX", ".$DI"})
        EXPECT_FALSE(std::filesystem::exists(group.File(work))) << work;
}

TEST_F(DirMaintenanceTest, RemovingWithoutDeletedEntriesLeavesTheSameFile) {
    auto live = Uploads();
    for (auto& e : live) e.EntryFlags = 0;
    group.StoreEntries(live);
    const auto before = testsupport::ReadBytes(group.File(".DIR"));
    EXPECT_TRUE(RunMaintenance([] { EXPECT_TRUE(node::RemKilledFiles(false)); }));
    EXPECT_EQ(testsupport::ReadBytes(group.File(".DIR")), before);
}

TEST_F(DirMaintenanceTest, SortingOrdersByDirectoryNumberThenNameAndTheMarksFollow) {
    group.StoreEntries(Uploads());
    EXPECT_TRUE(RunMaintenance([] {
        EXPECT_TRUE(node::SortFileDirs());
        EXPECT_TRUE(node::BuildIndexes());
    }));
    // Directory 1 before 256 (not by the low byte), names byte by byte with a prefix
    // first.
    EXPECT_EQ(Names(group.Entries()),
              (std::vector<std::string>{"DELTA.ARJ", "GAMMA.TXT", "ALPHA.ZIP", "ALPHA.ZIPX", "BETA.ZIP", "ALPHA.ZI",
                                        "ZETA.ZIP"}));
    EXPECT_EQ(group.Problems(), "");
    const auto dirs = group.Dirs();
    EXPECT_EQ(+dirs[1].FirstMark, 2);
    EXPECT_EQ(+dirs[1].SecondMark, 7);  // one run: the second mark is the entry count
    EXPECT_EQ(+dirs[3].FirstMark, 7);   // no entries: both marks are the count
    EXPECT_EQ(+dirs[3].SecondMark, 7);
}

TEST_F(DirMaintenanceTest, ListingOneDirectoryReadsBothRunsThroughItsMarks) {
    group.StoreEntries(Uploads());
    EXPECT_TRUE(RunMaintenance([] {
        node::SortFileDirs();
        node::BuildIndexes();
        DirEntry late = MakeEntry("LATE.ZIP", 1, 2010, 1, 1);
        node::AddDirEntry(late);
        DirEntry other = MakeEntry("OTHER.ZIP", 0, 2010, 1, 1);
        node::AddDirEntry(other);
        DirEntry later = MakeEntry("LATER.ZIP", 1, 2011, 1, 1);
        node::AddDirEntry(later);
        node::BuildIndexes();
    }));
    EXPECT_EQ(group.Problems(), "");
    const auto dirs = group.Dirs();
    EXPECT_EQ(+dirs[1].SecondMark, 7);
    EXPECT_TRUE(RunMaintenance([&] {
        std::vector<std::string> all, recent;
        node::ScanDirectory(dirs[1], [&](const DirEntry& e) {
            all.push_back(e.FileName.str());
            return true;
        });
        EXPECT_EQ(all, (std::vector<std::string>{"ALPHA.ZIP", "ALPHA.ZIPX", "BETA.ZIP", "LATE.ZIP", "LATER.ZIP"}));
        node::ScanDirectory(
            dirs[1],
            [&](const DirEntry& e) {
                recent.push_back(e.FileName.str());
                return true;
            },
            node::PackDate(1, 1, 2004));
        EXPECT_EQ(recent, (std::vector<std::string>{"ALPHA.ZIPX", "LATE.ZIP", "LATER.ZIP"}));
        std::vector<std::string> none;
        node::ScanDirectory(dirs[3], [&](const DirEntry& e) {
            none.push_back(e.FileName.str());
            return true;
        });
        EXPECT_TRUE(none.empty());
    }));
}

TEST_F(DirMaintenanceTest, ANewDirFileThatCannotBeMadeLeavesTheOldFiles) {
    group.StoreEntries(Uploads());
    std::filesystem::create_directories(group.File(".$DW") + "/SUB");  // in the way of the new file
    const auto before = testsupport::ReadBytes(group.File(".DIR"));
    EXPECT_TRUE(RunMaintenance([] { EXPECT_FALSE(node::RemKilledFiles(false)); }));
    EXPECT_EQ(testsupport::ReadBytes(group.File(".DIR")), before);
    EXPECT_FALSE(std::filesystem::exists(group.File(".$DI")));
    EXPECT_FALSE(std::filesystem::exists(group.File(".$NX")));
}

// The consistency check puts back a .DIR that a maintenance left renamed, with
// indexes for it.
TEST_F(DirMaintenanceTest, CheckRestoresALeftoverSetAsideDirFile) {
    group.StoreEntries(Uploads());
    std::filesystem::rename(group.File(".DIR"), group.File(".$DI"));
    std::filesystem::remove(group.File(".NIX"));
    EXPECT_TRUE(RunMaintenance([&] { node::CheckAreaFiles(group.Area()); }));
    EXPECT_FALSE(std::filesystem::exists(group.File(".$DI")));
    EXPECT_EQ(Names(group.Entries()), Names(Uploads()));
    EXPECT_EQ(group.Problems(), "");
}

// A maintenance killed at each step: afterwards the check leaves either the old
// entries or the new ones, with indexes and marks that fit them, and no work file.
TEST_F(DirMaintenanceTest, KilledAtEveryStepTheCheckMendsTheGroupWithNothingLost) {
    using node::RewriteStep;
    const RewriteStep steps[] = {RewriteStep::Loaded,          RewriteStep::WorkFilesBegun,  RewriteStep::WorkFilesDone,
                                 RewriteStep::Committed,       RewriteStep::NameIndexPlaced, RewriteStep::DateIndexPlaced,
                                 RewriteStep::MarksWritten,    RewriteStep::Finished};
    // Enough entries that the new files are written in several blocks.
    std::vector<DirEntry> old;
    for (int i = 0; i < 2500; ++i)
        old.push_back(MakeEntry("F" + std::to_string(2500 - i) + ".ZIP", i % 3, 1990 + i % 30, 1 + i % 12, 1 + i % 28,
                                i % 5 == 0 ? DIRENTRY_DELETED : 0));
    std::vector<std::string> live;
    for (const DirEntry& e : old)
        if (!(e.EntryFlags & DIRENTRY_DELETED)) live.push_back(e.FileName.str());

    for (const RewriteStep step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        group.StoreEntries(old);
        EXPECT_TRUE(RunMaintenance([] { node::BuildIndexes(); }));  // marks of the old set
        EXPECT_FALSE(RunMaintenance([&] {
            node::SetRewriteStepHook([&](RewriteStep s) {
                if (s == step) std::raise(SIGKILL);
            });
            node::RemKilledFiles(false);
        }));
        EXPECT_TRUE(RunMaintenance([&] { node::CheckAreaFiles(group.Area()); }));

        for (const char* work : {".$DW", ".$DR", ".$NX", ".$DX", ".$DI"})
            EXPECT_FALSE(std::filesystem::exists(group.File(work))) << work;
        const auto names = Names(group.Entries());
        const bool isNew = names == live;
        EXPECT_TRUE(isNew || names == Names(old));
        EXPECT_EQ(isNew, step >= RewriteStep::Committed);
        EXPECT_EQ(group.Problems(), "");
        // Every entry is found by name and by date.
        EXPECT_TRUE(RunMaintenance([&] {
            node::MainCfg.ResponseTime = 0;  // 2,000 look-ups without a pause after each open
            const auto stored = group.Entries();
            std::size_t byDate = 0;
            node::FindNewDirEntries(0, [&](const DirEntry&) { return ++byDate, true; });
            EXPECT_EQ(byDate, stored.size());
            for (const DirEntry& s : stored) {
                DirEntry e{};
                e.FileName = s.FileName;
                EXPECT_TRUE(node::FindDirEntry(e)) << s.FileName.str();
            }
        }));
    }
}

// Damaged files (a broken tool, a full disk): an index longer than the entries with
// keys of nothing, one shorter, half an entry at the end, marks out of range.  The
// searches stay within the entries and end; the rebuild makes the files whole.
TEST_F(DirMaintenanceTest, DamagedFilesAreSearchedSafelyAndRebuiltWhole) {
    group.StoreEntries(Uploads());
    std::vector<std::uint16_t> names = testsupport::ReadRecords<std::uint16_t>(group.File(".NIX"));
    names.insert(names.end(), 50, names[0]);  // keys past the last entry
    testsupport::WriteRecords(group.File(".NIX"), names);
    auto dates = testsupport::ReadRecords<std::uint16_t>(group.File(".DIX"));
    dates.resize(3);
    testsupport::WriteRecords(group.File(".DIX"), dates);
    std::ofstream(group.File(".DIR"), std::ios::binary | std::ios::app) << std::string(100, 'X');
    EXPECT_TRUE(RunMaintenance([] {
        DirEntry e{};
        e.FileName = "ZETA.ZIP";
        EXPECT_TRUE(node::FindDirEntry(e));
        EXPECT_EQ(+e.RecNo, 0);
        std::int32_t visited = node::FindNewDirEntries(0, [](const DirEntry& x) { return x.RecNo < 7; });
        EXPECT_EQ(visited, 3);  // only the entries the short index has dates for
        const auto scan = [](std::int32_t first, std::int32_t second) {
            DirCfg odd{};
            odd.DirNo = 1;
            odd.FirstMark = first;
            odd.SecondMark = second;
            std::vector<std::int32_t> seen;
            node::ScanDirectory(odd, [&](const DirEntry& x) {
                seen.push_back(x.RecNo);
                return true;
            });
            return seen;
        };
        EXPECT_EQ(scan(-5, 1), (std::vector<std::int32_t>{1, 2, 6}));
        EXPECT_EQ(scan(-5, 1 << 30), std::vector<std::int32_t>{});  // the jump past the end ends it
        EXPECT_EQ(scan(1 << 30, -1), std::vector<std::int32_t>{});
        EXPECT_TRUE(node::BuildIndexes());
    }));
    EXPECT_EQ(Names(group.Entries()), Names(Uploads()));
    EXPECT_EQ(testsupport::ReadBytes(group.File(".DIR")).size(), Uploads().size() * sizeof(DirEntry));
    EXPECT_EQ(group.Problems(), "");
}

// A node that adds a file while the maintenance runs waits for it and then adds to
// the new files: nothing it writes goes into the replaced ones.
TEST_F(DirMaintenanceTest, AWriterWaitsForTheMaintenanceAndAddsToTheNewFiles) {
    group.StoreEntries(Uploads());
    testsupport::ProcessSignal started;
    const int sysop = testsupport::StartChild([&] {
        return RunMaintenance([&] {
                   node::SetRewriteStepHook([&](node::RewriteStep s) {
                       if (s != node::RewriteStep::Loaded) return;
                       started.Post();
                       plat::SleepMs(300);  // the writer comes meanwhile
                   });
                   EXPECT_TRUE(node::RemKilledFiles(false));
               })
                   ? 0
                   : 1;
    });
    ASSERT_TRUE(started.Wait());
    EXPECT_TRUE(RunMaintenance([] {
        DirEntry e = MakeEntry("UPLOAD.ZIP", 7, 2020, 2, 2);
        node::AddDirEntry(e);
        EXPECT_EQ(+e.RecNo, 5);  // after the five live entries of the new file
    }));
    EXPECT_EQ(testsupport::WaitChild(sysop), 0);
    EXPECT_EQ(Names(group.Entries()), (std::vector<std::string>{"ZETA.ZIP", "ALPHA.ZIP", "GAMMA.TXT", "ALPHA.ZI",
                                                                "ALPHA.ZIPX", "UPLOAD.ZIP"}));
    const std::string problems = group.Problems();
    EXPECT_EQ(problems.substr(0, 5), "marks") << problems;  // keys right; the new run waits for BuildIndexes
}

TEST(FindFileNoCase, MatchesANameInEitherCaseWithinItsDirectoryOnly) {
    testsupport::TempDir dir;
    std::ofstream(dir.File("ReadMe.Txt")) << "x";
    std::filesystem::create_directory(dir.File("SUB"));
    std::ofstream(dir.File("SUB/INNER.TXT")) << "x";
    const std::string d = dir.Path().string();
    EXPECT_EQ(plat::FindFileNoCase(d, "README.TXT"), "ReadMe.Txt");
    EXPECT_EQ(plat::FindFileNoCase(d, "ReadMe.Txt"), "ReadMe.Txt");
    EXPECT_EQ(plat::FindFileNoCase(d, "readme.txt"), "ReadMe.Txt");
    EXPECT_EQ(plat::FindFileNoCase(d, "README.TX"), "");
    EXPECT_EQ(plat::FindFileNoCase(d, "sub"), "");               // a directory is no file
    EXPECT_EQ(plat::FindFileNoCase(d, "SUB/INNER.TXT"), "");     // never a name elsewhere
    EXPECT_EQ(plat::FindFileNoCase(d, "../" + dir.Path().filename().string() + "/ReadMe.Txt"), "");
    EXPECT_EQ(plat::FindFileNoCase(d, ""), "");
    EXPECT_EQ(plat::FindFileNoCase(d + "/NOSUCH", "README.TXT"), "");
}

}  // namespace

namespace {

// What the maintenance writes on the sysop's screen: each step's line with its
// percentage rewritten in place (the console shows each cursor move left as so many
// backspaces).
TEST_F(DirMaintenanceTest, ProgressIsShownInPlace) {
    std::vector<DirEntry> many;
    for (int i = 0; i < 3000; ++i) many.push_back(MakeEntry("P" + std::to_string(i) + ".ZIP", i % 2, 2000, 1, 1));
    group.StoreEntries(many);
    EXPECT_TRUE(RunMaintenance([] {
        static std::string screen;
        plat::ConsoleUseHeadless();
        plat::ConsoleSetTap([](std::string_view s) { screen += s; });
        node::SetComFlag(node::AnsiOn, false);  // a plain console, whatever an earlier test left
        node::RemKilledFiles(false);
        node::SortFileDirs();
        node::BuildIndexes();
        const auto left = [](int n) { return std::string(static_cast<std::size_t>(n), '\b'); };
        const auto at = [&](const std::string& text) { return screen.find(text); };
        EXPECT_EQ(at("- Removing deleted files,    % completed." + left(15) + "034" + left(3) + "068" + left(3) + "100" +
                     left(3) + "\r"),
                  0u)
            << screen;
        EXPECT_NE(at("- Sorting file directories, 000% completed, time left 99:59." + left(32) +
                     "034% completed, time left "),
                  std::string::npos);
        EXPECT_NE(at(left(32) + "100% completed, time left 00:00.\r"), std::string::npos);
        const auto build = at("- Building name and date indexes,    % completed." + left(15) + "034" + left(3));
        const auto marks = at("- Building quick access marks,    % completed." + left(15) + "000" + left(3));
        EXPECT_NE(build, std::string::npos);
        EXPECT_NE(marks, std::string::npos);
        EXPECT_LT(build, marks);
    }));
}

}  // namespace
