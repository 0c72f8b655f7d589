// A small board for fuzz targets that run the menus: one area with a few messages,
// numbers up to 2^31 - 1, in a temporary directory removed at exit, bound to the
// library, with caller 0 at the sysop's level on the script line.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "common/area_records.h"
#include "common/message_records.h"
#include "luma16.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/current_area.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "script_line.h"

namespace fuzzboard {

// Includes the process id, so fuzz processes running side by side each get their own board, and
// the exit handler can rebuild the same name to remove it.
inline std::string BoardRoot() {
    return (std::filesystem::temp_directory_path() / ("tarn-fuzz-menu-" + std::to_string(::getpid()))).string();
}

inline std::string MakeBoard() {
    const std::string root = BoardRoot();
    std::filesystem::create_directories(root + "/MAIN/AREA");
    AreaCfg area{};
    area.Name.assign("Fuzz Area");
    area.AreaCode.assign("FUZZ");
    area.FileCode.assign("FUZZ");
    area.BullCode.assign("FUZZ");
    area.AreaFlags = AREAFLAG_PUBLIC;
    // Every entry of the access table gets read, write and sysop rights, so whatever level is
    // checked is let through.
    for (auto& r : area.AccessRights) r = RIGHT_READ | RIGHT_WRITE | RIGHT_SYSOP;
    std::ofstream(root + "/MAIN/AREAS.CFG", std::ios::binary).write(reinterpret_cast<const char*>(&area), sizeof area);
    std::ofstream mhd(root + "/MAIN/AREA/AREAFUZZ.MHD", std::ios::binary);
    std::ofstream mix(root + "/MAIN/AREA/AREAFUZZ.MIX", std::ios::binary);
    // The numbers sit on both sides of the 16-bit boundary (65535, 65536) and reach the largest
    // 32-bit value.
    const std::int32_t numbers[] = {1, 2, 65535, 65536, 1000000, 0x7FFFFFFF};
    std::int32_t rec = 0;
    for (std::int32_t n : numbers) {
        MsgHeader h{};
        h.FromUser = 0;
        h.ToUser = -1;
        h.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
        // Message 2 is written without MSGSTAT_ALIVE; the others carry it.
        h.MsgStatus = n == 2 ? MSGSTAT_PUBLIC : MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
        h.MsgNo = n;
        // Only 65536 is written as a reply, to message 1, so there is one reply chain to follow.
        h.ReplyTo = n == 65536 ? 1 : 0;
        h.TextPos = -1;
        // RecNo follows the write order, so the nth header and the nth index number describe the
        // same message.
        h.RecNo = rec++;
        mhd.write(reinterpret_cast<const char*>(&h), sizeof h);
        mix.write(reinterpret_cast<const char*>(&n), sizeof n);
    }
    // Each of these files is opened and closed at once, which leaves it empty; the text file stays
    // empty as no header points into it.
    for (const char* f : {"/MAIN/AREA/AREAFUZZ.MTX", "/MAIN/AREA/AREAFUZZ.REG", "/MAIN/LOCALUSR.REG",
                          "/MAIN/LOCALUSR.IDX", "/MAIN/NETUSR.REG", "/MAIN/NETUSR.IDX", "/MAIN/NODESTAT",
                          "/MAIN/USAGELOG.001", "/MAIN/USAGELOG.SYS"})
        std::ofstream(root + f, std::ios::binary);
    return root;
}

// Makes the board and binds the node to it; false when that failed.
inline bool Open() {
    // The lambda runs once per process; every later call returns its first result, false included.
    static const bool ready = [] {
        plat::ConsoleUseHeadless();
        plat::SetFakeMs(0);
        const std::string root = MakeBoard();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(BoardRoot(), ec);
        });
        // The library takes the root as a length byte followed by the characters.
        unsigned char path[256] = {};
        path[0] = static_cast<unsigned char>(root.size());
        std::memcpy(path + 1, root.data(), root.size());
        APIINITDLL(path);
        std::string problem;
        if (!node::BindLibrary(problem)) return false;
        node::NodeNumber = 1;
        node::BuildPaths(root, "");
        node::MainCfg.ResponseTime = 1;
        node::Buffers.MessageMarks = std::make_unique<std::int32_t[]>(node::MarkEntries);
        node::Buffers.MessageMemory = std::make_unique<MsgHeader>();
        fuzzline::Current().carrierWhileInput = true;
        fuzzline::OpenAsCallerLine();
        node::CurrentUserRecNo = 0;
        // Caller 0 is made the current user and given level 15 before the area is selected.
        node::CurrentUserRecord()->AccessLevel = 15;
        return node::SelectAreaNo(0);
    }();
    return ready;
}

}  // namespace fuzzboard
