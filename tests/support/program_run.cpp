/*
 * Runs a program in a forked child with standard input from a file and both standard output and
 * standard error written to one temporary file, then waits for it and returns its exit code and
 * the collected output. RunInWithInput first writes the input text to a temporary file of its own.
 * Both temporary files are unlinked afterwards.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

RunResult Run(const std::string& dir, const std::vector<std::string>& args, const std::string& inputFile,
              unsigned limitSeconds) {
    RunResult r;
    // mkstemp replaces the XXXXXX in place, so outName then holds the real name used for reading
    // and unlinking.
    char outName[] = "/tmp/tarn-run-XXXXXX";
    const int outFd = mkstemp(outName);
    // On failure the result keeps ExitCode -1 and empty Output.
    if (outFd < 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(inputFile.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(outFd, 1);
        dup2(outFd, 2);
        if (chdir(dir.c_str()) != 0) _exit(125);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The alarm survives execvp, so a program that outlives the limit is ended by SIGALRM and
        // reported as 128 plus that signal's number.
        alarm(limitSeconds);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(outFd);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status)) r.ExitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status)) r.ExitCode = 128 + WTERMSIG(status);
    }
    r.Output = ReadWholeFile(outName);
    unlink(outName);
    return r;
}

}  // namespace

RunResult RunIn(const std::string& dir, const std::vector<std::string>& args, unsigned limitSeconds) {
    return Run(dir, args, "/dev/null", limitSeconds);
}

RunResult RunInWithInput(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
                         unsigned limitSeconds) {
    char inName[] = "/tmp/tarn-input-XXXXXX";
    const int fd = mkstemp(inName);
    if (fd < 0) return {};
    close(fd);
    WriteWholeFile(inName, input);
    RunResult r = Run(dir, args, inName, limitSeconds);
    unlink(inName);
    return r;
}

std::string ReadWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteWholeFile(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace testsupport
