// The commands of the single menus, as the menu interpreter runs them.  Each takes
// the word the caller typed (the interpreter's current word) and answers whether it
// was one of its menu's commands.
#pragma once
#include <string>

#include "common/message_records.h"

namespace node {

bool MainMenuCommand(const std::string& word);
bool ReadMenuCommand(const std::string& word);
bool FileMenuCommand(const std::string& word);
bool BulletinMenuCommand(const std::string& word);
bool ChatMenuCommand(const std::string& word);
bool SysopMenuCommand(const std::string& word);
bool UtilityMenuCommand(const std::string& word);

// Enter alone in the read menu: the next marked message, else the next area with
// unread messages.
void ReadNextMarked();
// Its two halves: the next marked message shown (false when none is left), and what
// follows the last one.
bool ShowNextMarked();
void EndOfMarked();

// Shows message hdr of the current area and makes it the current message.
void ShowMsg(const ::MsgHeader& hdr);

// A command the board does not have yet: text 132.
void NotOnThisBoard();

// Whether word is a word of the command code (900..999) in the caller's language.
bool Is(const std::string& word, int code);

}  // namespace node
