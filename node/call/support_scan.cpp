/*
 * Finds the archivers and transfer drivers installed under the directories of PATH and records
 * where they are. ScanSupport loads the configuration, walks each root from ScanRoots with
 * ScanDir, saves the configuration, and then passes the driver locations to InstallProtocols.
 * Archiver paths go straight into the global MainCfg, so the load must come before the walk and
 * the save after it. Driver locations collect in a FoundDrivers array passed by reference.
 */
#include "node/call/support_scan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/protocol_records.h"
#include "node/control/check_line.h"
#include "node/control/node_state.h"
#include "node/files/config_access.h"
#include "node/files/board_file.h"
#include "node/files/protocols.h"
#include "node/support/file_routines.h"
#include "platform/dir_list.h"

namespace node {
namespace {

// Subdirectories of one directory that the scan descends into, at most.
constexpr std::size_t MaxSubdirs = 2000;
// Longest path kept in a setting, matching the PString<79> capacity; longer paths are cut to this
// many characters before they are stored.
constexpr std::size_t MaxSettingLength = 79;

// The program the board's own transfer driver is installed as (it runs lrzsz for the
// X, Y and Z modem protocols).
constexpr const char* XyzDriverName = "tarn-xfer";

// A support program and the setting that receives where it was found: a MainCfg path
// or one of the driver slots.
struct SupportProgram {
    const char* FileName;
    PString<79> MainCfgRecord::*Setting;  // null for a driver slot
    int Slot;                        // -1 for a MainCfg setting
    bool Dos;                        // shown with " (DOS)"
};

// Each entry names a file and either a member pointer into MainCfg or a FoundDrivers slot; arc
// appears twice, so one program found fills both ArcPath and UnarcPath.
const SupportProgram Programs[] = {
    {"unzip", &MainCfgRecord::UnzipPath, -1, false},
    {"zip", &MainCfgRecord::ZipPath, -1, false},
    {"arc", &MainCfgRecord::ArcPath, -1, false},
    {"arc", &MainCfgRecord::UnarcPath, -1, false},
    {"lha", &MainCfgRecord::LhaPath, -1, false},
    {"arj", &MainCfgRecord::ArjPath, -1, false},
    {XyzDriverName, nullptr, 0, false},
    {"HSLINK.EXE", nullptr, 1, true},
    {"BIMODEM.COM", nullptr, 2, true},
};

struct DefaultProtocol {
    char Letter;
    const char* Name;
    const char* Upload;
    const char* Download;
    int Slot;
    std::uint8_t Type;
    std::string_view AutoRec;
};

// Default entries are installed only when the driver in Slot was found, and Slot also picks the
// path written into the record, so the first six share the one X/Y/Z driver.
const DefaultProtocol Protocols[] = {
    {'Z', "ZModem", "/P&h /L&s /Rz &u", "/P&h /L&s /Sz &l", 0, 5, "**\x18"},
    {'A', "ZedZap", "/P&h /L&s /Rzap &u", "/P&h /L&s /Szap &l", 0, 5, "**\x18"},
    {'Y', "YModem Batch", "/P&h /L&s /Ry &u", "/P&h /L&s /Sy &l", 0, 1, ""},
    {'K', "YModem Batch 1k", "/P&h /L&s /Ry1k &u", "/P&h /L&s /Sy1k &l", 0, 1, ""},
    {'X', "XModem", "/P&h /L&s /Rx &u", "/P&h /L&s /Sx &l", 0, 0, ""},
    {'1', "XModem 1k", "/P&h /L&s /Rx1k &u", "/P&h /L&s /Sx1k &l", 0, 0, ""},
    {'H', "HS/Link", "-P&p -B&s -U&u", "-P&p -B&s -U&u &l", 1, 7, "HS*\x02"},
    {'B', "BiModem", "/B &s /L &p /R &u", "/B &s /L &p /R &u /U &l", 2, 7, ""},
};

}  // namespace

// Splits on ':', trims trailing slashes but keeps a lone '/', and drops empty, relative and
// repeated entries; "/usr/bin:/usr/bin/::bin:/" gives {"/usr/bin", "/"}. The <= test lets a
// trailing ':' yield one last empty piece, which is then dropped.
std::vector<std::string> ScanRoots(const std::string& pathValue) {
    std::vector<std::string> roots;
    std::size_t start = 0;
    while (start <= pathValue.size()) {
        std::size_t end = pathValue.find(':', start);
        if (end == std::string::npos) end = pathValue.size();
        std::string dir = pathValue.substr(start, end - start);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        if (!dir.empty() && dir[0] == '/' && std::find(roots.begin(), roots.end(), dir) == roots.end())
            roots.push_back(dir);
        start = end + 1;
    }
    return roots;
}

// Depth-first: subdirectories are searched before dir's own files. A match replaces the current
// value when IsNewer says so, and a driver slot that is still empty takes the first match
// regardless.
void ScanDir(const std::string& dir, FoundDrivers& found) {
    ShowCheck("Scanning: " + dir);
    std::vector<std::string> subdirs;
    for (const plat::DirListEntry& e : plat::ListDirectory(dir)) {
        // Only the first MaxSubdirs plain directories, in listing order, are descended into; the
        // rest are ignored.
        if (subdirs.size() == MaxSubdirs) break;
        if (e.PlainDirectory()) subdirs.push_back(e.Name);
    }
    for (const std::string& name : subdirs) ScanDir(dir + "/" + name, found);

    for (const SupportProgram& p : Programs) {
        const std::string path = dir + "/" + p.FileName;
        if (!FileExists(path)) continue;
        std::string current = p.Setting ? (MainCfg.*p.Setting).str() : found[p.Slot];
        const bool take = IsNewer(path, current) || (p.Slot >= 0 && current.empty());
        if (!take) continue;
        ClearCheck();
        StartupLine("Found: " + path + (p.Dos ? " (DOS)" : ""));
        const std::string stored = path.substr(0, MaxSettingLength);
        if (p.Setting) (MainCfg.*p.Setting) = stored;
        else found[p.Slot] = stored;
    }
}

// Collects the letters already in the protocol file first, so a letter already configured is
// skipped rather than written a second time.
void InstallProtocols(const FoundDrivers& found) {
    EnsureBoardFile(ProtocolFile());
    std::string letters;
    for (ProtocolCfg p{}; ReadProtocol(p); ++p.RecNo) letters.push_back(static_cast<char>(p.Letter));

    for (const DefaultProtocol& d : Protocols) {
        if (found[d.Slot].empty() || letters.find(d.Letter) != std::string::npos) continue;
        ProtocolCfg p;
        std::memset(&p, 0, sizeof p);
        p.Letter = static_cast<std::uint8_t>(d.Letter);
        p.Name = d.Name;
        p.Upload = d.Upload;
        p.Download = d.Download;
        p.Path = found[d.Slot];
        p.OkErr = 0;
        p.Type = d.Type;
        p.AutoRec = d.AutoRec;
        p.RecNo = 0xFFFF;  // appended
        WriteProtocol(p);
        letters.push_back(d.Letter);
        StartupLine(std::string("Installed ") + d.Name + " file transfer protcol!");
    }
}

void ScanSupport() {
    LoadConfig(MainCfg, NodeCfg, NodeNumber);
    FoundDrivers found;
    ClearCheck();
    StartupLine("");
    StartupLine("Scanning drives for support programs:");
    for (const std::string& root : ScanRoots(GetEnv("PATH"))) ScanDir(root, found);
    SaveConfig(NodeNumber, NodeCfg, MainCfg);
    ClearCheck();
    StartupLine("");
    InstallProtocols(found);
}

}  // namespace node
