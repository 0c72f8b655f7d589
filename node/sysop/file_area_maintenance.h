// The sysop's maintenance of the current file area: sorting its directory file,
// rebuilding its indexes and quick-access marks, and bringing the DESCRIPT.ION files
// of its directories up to date.
#pragma once
#include <string>
#include <string_view>

namespace node {

// Asks the three maintenance questions and runs what was chosen (sysop menu word 979).
void MaintainFileArea();

// For every entry of every directory of the area whose name no line of the
// directory's DESCRIPT.ION begins with, appends "name desc1 desc2"; creates the file
// when it is missing.  Existing lines are left as they are.
void RefreshDescriptionFiles();

// The first word of a description-file line, upper-cased.
std::string DescriptionLineName(std::string_view line);

}  // namespace node
