// Real processes for tests of sharing between nodes.
#pragma once
#include <functional>
#include <string>

namespace testsupport {

// Runs body in a forked child whose exit code is body's result.  The child is killed
// by an alarm after limitSeconds so that a test can never hang on it.
int StartChild(const std::function<int()>& body, unsigned limitSeconds = 20);
// Waits for the child; its exit code, or 128 + signal when a signal ended it.
int WaitChild(int pid);
void KillChild(int pid);

// A one-way signal between processes: one side waits until the other has posted.
class ProcessSignal {
public:
    ProcessSignal();
    ~ProcessSignal();
    ProcessSignal(const ProcessSignal&) = delete;
    ProcessSignal& operator=(const ProcessSignal&) = delete;
    void Post();
    // False when nothing arrived within timeoutMs.
    bool Wait(int timeoutMs = 10000);

private:
    int fds_[2];
};

}  // namespace testsupport
