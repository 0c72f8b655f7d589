/*
 * Checks bytes that came from another board before any of them are trusted. ReadPacket skips the
 * fixed header and walks the entries that follow. It copies each entry out, limits its text to
 * what is left in the packet, and drops entries whose strings or area code are bad. ReadAreaList
 * applies the same string and area code checks to fixed-size area records and counts the ones it
 * refuses.
 */
#include "node/netmail/packet_format.h"

#include <cstring>

namespace node {

namespace {

// A length byte above the field's capacity is refused; for PString<4>, a len of 5 fails.
template <std::size_t N>
bool StringFits(const PString<N>& s) {
    return s.len <= N;
}

bool EntryStringsFit(const PacketEntry& e) {
    return StringFits(e.ToName) && StringFits(e.FromName) && StringFits(e.Subject) && StringFits(e.AreaCode);
}

bool AreaStringsFit(const ::AreaCfg& a) {
    return StringFits(a.Name) && StringFits(a.AreaCode) && StringFits(a.FileCode) && StringFits(a.DoorCode) &&
           StringFits(a.BullCode);
}

}  // namespace

bool PlainAreaCode(std::string_view code) {
    // For example, "GEN" passes, while "", "ABCDE" and "A.B" fail.
    if (code.empty() || code.size() > 4) return false;
    for (unsigned char c : code)
        if (c <= ' ' || c >= 0x7F || std::strchr("/\\.:*?", c) != nullptr) return false;
    return true;
}

PacketHeader MakePacketHeader(std::uint32_t destination, std::uint32_t origin) {
    // Value-initialisation zeroes the reserved Zero bytes.
    PacketHeader h{};
    h.Version = PacketVersion;
    h.Destination = destination;
    h.Origin = origin;
    return h;
}

void ReadPacket(std::span<const std::uint8_t> bytes, const std::function<void(const PacketMessage&)>& onMessage,
                const std::function<void(PacketProblem)>& onProblem) {
    if (bytes.size() < sizeof(PacketHeader)) {
        onProblem(PacketProblem::ShortHeader);
        bytes = bytes.subspan(bytes.size());
    } else {
        // Version, Destination and Origin are not checked here.
        bytes = bytes.subspan(sizeof(PacketHeader));
    }
    while (!bytes.empty()) {
        if (bytes.size() < sizeof(PacketEntry)) {
            onProblem(PacketProblem::ShortEntry);
            return;
        }
        PacketMessage m{};
        // The entry is copied out of the buffer rather than viewed in place.
        std::memcpy(&m.Entry, bytes.data(), sizeof(PacketEntry));
        bytes = bytes.subspan(sizeof(PacketEntry));
        const std::int32_t textLen = m.Entry.TextLen;
        // A negative length, a length past the remaining bytes or one over MSG_TEXT_MAX ends the
        // read, because the next entry can no longer be located. For example, with 100 bytes left,
        // a TextLen of 120 stops here.
        if (textLen < 0 || static_cast<std::uint64_t>(textLen) > bytes.size() || textLen > MSG_TEXT_MAX) {
            onProblem(PacketProblem::TextPastEnd);
            return;
        }
        // Text points into the caller's bytes, so it is valid only while they are.
        m.Text = bytes.first(static_cast<std::size_t>(textLen));
        // The text is consumed before the string checks, so a skipped entry still moves on to the
        // next one.
        bytes = bytes.subspan(static_cast<std::size_t>(textLen));
        if (!EntryStringsFit(m.Entry)) {
            onProblem(PacketProblem::BadString);
            continue;
        }
        if (!PlainAreaCode(m.Entry.AreaCode.view())) {
            onProblem(PacketProblem::BadAreaCode);
            continue;
        }
        onMessage(m);
    }
}

AreaListRead ReadAreaList(std::span<const std::uint8_t> bytes) {
    AreaListRead r;
    while (bytes.size() >= sizeof(::AreaCfg)) {
        ::AreaCfg a{};
        std::memcpy(&a, bytes.data(), sizeof a);
        bytes = bytes.subspan(sizeof a);
        // The area code is required, while the file, door and bulletin codes may be empty but must
        // be plain when set.
        if (!AreaStringsFit(a) || !PlainAreaCode(a.AreaCode.view()) ||
            (!a.FileCode.empty() && !PlainAreaCode(a.FileCode.view())) ||
            (!a.DoorCode.empty() && !PlainAreaCode(a.DoorCode.view())) ||
            (!a.BullCode.empty() && !PlainAreaCode(a.BullCode.view()))) {
            ++r.Refused;
            continue;
        }
        r.Areas.push_back(a);
    }
    // Leftover bytes count as one refused record; 300 bytes give two records plus one refusal.
    if (!bytes.empty()) ++r.Refused;
    return r;
}

}  // namespace node
