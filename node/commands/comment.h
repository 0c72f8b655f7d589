// The comment to the sysop: a message to the sysop in the mail box, written from
// wherever the caller stands (the read menu, or the login after three wrong
// passwords).
#pragma once
#include <string>

namespace node {

// Main.Comment: writes a message with this subject to the sysop in the area "0MAI"
// and goes back to the area the caller came from.  True when a message was saved.
bool Comment(const std::string& subject);

}  // namespace node
