/*
 * Finds where the board's shipped content lies and copies it into a new board.
 * ShippedContentPlaces builds candidate folders from TARNHUB_PREFIX or the build-time macros, then
 * from the running program's own path. ShippedContentDir takes the first candidate holding
 * MENUS/LUMATEXT.E, and CopyShippedContent walks that folder recursively.
 */
#include "node/call/shipped_content.h"

#include "node/support/file_routines.h"
#include "platform/dir_list.h"

// Fixed at build time (CMake); a build without them searches beside the program only.
#ifndef TARNHUB_SOURCE_BOARD
#define TARNHUB_SOURCE_BOARD ""
#endif
#ifndef TARNHUB_INSTALL_PREFIX
#define TARNHUB_INSTALL_PREFIX ""
#endif
#ifndef TARNHUB_DATA_SUBDIR
#define TARNHUB_DATA_SUBDIR "share/tarn-hub/board"
#endif

namespace node {
namespace {

// Everything before the last slash, so "/a/bin/node" gives "/a/bin"; a path without a slash gives
// an empty string.
std::string Parent(const std::string& path) {
    const auto cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

std::vector<std::string> ShippedContentPlaces() {
    std::vector<std::string> places;
    const std::string prefix = GetEnv("TARNHUB_PREFIX");
    if (!prefix.empty()) {
        places.push_back(prefix + "/" TARNHUB_DATA_SUBDIR);
    } else {
        // Testing the literal's first character means an empty macro adds no place.
        if (*TARNHUB_SOURCE_BOARD) places.emplace_back(TARNHUB_SOURCE_BOARD);
        if (*TARNHUB_INSTALL_PREFIX) places.emplace_back(TARNHUB_INSTALL_PREFIX "/" TARNHUB_DATA_SUBDIR);
    }
    const std::string programDir = Parent(plat::ExecutablePath());
    if (!programDir.empty()) {
        // For a program in <p>/bin this gives <p>/share/tarn-hub/board.
        places.push_back(Parent(programDir) + "/" TARNHUB_DATA_SUBDIR);
        places.push_back(programDir + "/board");
    }
    return places;
}

std::string ShippedContentDir() {
    for (const std::string& place : ShippedContentPlaces())
        if (FileExists(place + "/MENUS/LUMATEXT.E")) return place;
    return {};
}

int CopyShippedContent(const std::string& from, const std::string& into) {
    int copied = 0;
    for (const plat::DirListEntry& e : plat::ListDirectory(from)) {
        const std::string src = from + "/" + e.Name;
        const std::string dst = into + "/" + e.Name;
        if (e.Directory) {
            if (EnsureDir(dst)) copied += CopyShippedContent(src, dst);
        } else if (FileExists(src) && !FileExists(dst) && !DirExists(dst)) {
            if (CopyFile(src, dst)) ++copied;
        }
    }
    return copied;
}

}  // namespace node
