/*
 * Treats one shared file as numbered fixed-size records. A record's byte offset is its number
 * times the record size, and the count is the file size divided by that size, so a partial tail
 * record is not counted. Every failed platform call goes through Fail, which raises a run-time
 * error naming the file and does not return. Remove is built from Read, Write and Truncate.
 */
#include "node/files/direct_record_file.h"

#include <vector>

#include "node/global/run_time_error.h"

namespace node {

DirectRecordFile::DirectRecordFile(std::string name, std::uint16_t recSize)
    : name_(std::move(name)), recSize_(recSize == 0 ? 1 : recSize) {
    const plat::OpenStatus s = file_.Open(name_, plat::FileAccess::ReadWrite, plat::FileShare::DenyNone,
                                          plat::FileDisposition::OpenExisting);
    // A missing file and any other failed open get different error numbers; the first Fail does
    // not return.
    if (s == plat::OpenStatus::Missing) Fail(ErrFileNotFound, "file missing");
    if (s != plat::OpenStatus::Opened) Fail(ErrAccessDenied, "cannot open");
}

DirectRecordFile::~DirectRecordFile() {
    if (!file_.Close()) Fail(ErrDiskWrite, "cannot close");
}

void DirectRecordFile::Fail(int number, const char* what) {
    RunTimeError(number, std::string(what) + ": " + name_);
}

std::int32_t DirectRecordFile::Count() {
    const std::int64_t size = file_.Size();
    if (size < 0) Fail(ErrDiskRead, "cannot read the size of");
    return static_cast<std::int32_t>(size / recSize_);
}

bool DirectRecordFile::Read(std::int32_t recNo, std::span<std::byte> buffer) {
    // The count is taken anew from the file size on each read, so records appended since the open
    // are seen. buffer must hold at least one record.
    if (recNo < 0 || recNo >= Count()) return false;
    if (!file_.Seek(static_cast<std::int64_t>(recNo) * recSize_)) Fail(ErrDiskRead, "cannot seek in");
    if (file_.Read(buffer.first(recSize_)) != recSize_) Fail(ErrDiskRead, "cannot read");
    return true;
}

void DirectRecordFile::Write(std::int32_t recNo, std::span<const std::byte> buffer) {
    if (recNo < 0 || !file_.Seek(static_cast<std::int64_t>(recNo) * recSize_)) Fail(ErrDiskWrite, "cannot seek in");
    if (file_.Write(buffer.first(recSize_)) != recSize_) Fail(ErrDiskWrite, "cannot write");
}

void DirectRecordFile::Truncate(std::int32_t count) {
    if (!file_.Resize(static_cast<std::int64_t>(count) * recSize_)) Fail(ErrDiskWrite, "cannot cut");
}

void DirectRecordFile::Remove(std::int32_t k, const std::function<void(std::span<std::byte>, std::int32_t)>& renumber) {
    const std::int32_t n = Count();
    if (k < 0 || k >= n) return;
    std::vector<std::byte> rec(recSize_);
    // Example: removing record 1 of 4 copies record 2 to place 1 and record 3 to place 2, then
    // cuts the file to 3 records.
    for (std::int32_t i = k; i < n - 1; ++i) {
        Read(i + 1, rec);
        if (renumber) renumber(rec, i);
        Write(i, rec);
    }
    Truncate(n - 1);
}

}  // namespace node
