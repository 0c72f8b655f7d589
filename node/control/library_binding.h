// The node's binding of the data library: every export is fetched from the
// library's ordinal table by its ordinal, checked against the name the node expects,
// and held as a typed pointer.  The node calls the library only through Lib.
#pragma once
#include <string>
#include <string_view>

#include "lib/luma16.h"

namespace node {

struct Luma16Binding {
    decltype(&::APIVERSION) APIVERSION = nullptr;
    decltype(&::APIINITDLL) APIINITDLL = nullptr;
    decltype(&::FIOREADMAINCFG) FIOREADMAINCFG = nullptr;
    decltype(&::FIOWRITEMAINCFG) FIOWRITEMAINCFG = nullptr;
    decltype(&::FIOREADNODECFG) FIOREADNODECFG = nullptr;
    decltype(&::FIOWRITENODECFG) FIOWRITENODECFG = nullptr;
    decltype(&::FIODELNODECFG) FIODELNODECFG = nullptr;
    decltype(&::FIOGETNODECNT) FIOGETNODECNT = nullptr;
    decltype(&::FIOREADAREACFG) FIOREADAREACFG = nullptr;
    decltype(&::FIOWRITEAREACFG) FIOWRITEAREACFG = nullptr;
    decltype(&::FIOREADLOCALUSR) FIOREADLOCALUSR = nullptr;
    decltype(&::FIOWRITELOCALUSR) FIOWRITELOCALUSR = nullptr;
    decltype(&::FIOGETLOCALUSRCNT) FIOGETLOCALUSRCNT = nullptr;
    decltype(&::FIOFINDLOCALUSR) FIOFINDLOCALUSR = nullptr;
    decltype(&::FIOREADUSRAREAREG) FIOREADUSRAREAREG = nullptr;
    decltype(&::FIOWRITEUSRAREAREG) FIOWRITEUSRAREAREG = nullptr;
    decltype(&::FIOREADMSGHEADER) FIOREADMSGHEADER = nullptr;
    decltype(&::FIOFINDMSGNO) FIOFINDMSGNO = nullptr;
    decltype(&::FIOFINDNEXTMSG) FIOFINDNEXTMSG = nullptr;
    decltype(&::FIOREADMSGBUF) FIOREADMSGBUF = nullptr;
    decltype(&::FIOREADMSGSTATUS) FIOREADMSGSTATUS = nullptr;
    decltype(&::FIOFINDAREACODE) FIOFINDAREACODE = nullptr;
    decltype(&::FIOFINDAREANAME) FIOFINDAREANAME = nullptr;
    decltype(&::STRUPCASE) STRUPCASE = nullptr;
    decltype(&::STRNICECASE) STRNICECASE = nullptr;
    decltype(&::STRINSERTIDX) STRINSERTIDX = nullptr;
    decltype(&::USRHAVEACCESS) USRHAVEACCESS = nullptr;
    decltype(&::FIOWRITEMSG) FIOWRITEMSG = nullptr;
    decltype(&::FIOUPDATEMSGHEADER) FIOUPDATEMSGHEADER = nullptr;
    decltype(&::FIOREADDIRCFG) FIOREADDIRCFG = nullptr;
    decltype(&::FIOFINDDIRNAME) FIOFINDDIRNAME = nullptr;
    decltype(&::FIOWRITEDIRCFG) FIOWRITEDIRCFG = nullptr;
    decltype(&::FIOFINDDIRNO) FIOFINDDIRNO = nullptr;
    decltype(&::FIOWRITEMSGHEADER) FIOWRITEMSGHEADER = nullptr;
    decltype(&::FIOREADNETUSR) FIOREADNETUSR = nullptr;
    decltype(&::FIOFINDNETUSR) FIOFINDNETUSR = nullptr;
};

// The bound exports; a pointer stays null while its export is not in the library.
extern Luma16Binding Lib;

// Binds every export of the table.  False, with the reason in problem, when an entry
// of the table is not the export the node expects at that ordinal (a library of
// another version) or when APIVERSION or APIINITDLL, which start-up needs, is absent.
bool BindLibrary(std::string& problem);

// A string argument for the library: length byte and at most 255 characters.
void ToLumaStr(std::string_view text, LumaStr& out);

// The data library's version text (APIVERSION).
std::string LibraryVersion();

}  // namespace node
