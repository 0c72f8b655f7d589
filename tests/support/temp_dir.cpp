/*
 * Creates a uniquely named directory under the system temporary directory and aborts if that
 * fails. On destruction it removes the tree recursively, retrying up to 20 times 50 ms apart.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <chrono>
#include <thread>

namespace testsupport {

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tarn-test-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) std::abort();
    path_ = templ;
}

void RemoveTree(const std::filesystem::path& path) {
    for (int tries = 0; tries < 20; ++tries) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (!ec) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TempDir::~TempDir() { RemoveTree(path_); }

}  // namespace testsupport
