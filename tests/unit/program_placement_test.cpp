// The node program away from the build folder: built out of the source tree, copied
// into the board, installed with cmake --install, or beside a library of another
// version.  It finds the shipped board content wherever it was built or installed,
// and a failure that a restart cannot mend keeps the node down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::RunIn;
using testsupport::RunResult;

namespace {

const std::string Built = BINARY_DIR;
const std::string LanguageFile = std::string(SOURCE_DIR) + "/board/MENUS/LUMATEXT.E";

// TARNHUB_PREFIX for the programs this test starts, put back afterwards.
class PrefixScope {
public:
    explicit PrefixScope(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("TARNHUB_PREFIX")) old_ = old;
        if (value) setenv("TARNHUB_PREFIX", value->c_str(), 1);
        else unsetenv("TARNHUB_PREFIX");
    }
    ~PrefixScope() {
        if (old_) setenv("TARNHUB_PREFIX", old_->c_str(), 1);
        else unsetenv("TARNHUB_PREFIX");
    }

private:
    std::optional<std::string> old_;
};

// The program and the library it loads (from its own folder) copied into dir.
void CopyProgram(const fs::path& dir, const std::string& programName,
                 const std::string& library = Built + "/libluma16.so") {
    fs::create_directories(dir);
    fs::copy_file(Built + "/tarn-hub", dir / programName);
    fs::copy_file(library, dir / "libluma16.so");
}

// A board folder whose TARN-HUB is a link to program (when given), after the first
// start that writes LUMA.CMD.
fs::path Board(const fs::path& dir, const std::optional<fs::path>& program) {
    fs::create_directories(dir);
    if (program) fs::create_symlink(*program, dir / "TARN-HUB");
    RunIn(dir.string(), {"./TARN-HUB"});
    return dir;
}

RunResult Init(const fs::path& board) { return RunIn(board.string(), {"./TARN-HUB", "/INIT"}, 60); }

// What a caller would see missing: the language file and the waiting screen.
void ExpectShippedContent(const fs::path& board, const RunResult& r, const std::string& from = LanguageFile) {
    EXPECT_EQ(ReadWholeFile((board / "MENUS/LUMATEXT.E").string()), ReadWholeFile(from)) << r.Output;
    EXPECT_TRUE(fs::exists(board / "MENUS/LOCAMENU.E")) << r.Output;
    EXPECT_EQ(r.Output.find("Error:"), std::string::npos) << r.Output;
}

// A build folder outside the source tree holds the program: nothing of board/ lies
// beside it or above it, and still the board gets the shipped content.
TEST(ProgramPlacement, OutOfTreeBuildSetsUpABoardWithTheShippedContent) {
    testsupport::TempDir t;
    CopyProgram(t.Path() / "x", "tarn-hub");
    const fs::path board = Board(t.Path() / "bbs", t.Path() / "x" / "tarn-hub");
    PrefixScope prefix(std::nullopt);
    ExpectShippedContent(board, Init(board));
}

TEST(ProgramPlacement, ProgramFileCopiedIntoTheBoardSetsItUpWithTheShippedContent) {
    testsupport::TempDir t;
    const fs::path board = t.Path() / "bbs";
    CopyProgram(board, "TARN-HUB");
    Board(board, std::nullopt);
    PrefixScope prefix(std::nullopt);
    ExpectShippedContent(board, Init(board));
}

// cmake --install puts the content into the prefix's data folder; the installed
// program finds it there, and still after the installed tree has been moved.
TEST(ProgramPlacement, InstalledProgramFindsTheInstalledContent) {
    testsupport::TempDir t;
    const fs::path prefix = t.Path() / "prefix";
    const RunResult install = RunIn(t.Path().string(), {"cmake", "--install", Built, "--prefix", prefix.string()}, 60);
    ASSERT_EQ(install.ExitCode, 0) << install.Output;
    const fs::path installed = prefix / "share/tarn-hub/board/MENUS/LUMATEXT.E";
    ASSERT_TRUE(fs::exists(installed)) << install.Output;
    ASSERT_TRUE(fs::exists(prefix / "bin/tarn-hub")) << install.Output;
    // The installed language file is the one a new board gets, not the source's.
    testsupport::WriteWholeFile(installed.string(), ReadWholeFile(LanguageFile) + "\r\n");
    {
        PrefixScope scope(prefix.string());
        const fs::path board = Board(t.Path() / "bbs", prefix / "bin/tarn-hub");
        ExpectShippedContent(board, Init(board), installed.string());
    }
    const fs::path moved = t.Path() / "elsewhere";
    fs::rename(prefix, moved);
    {
        PrefixScope scope((t.Path() / "empty").string());
        const fs::path board = Board(t.Path() / "bbs2", moved / "bin/tarn-hub");
        ExpectShippedContent(board, Init(board), (moved / "share/tarn-hub/board/MENUS/LUMATEXT.E").string());
    }
}

// With the content nowhere to be found /INIT names every place it looked and sets up
// nothing, rather than a board whose callers see only missing texts.
TEST(ProgramPlacement, InitWithoutShippedContentSaysWhereItLookedAndWritesNothing) {
    testsupport::TempDir t;
    const fs::path board = t.Path() / "bbs";
    CopyProgram(board, "TARN-HUB");
    Board(board, std::nullopt);
    const std::string emptyPrefix = (t.Path() / "empty").string();
    PrefixScope prefix(emptyPrefix);
    const RunResult r = Init(board);
    EXPECT_EQ(r.ExitCode, 1) << r.Output;
    EXPECT_NE(r.Output.find("Error: the shipped board content (MENUS/LUMATEXT.E, screens and scripts) was not found."),
              std::string::npos)
        << r.Output;
    for (const std::string& place :
         {emptyPrefix + "/share/tarn-hub/board", t.Path().string() + "/share/tarn-hub/board", board.string() + "/board"})
        EXPECT_NE(r.Output.find("         " + place + "\r\n"), std::string::npos) << place << "\n" << r.Output;
    EXPECT_EQ(r.Output.find("Preparing your LUMA"), std::string::npos) << r.Output;
    for (const char* absent : {"MAIN", "MENUS", "SCRIPTS"}) EXPECT_FALSE(fs::exists(board / absent)) << absent;
}

// A library whose export table does not match what the node binds cannot serve on the
// next start either: the node leaves TAKEDOWN.<n>, so LUMA.CMD stops instead of
// restarting it for ever.
TEST(ProgramPlacement, LibraryOfAnotherVersionKeepsTheNodeDown) {
    testsupport::TempDir t;
    const fs::path board = t.Path() / "bbs";
    CopyProgram(board, "TARN-HUB", Built + "/other_library/libluma16.so");
    Board(board, std::nullopt);
    ASSERT_TRUE(fs::exists(board / "LUMA.CMD"));

    const RunResult once = RunIn(board.string(), {"./TARN-HUB", "3"});
    EXPECT_EQ(once.ExitCode, 1) << once.Output;
    EXPECT_NE(once.Output.find("Error: library ordinal 3 is not FIOREADMAINCFG"), std::string::npos) << once.Output;
    EXPECT_TRUE(fs::exists(board / "TAKEDOWN.3"));

    const RunResult loop = RunIn(board.string(), {"sh", "./LUMA.CMD", "3"}, 20);
    EXPECT_EQ(loop.ExitCode, 0) << loop.Output;
    std::size_t starts = 0;
    for (std::size_t at = 0; (at = loop.Output.find("library ordinal 3", at)) != std::string::npos; ++at) ++starts;
    EXPECT_EQ(starts, 1u) << loop.Output;
    EXPECT_FALSE(fs::exists(board / "TAKEDOWN.3"));  // LUMA.CMD took it away and stopped
}

}  // namespace
