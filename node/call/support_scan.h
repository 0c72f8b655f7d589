// The search for the external support programs (archivers and transfer drivers) and
// the protocol entries installed for the transfer drivers found.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace node {

// Where the three transfer drivers were found during one scan (empty = not found):
// slot 0 the X/Y/Z modem family, slot 1 HS/Link, slot 2 BiModem.
using FoundDrivers = std::array<std::string, 3>;

// ZMain.ScanSupport: reads the configuration, searches every directory of PATH (and
// their subdirectories) for the support programs, saves the configuration and
// installs the protocols of the drivers found.
void ScanSupport();

// ZMain.ScanDir: searches dir, its subdirectories first, updating MainCfg's archiver
// paths and the found-driver slots.
void ScanDir(const std::string& dir, FoundDrivers& found);

// ZMain.InstallProtocols: appends to MAIN/PROTOCOL.CFG the default entries of every
// driver found whose letters are not there yet.
void InstallProtocols(const FoundDrivers& found);

// The directories the scan walks: the absolute entries of the PATH value, in order,
// each once.
std::vector<std::string> ScanRoots(const std::string& pathValue);

}  // namespace node
