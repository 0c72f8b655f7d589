// Record files the node opens directly, without sharing restrictions and without
// retries (net links, export pointers, protocols, the area list when a record is
// removed): one attempt to open an existing file, and every failure of an open, seek,
// read, write, truncate or close is a run-time error that ends the node.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <type_traits>

#include "platform/shared_file.h"

namespace node {

class DirectRecordFile {
public:
    // Opens the existing file for reading and writing (others may do the same).
    DirectRecordFile(std::string name, std::uint16_t recSize);
    ~DirectRecordFile();  // closes
    DirectRecordFile(const DirectRecordFile&) = delete;
    DirectRecordFile& operator=(const DirectRecordFile&) = delete;

    std::int32_t Count();
    // Reads record recNo into buffer (one record); false when the file has no such record.
    bool Read(std::int32_t recNo, std::span<std::byte> buffer);
    // Writes record recNo (past the end extends the file).
    void Write(std::int32_t recNo, std::span<const std::byte> buffer);
    // Cuts the file to count records.
    void Truncate(std::int32_t count);

    template <class T>
        requires std::is_trivially_copyable_v<T>
    bool Read(std::int32_t recNo, T& rec) {
        return Read(recNo, std::as_writable_bytes(std::span(&rec, 1)));
    }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void Write(std::int32_t recNo, const T& rec) {
        Write(recNo, std::as_bytes(std::span(&rec, 1)));
    }

    // Removes record k: every later record moves down one place (renumber, when given,
    // is applied to each moved record with its new number) and the file is cut.
    void Remove(std::int32_t k, const std::function<void(std::span<std::byte>, std::int32_t)>& renumber = {});

private:
    [[noreturn]] void Fail(int number, const char* what);

    plat::SharedFile file_;
    std::string name_;
    std::uint16_t recSize_;
};

}  // namespace node
