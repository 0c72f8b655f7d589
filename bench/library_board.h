// A board root for the library's benchmarks: MAIN/AREA in a temporary folder of the
// process, given to APIINITDLL, removed at the end.
#pragma once
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "luma16.h"

namespace benchboard {

struct LibraryBoard {
    std::string root;
    explicit LibraryBoard(const std::string& prefix) {
        namespace fs = std::filesystem;
        root = (fs::temp_directory_path() / (prefix + std::to_string(::getpid()))).string();
        fs::create_directories(fs::path(root) / "MAIN" / "AREA");
        unsigned char path[256] = {};
        path[0] = static_cast<unsigned char>(root.size());
        std::memcpy(path + 1, root.data(), root.size());
        APIINITDLL(path);
    }
    ~LibraryBoard() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    LibraryBoard(const LibraryBoard&) = delete;
    LibraryBoard& operator=(const LibraryBoard&) = delete;

    std::string File(const std::string& code, const char* ext) const { return root + "/MAIN/AREA/AREA" + code + ext; }
    static AreaCfg Area(const std::string& code) {
        AreaCfg a{};
        a.AreaCode.assign(code.c_str());
        a.FileCode.assign(code.c_str());
        return a;
    }
};

}  // namespace benchboard
