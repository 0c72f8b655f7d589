#include "node/fileareas/upload.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/area_records.h"
#include "common/dir_records.h"
#include "common/text_case.h"
#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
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
// directory never holds part of it.  It lands with the board's own mode, whatever
// mode the original had.
bool PlaceCopy(const std::string& from, const std::string& target) {
    const std::string part = target + ".PART";
    if (CopyFile(from, part) && plat::GiveBoardFileMode(part) && ReplaceFile(part, target)) return true;
    DeleteFile(part);
    return false;
}

// Moves a received file into the upload directory under its entry's name in one step,
// so that the directory never holds part of it.  The mode the caller's program gave
// it (setuid, world-writable, unreadable ...) is replaced by the board's own first.
bool PlaceFile(const std::string& from, const std::string& target) {
    if (!plat::GiveBoardFileMode(from)) return false;
    if (ReplaceFile(from, target)) return true;
    if (!PlaceCopy(from, target)) return false;
    DeleteFile(from);
    return true;
}

void CountUpload(::DirEntry& e) {
    AddDirEntry(e);
    Activity |= UploadedBit;
    ::LocalUsr& u = *CurrentUserRecord();
    if (u.Uploads < 0xFFFF) ++u.Uploads;
    u.UploadKB = static_cast<std::uint16_t>(std::min<std::int64_t>(0xFFFF, u.UploadKB + e.FileSize / 1024));
}

std::string UploadNoteFile() { return SystemPaths.WorkDir.str() + "/UPLOAD." + NodeDigits(NodeNumber); }

// Puts a file into the upload directory under its entry's name and writes the entry,
// both or neither: a note of the entry stands while they land, which the check at
// take-up finishes (or drops) when the node is stopped in between.
bool LandUpload(const std::string& from, bool copy, ::DirEntry& e, const ::DirCfg& dir) {
    const std::string target = dir.DirPath.str() + "/" + DiskName(e.FileName.str());
    StampNow(e);
    e.FileSize = static_cast<std::int32_t>(std::clamp<std::int64_t>(FileLength(from), 0, 0x7FFFFFFF));
    e.EntryDirNo = dir.DirNo;
    e.Uploader = CurrentUserRecNo;
    e.FileName = EntryFileName(e.FileName.view());
    if (!NoteUploadLanding(e, target)) return false;
    if (!(copy ? PlaceCopy(from, target) : PlaceFile(from, target))) {
        DeleteFile(UploadNoteFile());
        return false;
    }
    CountUpload(e);
    DeleteFile(UploadNoteFile());
    return true;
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
        // The sender's mode is no business of the board's.
        if (!plat::GiveBoardFileMode(dir + "/" + safe)) continue;
        names.push_back({safe, f.Name});
    }
    std::sort(names.begin(), names.end());
    return names;
}

// After a transfer that broke off: the files still being written when it ended go.
// The receiving program gives every file it finished the time its sender gave it, and
// removes the one it was receiving when it is told to stop; only a program that was
// ended leaves a part, written since the transfer began.
void DropUnfinished(std::filesystem::file_time_type transferStart) {
    namespace fs = std::filesystem;
    const std::string dir = TransferDir();
    for (const plat::DirListEntry& f : plat::ListDirectory(dir)) {
        if (!plat::IsPlainFileNoFollow(dir + "/" + f.Name)) continue;
        std::error_code ec;
        const fs::file_time_type t = fs::last_write_time(dir + "/" + f.Name, ec);
        if (ec || t >= transferStart) DeleteFile(dir + "/" + f.Name);
    }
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
        // The file comes from the caller: what it says is shown and kept, its control codes not.
        return at < line.size() ? CallerText(std::string_view(line).substr(at + 1)) : std::string();
    }
    return {};
}

bool NoteUploadLanding(const ::DirEntry& entry, const std::string& target) {
    const std::string note = UploadNoteFile();
    const std::string part = note + ".NEW";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&entry), sizeof entry);
        out << CurrentArea.Area.FileCode.str() << '\n' << target << '\n';
        if (!out.flush()) return false;
    }
    // Written whole under another name first: a note is either all there or not at all.
    return ReplaceFile(part, note);
}

void FinishHalfDoneUpload() {
    const std::string note = UploadNoteFile();
    if (!FileExists(note)) return;
    ::DirEntry e{};
    std::string group, target;
    {
        std::ifstream in(note, std::ios::binary);
        in.read(reinterpret_cast<char*>(&e), sizeof e);
        std::getline(in, group);
        std::getline(in, target);
        if (!in || group.empty() || target.empty()) group.clear();
    }
    // Another group's upload is finished when the check comes to that group.
    if (!group.empty() && group != CurrentArea.Area.FileCode.str()) return;
    ::DirEntry stored = e;
    if (!group.empty() && plat::IsPlainFileNoFollow(target) && FileLength(target) == e.FileSize &&
        !FindDirEntry(stored)) {
        AddDirEntry(e);
        WriteLog("$Upload finished at start-up: " + e.FileName.str() + " [" + group + "]");
    }
    DeleteFile(note);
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
            // Enter (nothing, or the taken name offered as it stands) skips the file.
            const std::string renamed = Trim(answer).empty() ? "" : SafeUploadName(Trim(answer)).substr(0, EntryNameMax);
            if (renamed.empty() || renamed == e.FileName.str()) {
                skip = true;
                break;
            }
            e.FileName = renamed;
        }
        if (skip) continue;
        StampNow(e);
        e.FileSize = static_cast<std::int32_t>(std::min<std::int64_t>(FileLength(tdir + "/" + received), 0x7FFFFFFF));
        e.Uploader = CurrentUserRecNo;
        // The file's line as the list will show it, then its two description lines,
        // each asked with its own label.
        ComPrintln(Trim(ListLineText(e, 4)));
        e.Desc1 = CallerText(ComReadLine(SystemText(232), LookUpDescription(file.SentName), 55, HelpNo(672), SharedInput));
        if (!e.Desc1.empty() && e.Desc1.str().find('\x1B') == std::string::npos)
            e.Desc2 = CallerText(ComReadLine(SystemText(233), "", 55, HelpNo(672), SharedInput));
        // A caller gone at the prompts leaves no entry.
        if (!ComCarrier()) return;
        if (!LandUpload(tdir + "/" + received, false, e, dir)) continue;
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
        // A transfer that failed still brought the files that arrived whole before it
        // broke off.  A caller who is gone takes nothing: the next caller of this node
        // is someone else.
        const auto start = std::filesystem::file_time_type::clock::now();
        const bool ok = ReceiveFiles();
        if (ComCarrier()) {
            if (!ok) {
                ComPrintln(SystemText(685));
                DropUnfinished(start);
            }
            ProcessReceivedFiles();
        }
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
        e.Desc1 = CallerText(ComReadLine(SystemText(672), "", 46, HelpNo(672), SharedInput));
        RunScript(HookName("B!UP."));
        ComPrintln(InsertIdx(SystemText(680), CurrentProtocol.Name.str(), "&&"));
        if (NodeCfg.ComPort > 0) {
            // The one file the protocol received, whatever it called it, becomes the
            // file of the name the caller typed.
            const std::int32_t start = SecondsOfDay();
            const bool ok = ReceiveFiles() && ComCarrier();
            const std::vector<Received> got = ok ? ReceivedFiles() : std::vector<Received>{};
            if (got.size() != 1 || !LandUpload(TransferDir() + "/" + got.front().Name, false, e, dir)) {
                EmptyTransferDir();
                ComPrintln(SystemText(685));
                WriteStat(StatusInMenus);
                return;
            }
            EmptyTransferDir();
            ComPrintln(SystemText(681));
            WriteLog(CurrentArea.Area.AreaCode.str() + " " + e.FileName.str() + " uploaded, " +
                     IntToStr(TransferRate(e.FileSize, start, SecondsOfDay())) + "cps.");
            WriteLog("$Upload: " + e.FileName.str() + " [" + CurrentArea.Area.FileCode.str() + "]");
        } else {
            std::string answer = ComReadLine(SystemText(670), "", 80, HelpNo(670), SharedInput);
            const std::string source = NextParam(answer);
            if (source.empty() || !FileExists(source) || !LandUpload(source, true, e, dir)) {
                WriteStat(StatusInMenus);
                return;
            }
            WriteLog(CurrentArea.Area.AreaCode.str() + " " + e.FileName.str() + " installed!");
        }
    }
    RunScript(HookName("A!UP."));
    WriteStat(StatusInMenus);
}

}  // namespace node
