// An area's three message files (.MHD, .MIX, .MTX), kept open between calls.
//
// A process opens an area's files once and keeps them (a few areas at a time); each
// call holds a file only for its own reads or writes, under the lock an ordinary
// open takes: shared (deny write) to read, exclusive (deny all) to write.  Outside
// programs and other nodes that open the files the plain way see the same locks.
// Each hold checks that the name still stands for the kept file (a purge or repair
// renames new files over) and that this process opened it (not a parent before a
// fork); otherwise the file is opened again.  Reads go through a mapping of the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "area_records.h"
#include "message_records.h"
#include "platform/kept_file.h"

namespace luma {

// The bytes of text one transfer moves for a header's TextLen: 0 to MSG_TEXT_MAX.
inline std::int32_t TransferLength(std::int32_t textLen) {
    return textLen < 0 ? 0 : textLen > 65535 ? 65535 : textLen;
}

// Whether a writer creates the area's missing message files, as the board check
// creates a new area's files: not for an external area (it has no message base) nor
// for a code that is empty or holds a "/".
bool CreatesMsgFiles(const AreaCfg& area);

// One of the kept files.
class KeptMsgFile {
public:
    // Holds the file to read (FileShare::DenyWrite) or to write (DenyAll), waiting as
    // long as another process holds it; a missing file is waited for briefly, or
    // created empty when create is set.  False when it cannot be held.
    bool Hold(plat::FileShare share, bool create = false);
    void Release() { file_.Unlock(); }
    // While held: the file's length, and its whole bytes (empty when it cannot be
    // mapped, which Bytes tells by Mapped()).
    std::int64_t Size() const { return file_.HeldSize(); }
    std::span<const std::byte> Bytes() { return file_.Bytes(Size()); }
    bool Mapped() { return Size() <= 0 || !Bytes().empty(); }
    // Writes bytes at offset while held to write.
    bool WriteAt(std::int64_t offset, std::span<const std::byte> bytes) { return file_.WriteAt(offset, bytes); }
    const std::string& Name() const { return name_; }
    void Name(std::string name);

private:
    std::string name_;
    plat::KeptFile file_;
};

// A hold for the scope of a call's reads or writes.
class HeldMsgFile {
public:
    HeldMsgFile() = default;
    HeldMsgFile(KeptMsgFile& file, plat::FileShare share, bool create = false, bool read = true) {
        Take(file, share, create, read);
    }
    ~HeldMsgFile() {
        if (file_ != nullptr) file_->Release();
    }
    HeldMsgFile(const HeldMsgFile&) = delete;
    HeldMsgFile& operator=(const HeldMsgFile&) = delete;
    // Holds file (see KeptMsgFile::Hold); a file to be read must be mapped too.
    bool Take(KeptMsgFile& file, plat::FileShare share, bool create = false, bool read = true) {
        if (!file.Hold(share, create) || (read && !file.Mapped())) {
            file.Release();
            return false;
        }
        file_ = &file;
        return true;
    }
    explicit operator bool() const { return file_ != nullptr; }

private:
    KeptMsgFile* file_ = nullptr;
};

struct KeptArea {
    std::string Base;  // the files' names without extension
    KeptMsgFile Mhd, Mix, Mtx;
};

// The kept files of an area for one call: one call at a time in a process uses them.
class AreaFiles {
public:
    explicit AreaFiles(const AreaCfg& area);
    KeptArea* operator->() { return area_; }
    KeptArea& operator*() { return *area_; }

private:
    std::unique_lock<std::mutex> lock_;
    KeptArea* area_;
};

// The whole headers and index entries of held files.
std::span<const std::byte> HeaderBytes(KeptMsgFile& mhd);
std::span<const MsgIndex> IndexEntries(KeptMsgFile& mix);

}  // namespace luma
