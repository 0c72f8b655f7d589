/*
 * Keeps a note file naming the RAM disk folder the running nodes use, and decides at take-up which
 * folder this node builds its paths with. TakeUpWorkFolder compares the note with the configured
 * folder. Before switching, it checks the other nodes' status in the noted folder.
 */
#include "node/call/work_folder.h"

#include <fstream>
#include <string>
#include <vector>

#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/node_status.h"
#include "node/files/usage_log.h"
#include "node/support/file_routines.h"

namespace node {
namespace {

// MAIN/WORKDIR.USE: the RAM disk folder setting the running nodes took up with.
std::string NoteFile() { return SystemPaths.MainDir.str() + "/WORKDIR.USE"; }

bool ReadNote(std::string& folder) {
    std::ifstream f(NoteFile(), std::ios::binary);
    // Returns false when the note is missing or empty, which TakeUpWorkFolder treats as no folder
    // noted.
    return static_cast<bool>(std::getline(f, folder));
}

void WriteNote(const std::string& folder) {
    const std::string temp = NoteFile() + ".NEW";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << folder << '\n';
        if (!f) return;
    }
    ReplaceFile(temp, NoteFile());
}

// Whether a node other than this one is up in the folder the paths name now.
bool OtherNodesUp() {
    const std::vector<NodeStat> all = ReadAllStats();
    for (std::size_t n = 0; n < all.size(); ++n)
        if (n != NodeNumber && all[n].Status != StatusDown) return true;
    return false;
}

}  // namespace

void TakeUpWorkFolder() {
    const std::string wanted = MainCfg.RamDiskDir.str();
    std::string inUse;
    const bool noted = ReadNote(inUse);
    if (noted && WorkFolderOf(inUse) != WorkFolderOf(wanted)) {
        // Paths point at the noted folder so that the status read next is the one the running
        // nodes write there.
        BuildPaths(SystemDir, inUse);
        if (OtherNodesUp()) {
            ExistsOrCreate(SystemPaths.NodeLogFile.str());
            WriteLog("Work folder stays " + SystemPaths.WorkDir.str() + " while other nodes run there; " +
                     WorkFolderOf(wanted) + " is taken once all nodes were down");
            return;
        }
    }
    BuildPaths(SystemDir, wanted);
    // The raw text is compared here, so a note naming the same folder in other words is rewritten
    // too.
    if (!noted || inUse != wanted) WriteNote(wanted);
}

}  // namespace node
