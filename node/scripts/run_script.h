// The script interpreter: the board's script files in the SCRIPTS directory, run for
// the menus' unknown words and at the call's fixed points (hook scripts), with nine
// variables, conditions, labels and jumps, questions, an output file, programs,
// transfers and commands fed to the menu interpreter.
#pragma once
#include <cstdint>
#include <string>

namespace node {

// Runs the script name ("M-NEWS.E", "B!LOGIN"): the file of that name in the scripts
// directory, else the name cut before its first "." (so "B!UP" serves every
// language).  False when there is no such script, or the name holds "?", "*" or a
// path; the caller then takes its own way.  A script that ran gives true, also when an
// error in it ended it early.
bool RunScript(const std::string& name);

// A script ends by itself after this many lines executed, together with the scripts it
// started (a script that jumps for ever), and scripts started from scripts nest at
// most this deep.
inline constexpr std::uint32_t ScriptStepLimit = 100000;
inline constexpr int ScriptDepthLimit = 8;

// True for a call.  False (a fuzzing run of arbitrary script text) makes the commands
// that name files or start programs ("@file", "@delfile", "@iffile", "@show", "@run",
// "@rundos", "@send", "@receive") do nothing, so no text can touch the machine.
extern bool ScriptFilesAndPrograms;

// Null for a call: the script interpreter runs the scripts found.  A test may put a
// recorder here that gets the file of every script found instead.
extern bool (*ScriptRunner)(const std::string& fileName);

}  // namespace node
