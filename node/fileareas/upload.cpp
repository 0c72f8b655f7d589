#include "node/fileareas/upload.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "common/area_records.h"
#include "common/dir_records.h"
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/fileareas/list_lines.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/files/current_area.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_groups.h"
#include "node/files/node_status.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/scripts/run_script.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "platform/dir_list.h"

namespace node {

namespace {

constexpr std::uint8_t UploadRight = 2;
constexpr std::uint16_t StatusUploading = 13;
constexpr std::uint8_t UploadedBit = 0x04;
constexpr std::uint8_t BatchProtocol = 0x01;
constexpr std::size_t EntryNameMax = 16;
const char* const DescriptionFile = "DESCRIPT.ION";

bool FindUploadDir(::DirCfg& found) {
    ::DirCfg dir{};
    for (std::int32_t k = 0; ReadDir(dir, k); ++k) {
        if (dir.DirFlags & DIRFLAG_UPLOADS) {
            found = dir;
            return true;
        }
    }
    ComPrintln(SystemText(131));
    WriteLog("$Config error: Upload directory is missing in " + CurrentArea.Area.FileCode.str());
    return false;
}

std::string HookName(const char* hook) { return std::string(hook) + std::string(1, UserLanguage()); }

bool SafeChar(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

std::string SafePart(const std::string& text, std::size_t max) {
    std::string out;
    for (char ch : luma::UpCase(text))
        if (out.size() < max && SafeChar(static_cast<unsigned char>(ch))) out += ch;
    return out;
}

// The file's name in the upload directory: the entry's name, without the "." that
// entries keep on a name with no extension.
std::string DiskName(const std::string& entryName) {
    std::string name = EntryFileName(entryName);
    if (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}

void StampNow(::DirEntry& e) {
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    GetDate(y, m, d);
    GetTime(h, mi);
    e.Uploaded = {static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d),
                  static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(mi)};
}

// Copies a file into the upload directory under a passing name first, so that the
// directory never holds part of it.
bool PlaceCopy(const std::string& from, const std::string& target) {
    const std::string part = target + ".PART";
    if (CopyFile(from, part) && ReplaceFile(part, target)) return true;
    DeleteFile(part);
    return false;
}

// Moves a received file into the upload directory under its entry's name in one step,
// so that the directory never holds part of it.
bool PlaceFile(const std::string& from, const std::string& target) {
    if (ReplaceFile(from, target)) return true;
    if (!PlaceCopy(from, target)) return false;
    DeleteFile(from);
    return true;
}

void CountUpload(::DirEntry& e, const ::DirCfg& dir) {
    e.EntryDirNo = dir.DirNo;
    e.Uploader = CurrentUserRecNo;
    AddDirEntry(e);
    Activity |= UploadedBit;
    ::LocalUsr& u = *CurrentUserRecord();
    if (u.Uploads < 0xFFFF) ++u.Uploads;
    u.UploadKB = static_cast<std::uint16_t>(std::min<std::int64_t>(0xFFFF, u.UploadKB + e.FileSize / 1024));
}

struct Received {
    std::string Name;      // its safe name, the one it has now
    std::string SentName;  // the name the caller's program gave it
    bool operator<(const Received& o) const { return Name < o.Name; }
};

// The plain files in the transfer directory, each under a safe name, in name order.
std::vector<Received> ReceivedFiles() {
    const std::string dir = TransferDir();
    std::vector<Received> names;
    for (const plat::DirListEntry& f : plat::ListDirectory(dir)) {
        if (!plat::IsPlainFileNoFollow(dir + "/" + f.Name)) continue;  // folders and links stay untouched
        std::string safe = SafeUploadName(f.Name);
        if (safe != f.Name) {
            // Another file may have that name already: number the new one.
            for (int n = 1; FileExists(dir + "/" + safe) || plat::IsPlainFileNoFollow(dir + "/" + safe); ++n) {
                const std::string tag = "~" + IntToStr(n);
                const std::size_t dot = safe.find('.');
                std::string base = dot == std::string::npos ? safe : safe.substr(0, dot);
                const std::string ext = dot == std::string::npos ? "" : safe.substr(dot);
                base = base.substr(0, std::min<std::size_t>(base.size(), 8 - tag.size())) + tag;
                safe = base + ext;
            }
            if (!RenameFile(dir + "/" + f.Name, dir + "/" + safe)) continue;
        }
        names.push_back({safe, f.Name});
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string SafeUploadName(const std::string& name) {
    bool safe = !name.empty() && name.size() <= EntryNameMax && name[0] != '.' &&
                name.find("..") == std::string::npos;
    for (char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F || std::string_view("/\\ \"'`$;&|<>*?()[]{}!~#%:=,^").find(ch) != std::string_view::npos)
            safe = false;
    }
    if (safe) return luma::UpCase(name);
    // Of a path only its last part counts.
    const std::size_t slash = name.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    std::string base = SafePart(dot == std::string::npos || dot == 0 ? last : last.substr(0, dot), 8);
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : SafePart(last.substr(dot + 1), 3);
    if (base.empty()) base = "UPLOAD";
    return ext.empty() ? base : base + "." + ext;
}

std::string LookUpDescription(const std::string& name) {
    const std::string dir = TransferDir();
    const std::string file = plat::FindFileNoCase(dir, DescriptionFile);
    if (file.empty() || !plat::IsPlainFileNoFollow(dir + "/" + file)) return {};
    std::ifstream in(dir + "/" + file, std::ios::binary);
    const std::string wanted = luma::UpCase(name);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = line.substr(0, 255);
        std::size_t at = line.find_first_not_of(' ');
        if (at == std::string::npos) continue;
        std::string word;
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            word = line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
            at = close == std::string::npos ? line.size() : close + 1;
        } else {
            const std::size_t end = std::min(line.find_first_of(" ;", at), line.size());
            word = line.substr(at, end - at);
            at = end;
        }
        if (luma::UpCase(word) != wanted) continue;
        return at < line.size() ? line.substr(at + 1) : std::string();
    }
    return {};
}

void ProcessReceivedFiles() {
    Trace("ZUp.ProcessReceivedFiles");
    ::DirCfg dir{};
    if (!FindUploadDir(dir)) return;
    const std::string tdir = TransferDir();
    bool first = true;
    for (const Received& file : ReceivedFiles()) {
        const std::string& received = file.Name;
        if (!ComCarrier()) return;
        if (luma::UpCase(received) == DescriptionFile) continue;
        if (first) ComPrintln(SystemText(672));
        first = false;
        ::DirEntry e{};
        e.FileName = luma::UpCase(received).substr(0, EntryNameMax);
        bool skip = false;
        for (::DirEntry taken = e; FindDirEntry(taken); taken = e) {
            ComPrintln(InsertIdx(SystemText(673), e.FileName.str(), "&&"));
            const std::string answer = ComReadLine(SystemText(674), e.FileName.str(), EntryNameMax, HelpNo(674), SharedInput);
            if (!ComCarrier()) return;
            if (Trim(answer).empty()) {
                skip = true;
                break;
            }
            e.FileName = SafeUploadName(Trim(answer)).substr(0, EntryNameMax);
        }
        if (skip) continue;
        StampNow(e);
        e.FileSize = static_cast<std::int32_t>(std::min<std::int64_t>(FileLength(tdir + "/" + received), 0x7FFFFFFF));
        e.Uploader = CurrentUserRecNo;
        e.Desc1 = ComReadLine(ListLineText(e, 4), LookUpDescription(file.SentName), 55, HelpNo(672), SharedInput);
        if (!e.Desc1.empty() && e.Desc1.str().find('\x1B') == std::string::npos)
            e.Desc2 = ComReadLine(ListLineText(e, 5), "", 55, HelpNo(672), SharedInput);
        // A caller gone at the prompts leaves no entry.
        if (!ComCarrier()) return;
        if (!PlaceFile(tdir + "/" + received, dir.DirPath.str() + "/" + DiskName(e.FileName.str()))) continue;
        CountUpload(e, dir);
        WriteLog(CurrentArea.Area.FileCode.str() + " " + e.FileName.str() + " uploaded!");
        WriteLog("$Upload: " + e.FileName.str() + " [" + CurrentArea.Area.FileCode.str() + "]");
    }
    const std::string desc = plat::FindFileNoCase(tdir, DescriptionFile);
    if (!desc.empty()) DeleteFile(tdir + "/" + desc);
}

bool AutoReceiveFiles() {
    Trace("ZUp.AutoReceive");
    if (!HaveRight(UploadRight)) return false;
    EmptyTransferDir();
    if (ReceiveFiles() && ComCarrier()) ProcessReceivedFiles();
    EmptyTransferDir();
    return true;
}

void ConnectAutoReceive() { AutoReceive = &AutoReceiveFiles; }

void UploadFiles() {
    Trace("ZUp.UploadFiles");
    if (!HaveRight(UploadRight)) {
        ComPrintln(SystemText(707));
        return;
    }
    ::DirCfg dir{};
    if (!FindUploadDir(dir)) return;
    // Whatever an earlier transfer left is no part of this one.
    EmptyTransferDir();
    if (CurrentProtocol.Type & BatchProtocol) {
        WriteStat(StatusUploading);
        RunScript(HookName("B!UP."));
        ComPrintln(InsertIdx(SystemText(680), CurrentProtocol.Name.str(), "&&"));
        // A transfer that failed or was cut off may have left part of a file: nothing
        // of it is taken.
        if (ReceiveFiles() && ComCarrier()) ProcessReceivedFiles();
        EmptyTransferDir();
    } else {
        std::string word = luma::UpCase(TakeWord());
        if (word.empty()) {
            std::string answer = ComReadLine(SystemText(670), "", 12, HelpNo(670), SharedInput);
            word = luma::UpCase(NextParam(answer));
        }
        if (word.empty() || word.find_first_of("?*") != std::string::npos) return;
        WriteStat(StatusUploading);
        ::DirEntry e{};
        e.FileName = SafeUploadName(word).substr(0, EntryNameMax);
        ::DirEntry taken = e;
        if (FindDirEntry(taken)) {
            ComPrintln(SystemText(682));
            WriteStat(StatusInMenus);
            return;
        }
        ComPrintln(SystemText(671));
        e.Desc1 = ComReadLine(SystemText(672), "", 46, HelpNo(672), SharedInput);
        RunScript(HookName("B!UP."));
        ComPrintln(InsertIdx(SystemText(680), CurrentProtocol.Name.str(), "&&"));
        const std::string target = dir.DirPath.str() + "/" + DiskName(e.FileName.str());
        if (NodeCfg.ComPort > 0) {
            // The one file the protocol received, whatever it called it, becomes the
            // file of the name the caller typed.
            const std::int32_t start = SecondsOfDay();
            const bool ok = ReceiveFiles() && ComCarrier();
            const std::vector<Received> got = ok ? ReceivedFiles() : std::vector<Received>{};
            if (got.size() != 1 || !PlaceFile(TransferDir() + "/" + got.front().Name, target)) {
                EmptyTransferDir();
                ComPrintln(SystemText(685));
                WriteStat(StatusInMenus);
                return;
            }
            EmptyTransferDir();
            ComPrintln(SystemText(681));
            StampNow(e);
            e.FileSize = static_cast<std::int32_t>(std::min<std::int64_t>(FileLength(target), 0x7FFFFFFF));
            CountUpload(e, dir);
            WriteLog(CurrentArea.Area.AreaCode.str() + " " + e.FileName.str() + " uploaded, " +
                     IntToStr(TransferRate(e.FileSize, start, SecondsOfDay())) + "cps.");
            WriteLog("$Upload: " + e.FileName.str() + " [" + CurrentArea.Area.FileCode.str() + "]");
        } else {
            std::string answer = ComReadLine(SystemText(670), "", 80, HelpNo(670), SharedInput);
            const std::string source = NextParam(answer);
            if (source.empty() || !FileExists(source) || !PlaceCopy(source, target)) {
                WriteStat(StatusInMenus);
                return;
            }
            StampNow(e);
            e.FileSize = static_cast<std::int32_t>(std::min<std::int64_t>(FileLength(target), 0x7FFFFFFF));
            CountUpload(e, dir);
            WriteLog(CurrentArea.Area.AreaCode.str() + " " + e.FileName.str() + " installed!");
        }
    }
    RunScript(HookName("A!UP."));
    WriteStat(StatusInMenus);
}

}  // namespace node
