/*
 * Sets up a temporary board root where the built program is linked in as TARN-HUB and started
 * once. Afterwards it can be run again with arguments and input, and the whole tree can be read
 * back.
 */
#include "support/board_program.h"

#include <filesystem>

#include "platform/codepage.h"

namespace fs = std::filesystem;

namespace testsupport {

// root_ is built from dir_, so dir_ must stay declared before root_ in the class.
BoardProgram::BoardProgram() : root_(dir_.Path().string()) {
    fs::create_symlink(std::string(BINARY_DIR) + "/tarn-hub", root_ + "/TARN-HUB");
    // The link must exist before this first start, because the run names ./TARN-HUB relative to
    // the root.
    RunIn(root_, {"./TARN-HUB"});
}

RunResult BoardProgram::Run(const std::vector<std::string>& args, const std::string& input) const {
    std::vector<std::string> argv{"./TARN-HUB"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunInWithInput(root_, argv, input);
}

std::map<std::string, std::string> BoardProgram::Snapshot() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
        const std::string rel = fs::relative(e.path(), root_).string();
        // Symlinks are skipped, so the TARN-HUB link never shows up in a snapshot.
        if (e.is_symlink()) continue;
        // The trailing "/" keeps a directory's key apart from a file of the same name.
        if (e.is_directory()) out[rel + "/"] = "";
        else out[rel] = ReadWholeFile(e.path().string());
    }
    return out;
}

std::string AsShown(const std::string& codePageText) {
    std::string out;
    for (char c : codePageText) {
        const auto b = static_cast<std::uint8_t>(c);
        // Bytes below 0x80 pass unchanged, so 'A' (0x41) stays one byte; higher bytes go through
        // plat::AppendUtf8.
        if (b < 0x80) out.push_back(c);
        else plat::AppendUtf8(out, b);
    }
    return out;
}

}  // namespace testsupport
