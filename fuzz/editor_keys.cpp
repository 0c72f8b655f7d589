// Keys a caller sends to the line editor and the capture mode, followed by a long
// capture: whatever arrives, the text never grows past the buffer and the editors end
// when the caller goes.  The first byte chooses the editor; saving and the escape menu
// are left out (the call ends instead), so every run stays in the key handling.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "node/control/node_state.h"
#include "node/messages/line_editor.h"
#include "node/messages/message_buffer.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/terminal_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "script_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        plat::ConsoleUseHeadless();
        plat::SetFakeMs(0);
        fuzzline::Current().carrierWhileInput = true;
        fuzzline::OpenAsCallerLine();
        node::MainCfg.ResponseTime = 10;
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    std::string keys(reinterpret_cast<const char*>(data + 1), size - 1);
    std::erase_if(keys, [](char c) { return c == '\x1A' || c == '\x1B'; });
    // The long capture: more than the buffer holds, in lines of the fuzzed length.
    const std::size_t lineLength = 1 + data[0] % 200;
    std::string capture;
    capture.reserve(node::MsgTextCapacity + 1024);
    // One input in eight brings it (it takes a while); the others are the keys alone.
    while ((data[0] & 0x1C) == 0 && capture.size() < node::MsgTextCapacity + 512)
        capture += std::string(lineLength, 'w') + "\r";
    node::TypeAhead.clear();
    node::LineCount = 0;
    node::CallWarnings = 0;  // each run is a call of its own
    node::MsgBuffer = node::MessageBuffer{};
    fuzzline::Current().input = (data[0] & 1) ? keys + capture : capture + keys;
    ::AreaCfg area{};
    const bool saved = (data[0] & 2) ? node::CaptureMode(area) : node::LineEditor(area);
    if (saved) __builtin_trap();  // nothing in the keys saves
    if (node::MsgBuffer.Length > node::MsgBuffer.Capacity || node::MsgBuffer.Capacity != node::MsgTextCapacity)
        __builtin_trap();
    return 0;
}
