/*
 * Writes the node-side files of a board: the area records with their empty register and message
 * files, message headers with their index, and each user's area registration. RunNode then runs a
 * body in a forked process that has initialised the library, bound the node to it and set up a
 * current user, and the body's test failures decide the result.
 */
#include "support/node_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "common/user_records.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/record_io.h"

namespace testsupport {

void WriteNodeAreas(const NodeBoard& board, const std::vector<AreaCfg>& areas) {
    // Each area gets four empty files, truncated if they already exist.
    WriteBytes(board.File("MAIN/AREAS.CFG"), areas.data(), areas.size() * sizeof(AreaCfg));
    for (const auto& a : areas)
        for (const char* ext : {".REG", ".MHD", ".MIX", ".MTX"})
            std::ofstream(board.File("MAIN/AREA/AREA" + a.AreaCode.str() + ext), std::ios::binary);
}

MsgHeader StoredHeader(std::int32_t msgNo, std::int32_t from, std::int32_t to, std::uint8_t status) {
    MsgHeader h{};
    h.MsgNo = msgNo;
    h.FromUser = from;
    h.ToUser = to;
    h.AddrFlags = MSGADDR_FROM_LOCAL | MSGADDR_TO_LOCAL;
    h.MsgStatus = status;
    h.Subject = "Subject " + std::to_string(msgNo);
    // Each header gets the subject "Subject <no>" and a TextPos of -1.
    h.TextPos = -1;
    return h;
}

void WriteMessages(const NodeBoard& board, const char* code, std::vector<MsgHeader> headers) {
    std::vector<MsgIndex> index;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        // RecNo is set to the header's position, replacing any value the caller gave.
        headers[i].RecNo = static_cast<std::int32_t>(i);
        // The index holds each header's MsgNo in the same order as the .MHD records.
        const MsgIndex n = headers[i].MsgNo;
        index.push_back(n);
    }
    const std::string base = board.File(std::string("MAIN/AREA/AREA") + code);
    WriteBytes(base + ".MHD", headers.data(), headers.size() * sizeof(MsgHeader));
    WriteBytes(base + ".MIX", index.data(), index.size() * sizeof(MsgIndex));
}

UsrAreaReg StoredReg(const NodeBoard& board, const char* code, std::int32_t userRecNo) {
    const auto regs = ReadRecords<UsrAreaReg>(board.File(std::string("MAIN/AREA/AREA") + code + ".REG"));
    // A negative or out-of-range record number gives a zeroed registration.
    return userRecNo >= 0 && static_cast<std::size_t>(userRecNo) < regs.size() ? regs[static_cast<std::size_t>(userRecNo)]
                                                                                : UsrAreaReg{};
}

void StoreReg(const NodeBoard& board, const char* code, std::int32_t userRecNo, const UsrAreaReg& reg) {
    const std::string name = board.File(std::string("MAIN/AREA/AREA") + code + ".REG");
    auto regs = ReadRecords<UsrAreaReg>(name);
    // The register grows with zeroed records as needed: with 2 records and userRecNo 4, it becomes
    // 5 records, and records 2 and 3 are zeroed.
    if (regs.size() <= static_cast<std::size_t>(userRecNo)) regs.resize(static_cast<std::size_t>(userRecNo) + 1);
    regs[static_cast<std::size_t>(userRecNo)] = reg;
    WriteBytes(name, regs.data(), regs.size() * sizeof(UsrAreaReg));
}

bool RunNode(const NodeBoard& board, std::int32_t userRecNo, std::uint8_t level, const std::function<void()>& body) {
    const int pid = StartChild([&] {
        InitLibrary(board.Root());
        std::string problem;
        // If binding fails, the child exits with 2, so RunNode returns false.
        if (!node::BindLibrary(problem)) return 2;
        // The user record is zeroed first, so only the level and the record number set below
        // differ from zero.
        std::memset(&node::CurrentUser, 0, sizeof node::CurrentUser);
        node::CurrentUserRecord()->AccessLevel = level;
        node::CurrentUserRecord()->RecNo = userRecNo;
        node::CurrentUserRecNo = userRecNo;
        // Each node child gets its own fresh array of MarkEntries message marks.
        node::Buffers.MessageMarks = std::make_unique<std::int32_t[]>(node::MarkEntries);
        // The current area is cleared, so the body starts with no current area until it selects
        // one.
        node::ClearCurrentArea();
        body();
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    return WaitChild(pid) == 0;
}

}  // namespace testsupport
