// The version check of the board's files at take-up, and the in-place conversion
// from the one older version this program knows.
#pragma once
#include <string_view>

namespace node {

// The version of the board's files this program converts by restamping them.
inline constexpr std::string_view ConvertibleVersionId = "Tarn HUB v1.0\xE1" "2";

// ZMain.UpgradeCheck: true when the board's files carry this program's version (or
// there is no MAIN/LUMA.CFG yet); otherwise asks the sysop at the console, runs
// Upgrade on "YES", and returns false (the node is not taken up).
bool UpgradeCheck();

// ZMain.Upgrade: restamps MAIN/LUMA.CFG with this program's version when it holds the
// convertible one, then ends the process with exit code 1; otherwise says why not.
void Upgrade();

}  // namespace node
