// The board's archivers (ZipPath, ArcPath, LhaPath, ArjPath of the main
// configuration) packing a file for a caller.  Each runs through the command
// processor with its option text; the file names reach it as arguments of the
// command processor, referred to in quotes, so no name can become part of the
// command.  Standard input is /dev/null, output goes into a bounded file, and a
// program that outlives its time is ended.
#pragma once
#include <cstdint>
#include <string>

namespace node {

// A caller's ArcFormat: 1 ZIP, 2 ARC, 3 LZH, 4 ARJ; anything else packs nothing.
struct ArchiverCall {
    std::string Extension;  // "ZIP", "ARC", "LZH", "ARJ"; empty: no archiver
    std::string Program;    // the configured program
    std::string Options;    // " ", " -A ", " A "
};
ArchiverCall ArchiverFor(std::uint8_t arcFormat);

// The folder of a path ("." when it names none) and the file's bare name, which is
// made "./name" when it starts with "-".  Archivers run in the folder and see the name.
struct FolderAndName {
    std::string Folder;
    std::string Name;
};
FolderAndName SplitPath(const std::string& path);

// How long an archiver may run (ms).
inline constexpr std::uint32_t ArchiverTimeLimitMs = 120000;

// Packs file into archive under its bare name, running in the file's folder (any old
// archive of that name is removed first); output
// of the archiver goes to outputFile.  True when the archive exists afterwards.
bool PackFile(const ArchiverCall& call, const std::string& archive, const std::string& file,
              const std::string& outputFile, std::uint32_t timeLimitMs = ArchiverTimeLimitMs);

}  // namespace node
