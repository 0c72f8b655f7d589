// The systemd template unit tarn-hub@.service: systemd-analyze verify finds no fault in
// it, and its commands, run as systemd runs them for node 1 on a real board, take the
// node up through LUMA.CMD, refuse a board without LUMA.CMD, and on stop leave
// TAKEDOWN.1 so that LUMA.CMD ends when the node does instead of taking it up again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/board_program.h"
#include "support/child_process.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/test_caller.h"

namespace fs = std::filesystem;
using testsupport::RunIn;
using testsupport::RunResult;

namespace {

const std::string UnitFile = std::string(SOURCE_DIR) + "/scripts/systemd/tarn-hub@.service";

// The command of the unit's first Key= line as a shell command line for instance:
// systemd's "$$" is the shell's "$", "%i" the instance.
std::string UnitCommand(const std::string& key, const std::string& instance) {
    std::ifstream in(UnitFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string cmd = line.substr(key.size() + 1), out;
        for (std::size_t i = 0; i < cmd.size(); ++i) {
            if (cmd.compare(i, 2, "$$") == 0) {
                out += '$';
                ++i;
            } else if (cmd.compare(i, 2, "%i") == 0) {
                out += instance;
                ++i;
            } else {
                out += cmd[i];
            }
        }
        return out;
    }
    return {};
}

// TARNHUB_BOARD for the commands this test runs, put back afterwards.
class BoardEnv {
public:
    explicit BoardEnv(const std::string& board) {
        if (const char* old = std::getenv("TARNHUB_BOARD")) old_ = old;
        setenv("TARNHUB_BOARD", board.c_str(), 1);
    }
    ~BoardEnv() {
        if (old_) setenv("TARNHUB_BOARD", old_->c_str(), 1);
        else unsetenv("TARNHUB_BOARD");
    }

private:
    std::optional<std::string> old_;
};

bool Listening(std::uint16_t port) {
    char want[8];
    std::snprintf(want, sizeof want, ":%04X", port);
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream tcp(table);
        std::string line;
        while (std::getline(tcp, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (local.size() > 5 && local.compare(local.size() - 5, 5, want) == 0 && state == "0A") return true;
        }
    }
    return false;
}

// The process that parent started under the name comm; 0 when there is none.
int ChildNamed(int parent, const std::string& comm) {
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string stat = testsupport::ReadWholeFile((e.path() / "stat").string());
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && stat.substr(open + 1, close - open - 1) == comm) return std::atoi(e.path().filename().c_str());
    }
    return 0;
}

TEST(ServiceUnit, SystemdAnalyzeVerifyFindsNoFault) {
    testsupport::TempDir t;
    fs::copy_file(UnitFile, t.Path() / "tarn-hub@.service");
    const RunResult r = RunIn(t.Path().string(), {"systemd-analyze", "verify", t.File("tarn-hub@1.service")}, 60);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(r.Output, "");
}

TEST(ServiceUnit, RefusesABoardWithoutLumaCmd) {
    testsupport::TempDir empty;
    BoardEnv env(empty.Path().string());
    const std::string pre = UnitCommand("ExecStartPre", "1");
    ASSERT_FALSE(pre.empty());
    const RunResult r = RunIn(empty.Path().string(), {"sh", "-c", pre});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Output.find("tarn-hub: no LUMA.CMD in " + empty.Path().string()), std::string::npos) << r.Output;
}

// tarn-hub@01 and tarn-hub@1 are one node: the file is named as LUMA.CMD reads it.
TEST(ServiceUnit, StopNamesTakedownByTheNodeNumberAsLumaCmdReadsIt) {
    testsupport::TempDir board;
    BoardEnv env(board.Path().string());
    for (const char* instance : {"01", "7", "12"}) {
        const RunResult r = RunIn("/", {"sh", "-c", UnitCommand("ExecStop", instance)});
        EXPECT_EQ(r.ExitCode, 0) << instance << r.Output;
    }
    for (const char* file : {"TAKEDOWN.1", "TAKEDOWN.7", "TAKEDOWN.12"}) EXPECT_TRUE(fs::exists(board.File(file))) << file;
    EXPECT_FALSE(fs::exists(board.File("TAKEDOWN.01")));
}

TEST(ServiceUnit, StopLeavesTakedownSoLumaCmdEndsWithTheNode) {
    testsupport::BoardProgram board;
    const RunResult init = board.Run({"/INIT"});
    ASSERT_TRUE(fs::exists(board.File("MAIN/LUMA.CFG"))) << init.Output;
    const std::uint16_t port = e2e::FreePort();
    const RunResult cfg = RunIn(board.Root(), {std::string(BINARY_DIR) + "/tarn-cfg", "node", "1", "set", "ComPort=5",
                                               "IODevice=telnet:" + std::to_string(port)});
    ASSERT_EQ(cfg.ExitCode, 0) << cfg.Output;

    BoardEnv env(board.Root());
    const RunResult pre = RunIn(board.Root(), {"sh", "-c", UnitCommand("ExecStartPre", "1")});
    ASSERT_EQ(pre.ExitCode, 0) << pre.Output;
    const std::string start = "exec " + UnitCommand("ExecStart", "1");
    testsupport::TempDir elsewhere;  // systemd starts the unit in /
    const int service = testsupport::StartChild(
        [&] {
            // Its own process group, its output into a file as into the journal.
            setpgid(0, 0);
            const int out = open(board.File("service.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = open("/dev/null", O_RDONLY);
            if (out < 0 || in < 0 || chdir(elsewhere.Path().c_str()) != 0) return 125;
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
            execl("/bin/sh", "sh", "-c", start.c_str(), static_cast<char*>(nullptr));
            return 127;
        },
        60);
    // Whatever happens, nothing of the service outlives the test.
    struct GroupKill {
        int Group;
        ~GroupKill() { kill(-Group, SIGKILL); }
    } cleanup{service};
    int node = 0;
    bool listened = false;
    for (int i = 0; i < 400 && !(node && listened); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!node) node = ChildNamed(service, "TARN-HUB");
        listened = listened || Listening(port);
    }
    ASSERT_NE(node, 0) << "LUMA.CMD did not start TARN-HUB";
    ASSERT_TRUE(listened) << "node 1 does not wait for callers on " << port << "\n"
                          << testsupport::ReadWholeFile(board.File("service.out"));

    // The stop command, given LUMA.CMD's process as systemd gives it, sends the node
    // SIGTERM and returns once the node has gone down; LUMA.CMD finds TAKEDOWN.1,
    // removes it and ends instead of taking the node up again.
    const RunResult stop =
        RunIn("/", {"env", "MAINPID=" + std::to_string(service), "sh", "-c", UnitCommand("ExecStop", "1")});
    ASSERT_EQ(stop.ExitCode, 0) << stop.Output;
    EXPECT_NE(kill(node, 0), 0) << "the node still runs";
    EXPECT_NE(testsupport::ReadWholeFile(board.File("MAIN/USAGELOG.001")).find("system down!"), std::string::npos);
    EXPECT_EQ(testsupport::WaitChild(service), 0);
    EXPECT_FALSE(fs::exists(board.File("TAKEDOWN.1")));
}

}  // namespace
