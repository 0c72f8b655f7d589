// The terminal test: does the caller's terminal answer a cursor position request?
#pragma once

namespace node {

// True when the line is not remote (the console understands ANSI) or when the caller
// answers "\x1B[6n" within 2.5 seconds with "\x1B[..."; otherwise the echo of the
// request is rubbed out and the answer is false.
bool AnsiTest();

}  // namespace node
