// Reading and writing board files as tests prepare and inspect them, and
// length-prefixed string arguments for the library's exports.
#pragma once
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

// A length-prefixed copy of s, passed where an export takes a string.
struct PStr {
    unsigned char b[256];
    explicit PStr(const std::string& s) {
        const std::size_t n = s.size() < 255 ? s.size() : 255;
        b[0] = static_cast<unsigned char>(n);
        std::memcpy(b + 1, s.data(), n);
    }
    operator const unsigned char*() const { return b; }
};

inline std::vector<char> ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& name, const void* data, std::size_t n) {
    std::ofstream(name, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
}

// The whole records of a file.
template <class T>
std::vector<T> ReadRecords(const std::string& name) {
    const auto bytes = ReadBytes(name);
    std::vector<T> recs(bytes.size() / sizeof(T));
    if (!recs.empty()) std::memcpy(recs.data(), bytes.data(), recs.size() * sizeof(T));
    return recs;
}

template <class T>
void WriteRecords(const std::string& name, const std::vector<T>& recs) {
    WriteBytes(name, recs.data(), recs.size() * sizeof(T));
}

}  // namespace testsupport
