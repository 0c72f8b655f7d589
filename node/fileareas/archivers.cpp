#include "node/fileareas/archivers.h"

#include <filesystem>

#include "node/control/node_state.h"
#include "node/support/file_routines.h"
#include "platform/process.h"

namespace node {

namespace {

constexpr std::uint64_t ArchiverOutputLimit = 256 * 1024;

}  // namespace

FolderAndName SplitPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    FolderAndName r;
    r.Folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    r.Name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A name that starts like an option stays a name for the archiver.
    if (r.Name.starts_with('-')) r.Name = "./" + r.Name;
    return r;
}

ArchiverCall ArchiverFor(std::uint8_t arcFormat) {
    switch (arcFormat) {
        case 1: return {"ZIP", MainCfg.ZipPath.str(), " "};
        case 2: return {"ARC", MainCfg.ArcPath.str(), " -A "};
        // The lower-case command: lha for DOS takes either, the Java lha only this one.
        case 3: return {"LZH", MainCfg.LhaPath.str(), " a "};
        case 4: return {"ARJ", MainCfg.ArjPath.str(), " A "};
        default: return {};
    }
}

bool PackFile(const ArchiverCall& call, const std::string& archive, const std::string& file,
              const std::string& outputFile, std::uint32_t timeLimitMs) {
    if (call.Extension.empty() || call.Program.empty()) return false;
    DeleteFile(archive);  // an old archive is never sent for a new one
    // The archiver runs in the file's folder and is given its bare name, so that the
    // archive holds the name alone and not where the board keeps it.
    const FolderAndName source = SplitPath(file);
    std::error_code ec;
    const std::string archivePath = std::filesystem::absolute(archive, ec).string();
    if (ec) return false;
    plat::ProgramRun run;
    run.WorkDir = source.Folder;
    // The command processor sees the names as its arguments $1 and $2 only.
    run.Args = {plat::CommandProcessor(), "-c", call.Program + call.Options + "\"$1\" \"$2\"", "archiver",
                archivePath, source.Name};
    run.OutputFile = outputFile;
    run.OutputLimit = ArchiverOutputLimit;
    run.TimeLimitMs = timeLimitMs;
    if (plat::RunProgram(run).TimedOut) {
        DeleteFile(archive);  // what a hung archiver left is no archive
        return false;
    }
    return FileExists(archive) && FileLength(archive) > 0;
}

}  // namespace node
