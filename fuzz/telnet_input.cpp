// Bytes a telnet caller sends: the telnet coder must take any of them, in any pieces,
// without growing its output beyond what came in, and give the same result however
// the bytes were split.  The first byte picks the side and the CR rule, the second the
// size of the pieces.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    using plat::TelnetCodec;
    auto role = (data[0] & 1) ? TelnetCodec::Role::Client : TelnetCodec::Role::Server;
    auto fold = static_cast<TelnetCodec::CrFold>((data[0] >> 1) % 3);
    std::size_t piece = 1 + data[1] % 64;
    std::span<const std::uint8_t> in(data + 2, size - 2);

    TelnetCodec whole(role), pieces(role);
    std::string wholeData, wholeAnswers, pieceData, pieceAnswers;
    whole.Opening();
    pieces.Opening();
    whole.Decode(in, wholeData, wholeAnswers, fold);
    for (std::size_t at = 0; at < in.size(); at += piece)
        pieces.Decode(in.subspan(at, std::min(piece, in.size() - at)), pieceData, pieceAnswers, fold);

    if (wholeData.size() > in.size()) __builtin_trap();
    if (wholeAnswers.size() > in.size()) __builtin_trap();  // one 3-byte answer per 3-byte request at most
    if (wholeData != pieceData || wholeAnswers != pieceAnswers) __builtin_trap();

    // What is encoded comes back unchanged.
    std::string encoded, decoded, answers;
    TelnetCodec::Encode(in, encoded);
    TelnetCodec fresh(role);
    fresh.Decode({reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size()}, decoded, answers,
                 TelnetCodec::CrFold::Raw);
    if (decoded != std::string(reinterpret_cast<const char*>(in.data()), in.size()) || !answers.empty())
        __builtin_trap();
    return 0;
}
