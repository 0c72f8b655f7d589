// The program-wide state of this node and of its caller.  A node process serves one
// caller at a time, so everything here exists once per process and is read and
// written directly by every subsystem.
//
// Inside namespace node the names MainCfg and NodeCfg are the variables; write
// ::MainCfg / ::NodeCfg (or MainCfgRecord / NodeCfgRecord) for the record types.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/area_records.h"
#include "common/config_records.h"
#include "common/dir_records.h"
#include "common/message_records.h"
#include "common/pstring.h"
#include "common/user_records.h"
#include "node/control/system_paths.h"

struct LocalUsr;  // the user record of the library interface

namespace node {

using MainCfgRecord = ::MainCfg;
using NodeCfgRecord = ::NodeCfg;

// ---- Process and board: set at start and at take-up -------------------------------

// The version identifier shown in the banner and stored in MainCfg.
inline constexpr std::string_view VersionId = "Tarn HUB/2 v1.0\xE1" "3";
static_assert(VersionId.size() == 17);

extern std::vector<std::string> CommandArgs; // the arguments after the program name, upper case
extern std::uint16_t NodeNumber;     // 0 = the local console node
extern std::string SystemDir;        // board root, at most 67 characters
extern bool DebugMode;               // "DEBUG" on the command line
extern SystemPathTable SystemPaths;  // built by BuildPaths
extern MainCfgRecord MainCfg;        // MAIN/LUMA.CFG, read at take-up
extern NodeCfgRecord NodeCfg;        // this node's record of MAIN/NODES.CFG

// Seconds the calling program has to identify itself after the connect; boards made
// before the setting existed have 0 there and wait 15.
inline std::uint32_t IdentifyWaitSeconds() { return MainCfg.IdentifyWait != 0 ? MainCfg.IdentifyWait : 15u; }
// Megabytes a received packet archive may unpack to (NetUnpackLimit; 0, unset, is 256).
inline std::uint32_t UnpackLimitMegabytes() { return MainCfg.NetUnpackLimit != 0 ? MainCfg.NetUnpackLimit : 256u; }

// ---- Caller link: reset at every take-up of a call --------------------------------

#pragma pack(push, 1)
// The link record, copied as it is into the node's status record.
struct CallerLink {
    std::uint16_t ConnectSpeed;  // bps; 0 = a local session
    std::uint8_t ErrorCorrected; // the modem reported an error-correcting connection
};
// What an IEMSI handshake told about the caller; cleared at every connect.
struct HandshakeBlock {
    PString<30> HandshakeUser;
    PString<12> HandshakePassword;
    PString<255> HandshakeOptions;
};
#pragma pack(pop)
static_assert(sizeof(CallerLink) == 3);
static_assert(sizeof(HandshakeBlock) == 300);

extern CallerLink Link;
extern HandshakeBlock Handshake;

// ---- Current user -------------------------------------------------------------------

// The caller's user record, all zero between calls.  CurrentUserRecord() gives its
// address for the library calls.
extern ::LocalUsr CurrentUser;
inline ::LocalUsr* CurrentUserRecord() { return &CurrentUser; }

extern std::int32_t CurrentUserRecNo; // record in LOCALUSR.REG; -1 = still to be appended
extern std::int32_t LoginTime;        // seconds since midnight when the login began

// ---- Node status --------------------------------------------------------------------

// Status codes this node writes into its NODESTAT record.
enum NodeStatusCode : std::uint16_t {
    StatusDown = 0,
    StatusEvent = 1,
    StatusWaiting = 2,
    StatusLoggingOff = 3,
    StatusAnswering = 4,
    StatusLoggingIn = 5,
    StatusNetSession = 6,
    StatusInMenus = 10,
    StatusWriting = 11,
};

// What the caller has done during this call (bits of the NODESTAT Activity byte):
// bit 0 wrote a message, 1 read messages, 2 uploaded, 3 downloaded, 4 opened a door.
// Cleared at the start of every call and at every login (ResetCallState).
extern std::uint8_t Activity;

// ---- Per-call state: reset by ResetCallState at every login --------------------------

extern std::int16_t ChatRequestNode; // the node that last asked this caller to chat; -1 none
extern bool NodeMsgPending;          // a node message waits to be shown
extern bool LastReadSaved;           // the message dump saved the last-read numbers (LASTREAD.<nnn>)


// ---- Message position and marks: reset at start and on a change of area --------------

inline constexpr std::size_t MarkEntries = 32767;
extern std::int32_t MarkBase;   // message number of mark value 1
extern std::uint16_t MarkIndex; // next entry to hand out, from 1
extern std::int32_t CurrentMsgNo;
extern std::int32_t CurrentHdrRecNo; // record of the current header in the area's .MHD

// Empties the mark table (base 1, index 1) and sets the message position (number and
// header record) to 0.
void ResetMessagePosition();

// ---- Long-lived buffers: allocated once at start, released at the end ------------------

inline constexpr std::size_t DirCfgBufferSize = 128;
inline constexpr std::size_t ProtocolCfgBufferSize = 255;
inline constexpr std::size_t SystemTextMemorySize = 51552;
inline constexpr std::size_t GlobalBufferSize = 49152;
inline constexpr std::size_t MessageMarkMemorySize = 131068;  // MarkEntries 32-bit numbers
inline constexpr std::size_t CommandHistorySize = 32772;

struct CallerHistory;

struct LongLivedBuffers {
    std::unique_ptr<::DirCfg> DirCfgBuffer;
    std::unique_ptr<std::uint8_t[]> ProtocolCfgBuffer;
    std::unique_ptr<std::uint8_t[]> SystemTextMemory;
    std::unique_ptr<std::uint8_t[]> GlobalBuffer;
    std::unique_ptr<std::int32_t[]> MessageMarks;  // MarkEntries entries, entry 1 at index 0
    std::unique_ptr<std::uint8_t[]> CommandHistory;
    std::unique_ptr<CallerHistory> History;         // the last-callers history
    std::unique_ptr<::MsgHeader> MessageMemory;    // the current message header
};
extern LongLivedBuffers Buffers;

}  // namespace node
