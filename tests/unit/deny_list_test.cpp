// DENYUSER.LST refuses a name whatever the case of the name or of the pattern: a deny
// list must not be passed by typing a name in other letters.
#include <gtest/gtest.h>

#include "node/global/user_name.h"
#include "support/node_board.h"
#include "support/program_run.h"

namespace {

TEST(DenyList, NamesAreMatchedWithoutRegardToCase) {
    testsupport::NodeBoard board(1);
    testsupport::WriteWholeFile(board.File("MAIN/DENYUSER.LST"), "bad*\r\n  SYSOP  \r\nj?ck the ripper\r\n");
    const struct {
        const char* name;
        bool denied;
    } cases[] = {
        {"Bad Guy", true},  {"BADMAN", true},         {"Sysop", true},  {"sysop", true},
        {"Jack The Ripper", true}, {"Jock the Ripper", true}, {"Ann Bad", false}, {"Sysop Two", false},
    };
    for (const auto& c : cases) EXPECT_EQ(node::NameDenied(c.name), c.denied) << c.name;
}

}  // namespace
