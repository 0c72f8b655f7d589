/*
 * Hands every run-time error number and its description straight on to the error trap.
 */
#include "node/global/run_time_error.h"

#include "node/global/error_trap.h"

namespace node {

void RunTimeError(int number, std::string_view what) { ErrorTrap(number, what); }

}  // namespace node
