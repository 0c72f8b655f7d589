#include "support/library_board.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "luma16.h"
#include "support/child_process.h"

namespace testsupport {

LibraryBoard::LibraryBoard() : root_(dir_.Path().string()) {
    std::filesystem::create_directories(dir_.Path() / "MAIN" / "AREA");
}

void InitLibrary(const std::string& root) {
    unsigned char path[256];
    const std::size_t n = root.size() < 255 ? root.size() : 255;
    path[0] = static_cast<unsigned char>(n);
    root.copy(reinterpret_cast<char*>(path + 1), n);
    APIINITDLL(path);
}

bool LibraryBoard::Run(const std::function<void()>& body, unsigned limitSeconds) const {
    const int pid = StartChild(
        [&] {
            InitLibrary(root_);
            body();
            return ::testing::Test::HasFailure() ? 1 : 0;
        },
        limitSeconds);
    return WaitChild(pid) == 0;
}

}  // namespace testsupport
