/*
 * Builds the full names of the per-area files and directory-group files by appending the area or
 * file code and an extension to a board-relative prefix.
 */
#include "area_files.h"

#include "board_names.h"
#include "library_state.h"

namespace luma {

std::string AreaFileName(const PString<4>& code, const char* extension) {
    std::string name = BoardFile(names::kAreaPrefix);
    name.append(code.view());
    name.append(extension);
    return name;
}

std::string DirGroupFileName(const PString<4>& fileCode) {
    std::string name = BoardFile(names::kDirsPrefix);
    name.append(fileCode.view());
    name.append(".CFG");
    return name;
}

}  // namespace luma
