// The file lists of the current area: every file of the chosen directories, the
// files matching a name mask, the files whose name or description holds a keyword,
// and the files uploaded since a date (the new-file scan).  Each takes its answers
// from the words typed with the command first and asks only for what is missing.
#pragma once
#include <string>

namespace node {

void ListAllFiles();     // file menu word 919
void ListFilesByMask();  // 948
void SearchFiles();      // 949
void ScanNewFiles();     // 958

// The date a caller types for the new-file scan, YYMMDD, as year, month and day; the
// two-digit year is read as the date index reads it (below 80: 20YY, else 19YY).
// False for anything that is not such a date.
bool ParseNewFilesDate(const std::string& text, int& year, int& month, int& day);

}  // namespace node
