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
#include "platform/process_life.h"
#include "platform/virtual_modem.h"
#include "support/test_caller.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Milliseconds of the steady clock. Only differences between two calls mean anything, and a change
// to the wall clock cannot disturb the elapsed-time checks.
long long Ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, so a missing
// output file fails the comparison instead of throwing.
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class Process : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so the template must be a writable array. Each
        // test gets a fresh, empty directory.
        char tmpl[] = "/tmp/process_test.XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    // Takes the directory and everything the programs wrote into it.
    void TearDown() override { fs::remove_all(dir); }

    // Every run works in dir and collects stdout and stderr in out.txt there. The 10 s default
    // limit keeps a stuck program from hanging the test.
    plat::ProgramResult Run(std::vector<std::string> args, std::uint32_t limitMs = 10000) {
        plat::ProgramRun run;
        run.Args = std::move(args);
        run.WorkDir = dir.string();
        run.TimeLimitMs = limitMs;
        run.OutputFile = (dir / "out.txt").string();
        return plat::RunProgram(run);
    }
};

// A process named by its id and start lives while it runs; not once it has ended and
// been reaped, nor when the start names an earlier process of the same id.
TEST(ProcessLife, AProcessLivesByItsIdAndStart) {
    const std::uint32_t self = plat::OwnProcessId();
    const std::uint64_t started = plat::ProcessStartTime(self);
    ASSERT_NE(started, 0u);
    // The child leaves at once and is reaped below, so its id with start 0 is expected to name no
    // living process.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A start of 0 is expected to check the id alone. A start that differs by one is expected to
    // be another process of the same id.
    const struct {
        std::uint32_t pid;
        std::uint64_t start;
        bool lives;
    } cases[] = {
        {self, started, true},
        {self, 0, true},
        {self, started + 1, false},
        {static_cast<std::uint32_t>(child), 0, false},
        {0, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::ProcessLives(c.pid, c.start), c.lives) << c.pid << " " << c.start;
}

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
    // A working directory that does not exist keeps even "true" from starting.
    run.WorkDir = (dir / "missing").string();
    EXPECT_FALSE(plat::RunProgram(run).Started);
}

TEST_F(Process, ArgumentsReachTheProgramAsTheyAre) {
    // Names a caller could choose: none of them may run anything.
    std::vector<std::string> args{"printf", "[%s]\\n", "a b", "x;touch pwned", "$(touch pwned)", "`touch pwned`",
                                  "'\"", "-n", ""};
    // printf repeats its format once per argument, so each argument prints as one bracketed line
    // and the empty one as "[]". "-n" arriving as text shows options are not taken from the
    // caller's words.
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
    // pwd is compared with the canonical path, so a /tmp reached through a link still matches. cat
    // finds end of file at once and adds nothing.
    EXPECT_EQ(ReadAll(dir / "out.txt"), fs::canonical(dir).string() + "\nerr\n");
    // A program that prints without end fills only its allowance and is not held up.
    plat::ProgramRun run;
    // 3,000,000 bytes against an allowance of 1000. done.txt can only exist if the writer was
    // never blocked by the full output.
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
    // With a 300 ms limit the expected exit code is 128 + 15 = 143, the polite signal, well within
    // 2 s.
    plat::ProgramResult r = Run({"sleep", "30"}, 300);
    EXPECT_TRUE(r.Started);
    EXPECT_TRUE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, 128 + 15);
    EXPECT_LT(Ms() - start, 2000);
    // One that ignores the polite signal is killed after the grace time.
    start = Ms();
    // The shell ignores TERM, so only the kill after the grace time ends it: 137. The 5 s bound
    // covers the grace time.
    r = Run({"/bin/sh", "-c", "trap '' TERM; while :; do sleep 1; done"}, 300);
    EXPECT_TRUE(r.TimedOut);
    EXPECT_EQ(r.ExitCode, 128 + 9);
    EXPECT_LT(Ms() - start, 5000);
}

TEST_F(Process, IgnoredChildSignalDoesNotHangTheNode) {
    // With SIGCHLD ignored the system reaps children itself, so no exit status can be collected.
    // The run must still end quickly and keep its output. The old handler is restored before any
    // check can return early.
    auto old = ::signal(SIGCHLD, SIG_IGN);
    long long start = Ms();
    plat::ProgramResult r = Run({"/bin/sh", "-c", "echo ran"});
    ::signal(SIGCHLD, old);
    EXPECT_TRUE(r.Started);
    EXPECT_EQ(r.ExitCode, -1);  // the system took the exit code away
    EXPECT_LT(Ms() - start, 2000);
    EXPECT_EQ(ReadAll(dir / "out.txt"), "ran\n");
}

TEST_F(Process, AChildLeftBehindDoesNotHoldTheNode) {
    long long start = Ms();
    // The background sleep keeps the output handle open for 5 s. Ending under 2 s shows the run
    // waits only for its own child.
    plat::ProgramResult r = Run({"/bin/sh", "-c", "sleep 5 & echo started"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_LT(Ms() - start, 2000);
    EXPECT_EQ(ReadAll(dir / "out.txt"), "started\n");
}

TEST_F(Process, PlainTcpLineIsHandedOverAsItIsOrThroughATerminal) {
    std::uint16_t port = e2e::FreePort();
    std::string device = "tcp:127.0.0.1:" + std::to_string(port);
    // The line auto-answers after ATS0=1. Carrier is polled up to 100 times 20 ms, about 2 s. The
    // flags are saved so the test can check the transfer puts them back.
    auto line = plat::MakeVirtualModemLine(device, 2400);
    ASSERT_TRUE(line->Open());
    e2e::TestCaller caller;
    ASSERT_TRUE(caller.Connect(port, 2000, false));
    line->Write({reinterpret_cast<const std::uint8_t*>("ATS0=1\r"), 7});
    for (int i = 0; i < 100 && !line->Carrier(); ++i) line->WaitInput(20);
    ASSERT_TRUE(line->Carrier());
    line->Close();
    int fd = line->Handover().Fd;
    ASSERT_GE(fd, 0);
    int flags = ::fcntl(fd, F_GETFL);
    // A transfer program gets the connection itself, blocking while it runs.
    caller.SendRaw("abc\n");
    plat::ProgramRun run;
    run.Args = {"/bin/sh", "-c", "read x; echo \"got $x\"; [ -t 0 ] || echo 'not a terminal'"};
    run.TheLine = line.get();
    run.Use = plat::LineUse::Transfer;
    run.TimeLimitMs = 5000;
    plat::ProgramResult r = plat::RunProgram(run);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(caller.WaitFor("got abc\nnot a terminal\n")) << caller.Transcript();
    // Blocking mode set for the program is undone afterwards.
    EXPECT_EQ(::fcntl(fd, F_GETFL), flags);
    // A door gets a terminal in front of it.
    caller.SendRaw("xyz\r");
    run.Args = {"/bin/sh", "-c", "read x; [ -t 0 ] && echo \"terminal $x\""};
    run.Use = plat::LineUse::Terminal;
    r = plat::RunProgram(run);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(caller.WaitFor("terminal xyz")) << caller.Transcript();
    // After both programs the line opens again with carrier still up: neither run dropped the
    // call.
    ASSERT_TRUE(line->Open());
    EXPECT_TRUE(line->Carrier());
}

TEST_F(Process, ACallerWhoHangsUpLetsAFinishingTransferEndByItself) {
    // A program still writing its last bytes when the caller hangs up keeps its own exit
    // code; one that goes on running is hung up on.
    struct Case {
        const char* script;
        int code;
    } cases[] = {
        {"sleep 0.3; echo last words; exit 0", 0},
        {"exec sleep 30", 128 + SIGHUP},
    };
    for (const auto& c : cases) {
        std::uint16_t port = e2e::FreePort();
        auto line = plat::MakeVirtualModemLine("telnet:127.0.0.1:" + std::to_string(port), 2400);
        ASSERT_TRUE(line->Open());
        e2e::TestCaller caller;
        ASSERT_TRUE(caller.Connect(port, 2000));
        line->Write({reinterpret_cast<const std::uint8_t*>("ATS0=1\r"), 7});
        for (int i = 0; i < 100 && !line->Carrier(); ++i) line->WaitInput(20);
        ASSERT_TRUE(line->Carrier());
        line->Close();
        caller.Hangup();
        plat::ProgramRun run;
        run.Args = {"/bin/sh", "-c", c.script};
        run.TheLine = line.get();
        run.Use = plat::LineUse::Transfer;
        run.TimeLimitMs = 20000;
        const long long start = Ms();
        plat::ProgramResult r = plat::RunProgram(run);
        EXPECT_EQ(r.ExitCode, c.code) << c.script;
        EXPECT_TRUE(r.LineLost) << c.script;
        // 8 s, far below the 20 s limit, shows the hang-up ended the second case, not the
        // watchdog.
        EXPECT_LT(Ms() - start, 8000) << c.script;
    }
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
