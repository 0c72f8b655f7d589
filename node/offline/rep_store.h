// Taking a caller's REP packet: the archive's entries checked before anything is
// unpacked, the one message file unpacked alone, and each message in it stored as a
// message from the caller where the caller may write.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace node {

// The most a REP archive and its unpacked message file may hold.
inline constexpr std::int64_t RepArchiveLimit = 4 * 1024 * 1024;
inline constexpr std::uint64_t RepUnpackedLimit = 16 * 1024 * 1024;

// Why a REP archive was refused; None when its message file was unpacked.
enum class RepArchiveFault { None, NotFound, TooLarge, NotZip, PathInName, Link, Bomb, NoMessages, Unpack };

// Checks the archive and unpacks its <bbsId>.MSG (found whatever its case) into
// workDir, a folder of its own; msgFile names it afterwards.  Nothing but that entry
// is ever unpacked.
RepArchiveFault UnpackRep(const std::string& archive, const std::string& workDir, const std::string& bbsId,
                          std::string& msgFile);

struct RepOutcome {
    std::int32_t Stored = 0;
    // One line for each message refused, in the caller's language; the sysop log has
    // them too.
    std::vector<std::string> Refusals;
    bool PacketRefused = false;  // the packet as a whole (another board's, malformed)
};

// Stores the messages of a REP packet's message file.
RepOutcome StoreRepMessages(std::span<const std::uint8_t> msgFile, const std::string& bbsId);

}  // namespace node
