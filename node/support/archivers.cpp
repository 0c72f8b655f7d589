#include "node/support/archivers.h"

#include "node/control/node_state.h"
#include "node/support/file_routines.h"
#include "platform/process.h"

namespace node {

namespace {

constexpr std::uint64_t ArchiverOutputLimit = 256 * 1024;

}  // namespace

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
    plat::ProgramRun run;
    // The command processor sees the names as its arguments $1 and $2 only.
    run.Args = {plat::CommandProcessor(), "-c", call.Program + call.Options + "\"$1\" \"$2\"", "archiver", archive,
                file};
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
