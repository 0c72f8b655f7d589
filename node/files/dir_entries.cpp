#include "node/files/dir_entries.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "common/name_key.h"
#include "common/text_case.h"
#include "common/wildcard.h"
#include "node/files/area_files.h"
#include "node/support/file_routines.h"
#include "platform/kept_file.h"

namespace node {
namespace {

constexpr std::int32_t KeyBlock = 24576;   // keys read at once (48 KB)
constexpr std::int32_t EntryBlock = 192;   // entries read at once by a directory listing
constexpr std::int32_t ScanBlock = 1024;   // entries read at once by a search of every name

// The group's .DIR, open for the life of the object.
class HeldDir {
public:
    explicit HeldDir(OpenMode mode) { OpenDirFile(mode); }
    ~HeldDir() { CloseDirFile(); }
    HeldDir(const HeldDir&) = delete;
    HeldDir& operator=(const HeldDir&) = delete;
    std::int32_t Count() { return BoardRecCount(DirFile()); }
};

bool ReadHeldEntry(::DirEntry& entry, std::int32_t recNo) {
    const bool ok = DirFile().File.ReadRecAt(recNo, entry);
    BoardResult = DirFile().File.LastResult();
    if (ok) entry.RecNo = recNo;
    return ok;
}

// Keys from position `from` on into keys (as many as it holds); the number read, 0 at
// the end of the index or on an error.  The file's position is not used.
std::int32_t ReadKeys(BoardFile& f, std::int32_t from, std::span<std::uint16_t> keys) {
    std::int32_t got = static_cast<std::int32_t>(keys.size());
    const bool ok = f.File.ReadRecsAt(from, std::as_writable_bytes(std::span(keys)), got);
    BoardResult = f.File.LastResult();
    return ok ? got : 0;
}

// The next position from `from` on whose key is `key`, or -1.  Runs of 32 keys are
// compared 8 at a time in vector registers, and only a run that holds the key is
// looked at one key at a time.
std::int32_t NextKey(std::span<const std::uint16_t> keys, std::size_t from, std::uint16_t key) {
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    constexpr std::size_t Width = sizeof(Lanes) / sizeof(std::uint16_t);
    constexpr std::size_t Run = 4 * Width;
    Lanes wanted;
    for (std::size_t j = 0; j < Width; ++j) wanted[j] = key;
    std::size_t i = from;
    const std::size_t n = keys.size();
    for (; i + Run <= n; i += Run) {
        Lanes hit{};
        for (std::size_t r = 0; r < Run; r += Width) {
            Lanes part;
            std::memcpy(&part, keys.data() + i + r, sizeof part);
            hit |= reinterpret_cast<Lanes>(part == wanted);
        }
        std::uint64_t halves[2];
        std::memcpy(halves, &hit, sizeof halves);
        if ((halves[0] | halves[1]) != 0) break;
    }
    for (; i < n; ++i)
        if (keys[i] == key) return static_cast<std::int32_t>(i);
    return -1;
}

// Position of the first entry named `name` (upper case) through the held .DIR and the
// name index, which is opened here; prefer is tried first when it holds the name.
// -1 when none.  The keys are read in large blocks, each searched before the next is
// read, so a name found early costs only the blocks up to it.
std::int32_t FindHeldEntry(const std::string& name, std::int32_t prefer, ::DirEntry& found) {
    const std::int32_t count = BoardRecCount(DirFile());
    if (prefer >= 0 && prefer < count && ReadHeldEntry(found, prefer) && found.FileName.view() == name) return prefer;
    OpenNixFile(OpenMode::ReadDenyWrite);
    const std::uint16_t key = luma::NameKey(name);
    std::int32_t result = -1;
    const auto block = std::make_unique_for_overwrite<std::uint16_t[]>(KeyBlock);
    // Keys past the last entry (left by a stopped maintenance) are never looked at.
    for (std::int32_t base = 0; base < count && result < 0;) {
        const std::int32_t got = std::min(ReadKeys(NixFile(), base, std::span(block.get(), KeyBlock)), count - base);
        if (got <= 0) break;
        const std::span<const std::uint16_t> keys(block.get(), static_cast<std::size_t>(got));
        for (std::int32_t i = NextKey(keys, 0, key); i >= 0 && result < 0;
             i = NextKey(keys, static_cast<std::size_t>(i) + 1, key))
            if (ReadHeldEntry(found, base + i) && found.FileName.view() == name) result = base + i;
        base += got;
    }
    CloseNixFile();
    return result;
}

// Gives an index the keys of the entries before position p that it lacks (a node
// stopped between writing an entry and its keys).
void FillKeys(BoardFile& index, std::int32_t p, std::uint16_t (*keyOf)(const ::DirEntry&)) {
    for (std::int32_t have = std::min(BoardRecCount(index), p); have < p; ++have) {
        ::DirEntry e;
        const std::uint16_t k = ReadHeldEntry(e, have) ? keyOf(e) : 0;
        SeekBoardRec(index, have);
        WriteBoardRec(index, k);
    }
}

// Writes one key at position p of an index, after the keys it lacks before p.  For a
// new last entry (cut) the index then ends at p + 1, dropping keys a stopped
// maintenance may have left past the entries.
void WriteKeyAt(BoardFile& index, std::int32_t p, std::uint16_t key, std::uint16_t (*keyOf)(const ::DirEntry&),
                bool cut) {
    FillKeys(index, p, keyOf);
    SeekBoardRec(index, p);
    WriteBoardRec(index, key);
    if (cut) TruncateBoard(index);
}

// The group's .DIR and .NIX kept open (and mapped) between finds by name.
plat::KeptFile g_keptDir, g_keptNix;

enum class KeptFind { Found, Missing, CannotTell };

// A find by name through the kept files, under the same shared locks as an ordinary
// reader takes.  CannotTell when they cannot be used now (another node holds one, a
// file is missing or cannot be mapped): the ordinary opens then wait as they always do.
KeptFind FindKeptEntry(const std::string& name, ::DirEntry& found) {
    struct Release {
        ~Release() {
            g_keptNix.Unlock();
            g_keptDir.Unlock();
        }
    } release;
    if (g_keptDir.Lock(GroupFile(".DIR")) != plat::OpenStatus::Opened ||
        g_keptNix.Lock(GroupFile(".NIX")) != plat::OpenStatus::Opened)
        return KeptFind::CannotTell;
    const std::int64_t dirSize = g_keptDir.Size();
    const std::int64_t nixSize = g_keptNix.Size();
    if (dirSize < 0 || nixSize < 0) return KeptFind::CannotTell;
    const std::int64_t count = std::min<std::int64_t>(dirSize / DIRENTRY_SIZE, INT32_MAX);
    // Keys past the last entry (left by a stopped maintenance) are never looked at.
    const std::int64_t keyCount = std::min(count, nixSize / 2);
    if (keyCount == 0) return KeptFind::Missing;
    const std::span<const std::byte> entries = g_keptDir.Bytes(count * DIRENTRY_SIZE);
    const std::span<const std::byte> keyBytes = g_keptNix.Bytes(keyCount * 2);
    if (entries.empty() || keyBytes.empty()) return KeptFind::CannotTell;
    // A mapping starts on a page, so the keys are aligned.
    const std::span<const std::uint16_t> keys(reinterpret_cast<const std::uint16_t*>(keyBytes.data()),
                                              static_cast<std::size_t>(keyCount));
    const std::uint16_t key = luma::NameKey(name);
    for (std::int32_t i = NextKey(keys, 0, key); i >= 0; i = NextKey(keys, static_cast<std::size_t>(i) + 1, key)) {
        const std::byte* rec = entries.data() + static_cast<std::size_t>(i) * DIRENTRY_SIZE;
        std::memcpy(&found, rec, DIRENTRY_SIZE);
        if (found.FileName.view() != name) continue;
        found.RecNo = i;
        return KeptFind::Found;
    }
    return KeptFind::Missing;
}

}  // namespace

std::uint16_t PackDate(int day, int month, int year) {
    if (year < 100) year += year < 80 ? 2000 : 1900;
    return static_cast<std::uint16_t>((year - 1980) * 372 + month * 31 + day);
}

std::uint16_t PackDate(const ::LumaDateTime& date) { return PackDate(date.Day, date.Month, date.Year); }

std::uint16_t EntryNameKey(const ::DirEntry& entry) { return luma::NameKey(entry.FileName.view()); }
std::uint16_t EntryDateKey(const ::DirEntry& entry) { return PackDate(entry.Uploaded); }

std::string EntryFileName(std::string_view name) {
    std::string n = luma::UpCase(name.substr(0, std::min<std::size_t>(name.size(), 16)));
    if (n.find('.') == std::string::npos) {
        if (n.size() > 15) n.resize(15);
        n += '.';
    }
    return n;
}

std::int32_t DirEntryCount() {
    HeldDir dir(OpenMode::ReadDenyWrite);
    return dir.Count();
}

bool ReadDirEntry(::DirEntry& entry, std::int32_t recNo) {
    if (recNo < 0) return false;
    HeldDir dir(OpenMode::ReadDenyWrite);
    ::DirEntry e;
    if (recNo >= dir.Count() || !ReadHeldEntry(e, recNo)) return false;
    entry = e;
    return true;
}

namespace {

// Finds the entry stored under exactly this name.
bool FindStoredName(const std::string& name, ::DirEntry& found) {
    switch (FindKeptEntry(name, found)) {
        case KeptFind::Found: BoardResult = 0; return true;
        case KeptFind::Missing: BoardResult = 0; return false;
        case KeptFind::CannotTell: break;
    }
    HeldDir dir(OpenMode::ReadDenyWrite);
    return FindHeldEntry(name, -1, found) >= 0;
}

}  // namespace

bool FindDirEntry(::DirEntry& entry) {
    ::DirEntry found;
    // Names are compared in the form entries keep them ("README" is "README."); an
    // entry some older tool stored without the "." is still found under its own name.
    const std::string stored = EntryFileName(entry.FileName.view());
    const std::string plain = luma::UpCase(entry.FileName.view());
    if (!FindStoredName(stored, found) && (plain == stored || !FindStoredName(plain, found))) return false;
    entry = found;
    return true;
}

bool UpdateDirEntry(const ::DirEntry& entry) {
    HeldDir dir(OpenMode::ReadWriteDenyAll);
    ::DirEntry found;
    std::int32_t p = FindHeldEntry(EntryFileName(entry.FileName.view()), entry.RecNo, found);
    if (p < 0) p = FindHeldEntry(luma::UpCase(entry.FileName.view()), entry.RecNo, found);
    if (p < 0) return false;
    ::DirEntry stored = entry;
    stored.FileName = found.FileName;  // the name its key was made from
    stored.RecNo = p;
    SeekBoardRec(DirFile(), p);
    WriteBoardRec(DirFile(), stored);
    OpenDixFile(OpenMode::ReadWriteDenyAll);
    WriteKeyAt(DixFile(), p, EntryDateKey(stored), EntryDateKey, false);
    CloseDixFile();
    return true;
}

void AddDirEntry(::DirEntry& entry) {
    entry.FileName = EntryFileName(entry.FileName.view());
    HeldDir dir(OpenMode::ReadWriteDenyAll);
    const std::int32_t p = dir.Count();
    entry.RecNo = p;
    SeekBoardRec(DirFile(), p);
    WriteBoardRec(DirFile(), entry);
    OpenNixFile(OpenMode::ReadWriteDenyAll);
    WriteKeyAt(NixFile(), p, EntryNameKey(entry), EntryNameKey, true);
    CloseNixFile();
    OpenDixFile(OpenMode::ReadWriteDenyAll);
    WriteKeyAt(DixFile(), p, EntryDateKey(entry), EntryDateKey, true);
    CloseDixFile();
}

void FitDirIndexes() {
    const std::int64_t entries = FileLength(GroupFile(".DIR")) / DIRENTRY_SIZE;
    if (FileLength(GroupFile(".NIX")) / 2 >= entries && FileLength(GroupFile(".DIX")) / 2 >= entries) return;
    HeldDir dir(OpenMode::ReadWriteDenyAll);
    const std::int32_t count = dir.Count();
    OpenNixFile(OpenMode::ReadWriteDenyAll);
    FillKeys(NixFile(), count, EntryNameKey);
    CloseNixFile();
    OpenDixFile(OpenMode::ReadWriteDenyAll);
    FillKeys(DixFile(), count, EntryDateKey);
    CloseDixFile();
}

bool MarkDirEntryDeleted(::DirEntry& entry) {
    if (!FindDirEntry(entry)) return false;
    entry.EntryFlags |= DIRENTRY_DELETED;
    return UpdateDirEntry(entry);
}

std::int32_t FindDirEntriesByMask(std::string_view mask, const DirEntryVisitor& visit,
                                  const DirScanProgress& progress) {
    const std::string pattern = luma::UpCase(mask);
    HeldDir dir(OpenMode::ReadDenyWrite);
    const std::int32_t count = dir.Count();
    std::vector<::DirEntry> block(ScanBlock);
    std::int32_t visited = 0;
    SeekBoardRec(DirFile(), 0);
    for (std::int32_t base = 0; base < count;) {
        std::int32_t got = 0;
        if (!ReadBoardRecs(DirFile(), std::as_writable_bytes(std::span(block)), ScanBlock, got) || got <= 0) break;
        if (progress && !progress(std::min(base + got, count), count)) return visited;
        for (std::int32_t i = 0; i < got; ++i) {
            ::DirEntry& e = block[static_cast<std::size_t>(i)];
            if (!luma::WildcardMatch(e.FileName.view(), pattern)) continue;
            e.RecNo = base + i;
            ++visited;
            if (!visit(e)) return visited;
        }
        base += got;
    }
    return visited;
}

std::int32_t FindNewDirEntries(std::uint16_t packedDate, const DirEntryVisitor& visit) {
    HeldDir dir(OpenMode::ReadDenyWrite);
    const std::int32_t count = dir.Count();
    OpenDixFile(OpenMode::ReadDenyWrite);
    const auto keys = std::make_unique_for_overwrite<std::uint16_t[]>(KeyBlock);
    std::int32_t visited = 0;
    bool going = true;
    for (std::int32_t base = 0; base < count && going;) {
        const std::int32_t got = std::min(ReadKeys(DixFile(), base, std::span(keys.get(), KeyBlock)), count - base);
        if (got <= 0) break;
        for (std::int32_t i = 0; i < got && going; ++i) {
            ::DirEntry e;
            if (keys[static_cast<std::size_t>(i)] < packedDate || !ReadHeldEntry(e, base + i)) continue;
            ++visited;
            going = visit(e);
        }
        base += got;
    }
    CloseDixFile();
    return visited;
}

std::int32_t ScanDirectory(const ::DirCfg& dir, const DirEntryVisitor& visit, std::uint16_t sinceDate) {
    HeldDir held(OpenMode::ReadDenyWrite);
    const std::int32_t count = held.Count();
    const std::int32_t second = dir.SecondMark;
    const bool byDate = sinceDate > 0;
    if (byDate) OpenDixFile(OpenMode::ReadDenyWrite);
    std::vector<::DirEntry> block(EntryBlock);
    std::vector<std::uint16_t> dates(EntryBlock);
    std::int32_t visited = 0;
    std::int32_t pos = std::max(std::int32_t{dir.FirstMark}, 0);
    bool jumped = false;
    while (pos < count) {
        const std::int32_t want = std::min(EntryBlock, count - pos);
        std::int32_t got = want;
        if (byDate) got = std::min(ReadKeys(DixFile(), pos, dates), want);
        SeekBoardRec(DirFile(), pos);
        std::int32_t read = 0;
        if (got <= 0 || !ReadBoardRecs(DirFile(), std::as_writable_bytes(std::span(block)), got, read) || read <= 0)
            break;
        std::int32_t next = pos + read;
        for (std::int32_t i = 0; i < read; ++i) {
            if (byDate && dates[static_cast<std::size_t>(i)] < sinceDate) continue;
            ::DirEntry& e = block[static_cast<std::size_t>(i)];
            e.RecNo = pos + i;
            if (e.EntryDirNo != static_cast<std::int32_t>(dir.DirNo)) {
                // The directory's first run has ended: go on with the run added since
                // the last sort.
                if (!jumped && e.RecNo < second) {
                    jumped = true;
                    next = second;
                    break;
                }
                continue;
            }
            ++visited;
            if (!visit(e)) {
                next = count;
                break;
            }
        }
        pos = next;
    }
    if (byDate) CloseDixFile();
    return visited;
}

}  // namespace node
