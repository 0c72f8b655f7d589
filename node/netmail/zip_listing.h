// The table of contents of a ZIP archive (its central directory), read before a
// received archive is unpacked: what an unpacker would create, so that an archive
// that would write outside its folder, make links or devices, or fill the disk is
// refused before any program touches it.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace node {

struct ZipMember {
    std::string Name;
    std::uint64_t Size = 0;  // unpacked size as the directory states it
};

enum class ZipVerdict {
    Ok,
    NotAnArchive,   // no readable table of contents
    PathName,       // a name with a folder, "..", a drive or an absolute path
    NotPlainFile,   // a link, a folder, a device or a pipe
    TooBig,         // the stated sizes add up to more than the bound
    TooManyMembers,
};

struct ZipListing {
    ZipVerdict Verdict = ZipVerdict::NotAnArchive;
    std::string Offender;  // the member that was refused
    std::vector<ZipMember> Members;
    std::uint64_t TotalSize = 0;
    std::uint64_t LargestSize = 0;
};

inline constexpr std::size_t MaxZipMembers = 4096;

// Reads the archive's table of contents from its bytes and judges every member
// against maxTotal (bytes).
ZipListing ListZip(std::span<const std::uint8_t> archive, std::uint64_t maxTotal);

// The verdict's words for the log ("a link or device").
const char* ZipVerdictText(ZipVerdict v);

}  // namespace node
