/*
 * BindLibrary looks up each export in LUMA16_ORDINALS by its ordinal and fills a local
 * Luma16Binding. It copies that binding into the global Lib only when every lookup succeeds, so a
 * failed bind leaves Lib as it was. ToLumaStr and LibraryVersion convert between std::string and
 * the library's length-prefixed strings.
 */
#include "node/control/library_binding.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace node {

Luma16Binding Lib;

namespace {

// Fetches ordinal ord; the table entry must carry that ordinal and name.
template <typename Fn>
bool Fetch(Fn& slot, std::uint16_t ord, std::string_view name, std::string& problem) {
    // The table is indexed directly by ord, so it needs an entry at every ordinal bound here, 1 to
    // 36.
    const Luma16Export& e = LUMA16_ORDINALS[ord];
    if (e.Ordinal != ord || e.Name == nullptr || name != e.Name) {
        problem = "library ordinal " + std::to_string(ord) + " is not " + std::string(name);
        return false;
    }
    // The slot's function type comes from the decltype in Luma16Binding; the table's generic
    // pointer is cast to it.
    slot = reinterpret_cast<Fn>(e.Function);
    return true;
}

}  // namespace

bool BindLibrary(std::string& problem) {
    Luma16Binding b;
    bool ok = true;
// Because of the && short circuit, no Fetch runs after the first failure, so problem names the
// first mismatch.
#define BIND(ord, fn) ok = ok && Fetch(b.fn, ord, #fn, problem)
    BIND(1, APIVERSION);
    BIND(2, APIINITDLL);
    BIND(3, FIOREADMAINCFG);
    BIND(4, FIOWRITEMAINCFG);
    BIND(5, FIOREADNODECFG);
    BIND(6, FIOWRITENODECFG);
    BIND(7, FIODELNODECFG);
    BIND(8, FIOGETNODECNT);
    BIND(9, FIOREADAREACFG);
    BIND(10, FIOWRITEAREACFG);
    BIND(11, FIOREADLOCALUSR);
    BIND(12, FIOWRITELOCALUSR);
    BIND(13, FIOGETLOCALUSRCNT);
    BIND(14, FIOFINDLOCALUSR);
    BIND(15, FIOREADUSRAREAREG);
    BIND(16, FIOWRITEUSRAREAREG);
    BIND(17, FIOREADMSGHEADER);
    BIND(18, FIOFINDMSGNO);
    BIND(19, FIOFINDNEXTMSG);
    BIND(20, FIOREADMSGBUF);
    BIND(21, FIOREADMSGSTATUS);
    BIND(22, FIOFINDAREACODE);
    BIND(23, FIOFINDAREANAME);
    BIND(24, STRUPCASE);
    BIND(25, STRNICECASE);
    BIND(26, STRINSERTIDX);
    BIND(27, USRHAVEACCESS);
    BIND(28, FIOWRITEMSG);
    BIND(29, FIOUPDATEMSGHEADER);
    BIND(30, FIOREADDIRCFG);
    BIND(31, FIOFINDDIRNAME);
    BIND(32, FIOWRITEDIRCFG);
    BIND(33, FIOFINDDIRNO);
    BIND(34, FIOWRITEMSGHEADER);
    BIND(35, FIOREADNETUSR);
    BIND(36, FIOFINDNETUSR);
#undef BIND
    if (!ok) return false;
    if (b.APIVERSION == nullptr || b.APIINITDLL == nullptr) {
        problem = "the library lacks APIVERSION or APIINITDLL";
        return false;
    }
    Lib = b;
    return true;
}

void ToLumaStr(std::string_view text, LumaStr& out) {
    // For example, a 300-character text gives a length byte of 255 and its first 255 characters.
    const std::size_t n = text.size() < 255 ? text.size() : 255;
    out[0] = static_cast<unsigned char>(n);
    text.copy(reinterpret_cast<char*>(out + 1), n);
}

std::string LibraryVersion() {
    LumaStr v{};
    Lib.APIVERSION(v);
    // The first byte holds the length, and the text follows it.
    return std::string(reinterpret_cast<const char*>(v + 1), v[0]);
}

}  // namespace node
