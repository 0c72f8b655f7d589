#include "node/scripts/run_script.h"

#include "node/control/login.h"
#include "node/control/node_state.h"
#include "node/support/file_routines.h"

namespace node {

bool RunScript(const std::string& name) {
    const std::string file = SystemPaths.ScriptsDir.str() + "/" + name;
    if (!FileExists(file)) return false;
    if (!ScriptRunner) return false;
    ScriptRunner(file);
    return true;
}

}  // namespace node
