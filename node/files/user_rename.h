// A user's change of name.  Another node may be renaming a user to the same name at
// the same moment: the test that nobody has the name and the write of the record
// with its new name key are one step, made while this node holds the name index and
// the register for itself.
#pragma once
#include <cstdint>
#include <string_view>

#include "common/user_records.h"

namespace node {

// Writes user at recNo under newName (nice case) when no local user has that name;
// user's Name and RecNo are then the stored ones.  False, with user and the files
// unchanged, when the name is taken or recNo is no record of the register.
bool RenameLocalUser(::LocalUsr& user, std::int32_t recNo, std::string_view newName);

}  // namespace node
