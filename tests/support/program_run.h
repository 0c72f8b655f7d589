// Runs a real program for a test: in a given directory, with standard input from
// /dev/null and its output collected, ended by an alarm when it outlives its limit.
#pragma once
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
    int ExitCode = -1;   // 128 + N when signal N ended it
    std::string Output;  // standard output and standard error together
};

RunResult RunIn(const std::string& dir, const std::vector<std::string>& args, unsigned limitSeconds = 20);
// The same with input as the program's standard input.
RunResult RunInWithInput(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
                         unsigned limitSeconds = 20);

std::string ReadWholeFile(const std::string& name);
void WriteWholeFile(const std::string& name, const std::string& text);

}  // namespace testsupport
