/*
 * Makes a temporary board root and passes a root string to APIINITDLL as a length-prefixed path.
 * It runs test bodies in forked children that initialise the library first. It also builds the
 * area records and the empty register files a new board starts with.
 */
#include "support/library_board.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "luma16.h"
#include "support/child_process.h"

namespace testsupport {

// root_ is built from dir_, so dir_ must stay declared before root_.
LibraryBoard::LibraryBoard() : root_(dir_.Path().string()) {
    std::filesystem::create_directories(dir_.Path() / "MAIN" / "AREA");
}

void InitLibrary(const std::string& root) {
    unsigned char path[256];
    // The length byte holds at most 255, so a longer root is cut off: a root of 300 characters
    // passes only its first 255.
    const std::size_t n = root.size() < 255 ? root.size() : 255;
    path[0] = static_cast<unsigned char>(n);
    root.copy(reinterpret_cast<char*>(path + 1), n);
    APIINITDLL(path);
}

bool LibraryBoard::Run(const std::function<void()>& body, unsigned limitSeconds) const {
    return RunWithLibrary(root_, body, limitSeconds);
}

bool RunWithLibrary(const std::string& root, const std::function<void()>& body, unsigned limitSeconds) {
    const int pid = StartChild(
        [&] {
            InitLibrary(root);
            body();
            // HasFailure sees only the failures recorded in this child, which become exit code 1.
            return ::testing::Test::HasFailure() ? 1 : 0;
        },
        limitSeconds);
    // A nonzero exit, an ending by signal (such as the alarm) or a failed wait all count as
    // failure.
    return WaitChild(pid) == 0;
}

}  // namespace testsupport

namespace testsupport {

AreaCfg MakeArea(const char* name, const char* code, const char* fileCode, const char* doorCode,
                 std::uint8_t flags, std::uint8_t levelRights, std::uint8_t sysopRights) {
    AreaCfg a{};
    a.Name = name;
    a.AreaCode = code;
    a.FileCode = fileCode;
    a.DoorCode = doorCode;
    a.BullCode = code;
    a.AreaFlags = flags;
    // Levels 0 to 14 share one set of rights, and level 15 holds the sysop rights.
    for (int l = 0; l < 15; ++l) a.AccessRights[l] = levelRights;
    a.AccessRights[15] = sysopRights;
    return a;
}

std::vector<AreaCfg> StartAreas() {
    constexpr std::uint8_t R = RIGHT_READ, W = RIGHT_WRITE, U = RIGHT_UPLOAD, D = RIGHT_DOWNLOAD,
                           O = RIGHT_DOORS, S = RIGHT_SYSOP;
    std::vector<AreaCfg> areas{
        MakeArea("Info from TarnNet", "0INF", "MAIN", "MAIN", 0x15, R, R | W | S),
        MakeArea("Mail Box (Local & TarnNet)", "0MAI", "MAIN", "MAIN", 0x19, R | W, R | W | S),
        MakeArea("Luma Support", "0SUP", "MAIN", "MAIN", 0x17, R | W, R | W | S),
        MakeArea("Main Board", "MAIN", "MAIN", "MAIN", 0x07, R | W | U | D | O, R | W | U | D | O | S),
    };
    // After building the areas, the message limits differ per area, and 0MAI's bulletin code
    // points at 0INF instead of its own code.
    areas[0].OldMsgs = 10;
    areas[1].BullCode = "0INF";
    areas[2].OldMsgs = 25;
    areas[3].OldMsgs = 100;
    // RecNo matches the record's index in AREAS.CFG.
    for (std::size_t i = 0; i < areas.size(); ++i) areas[i].RecNo = static_cast<std::int32_t>(i);
    return areas;
}

void WriteBoardFiles(const LibraryBoard& board, const std::vector<AreaCfg>& areas) {
    // AREAS.CFG is written as a bare array of records, and the write is not checked.
    std::ofstream(board.File("MAIN/AREAS.CFG"), std::ios::binary)
        .write(reinterpret_cast<const char*>(areas.data()), static_cast<std::streamsize>(areas.size() * sizeof(AreaCfg)));
    // Each area gets an empty .REG file named after its area code.
    for (const auto& a : areas) std::ofstream(board.File("MAIN/AREA/AREA" + a.AreaCode.str() + ".REG"));
    for (const char* f : {"MAIN/LOCALUSR.REG", "MAIN/LOCALUSR.IDX", "MAIN/NETUSR.REG", "MAIN/NETUSR.IDX"})
        std::ofstream(board.File(f));
}

}  // namespace testsupport
