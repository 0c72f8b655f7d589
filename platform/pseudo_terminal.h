// A pseudo-terminal pair: the master end is held here, the slave end is a device
// path another part of the program (or another program) opens as its line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace plat {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Opens a new pair, in raw mode unless asked to keep the terminal's cooked
    // settings; false when the system has none to give.
    bool Open(bool raw = true);
    void Close();
    bool IsOpen() const { return master_ >= 0; }

    // Path of the slave device ("/dev/pts/7").
    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    // Non-blocking read on the master: bytes read, 0 when nothing waits, -1 on error.
    long Read(std::span<std::uint8_t> into);
    // Reads what arrives within ms milliseconds (stops early once max bytes are in).
    std::string ReadFor(std::uint32_t ms, std::size_t max = 65536);
    // True when the terminal echoes and edits lines (cooked mode, as a shell leaves it).
    bool Cooked() const;
    // Writes all bytes to the master; false on error.
    bool Write(std::string_view bytes);

private:
    int master_ = -1;
    std::string slavePath_;
};

}  // namespace plat
