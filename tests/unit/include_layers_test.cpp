// The folders of node/ are layers: code in a folder includes only node/ headers of its
// own layer and of the layers below it.  node/main.cpp, the tests, fuzz/ and bench/
// may include anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The layers of node/, lowest first.  Folders named together form one layer and may
// include one another; every folder of node/ must be named here.
const std::vector<std::vector<std::string>> NodeLayers = {
    // Plain routines on text, numbers, dates, files and outside programs.
    {"support"},
    // The node's program-wide state and its bindings: node and caller state, the
    // board's paths, the data library, the check lines, password hashing.
    {"control"},
    // The caller's line and the console, the board's files, and the shared routines
    // with the system texts.  These lean on one another: the terminal shows system
    // texts and logs, the files report errors and trace through the shared routines,
    // and those read and write the files.
    {"terminal", "files", "global"},
    // Message display, editors, quoting and saving.
    {"messages"},
    // What a caller and the sysop use: the file areas and transfers, the configuration
    // screens and the board check, the script interpreter and the menus with their
    // commands.  One layer: menus run scripts, scripts feed the menu interpreter and
    // start transfers, transfers run hook scripts, and the sysop's menu opens the
    // configuration, whose board check finishes half-done uploads; the sysop's tools;
    // offline mail packs and takes packets with the transfers and the message saving.
    {"fileareas", "config", "scripts", "commands", "sysop", "offline"},
    // Network mail: packets, the host poll and the board-to-board session.
    {"netmail"},
    // The top of a call: start-up, take-up and the caller loop, connect, login,
    // terminal mode.
    {"call"},
};

int LayerOf(const std::string& folder) {
    for (std::size_t i = 0; i < NodeLayers.size(); ++i)
        if (std::ranges::find(NodeLayers[i], folder) != NodeLayers[i].end()) return static_cast<int>(i);
    return -1;
}

// Every include of a node/ header that breaks the layers under root (a source tree),
// and every folder of node/ that no layer names, one line each.
std::vector<std::string> LayerBreaches(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*"node/([^/"]+)/[^"]*")");
    std::vector<std::string> breaches;
    const fs::path node = root / "node";
    for (const auto& entry : fs::recursive_directory_iterator(node)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), node);
        const auto ext = entry.path().extension();
        if (std::distance(rel.begin(), rel.end()) < 2 || (ext != ".cpp" && ext != ".h")) continue;
        const std::string folder = rel.begin()->string();
        const int layer = LayerOf(folder);
        if (layer < 0) {
            breaches.push_back("node/" + rel.string() + ": folder " + folder + " is in no layer");
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const int target = LayerOf(m[1].str());
            if (target < 0 || target > layer)
                breaches.push_back("node/" + rel.string() + ":" + std::to_string(n) + ": " + line);
        }
    }
    std::ranges::sort(breaches);
    return breaches;
}

TEST(IncludeLayers, NoNodeFolderIncludesALayerAboveIt) {
    const auto breaches = LayerBreaches(SOURCE_DIR);
    std::string list;
    for (const auto& b : breaches) list += b + "\n";
    EXPECT_TRUE(breaches.empty()) << list;
}

// The check itself, on a small tree: upward includes and unknown folders are found,
// includes downward, within a layer and from node/main.cpp are not.
TEST(IncludeLayers, CheckFindsUpwardIncludesAndUnknownFolders) {
    testsupport::TempDir dir;
    const fs::path root = dir.Path();
    const auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("node/main.cpp", "#include \"node/call/startup.h\"\n");
    write("node/call/startup.cpp", "#include \"node/commands/menu.h\"\n#include \"node/support/x.h\"\n");
    write("node/scripts/run.cpp", "#include \"node/commands/menu.h\"\n");
    write("node/files/a.h", "#pragma once\n#include \"node/global/trace.h\"\n");
    write("node/control/state.cpp", "#include \"node/control/state.h\"\n  #  include \"node/call/login.h\"\n");
    write("node/support/dates.cpp", "#include \"node/terminal/port.h\"\n");
    write("node/support/notes.txt", "#include \"node/call/login.h\"\n");
    write("node/extra/thing.cpp", "int x;\n");
    write("node/files/b.cpp", "#include \"node/nowhere/c.h\"\n");

    EXPECT_EQ(LayerBreaches(root), (std::vector<std::string>{
                                       "node/control/state.cpp:2:   #  include \"node/call/login.h\"",
                                       "node/extra/thing.cpp: folder extra is in no layer",
                                       "node/files/b.cpp:1: #include \"node/nowhere/c.h\"",
                                       "node/support/dates.cpp:1: #include \"node/terminal/port.h\"",
                                   }));
}

}  // namespace
