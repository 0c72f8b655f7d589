#include "node/commands/drop_files.h"

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string_view>

#include "node/control/node_state.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/support/file_routines.h"
#include "common/text_case.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

const ::LocalUsr& User() { return *CurrentUserRecord(); }

// A field as one line of a drop file: control characters (a line end typed into a
// field would shift every line after it) become blanks.
std::string Field(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return out;
}

std::string Num(std::int32_t n) { return IntToStr(n); }

// "MM/DD/YY"; an unset date gives "01/01/80".
std::string ShortDate(int year, int month, int day) {
    if (year == 0) return "01/01/80";
    return IntToStr(month, 2) + "/" + IntToStr(day, 2) + "/" + IntToStr(year % 100, 2);
}

std::string YesNo(bool yes) { return yes ? "Y" : "N"; }

bool Local() { return !ComFlagSet(RemoteOn) || Link.ConnectSpeed == 0; }

// The caller's speed in bps (0 for a local session) and the port's.
std::uint32_t CallerSpeed() { return Local() ? 0 : Link.ConnectSpeed; }
std::uint32_t PortSpeed() { return Local() ? 0 : (NodeCfg.LockBaud != 0 ? NodeCfg.InitBaud : Link.ConnectSpeed); }
int PortNumber() { return Local() ? 0 : NodeCfg.ComPort; }

bool Ansi() { return (User().TermFlags & TERM_ANSI) != 0; }

// First word and the rest of a name ("Ann Mary Example": "Ann", "Mary Example").
void SplitName(std::string_view name, std::string& first, std::string& last) {
    const std::size_t blank = name.find(' ');
    first = std::string(name.substr(0, blank));
    last = blank == std::string_view::npos ? "" : std::string(name.substr(blank + 1));
}

std::string WithSlash(std::string dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

// Writes the file whole under another name and then puts it in place, so a door never
// reads half a file.
bool WriteLines(const std::string& path, std::initializer_list<std::string> lines) {
    const std::string part = path + "." + IntToStr(NodeNumber, 3);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) out << Field(line) << "\r\n";
        out.flush();
        if (!out) return false;
    }
    return std::rename(part.c_str(), path.c_str()) == 0;
}

bool WriteDoorSys() {
    const ::LocalUsr& u = User();
    const std::int32_t left = CallMinutesLeft();
    return WriteLines(
        DoorSysFile(),
        {
            "COM" + Num(PortNumber()) + ":",                               // 1 port, COM0: local
            Num(static_cast<std::int32_t>(CallerSpeed())),                 // 2 caller's speed
            "8",                                                           // 3 data bits
            Num(NodeNumber),                                               // 4 node
            Num(static_cast<std::int32_t>(PortSpeed())),                   // 5 port (DTE) speed
            "Y",                                                           // 6 screen on
            "N",                                                           // 7 printer
            "Y",                                                           // 8 page bell
            "Y",                                                           // 9 caller alarm
            u.Name.str(),                                                  // 10 name
            u.City.str(),                                                  // 11 calling from
            u.HomePhone.str(),                                             // 12 home phone
            u.WorkPhone.str(),                                             // 13 work phone
            "",                                                            // 14 password: never handed out
            Num(u.AccessLevel),                                            // 15 security level
            Num(u.TimesCalled),                                            // 16 times on
            ShortDate(u.LastCall.Year, u.LastCall.Month, u.LastCall.Day),  // 17 last call
            Num(left * 60),                                                // 18 seconds left
            Num(left),                                                     // 19 minutes left
            Ansi() ? "GR" : "NG",                                          // 20 graphics
            Num(u.ScreenLines),                                            // 21 page length
            "N",                                                           // 22 expert mode
            "1",                                                           // 23 conferences
            "1",                                                           // 24 conference left
            "12/31/99",                                                    // 25 expiry
            Num(CurrentUserRecNo + 1),                                     // 26 user record
            std::string(1, u.ProtocolLetter ? static_cast<char>(u.ProtocolLetter) : 'Z'),  // 27 protocol
            Num(u.Uploads),                                                // 28 uploads
            Num(u.Downloads),                                              // 29 downloads
            "0",                                                           // 30 KB downloaded today
            "9999",                                                        // 31 KB a day
            "01/01/80",                                                    // 32 birth date
            WithSlash(SystemPaths.MainDir.str()),                          // 33 main directory
            WithSlash(SystemPaths.MenusDir.str()),                         // 34 screens directory
            MainCfg.SysOpName.str(),                                       // 35 sysop
            u.Name.str(),                                                  // 36 alias
            "00:00",                                                       // 37 event time
            YesNo(!Local() && Link.ErrorCorrected != 0),                   // 38 error-corrected
            "N",                                                           // 39 ANSI in NG mode
            "Y",                                                           // 40 record locking
            "7",                                                           // 41 default colour
            "0",                                                           // 42 time credits
            ShortDate(u.NewFilesDate.Year, u.NewFilesDate.Month, u.NewFilesDate.Day),  // 43 new files
            FormatHM(LoginTime),                                           // 44 this call
            IntToStr(u.LastCall.Hour, 2) + ":" + IntToStr(u.LastCall.Minute, 2),  // 45 last call
            "9999",                                                        // 46 files a day
            "0",                                                           // 47 files today
            Num(u.UploadKB),                                               // 48 KB uploaded
            Num(u.DownloadKB),                                             // 49 KB downloaded
            "",                                                            // 50 comment
            "0",                                                           // 51 doors opened
            Num(u.MsgsWritten),                                            // 52 messages left
        });
}

bool WriteDorInfo() {
    const ::LocalUsr& u = User();
    std::string sysopFirst, sysopLast, first, last;
    SplitName(MainCfg.SysOpName.str(), sysopFirst, sysopLast);
    SplitName(u.Name.str(), first, last);
    return WriteLines(DorInfoFile(),
                      {
                          MainCfg.BoardName.str(),                                          // 1 board
                          sysopFirst,                                                       // 2
                          sysopLast,                                                        // 3
                          "COM" + Num(PortNumber()),                                        // 4 COM0 local
                          Num(static_cast<std::int32_t>(CallerSpeed())) + " BAUD,N,8,1",  // 5
                          "0",                                                              // 6 network
                          luma::UpCase(first),                                              // 7
                          luma::UpCase(last),                                               // 8
                          u.City.str(),                                                     // 9
                          Ansi() ? "1" : "0",                                               // 10 graphics
                          Num(u.AccessLevel),                                               // 11
                          Num(CallMinutesLeft()),                                           // 12
                          "-1",                                                             // 13 FOSSIL
                      });
}

}  // namespace

// The node's own folder: doors opened on two nodes at once each read their own caller.
std::string DropFilesDir() { return TransferDir(); }
std::string DoorSysFile() { return WithSlash(DropFilesDir()) + "DOOR.SYS"; }
std::string DorInfoFile() { return WithSlash(DropFilesDir()) + "DORINFO1.DEF"; }

bool WriteDropFiles() {
    EnsureDir(DropFilesDir());
    const bool doorSys = WriteDoorSys();
    return WriteDorInfo() && doorSys;
}

}  // namespace node
