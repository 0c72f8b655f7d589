/*
 * Storage for the nine script variables, and their reset to unset.
 */
#include "node/scripts/script_variables.h"

namespace node {

std::array<ScriptVariable, ScriptVariableCount> ScriptVariables{};

// Each slot gets a default ScriptVariable: kind Unset, number 0, empty text.
void ClearScriptVariables() { ScriptVariables.fill(ScriptVariable{}); }

}  // namespace node
