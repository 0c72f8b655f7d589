/*
 * Starts a program by fork and execv in a process group of its own, with standard input from
 * /dev/null and its output going to a log. A caller can then poll whether it is still alive or
 * stop the whole group. The free functions read the log files the tests wait on.
 */
#include "support/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace e2e {

bool ChildProgram::Start(const std::vector<std::string>& args, const std::string& outputFile) {
    std::vector<char*> argv;
    // These pointers point into the strings of args, which stay alive until execv in the child has
    // copied them.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // Its own process group, so that Stop ends whatever it started too.
        ::setpgid(0, 0);
        int null = ::open("/dev/null", O_RDWR);
        // O_APPEND lets later starts and other writers add to the same log without overwriting it.
        int out = outputFile.empty() ? null : ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return true;
}

bool ChildProgram::Alive() {
    if (pid_ <= 0) return false;
    int status = 0;
    // WNOHANG reaps a child that has ended without blocking; pid_ then becomes -1, so a later Stop
    // returns -1.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

int ChildProgram::Stop() {
    if (pid_ <= 0) return -1;
    const pid_t group = pid_;
    ::kill(-group, SIGTERM);
    int status = 0;
    bool ended = false;
    // 100 tries of 10 ms give the program about a second to end on SIGTERM before SIGKILL.
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(-group, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    // Whatever the program started (a node under its command file) must be gone too
    // before the caller removes the folder they worked in.
    for (int i = 0; i < 100 && ::kill(-group, 0) == 0; ++i) {
        if (i == 50) ::kill(-group, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // This is the raw waitpid status, not decoded into an exit code.
    return status;
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

int CountText(const std::string& haystack, std::string_view text) {
    int n = 0;
    // Matches are counted without overlap: "aa" is found once in "aaa".
    for (auto at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + text.size())) ++n;
    return n;
}

bool WaitForFileText(const std::string& path, std::string_view text, std::uint32_t ms, int n) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // The whole file is read again each round, and a missing file reads as "", so this also
        // waits for the file to appear.
        if (CountText(ReadFile(path), text) >= n) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace e2e
