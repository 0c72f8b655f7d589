// A program a test starts and ends (a node, a driver), with its log file.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

class ChildProgram {
public:
    ChildProgram() = default;
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;
    ~ChildProgram() { Stop(); }

    // Starts the program with its output appended to outputFile (empty: /dev/null).
    bool Start(const std::vector<std::string>& args, const std::string& outputFile = "");
    bool Alive();
    // Ends it (SIGTERM, SIGKILL after a second) and returns its exit status.
    int Stop();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Reads a text file whole ("" when missing).
std::string ReadFile(const std::string& path);
// Waits until the file holds `text` for the n-th time (n from 1).
bool WaitForFileText(const std::string& path, std::string_view text, std::uint32_t ms = 5000, int n = 1);
int CountText(const std::string& haystack, std::string_view text);

}  // namespace e2e
