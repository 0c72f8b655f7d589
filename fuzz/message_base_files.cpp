// The message files of an area may be damaged (a stopped writer, a broken tool): finds,
// status counts, text reads and replies must end and stay within their buffers
// whatever the index and the headers hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "luma16.h"

namespace {

const std::string& Root() {
    static const std::string root = [] {
        std::string r = (std::filesystem::temp_directory_path() / ("tarn-fuzz-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(r + "/MAIN/AREA");
        unsigned char path[256] = {};
        path[0] = static_cast<unsigned char>(r.size());
        std::memcpy(path + 1, r.data(), r.size());
        APIINITDLL(path);
        return r;
    }();
    // Registered after the name exists, so it runs before the name is destroyed.
    static const bool removed = (std::atexit([] {
                                     std::error_code ec;
                                     std::filesystem::remove_all(Root(), ec);
                                 }),
                                 true);
    (void)removed;
    return root;
}

void Put(const char* ext, const std::uint8_t* data, std::size_t size) {
    std::ofstream(Root() + "/MAIN/AREA/AREAFUZZ" + ext, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

// Input: two bytes giving the index length in entries, the index, then headers; the
// text file is the input itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t indexBytes = std::min<std::size_t>((data[0] | data[1] << 8) * 4u, size - 2);
    Put(".MIX", data + 2, indexBytes);
    Put(".MHD", data + 2 + indexBytes, size - 2 - indexBytes);
    Put(".MTX", data, size);

    AreaCfg area{};
    area.AreaCode.assign("FUZZ");
    area.FileCode.assign("FUZZ");
    std::vector<unsigned char> text(MSG_TEXT_MAX);
    for (std::int32_t no : {-1, 0, 1, 2, 7, 1000, 0x7FFFFFFF}) {
        MsgHeader h{};
        FIOFINDMSGNO(&h, &area, no);
        h.MsgNo = no;
        if (FIOFINDNEXTMSG(&h, &area)) {
            FIOREADMSGBUF(&h, &area, text.data());
            if (h.TextLen < 0 || h.TextLen > MSG_TEXT_MAX) __builtin_trap();
        }
        LumaLong lastRead = no, high = 0, fresh = 0, toUser = 0;
        FIOREADMSGSTATUS(&area, &lastRead, 1, &high, &fresh, &toUser);
        if (fresh < 0 || toUser > fresh) __builtin_trap();
    }
    // A reply to the first stored message walks whatever chain the headers hold.
    MsgHeader first{};
    if (FIOREADMSGHEADER(&first, &area, 0) && first.MsgNo > 0) {
        MsgHeader r{};
        r.AddrFlags = MSGADDR_FROM_LOCAL;
        r.ReplyTo = first.MsgNo;
        r.RecNo = -1;
        r.TextLen = 3;
        FIOWRITEMSG(&r, &area, reinterpret_cast<const unsigned char*>("abc"));
    }
    return 0;
}
