// A line for tests that keeps what is written to it (each write on its own), hands
// out scripted input, and shows its DTR and carrier.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/line.h"

namespace testsupport {

struct RecordingLineState {
    bool open = false;
    bool dtr = false;
    bool carrier = true;
    plat::WindowSize window;  // as the caller's program tells it
    // When not empty: the carrier drops once the output holds this text (a caller who
    // hangs up at a given point).
    std::string carrierDropsAfter;
    int opens = 0;
    std::vector<std::string> writes;
    std::string input;
    // Input that arrives later: each chunk once the program has read the line for half a
    // second on the test's clock without writing anything, so a chunk is typed at a
    // prompt that waits, never between the lines of a listing however slow the machine
    // (and an ESC at the end of a chunk stands alone).
    std::deque<std::string> later;
    std::optional<std::uint32_t> idleSince;

    std::string Output() const {
        std::string all;
        for (const auto& w : writes) all += w;
        return all;
    }
};

class RecordingLine final : public plat::Line {
public:
    explicit RecordingLine(std::shared_ptr<RecordingLineState> s) : s_(std::move(s)) {}
    bool Open() override {
        s_->open = true;
        ++s_->opens;
        return true;
    }
    void Close() override { s_->open = false; }
    bool IsOpen() const override { return s_->open; }
    bool SetSpeed(std::uint32_t) override { return true; }
    void SetDtr(bool up) override { s_->dtr = up; }
    bool Carrier() override {
        if (!s_->carrierDropsAfter.empty() && s_->Output().find(s_->carrierDropsAfter) != std::string::npos)
            s_->carrier = false;
        return s_->carrier;
    }
    long Read(std::span<std::uint8_t> into) override {
        if (s_->input.empty() && !s_->later.empty()) {
            if (!s_->idleSince) {
                s_->idleSince = plat::NowMs();
            } else if (plat::ElapsedMs(*s_->idleSince) >= 500) {
                s_->input = s_->later.front();
                s_->later.pop_front();
                s_->idleSince.reset();
            }
        }
        std::size_t n = std::min(into.size(), s_->input.size());
        for (std::size_t i = 0; i < n; ++i) into[i] = static_cast<std::uint8_t>(s_->input[i]);
        s_->input.erase(0, n);
        return static_cast<long>(n);
    }
    long Write(std::span<const std::uint8_t> bytes) override {
        s_->idleSince.reset();
        s_->writes.emplace_back(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return static_cast<long>(bytes.size());
    }
    bool WaitInput(std::uint32_t) override { return !s_->input.empty(); }
    int PollFd() const override { return -1; }
    plat::WindowSize Window() const override { return s_->window; }

private:
    std::shared_ptr<RecordingLineState> s_;
};

}  // namespace testsupport
