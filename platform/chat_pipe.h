// The one-way pipes two node processes chat over: named FIFOs, each made and read by
// one node and written by the other, one byte per key.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/fd.h"

namespace plat {

// Makes a FIFO under path for this node to read, replacing whatever a node that
// died left under that name; false when it cannot be made.
bool MakeChatPipe(const std::string& path);

// Opens the FIFO for reading without waiting for a writer; invalid on failure.
UniqueFd OpenChatPipeForReading(const std::string& path);

// Opens the FIFO for writing when its reader has it open; invalid (at once) while
// the FIFO is missing or nobody reads it yet.
UniqueFd OpenChatPipeForWriting(const std::string& path);

// Removes a pipe's name (the pipe lives on while it is open); false when it was not there.
bool RemoveChatPipe(const std::string& path);

// True when path is a FIFO.
bool IsChatPipe(const std::string& path);

// Reads what waits, at most out.size() bytes, without waiting; 0 when nothing does.
std::size_t ReadChatPipe(int fd, std::span<std::uint8_t> out);

enum class PipeWrite {
    Written,
    Full,    // the reader is behind: try again later
    Closed,  // nobody reads the pipe any more
};
// Writes one byte without waiting; a pipe without reader never raises SIGPIPE.
PipeWrite WriteChatPipe(int fd, std::uint8_t byte);

enum class PipeWait {
    Quiet,   // the time passed
    Input,   // the pipe or one of the other descriptors has input
    Closed,  // the writer came and has gone again, and nothing more waits
};
// Waits at most ms milliseconds for input on the pipe or on the other descriptors
// (negative ones are ignored).  With the fake millisecond counter of the tests
// active it only advances that counter.
PipeWait WaitChatPipe(int pipe, std::initializer_list<int> others, std::uint32_t ms);

}  // namespace plat
