/*
 * Compares the version stamp at the start of LUMA.CFG with this program's version and, with the
 * sysop's consent, restamps it. UpgradeCheck reads the stamp under a read lock and prompts on a
 * mismatch. Upgrade reads it again under a read-write lock and refuses unless the stamp matches
 * the convertible version. It then writes the new stamp through WriteVersionStamp and ends the
 * process. Only the 20-byte stamp record changes; the rest of the file is left as it is.
 */
#include "node/call/upgrade.h"

#include <array>
#include <cstdlib>
#include <string>

#include "common/record_file.h"
#include "node/control/check_line.h"
#include "node/control/node_state.h"
#include "node/support/file_routines.h"
#include "platform/console.h"

namespace node {
namespace {

// The version is the first 20 bytes of LUMA.CFG: a length byte and 19 characters.
constexpr std::uint16_t VersionRecSize = 20;
using VersionRecord = std::array<std::byte, VersionRecSize>;

// The length byte is clamped to the 19 characters the record holds: a length byte of 25 yields 19
// characters.
std::string VersionText(const VersionRecord& rec) {
    const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(rec[0]), VersionRecSize - 1);
    return std::string(reinterpret_cast<const char*>(rec.data() + 1), len);
}

// Reads the stored version with every other process kept out of the file.
std::string ReadStoredVersion(luma::OpenMode mode) {
    // When the file cannot be opened, the zeroed record gives an empty text.
    VersionRecord rec{};
    luma::RecordFile f;
    f.Assign(SystemPaths.MainCfgFile.str(), mode, VersionRecSize, luma::kWaitForever);
    if (f.OpenShared()) {
        f.ReadRec(std::span(rec));
        f.Close();
    }
    return VersionText(rec);
}

void WriteVersionStamp() {
    // Bytes after the name stay zero, and only record 0 is overwritten.
    VersionRecord rec{};
    rec[0] = static_cast<std::byte>(VersionId.size());
    for (std::size_t i = 0; i < VersionId.size(); ++i) rec[1 + i] = static_cast<std::byte>(VersionId[i]);
    luma::RecordFile f;
    f.Assign(SystemPaths.MainCfgFile.str(), luma::OpenMode::ReadWriteDenyAll, VersionRecSize, luma::kWaitForever);
    if (!f.OpenShared()) return;
    f.SeekRec(0);
    f.WriteRec(std::span<const std::byte>(rec));
    f.Close();
}

}  // namespace

bool UpgradeCheck() {
    // A board with no LUMA.CFG yet has nothing to convert.
    if (!FileExists(SystemPaths.MainCfgFile.str())) return true;
    const std::string stored = ReadStoredVersion(luma::OpenMode::ReadDenyAll);
    if (stored == VersionId) return true;

    ClearCheck();
    StartupLine("");
    StartupLine("About to run " + std::string(VersionId) + " with " + stored + " system files.");
    StartupLine("");
    StartupLine("The following needs to be done in order to upgrade your system files:");
    StartupLine("  - Take a full backup of your system, just in case something goes wrong,");
    StartupLine("  - Take down all your LUMA/2-nodes (very important).");
    StartupLine("  - Re-run this node and type YES at the below prompt.");
    StartupLine("");
    StartupText("Do upgrade now? ");
    // A successful Upgrade exits the process, so false comes back only when the answer was not YES
    // or Upgrade refused.
    if (plat::ConsoleReadLine(255) == "YES") Upgrade();
    return false;
}

void Upgrade() {
    // The stamp is read again here, so a board already stamped gets the message below instead of a
    // second write.
    const std::string stored = ReadStoredVersion(luma::OpenMode::ReadWriteDenyAll);
    if (stored == VersionId) {
        StartupLine("Your files system has already been upgraded to run " + std::string(VersionId) + ".");
        StartupLine("");
        StartupLine("If you get this message after a previous aborted upgrade you must restore");
        StartupLine("your backup and try again (you have taken the backup?)");
        StartupLine("");
        return;
    }
    if (stored != ConvertibleVersionId) {
        StartupLine("Unable to upgrade from that LUMA(/2) version, you must reinstall your");
        StartupLine("complete system.");
        return;
    }
    plat::ConsoleClear(0x07);
    StartupLine("Running file system upgrade ... " + stored + " to " + std::string(VersionId));
    StartupLine("");
    WriteVersionStamp();
    StartupLine("- MAIN\\LUMA.CFG file patched with new version ID.");
    StartupLine("");
    StartupLine("Upgrade completed, please restart your BBS.");
    std::exit(1);
}

}  // namespace node
