// Bytes a browser (or anyone) sends a web line before its call: the request reader
// must take any of them, give the same answer however much has come, and name only
// plain files inside the page's folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/web_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    plat::web::WebRequest req;
    const auto head = plat::web::ReadWebRequest(bytes, req);
    if (head == plat::web::WebHead::Done) {
        if (req.HeadSize > size || req.HeadSize > plat::web::kWebMaxRequest) __builtin_trap();
        // More bytes after the head change nothing of it.
        plat::web::WebRequest again;
        if (plat::web::ReadWebRequest(std::string(bytes) + "\r\n\r\n", again) != head || again.Target != req.Target)
            __builtin_trap();
        const std::string file = plat::web::WebFileFor(req.Target);
        if (!file.empty()) {
            if (file.front() == '/' || file.find("..") == 0 || file.find("/.") != std::string::npos) __builtin_trap();
            for (char c : file)
                if (c == '\0' || c == '%' || c == '\\') __builtin_trap();
        }
        plat::web::SameOrigin(req.Origin, req.Host);
        const std::string from = plat::web::ForwardedAddress(req.ForwardedFor);
        if (from.find_first_not_of("0123456789abcdefABCDEF.:") != std::string::npos) __builtin_trap();
        plat::web::IsWebSocketRequest(req);
    }
    const std::string file = plat::web::WebFileFor(bytes);
    if (file.find("..") == 0 || file.find("/.") != std::string::npos || file.find('\0') != std::string::npos)
        __builtin_trap();
    return 0;
}
