#include "node/terminal/ansi_test.h"

#include <algorithm>
#include <string>

#include "node/support/date_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/line_charset.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

constexpr std::uint32_t AnswerWaitMs = 2500;

// "ESC [" with its parameters and final byte.
bool WholeAnswer(std::string_view s) {
    const std::size_t at = s.find("\x1B[");
    if (at == std::string_view::npos) return false;
    for (std::size_t i = at + 2; i < s.size(); ++i)
        if (s[i] >= 0x40 && s[i] <= 0x7E) return true;
    return false;
}

// How long the last answered ANSI test waited for its answer.
std::uint32_t LastAnswerMs = 0;

// Reads from the line until a whole answer is in or limitMs have passed.
std::string AwaitAnswer(std::uint32_t limitMs) {
    std::string answer;
    const std::uint32_t start = MsClock();
    do {
        SleepCs(5);
        answer += ComReadAll();
    } while (!WholeAnswer(answer) && MsSince(start) < limitMs && answer.size() < 1024);
    return answer;
}

}  // namespace

bool HoldsTypedEsc(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\x1B' && (i + 1 >= bytes.size() || bytes[i + 1] != '[')) return true;
    return false;
}

bool AnsiTest(bool& escTyped) {
    // An Esc typed while the connect line was printed waits among the keys typed
    // ahead: it is taken from there.
    escTyped = std::erase(TypeAhead, '\x1B') > 0;
    if (!ComFlagSet(RemoteOn)) return true;
    if (HoldsTypedEsc(ComReadAll())) escTyped = true;
    ComPut("\x1B[6n");
    const std::uint32_t start = MsClock();
    const std::string answer = AwaitAnswer(AnswerWaitMs);
    LastAnswerMs = MsSince(start);
    if (HoldsTypedEsc(answer)) escTyped = true;
    if (answer.find("\x1B[") != std::string::npos) return true;
    ComPut("\b\b\b\b    \b\b\b\b");
    return false;
}

void CharsetTest(bool& escTyped) {
    DetectedCharset = CurrentCharset = LineCharset::CodePage;
    if (!ComFlagSet(RemoteOn) || !ComFlagSet(AnsiOn)) return;
    // "\xC3\xA9" is e acute in UTF-8, two characters to a terminal that takes bytes.
    ComPut("\r\xC3\xA9\x1B[6n");
    const std::string answer = AwaitAnswer(std::clamp<std::uint32_t>(LastAnswerMs * 4, 400, AnswerWaitMs));
    if (HoldsTypedEsc(answer)) escTyped = true;
    ComPut("\r  \r");
    if (ReportedColumn(answer) == 2) DetectedCharset = CurrentCharset = LineCharset::Utf8;
}

bool AnsiTest() {
    // The typed-ahead keys stay for the prompt that follows.
    const std::string keys = TypeAhead;
    bool escTyped = false;
    const bool ansi = AnsiTest(escTyped);
    TypeAhead = keys;
    return ansi;
}

}  // namespace node
