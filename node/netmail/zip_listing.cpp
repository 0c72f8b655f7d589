/*
 * Reads a ZIP archive's central directory straight from its bytes and judges each member before
 * anything is unpacked. ListZip finds the end record by scanning back from the archive's end,
 * checks that the directory it points at lies before it, then walks the entries in order. It stops
 * at the first member whose name is not a bare file name, whose attributes mark something other
 * than a regular file, or whose stated size would push the running total past the bound.
 * ZipVerdictText gives the log words for the verdict.
 */
#include "node/netmail/zip_listing.h"

namespace node {

namespace {

constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t EntrySignature = 0x02014b50;
constexpr std::size_t EndSize = 22;
constexpr std::size_t EntrySize = 46;
constexpr std::uint8_t MadeByUnix = 3;
constexpr std::uint32_t TypeMask = 0170000, RegularType = 0100000;
constexpr std::uint32_t DosDirectory = 0x10;

std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8);
}
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    return Le16(b, at) | (Le16(b, at + 2) << 16);
}

// Only a bare file name passes: empty, "." and "..", any control byte or DEL, and any slash,
// backslash or colon are refused, so "d/a.txt" and "C:a" fail while "A.TXT" passes.
bool PlainMemberName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < ' ' || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

}  // namespace

const char* ZipVerdictText(ZipVerdict v) {
    switch (v) {
        case ZipVerdict::Ok: return "ok";
        case ZipVerdict::NotAnArchive: return "no archive";
        case ZipVerdict::PathName: return "a name with a path";
        case ZipVerdict::NotPlainFile: return "a link, folder or device";
        case ZipVerdict::TooBig: return "unpacks beyond the size limit";
        case ZipVerdict::TooManyMembers: return "too many members";
    }
    return "?";
}

ZipListing ListZip(std::span<const std::uint8_t> archive, std::uint64_t maxTotal) {
    ZipListing r;
    // Too short for an end record. The listing keeps its default verdict, NotAnArchive, as it does
    // on every early return below that sets none.
    if (archive.size() < EndSize) return r;
    // The end record lies within the last 22 + 65535 bytes (its comment may follow).
    std::size_t end = archive.size() - EndSize;
    const std::size_t lowest = archive.size() > EndSize + 0xFFFF ? archive.size() - EndSize - 0xFFFF : 0;
    for (;; --end) {
        // A match counts only where the comment length stored 20 bytes in reaches exactly to the
        // archive's end. A 1000-byte archive with no comment matches at 978, since 978 + 22 + 0 =
        // 1000.
        if (Le32(archive, end) == EndSignature && end + EndSize + Le16(archive, end + 20) == archive.size()) break;
        if (end == lowest) return r;
    }
    const std::uint32_t count = Le16(archive, end + 10);
    const std::uint64_t dirSize = Le32(archive, end + 12), dirStart = Le32(archive, end + 16);
    // The directory must lie wholly before the end record.
    if (dirStart + dirSize > end) return r;
    if (count > MaxZipMembers) {
        r.Verdict = ZipVerdict::TooManyMembers;
        return r;
    }
    std::size_t at = static_cast<std::size_t>(dirStart);
    const std::size_t dirEnd = static_cast<std::size_t>(dirStart + dirSize);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Every entry must fit inside the directory and start with its signature, or the whole
        // listing is NotAnArchive.
        if (at + EntrySize > dirEnd || Le32(archive, at) != EntrySignature) return r;
        const std::uint32_t madeBy = Le16(archive, at + 4) >> 8;
        const std::uint64_t size = Le32(archive, at + 24);
        const std::size_t nameLen = Le16(archive, at + 28), extraLen = Le16(archive, at + 30),
                          commentLen = Le16(archive, at + 32);
        const std::uint32_t attributes = Le32(archive, at + 38);
        if (at + EntrySize + nameLen + extraLen + commentLen > dirEnd) return r;
        ZipMember m;
        m.Name.assign(reinterpret_cast<const char*>(archive.data() + at + EntrySize), nameLen);
        m.Size = size;
        at += EntrySize + nameLen + extraLen + commentLen;
        // Set before the checks so that a refusal names this member. It is cleared again once
        // every member has passed.
        r.Offender = m.Name;
        if (!PlainMemberName(m.Name)) {
            r.Verdict = ZipVerdict::PathName;
            return r;
        }
        const std::uint32_t mode = attributes >> 16;
        // The DOS folder bit refuses a member whatever made it. Unix type bits count only for
        // Unix-made entries, and a mode with no type bits set passes.
        if ((attributes & DosDirectory) != 0 || (madeBy == MadeByUnix && (mode & TypeMask) != 0 &&
                                                 (mode & TypeMask) != RegularType)) {
            r.Verdict = ZipVerdict::NotPlainFile;
            return r;
        }
        // A size of all ones stands for a larger one elsewhere: more than any bound.
        if (size == 0xFFFFFFFFu || r.TotalSize + size > maxTotal) {
            r.Verdict = ZipVerdict::TooBig;
            return r;
        }
        r.TotalSize += size;
        if (size > r.LargestSize) r.LargestSize = size;
        r.Members.push_back(std::move(m));
    }
    r.Offender.clear();
    r.Verdict = ZipVerdict::Ok;
    return r;
}

}  // namespace node
