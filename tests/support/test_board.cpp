/*
 * Makes one board root per process on the first call to Root(), creates MAIN/AREA in it and passes
 * its path to APIINITDLL. It registers an exit handler that removes the tree only in the process
 * that created it. Area and FreshMessageArea build AreaCfg records and empty message files under
 * that root.
 */
#include "support/test_board.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace testboard {
namespace fs = std::filesystem;

namespace {

void RemoveRoot();

std::string MakeRoot() {
    std::string tmpl = (fs::temp_directory_path() / "tarn-board-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    fs::create_directories(fs::path(tmpl) / "MAIN" / "AREA");
    // The byte length goes in path[0], followed by the characters themselves.
    unsigned char path[256] = {};
    path[0] = static_cast<unsigned char>(tmpl.size());
    std::memcpy(path + 1, tmpl.data(), tmpl.size());
    APIINITDLL(path);
    return tmpl;
}

const std::string& RootOnce() {
    static const std::string root = MakeRoot();
    static const bool removed = (std::atexit(RemoveRoot), true);  // runs before root is destroyed
    (void)removed;
    return root;
}

const int g_owner = ::getpid();  // forked test children must not remove the board

void RemoveRoot() {
    // g_owner is set during static initialization, before any test forks, so a forked child sees
    // its parent's pid there and returns without removing anything.
    if (::getpid() != g_owner) return;
    std::error_code ec;
    fs::remove_all(RootOnce(), ec);
}

}  // namespace

const std::string& Root() { return RootOnce(); }

std::string Path(const std::string& relative) { return Root() + "/" + relative; }

AreaCfg Area(const char* code, const char* fileCode) {
    AreaCfg a{};
    a.AreaCode.assign(code);
    // A null fileCode falls back to the area code, and the door and bulletin codes always match
    // the area code.
    a.FileCode.assign(fileCode ? fileCode : code);
    a.DoorCode.assign(code);
    a.BullCode.assign(code);
    a.Name.assign(std::string("Area ") + code);
    return a;
}

void WriteFile(const std::string& relative, const void* data, std::size_t size) {
    std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + relative);
}

AreaCfg FreshMessageArea(const char* code) {
    for (const char* ext : {".MHD", ".MIX", ".MTX"})
        WriteFile(std::string("MAIN/AREA/AREA") + code + ext, "", 0);
    return Area(code);
}

}  // namespace testboard
