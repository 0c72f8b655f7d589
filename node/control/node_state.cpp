/*
 * Defines, with their starting values, the process-wide node and caller state declared in
 * node_state.h, and ResetMessagePosition, which puts the message position and the mark table back
 * to their start.
 */
#include "node/control/node_state.h"

#include <algorithm>

namespace node {

std::vector<std::string> CommandArgs;
std::uint16_t NodeNumber = 0;
std::string SystemDir;
bool DebugMode = false;
SystemPathTable SystemPaths{};
MainCfgRecord MainCfg{};
NodeCfgRecord NodeCfg{};

CallerLink Link{};
HandshakeBlock Handshake{};

::LocalUsr CurrentUser{};
std::int32_t CurrentUserRecNo = -1;
std::int32_t LoginTime = 0;

std::uint8_t Activity = 0;

std::int16_t ChatRequestNode = -1;
bool NodeMsgPending = false;
bool LastReadSaved = false;

std::int32_t MarkBase = 1;
std::uint16_t MarkIndex = 1;
std::int32_t CurrentMsgNo = 0;
std::int32_t CurrentHdrRecNo = 0;

void ResetMessagePosition() {
    CurrentMsgNo = 0;
    CurrentHdrRecNo = 0;
    MarkBase = 1;
    MarkIndex = 1;
    // The mark table exists only once Buffers has been allocated; until then only the four
    // counters are reset.
    if (Buffers.MessageMarks) std::fill_n(Buffers.MessageMarks.get(), MarkEntries, std::int32_t{0});
}

}  // namespace node
