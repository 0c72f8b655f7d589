// Bytes a browser caller sends once his call is up: the frame reader must take any
// of them, in any pieces, give the same frames and the same fault however the bytes
// were split, never a frame larger than its bound, and answer any close payload.
// The first byte gives the size of the pieces.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/web_socket.h"

namespace {

struct Outcome {
    std::vector<std::string> frames;
    std::uint16_t fault = 0;
};

Outcome Run(std::span<const std::uint8_t> in, std::size_t piece) {
    plat::web::WsReader r;
    Outcome out;
    for (std::size_t at = 0; at < in.size(); at += piece) {
        r.Feed(in.subspan(at, std::min(piece, in.size() - at)));
        plat::web::WsFrame f;
        for (plat::web::WsReader::Result res; (res = r.Next(f)) != plat::web::WsReader::Result::NeedMore;) {
            if (res == plat::web::WsReader::Result::Fault) {
                out.fault = r.Fault();
                return out;
            }
            if (f.Payload.size() > plat::web::kWsMaxPayload) __builtin_trap();
            if (f.Op == plat::web::WsOp::Close) {
                const auto code = plat::web::WsCloseAnswer(f.Payload);
                if (code < 1000 || code > 4999) __builtin_trap();
            }
            out.frames.push_back(std::to_string(static_cast<int>(f.Op)) + ":" + f.Payload);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = 1 + data[0] % 32;
    std::span<const std::uint8_t> in(data + 1, size - 1);
    const Outcome whole = Run(in, in.size() + 1), pieces = Run(in, piece);
    if (whole.frames != pieces.frames || whole.fault != pieces.fault) __builtin_trap();
    return 0;
}
