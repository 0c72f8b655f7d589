// File transfers through the external transfer programs of PROTOCOL.CFG: the
// caller's protocol, its command line, and the run with the line handed over.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/protocol_records.h"

namespace node {

// The handle of the caller's line as a program started for the caller knows it: the
// line is its standard input, descriptor 0 ("&h" of a protocol template).
inline constexpr std::uint32_t LineHandleForProgram = 0;

// The protocol entry in use (record 0 of PROTOCOL.CFG when the caller's letter
// names none).
extern ProtocolCfg CurrentProtocol;

// Makes the entry whose Letter is the caller's ProtocolLetter current (record 0 when
// none matches; unchanged when PROTOCOL.CFG has no record at all).
void SelectProtocol();

// The node's transfer directory: the board root + "/TEMP." + node number in three digits.
std::string TransferDir();

// The command line of a template: "&l" (sending only), "&p", "&s", "&n", "&u", "&t",
// "&h" replaced in this order; paths are put in whole, however long.  keepPort tells whether the
// template held "&h".  The words of the line, as the program receives them: the
// template is split at its blanks before the macros are replaced, so the list
// argument and the paths stay one word each, whatever they hold.
std::vector<std::string> ExpandProtocolMacros(std::string_view tmpl, bool sending, std::string_view list,
                                              bool& keepPort);

// Sends the files list names (a file name, or "@" and the path of a list file) with
// the current protocol; true when the program ended with the protocol's OkErr.
bool SendFiles(std::string_view list);
// Receives files into the transfer directory; true as for SendFiles.
bool ReceiveFiles();

// Minutes the caller has left: MinutesLeft at login less the whole minutes since
// LoginTime; negative when the caller has overrun ("&t").
std::int32_t CallerMinutesLeft();

// Characters per second of a transfer of bytes that started and ended at these
// seconds of the day (midnight passed adds a day).  A transfer that ended within the
// second it began counts as one second, so the rate is the byte count.
std::int32_t TransferRate(std::int64_t bytes, std::int32_t startSeconds, std::int32_t endSeconds);

// Deletes every file left in the transfer directory (folders a program made there
// go with their contents, links are removed, never followed).
void EmptyTransferDir();

}  // namespace node
