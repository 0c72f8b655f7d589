#include "node/netmail/packet_archive.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "node/control/node_state.h"
#include "node/fileareas/archivers.h"
#include "node/netmail/net_dispatch.h"
#include "node/netmail/zip_listing.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "platform/dir_list.h"
#include "platform/process.h"

namespace node {

namespace {

constexpr std::uint64_t ArchiverOutputLimit = 256 * 1024;

std::uint64_t g_archiverMs = 0;

void RunArchiver(std::vector<std::string> args, const std::string& workDir, const std::string& input = {},
                 std::uint64_t fileSizeLimit = 0) {
    const std::uint32_t start = MsClock();
    plat::ProgramRun run;
    run.Args = std::move(args);
    run.WorkDir = workDir;
    run.OutputFile = ArchiverErrorFile();
    run.OutputLimit = ArchiverOutputLimit;
    run.TimeLimitMs = ArchiverTimeLimitMs;
    run.InputFile = input;
    run.FileSizeLimit = fileSizeLimit;
    plat::RunProgram(run);
    g_archiverMs += MsSince(start);
}

}  // namespace

std::uint64_t ArchiverMilliseconds() { return g_archiverMs; }

void PackMessagePackets(const std::string& dir, const std::vector<std::string>& names, const std::string& archive) {
    std::vector<std::string> args{MainCfg.ZipPath.str(), "-g", "-m", archive};
    for (const std::string& n : names) args.push_back(n.starts_with('-') ? "./" + n : n);
    RunArchiver(std::move(args), dir);
}

void PackListedFiles(const std::string& archive, const std::string& listFile) {
    RunArchiver({MainCfg.ZipPath.str(), "-g", "-j", archive, "-@"}, SystemDir, listFile);
}

std::uint64_t UnpackLimitBytes() {
    return static_cast<std::uint64_t>(UnpackLimitMegabytes()) * 1024 * 1024;
}

bool UnpackArchive(const std::string& dir, const std::string& archive, std::string& refused) {
    const std::string path = dir + "/" + archive;
    const std::uint64_t limit = UnpackLimitBytes();
    // A stored archive is hardly larger than what it holds.
    if (!plat::IsPlainFileNoFollow(path) || static_cast<std::uint64_t>(FileLength(path)) > limit + (1u << 20)) {
        refused = "no plain file or larger than the limit";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ZipListing listing = ListZip(bytes, limit);
    if (listing.Verdict != ZipVerdict::Ok) {
        refused = ZipVerdictText(listing.Verdict);
        if (!listing.Offender.empty()) refused += " [" + listing.Offender + "]";
        return false;
    }
    // The unpacker takes the names after the archive as patterns and options, so a
    // name it would read as either is refused; the boards' own names never are.
    for (const ZipMember& m : listing.Members)
        if (m.Name.empty() || m.Name.front() == '-' || m.Name.find_first_of("*?[]\\") != std::string::npos) {
            refused = "a name the unpacker would misread [" + m.Name + "]";
            return false;
        }
    // One member at a time, none past what the table of contents says it holds nor
    // past what is left of the limit: an archive whose data unpacks to more than its
    // table states is cut there, and all its members together stay within the limit.
    std::uint64_t used = 0;
    for (const ZipMember& m : listing.Members) {
        if (used >= limit) break;
        const std::uint64_t cap = std::min<std::uint64_t>(m.Size + 1, limit - used);
        RunArchiver({MainCfg.UnzipPath.str(), "-o", archive, m.Name}, dir, {}, cap);
        const std::string out = dir + "/" + m.Name;
        if (plat::IsPlainFileNoFollow(out)) used += static_cast<std::uint64_t>(FileLength(out));
    }
    for (const plat::DirListEntry& e : plat::ListDirectory(dir))
        if (!plat::IsPlainFileNoFollow(dir + "/" + e.Name)) {
            std::error_code ec;
            std::filesystem::remove_all(dir + "/" + e.Name, ec);
        }
    return true;
}

}  // namespace node
