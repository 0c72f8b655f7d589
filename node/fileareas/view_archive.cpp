#include "node/fileareas/view_archive.h"

#include <string>

#include "common/config_records.h"
#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/fileareas/archivers.h"
#include "node/fileareas/download.h"
#include "node/fileareas/list_lines.h"
#include "node/files/dir_entries.h"
#include "node/global/command_input.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"
#include "platform/process.h"

namespace node {

namespace {

// An archiver's listing is short; one that runs longer than this is stuck.
constexpr std::uint32_t ListingTimeLimitMs = 30000;
constexpr std::uint64_t ListingOutputLimit = 256 * 1024;

// Runs the archiver on the file (the name goes as one argument, never through a
// shell) and shows what it wrote.  It runs in the file's folder and is given the bare
// name, so the listing names the file and not where the board keeps it.
void ShowListing(const std::string& program, const std::string& command, const std::string& path) {
    const FolderAndName file = SplitPath(path);
    plat::ProgramRun run;
    run.WorkDir = file.Folder;
    run.Args = {program, command, file.Name};
    run.OutputFile = SystemPaths.WorkTempFile.str();
    run.OutputLimit = ListingOutputLimit;
    run.TimeLimitMs = ListingTimeLimitMs;
    DeleteFile(run.OutputFile);
    (void)plat::RunProgram(run);
    ComShowFile(run.OutputFile, ShownText::Plain);
    DeleteFile(run.OutputFile);
}

}  // namespace

void ViewArchive() {
    Trace("ZList.ViewArchive");
    std::string word = TakeWord();
    if (word.empty()) {
        GetCom(SystemText(653), HelpNo(653));
        word = TakeWord();
    }
    if (word.empty()) return;
    word = luma::UpCase(word).substr(0, 16);
    const std::size_t dot = word.find('.');
    const std::string ext = dot == std::string::npos ? "" : word.substr(dot, 4);
    if (ext != ".ZIP" && ext != ".GIF" && ext != ".ARJ") {
        ComPrintln(SystemText(654));
        return;
    }
    ::DirEntry e{};
    e.FileName = word;
    if (!FindDirEntry(e) || (e.EntryFlags & DIRENTRY_DELETED)) {
        ComPrintln(InsertIdx(SystemText(651), word, "&&"));
        return;
    }
    FormatListLine(e, 3);
    int missing = 0;
    const std::string path = EntryDiskPath(e, missing);
    if (path.empty()) {
        ComPrintln(SystemText(missing));
        return;
    }
    if (ext == ".ZIP") {
        ShowListing(MainCfg.UnzipPath.str(), "-v", path);
    } else if (ext == ".ARJ") {
        ShowListing(MainCfg.ArjPath.str(), "l", path);
    } else {
        GifDetails gif;
        if (!GifInfo(path, gif)) {
            // Not a GIF inside, whatever its name says.
            ComPrintln(SystemText(654));
            return;
        }
        std::string t = InsertIdx(SystemText(655), gif.Signature, "&v");
        t = InsertIdx(t, IntToStr(gif.Width), "&w");
        t = InsertIdx(t, IntToStr(gif.Height), "&h");
        ComPrintln(InsertIdx(t, IntToStr(static_cast<std::int32_t>(gif.Colours)), "&c"));
    }
}

}  // namespace node
