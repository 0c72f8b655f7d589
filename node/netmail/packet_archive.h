// The packer and unpacker of the packet archives (the board's ZipPath and
// UnzipPath, Info-ZIP zip and unzip), run with their words as separate arguments;
// their messages go to Z&ZERROR.DOS, which each run replaces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace node {

// Adds the message packet files (names in dir) to archive and removes them ("-g -m").
void PackMessagePackets(const std::string& dir, const std::vector<std::string>& names, const std::string& archive);
// Adds the files named in listFile, one path a line, without their paths ("-g -j -@",
// the names on standard input).
void PackListedFiles(const std::string& archive, const std::string& listFile);

// The most a received archive may unpack to (MainCfg NetUnpackLimit megabytes, 256
// when unset).
std::uint64_t UnpackLimitBytes();

// Unpacks the archive (a file of dir) into dir ("-o") after reading its table of
// contents: an archive with a member that names a path or is no plain file, or whose
// members add up to more than the limit, is not unpacked; refused then names why.
// Whatever the unpacker still made that is no plain file is removed.  True when it
// was unpacked.
bool UnpackArchive(const std::string& dir, const std::string& archive, std::string& refused);

// Milliseconds this process has spent waiting for the packer and unpacker.
std::uint64_t ArchiverMilliseconds();

}  // namespace node
