// Library exports under test work on a board root of their own.  The library keeps
// the first APIINITDLL path for the life of a process, so each test body runs in a
// forked process that sets its own root; GoogleTest failures inside it are printed
// there and turn into its exit code.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "area_records.h"
#include "support/temp_dir.h"

namespace testsupport {

class LibraryBoard {
public:
    LibraryBoard();  // a board root with MAIN/ and MAIN/AREA/
    const std::string& Root() const { return root_; }
    // Root + relative name ("MAIN/LUMA.CFG").
    std::string File(const std::string& relative) const { return root_ + "/" + relative; }
    // Runs body in a child process that has called APIINITDLL with this root; true
    // when the body ran without a test failure.
    bool Run(const std::function<void()>& body, unsigned limitSeconds = 60) const;

private:
    TempDir dir_;
    std::string root_;
};

// Calls APIINITDLL with a path given as a plain string.
void InitLibrary(const std::string& root);
// Runs body in a child process that has called APIINITDLL with root; true when the
// body ran without a test failure.
bool RunWithLibrary(const std::string& root, const std::function<void()>& body, unsigned limitSeconds = 60);

// The four areas a new board starts with, in record order: "0INF", "0MAI", "0SUP"
// and "MAIN".
std::vector<AreaCfg> StartAreas();
// An area whose levels 0..14 hold levelRights and level 15 sysopRights.
AreaCfg MakeArea(const char* name, const char* code, const char* fileCode, const char* doorCode,
                 std::uint8_t flags, std::uint8_t levelRights, std::uint8_t sysopRights);
// Writes AREAS.CFG with these areas and an empty .REG file for each, and empty user
// registers and indexes.
void WriteBoardFiles(const LibraryBoard& board, const std::vector<AreaCfg>& areas);

}  // namespace testsupport
