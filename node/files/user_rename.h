// A user's change of name.  Another node may be renaming a user to the same name at
// the same moment: the test that nobody has the name and the write of the record
// with its new name key are one step, made while this node holds the name index and
// the register for itself.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "common/user_records.h"

namespace node {

// Writes user at recNo under newName (nice case) when no local user has that name;
// user's Name and RecNo are then the stored ones.  False, with user and the files
// unchanged, when the name is taken or recNo is no record of the register.
// The record is written before its key: a node that ends between the two leaves a
// key the board check makes again from the record, so the user keeps the new name.
bool RenameLocalUser(::LocalUsr& user, std::int32_t recNo, std::string_view newName);

// Where a rename can be stopped; tests kill a rename there.
enum class RenameStep {
    RecordWritten,  // the record holds the new name, the index still the old key
    KeyWritten,     // record and key both hold the new name
};
void SetRenameStepHook(std::function<void(RenameStep)> hook);

}  // namespace node
