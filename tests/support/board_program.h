// A board root for tests that run the node program itself: the program linked in as
// TARN-HUB and LUMA.CMD written by a first start, as a sysop's new folder looks.
#pragma once
#include <map>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace testsupport {

class BoardProgram {
public:
    BoardProgram();
    const std::string& Root() const { return root_; }
    std::string File(const std::string& relative) const { return root_ + "/" + relative; }
    // Runs ./TARN-HUB with the arguments (and standard input) in the board root.
    RunResult Run(const std::vector<std::string>& args, const std::string& input = "") const;
    // Every file under the root by relative name with its contents, and every
    // directory with an empty entry ending in "/".
    std::map<std::string, std::string> Snapshot() const;

private:
    TempDir dir_;
    std::string root_;
};

// The text as the program's standard output shows it: code page bytes as UTF-8.
std::string AsShown(const std::string& codePageText);

}  // namespace testsupport
