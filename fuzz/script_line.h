// The caller's line for fuzz targets: it hands out the bytes of one script and takes
// everything written to it.  With carrier "while input lasts" the call ends when the
// script runs out; a write longer than the limit stops the run as a fault.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "node/terminal/port.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/terminal_state.h"
#include "platform/line.h"

namespace fuzzline {

struct Script {
    std::string input;
    bool carrierWhileInput = false;
    std::size_t maxWrite = std::numeric_limits<std::size_t>::max();
};

inline Script& Current() {
    static Script s;
    return s;
}

class ScriptLine final : public plat::Line {
public:
    bool Open() override { return open_ = true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool SetSpeed(std::uint32_t) override { return true; }
    void SetDtr(bool) override {}
    bool Carrier() override { return !Current().carrierWhileInput || !Current().input.empty(); }
    long Read(std::span<std::uint8_t> into) override {
        std::string& in = Current().input;
        const std::size_t n = std::min(into.size(), in.size());
        std::copy_n(in.begin(), n, into.begin());
        in.erase(0, n);
        return static_cast<long>(n);
    }
    long Write(std::span<const std::uint8_t> b) override {
        if (b.size() > Current().maxWrite) __builtin_trap();
        return static_cast<long>(b.size());
    }
    bool WaitInput(std::uint32_t) override { return !Current().input.empty(); }
    int PollFd() const override { return -1; }

private:
    bool open_ = false;
};

// The texts the terminal asks for without a language file: the page prompt's.
inline std::string PromptText(int n) {
    switch (n) {
        case 125: return "[More]";
        case 126: return "[Help]";
        case 127: return "YN=";
        default: return "";
    }
}

// Opens the script line as the node's caller line.  There is no board: the node log
// goes nowhere and the page prompt has its texts.
inline void OpenAsCallerLine() {
    node::Hooks.WriteLog = [](std::string_view) {};
    node::Hooks.SystemText = &PromptText;
    node::PortLineFactory = [](std::string_view, std::uint32_t) -> std::unique_ptr<plat::Line> {
        return std::make_unique<ScriptLine>();
    };
    node::PortOpen("script", 38400);
    node::SetComFlag(node::RemoteOn, true);
}

}  // namespace fuzzline
