/*
 * Shows the caller's daily minutes and minutes left, and shows help screens from the menus folder.
 * A help screen's file is HELP plus the topic, with the user's language letter as its extension.
 */
#include "node/commands/time_and_help.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/global/command_input.h"
#include "node/global/system_texts.h"
#include "node/global/trace.h"
#include "node/global/user_fields.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/output.h"

namespace node {
namespace {

// Example: topic "FILES" with language letter E gives <MenusDir>/HELPFILES.E; Help passes only
// topics that have passed SafeTopic.
std::string HelpFile(const std::string& topic) {
    return SystemPaths.MenusDir.str() + "/HELP" + topic + "." + std::string(1, UserLanguage());
}

// A topic names a screen file: letters and digits only, so no topic leads out of
// the screens' directory.
bool SafeTopic(const std::string& topic) {
    return std::all_of(topic.begin(), topic.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

}  // namespace

void TimeStatus() {
    Trace("Main.TimeStatus");
    ComPrintln("");
    ComPrintln(InsertIdx(SystemText(175), IntToStr(CurrentUserRecord()->DailyMinutes), "&&"));
    ComPrintln(InsertIdx(SystemText(176), IntToStr(CallMinutesLeft()), "&&"));
}

void Help() {
    Trace("Main.Help");
    std::string topic = TakeWord();
    if (topic.empty()) {
        ComShowFile(SystemPaths.MenusDir.str() + "/HELPMENU." + std::string(1, UserLanguage()));
        GetCom(SystemText(200), HelpNo(200));
        topic = TakeWord();
    }
    // An empty answer to the topic prompt ends help without a screen.
    if (topic.empty()) return;
    // The topic is upper-cased before the check; a topic holding any character other than a letter
    // or digit shows nothing and gives no message.
    topic = luma::UpCase(topic);
    if (SafeTopic(topic)) ComShowFile(HelpFile(topic));
}

}  // namespace node
