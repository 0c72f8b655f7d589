// The nine variables of the board's scripts, shared by every script the node runs
// and kept for the life of the node process.  The text macros "&1" to "&9" read them.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace node {

struct ScriptVariable {
    enum class Kind : std::uint8_t { Unset, Number, String };
    Kind VarKind = Kind::Unset;
    std::int32_t Number = 0;
    std::string Text;  // at most 255 characters
};

inline constexpr std::size_t ScriptVariableCount = 9;

// Variable n is ScriptVariables[n - 1].
extern std::array<ScriptVariable, ScriptVariableCount> ScriptVariables;

// Every variable unset again.
void ClearScriptVariables();

}  // namespace node
