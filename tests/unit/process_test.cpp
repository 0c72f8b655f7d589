// External programs: exit codes, argument vectors, standard handles, the bounded
// output and the watchdog.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/process.h"

namespace {

namespace fs = std::filesystem;

long long Ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class Process : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        char tmpl[] = "/tmp/process_test.XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }

    plat::ProgramResult Run(std::vector<std::string> args, std::uint32_t limitMs = 10000) {
        plat::ProgramRun run;
        run.Args = std::move(args);
        run.WorkDir = dir.string();
        run.TimeLimitMs = limitMs;
        run.OutputFile = (dir / "out.txt").string();
        return plat::RunProgram(run);
    }
};

TEST_F(Process, ExitCodesAndPrograms) {
    struct Case {
        std::vector<std::string> args;
        bool started;
        int code;
    } cases[] = {
        {{"true"}, true, 0},
        {{"false"}, true, 1},
        {{"/bin/sh", "-c", "exit 7"}, true, 7},
        {{"/bin/sh", "-c", "kill -9 $$"}, true, 128 + 9},
        {{"no-such-program-here"}, false, -1},
        {{"/no/such/path"}, false, -1},
    };
    for (const auto& c : cases) {
        plat::ProgramResult r = Run(c.args);
        EXPECT_EQ(r.Started, c.started) << c.args[0];
        EXPECT_EQ(r.ExitCode, c.code) << c.args[0];
        EXPECT_FALSE(r.TimedOut);
    }
    plat::ProgramRun run;
    run.Args = {"true"};
    run.WorkDir = (dir / "missing").string();
    EXPECT_FALSE(plat::RunProgram(run).Started);
}

TEST_F(Process, ArgumentsReachTheProgramAsTheyAre) {
    // Names a caller could choose: none of them may run anything.
    std::vector<std::string> args{"printf", "[%s]\\n", "a b", "x;touch pwned", "$(touch pwned)", "`touch pwned`",
                                  "'\"", "-n", ""};
    plat::ProgramResult r = Run(args);
    ASSERT_TRUE(r.Started);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(ReadAll(dir / "out.txt"), "[a b]\n[x;touch pwned]\n[$(touch pwned)]\n[`touch pwned`]\n['\"]\n[-n]\n[]\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(Process, WorkDirStdinAndBoundedOutput) {
    // The working directory, standard input at end of file, stdout and stderr in the file.
    plat::ProgramResult r = Run({"/bin/sh", "-c", "pwd; cat; echo err >&2"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(ReadAll(dir / "out.txt"), fs::canonical(dir).string() + "\nerr\n");
    // A program that prints without end fills only its allowance and is not held up.
    plat::ProgramRun run;
    run.Args = {"/bin/sh", "-c", "head -c 3000000 /dev/zero; echo done > done.txt"};
    run.WorkDir = dir.string();
    run.OutputFile = (dir / "out.txt").string();
    run.OutputLimit = 1000;
    run.TimeLimitMs = 10000;
    r = plat::RunProgram(run);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(fs::file_size(dir / "out.txt"), 1000u);
    EXPECT_TRUE(fs::exists(dir / "done.txt"));
}

TEST_F(Process, WatchdogEndsAProgramThatOutlivesItsTime) {
    long long start = Ms();
    plat::ProgramResult r = Run({"sleep", "30"}, 300);
    EXPECT_TRUE(r.Started);
    EXPECT_TRUE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, 128 + 15);
    EXPECT_LT(Ms() - start, 2000);
    // One that ignores the polite signal is killed after the grace time.
    start = Ms();
    r = Run({"/bin/sh", "-c", "trap '' TERM; while :; do sleep 1; done"}, 300);
    EXPECT_TRUE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, 128 + 9);
    EXPECT_LT(Ms() - start, 5000);
}

TEST_F(Process, AChildLeftBehindDoesNotHoldTheNode) {
    long long start = Ms();
    plat::ProgramResult r = Run({"/bin/sh", "-c", "sleep 5 & echo started"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_LT(Ms() - start, 2000);
    EXPECT_EQ(ReadAll(dir / "out.txt"), "started\n");
}

TEST_F(Process, CommandProcessor) {
    ::unsetenv("COMSPEC");
    EXPECT_EQ(plat::CommandProcessorArgs("DOOR.CMD 1"), (std::vector<std::string>{"/bin/sh", "-c", "DOOR.CMD 1"}));
    EXPECT_EQ(plat::CommandFileArgs("DOOR.CMD", {"a b", "c"}),
              (std::vector<std::string>{"/bin/sh", "DOOR.CMD", "a b", "c"}));
    ::setenv("COMSPEC", "/bin/bash", 1);
    EXPECT_EQ(plat::CommandProcessorArgs("x")[0], "/bin/bash");
    ::unsetenv("COMSPEC");
    // A command file gets its arguments unchanged.
    std::ofstream(dir / "AREA.CMD") << "printf '[%s]' \"$@\" > args.txt\n";
    plat::ProgramResult r = Run(plat::CommandFileArgs("AREA.CMD", {"x y", "$(id)"}));
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(ReadAll(dir / "args.txt"), "[x y][$(id)]");
}

}  // namespace
