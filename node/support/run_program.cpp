/*
 * Builds an argument list with the program name first and the given arguments after it, then
 * reports only whether the platform could start it.
 */
#include "node/support/run_program.h"

#include "platform/process.h"

namespace node {

bool RunProgram(const std::string& program, const std::vector<std::string>& args) {
    plat::ProgramRun run;
    run.Args.reserve(args.size() + 1);
    run.Args.push_back(program);
    run.Args.insert(run.Args.end(), args.begin(), args.end());
    return plat::RunProgram(run).Started;
}

}  // namespace node
