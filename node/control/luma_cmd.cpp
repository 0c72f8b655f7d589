/*
 * Builds LUMA.CMD, a shell script that changes into the board root and runs TARN-HUB for one node
 * in a loop. After each exit it runs and deletes an EVENTnnn.BAT hand-over file and restarts the
 * node, or it stops when TAKEDOWN.n exists. EventHandOverFile and TakeDownFile give the node's
 * side of those same names.
 */
#include "node/control/luma_cmd.h"

#include <filesystem>
#include <fstream>

#include "node/control/system_paths.h"
#include "node/support/number_routines.h"
#include "platform/system_info.h"

namespace node {
namespace {

// A word for the shell that stands for text exactly, whatever it holds.
std::string ShellQuoted(std::string_view text) {
    std::string q = "'";
    for (char c : text) {
        // Each quote closes the quoted word, adds an escaped quote and reopens it, so it's becomes
        // 'it'\''s'.
        if (c == '\'') q += "'\\''";
        else q.push_back(c);
    }
    q += "'";
    return q;
}

}  // namespace

std::string EventHandOverFile(std::uint16_t nodeNumber) { return "EVENT" + NodeDigits(nodeNumber) + ".BAT"; }

std::string TakeDownFile(std::uint16_t nodeNumber) { return "TAKEDOWN." + IntToStr(nodeNumber); }

std::string LumaCmdText(std::string_view root) {
    const std::string dir = ShellQuoted(root);
    // The node number is read the way the node reads it (not a number: node 0), so
    // that "01" and "1" name the same TAKEDOWN and EVENT files the node writes.
    std::string t;
    t += "#!/bin/sh\n";
    t += "#\n";
    t += "# LUMA/2 LUMA.CMD - command file to execute LUMA/2.\n";
    t += "#\n";
    t += "cd " + dir + " || exit 1\n";
    t += "# Check for parameters!\n";
    t += "if [ -z \"$1\" ]; then ./TARN-HUB /?; exit 0; fi\n";
    // A parameter that expr cannot read as a number makes n zero.
    t += "n=$(expr \"$1\" + 0 2>/dev/null) || n=0\n";
    // Wraps n into 0 to 65535; for example, -1 becomes 65535.
    t += "n=$(( (n % 65536 + 65536) % 65536 ))\n";
    // nnn is n as three digits, for example 7 gives 007; from 1000 upward it is the literal
    // Error!, so no event file matches.
    t += "if [ \"$n\" -lt 1000 ] 2>/dev/null; then nnn=$(printf '%03d' \"$n\"); else nnn='Error!'; fi\n";
    t += "\n";
    t += "# Delete old TAKEDOWN-file if present!\n";
    t += "rm -f \"TAKEDOWN.$n\"\n";
    t += "\n";
    t += "# Delete old EVENT-file if present!\n";
    t += "rm -f \"EVENT$nnn.BAT\"\n";
    t += "\n";
    t += "while :; do\n";
    t += "  # Start the LUMA/2 software!\n";
    t += "  cd " + dir + " || exit 1\n";
    // The second and third parameters are passed only when they are non-empty.
    t += "  ./TARN-HUB \"$1\" ${2:+\"$2\"} ${3:+\"$3\"}\n";
    t += "  rc=$?\n";
    t += "  # A program that cannot be run at all would be restarted for ever.\n";
    // The shell uses 126 for a program it cannot execute and 127 for one it cannot find.
    t += "  if [ \"$rc\" -eq 126 ] || [ \"$rc\" -eq 127 ]; then echo \"LUMA.CMD: cannot run TARN-HUB\" >&2; exit 1; fi\n";
    t += "\n";
    t += "  # Check if event is to be started!\n";
    t += "  if [ -f \"EVENT$nnn.BAT\" ]; then\n";
    t += "    sh \"./EVENT$nnn.BAT\"\n";
    t += "    rm -f \"EVENT$nnn.BAT\"\n";
    t += "    continue\n";
    t += "  fi\n";
    t += "\n";
    t += "  # Check if node is to be shut down!\n";
    t += "  if [ -f \"TAKEDOWN.$n\" ]; then\n";
    t += "    rm -f \"TAKEDOWN.$n\"\n";
    t += "    break\n";
    t += "  fi\n";
    t += "done\n";
    return t;
}

bool WriteBat() {
    const std::string root = plat::CurrentDirectory();
    if (root.empty()) return false;
    {
        // Binary mode keeps the script's line ends as bare LF.
        std::ofstream out("LUMA.CMD", std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << LumaCmdText(root);
        if (!out.flush()) return false;
    }
    using std::filesystem::perms;
    std::error_code ec;
    // The execute bits are added to the existing permissions; the error_code form reports failure
    // without throwing.
    std::filesystem::permissions("LUMA.CMD", perms::owner_exec | perms::group_exec | perms::others_exec,
                                 std::filesystem::perm_options::add, ec);
    return !ec;
}

}  // namespace node
