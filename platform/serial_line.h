// The serial line on a character device: a COM port, a USB serial adaptor, or
// the far end of a pseudo-terminal (which has no modem lines: there carrier is
// "the other side is open" and DTR changes nothing).
#pragma once
#include <termios.h>

#include <string>

#include "platform/line.h"

namespace plat {

class SerialLine final : public Line {
public:
    SerialLine(std::string devicePath, std::uint32_t initBaud);
    ~SerialLine() override;
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }

    bool SetLineControl() override;
    bool ReadDeviceConfig() override;
    bool WriteDeviceConfig() override;
    bool SetSpeed(std::uint32_t bps) override;
    void SetDtr(bool up) override;
    bool Carrier() override;

    long Read(std::span<std::uint8_t> into) override;
    long Write(std::span<const std::uint8_t> bytes) override;
    bool WaitInput(std::uint32_t ms) override;
    std::size_t OutputPending() override;
    int PollFd() const override { return fd_; }
    // The device for an external program: the open descriptor, or, after Close(),
    // the device opened again (the port keeps its settings and DTR between opens).
    LineHandover Handover() override;

    const std::string& DevicePath() const { return path_; }

private:
    bool Fail(const char* what);

    std::string path_;
    std::uint32_t initBaud_;
    int fd_ = -1;
    int handoverFd_ = -1;
    termios config_{};
    bool haveConfig_ = false;
};

}  // namespace plat
