/*
 * Runs the sysop's file-area maintenance. MaintainFileArea asks all its questions before doing any
 * work, so a NoAnswer at any question cancels the whole run. Sorting rebuilds the indexes when it
 * succeeds, so the separate index question is only asked when not sorting. The description refresh
 * walks every directory of the area, loads the names its description file already lists, and
 * appends one line for each live entry not yet listed. Names are compared upper-cased on both
 * sides.
 */
#include "node/sysop/file_area_maintenance.h"

#include <fstream>
#include <set>
#include <string>

#include "common/dir_records.h"
#include "common/text_case.h"
#include "node/files/dir_entries.h"
#include "node/files/dir_groups.h"
#include "node/files/dir_maintenance.h"
#include "node/global/trace.h"
#include "node/support/file_routines.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "node/terminal/terminal_state.h"
#include "platform/append_file.h"
#include "platform/dir_list.h"

namespace node {
namespace {

constexpr const char* kDescriptIon = "DESCRIPT.ION";

// The names the description file already has a line for.
std::set<std::string> NamesDescribed(const std::string& file) {
    std::set<std::string> names;
    // A missing or unreadable file gives an empty set, because the first getline already fails.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) names.insert(DescriptionLineName(line));
    return names;
}

// The directory's description file, made empty when it is missing; empty when it
// cannot be made.
std::string DescriptionFileOf(const ::DirCfg& dir) {
    const std::string path = dir.DirPath.str();
    // An existing description file is reused whatever the case of its name; only when none exists
    // is one created with the upper-case name.
    const std::string found = plat::FindFileNoCase(path, kDescriptIon);
    const std::string file = path + "/" + (found.empty() ? std::string(kDescriptIon) : found);
    if (found.empty() && !CreateEmpty(file)) return {};
    return file;
}

}  // namespace

std::string DescriptionLineName(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // The word also ends at CR, so a line that carries a CRLF ending and only a name does not keep
    // the CR in its key.
    const auto end = line.find_first_of(" \t\r", first);
    return luma::UpCase(line.substr(first, end == std::string_view::npos ? std::string_view::npos : end - first));
}

void RefreshDescriptionFiles() {
    Trace("Sysop.RefreshDescriptionFiles");
    ::DirCfg dir{};
    for (std::int32_t k = 0; ReadDir(dir, k); ++k) {
        ComPrintln("Scanning " + dir.DirName.str() + " ...");
        // A directory whose path does not exist is skipped, and no description file is created for
        // it.
        if (!DirExists(dir.DirPath.str())) continue;
        const std::string file = DescriptionFileOf(dir);
        if (file.empty()) continue;
        std::set<std::string> described = NamesDescribed(file);
        ScanDirectory(dir, [&](const ::DirEntry& e) {
            LineCount = 0;
            if (e.EntryFlags & DIRENTRY_DELETED) return true;
            const std::string name = e.FileName.str();
            // insert fails for a name already in the set, which also stops two entries of the same
            // name in one directory from producing two lines.
            if (!described.insert(luma::UpCase(name)).second) return true;
            int error = 0;
            // Each line ends in CRLF, and the two description fields follow the name separated by
            // single spaces.
            plat::AppendToFile(file, name + " " + e.Desc1.str() + " " + e.Desc2.str() + "\r\n", error);
            return true;
        });
    }
}

void MaintainFileArea() {
    Trace("Sysop.MaintainFileArea");
    const char sort = ComReadKey("Sort file directory (time consuming) (Y/N)? ", 'N', "NoYes", 0);
    if (sort == NoAnswer) return;
    char marks = 'N';
    // The marks question is only asked when not sorting, because a successful sort rebuilds the
    // indexes anyway.
    if (sort != 'Y') {
        marks = ComReadKey("Regenerate quick-access marks (Y/N)? ", 'N', "NoYes", 0);
        if (marks == NoAnswer) return;
    }
    const char refresh = ComReadKey("Refresh 4DOS/NDOS DESCRIPT.ION files (Y/N)? ", 'N', "NoYes", 0);
    if (refresh == NoAnswer) return;
    if (sort == 'Y') {
        // Indexes are rebuilt only when the sort reports success.
        if (SortFileDirs()) BuildIndexes();
    } else if (marks == 'Y') {
        BuildIndexes();
    }
    if (refresh == 'Y') RefreshDescriptionFiles();
}

}  // namespace node
