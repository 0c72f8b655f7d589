// The node's local console: the process's terminal when standard input and output
// are one, headless otherwise.  Bytes written here are board text in the console
// code page with ANSI sequences; the console keeps an 80 x 25 image of what it
// shows, and on a UTF-8 terminal it draws the code page's characters as UTF-8.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_keys.h"
#include "platform/screen_image.h"

namespace plat {

// Takes the terminal into raw mode when there is one (once; later calls do nothing)
// and arranges for it to be restored on every way out: normal end, signals, aborts.
void ConsoleStart();
// Gives the terminal its settings back (safe to call more than once, and from the
// error trap).
void ConsoleRestore();
// Takes the terminal back into raw mode after ConsoleRestore (when it is one);
// keys typed meanwhile belonged to someone else and are dropped.
void ConsoleResume();
// True when the console is a terminal (not headless).
bool ConsoleIsTerminal();
// True when somebody can see the console: it is a terminal, or the stand-in console
// of a test or driver (ConsoleUseHeadless).  A node started in the background has none.
bool ConsoleWatched();

// Runs a program on the console's own terminal and waits for it (the sysop's command
// shell): the terminal gets its own settings back and the program becomes its
// foreground job, so Ctrl+C and Ctrl+Z reach the program and not the node; then the
// node takes the terminal back.  The program's exit code (128 + N when signal N
// ended it); -1 when there is no terminal or the program could not be started.
int ConsoleRunProgram(const std::vector<std::string>& args, const std::string& workDir);

// Writes board text to the local console.
void ConsoleWrite(std::string_view bytes);
// Cursor position, 0-based.
void ConsoleGotoXY(int col, int row);
int ConsoleWhereX();
int ConsoleWhereY();
// Clears the whole screen with blanks in the attribute, cursor to the top left.
void ConsoleClear(std::uint8_t attr);
// The screen as it is now.
const ScreenImage& ConsoleScreen();

// True when a whole key waits (reads what the terminal has sent, without waiting).
bool ConsoleKeyReady();
// Takes the next key, waiting at most waitMs milliseconds for one (a negative wait
// waits for ever when a terminal is there); false when none came.
bool ConsoleReadKey(ConsoleKey& key, int waitMs);
// Reads one line typed at the console with echo (the process's standard input as
// a text stream): printable characters while there is room for max, BS removes the
// last one, Enter ends the line (not stored).  Without a terminal the line is read
// from standard input as it comes; end of input ends it.
std::string ConsoleReadLine(std::size_t max);
// The descriptor that wakes a wait when the sysop types, -1 when headless.
int ConsoleInputFd();

// For tests and drivers: run headless whatever the process has (and start with a
// clean screen image), feed bytes as if typed, and see every write.
void ConsoleUseHeadless();
void ConsoleFeedInput(std::string_view bytes);
void ConsoleSetTap(std::function<void(std::string_view)> tap);

}  // namespace plat
