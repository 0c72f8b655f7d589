// Every test program runs in a scratch folder of its own: a file a test writes under
// a relative name (the error trap's screen image Z&ZERROR.SCR before a board's paths
// are known, for one) lands there and goes with it, never in the folder the tests
// were started from, such as the work tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/temp_dir.h"

namespace {

class ScratchWorkingDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        started_ = std::filesystem::current_path();
        scratch_ = std::make_unique<testsupport::TempDir>();
        std::filesystem::current_path(scratch_->Path());
    }
    void TearDown() override {
        std::filesystem::current_path(started_);
        scratch_.reset();
    }

private:
    std::filesystem::path started_;
    std::unique_ptr<testsupport::TempDir> scratch_;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new ScratchWorkingDirectory);

}  // namespace
