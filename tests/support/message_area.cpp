/*
 * Builds area records named "Area <code>" and replaces board files with given bytes. A fresh
 * message area is made by emptying its three message files.
 */
#include "support/message_area.h"

#include <fstream>
#include <stdexcept>

namespace testsupport {

AreaCfg MakeArea(const char* code, const char* fileCode) {
    AreaCfg a{};
    a.Name.assign(std::string("Area ") + code);
    a.AreaCode.assign(code);
    // A null fileCode uses the area code.
    a.FileCode.assign(fileCode ? fileCode : code);
    a.DoorCode.assign(code);
    a.BullCode.assign(code);
    return a;
}

void WriteBoardFile(const LibraryBoard& board, const std::string& relative, const void* data, std::size_t size) {
    std::ofstream out(board.File(relative), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // An open or write failure throws, so a test never goes on with a stale file.
    if (!out) throw std::runtime_error("cannot write " + relative);
}

AreaCfg FreshMessageArea(const LibraryBoard& board, const char* code) {
    for (const char* ext : {".MHD", ".MIX", ".MTX"})
        WriteBoardFile(board, std::string("MAIN/AREA/AREA") + code + ext, "", 0);
    // Fields other than the name and the codes keep their zero values, including flags and access
    // rights.
    return MakeArea(code);
}

}  // namespace testsupport
