#include "node/scripts/run_script.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "common/text_case.h"
#include "node/commands/current_menu.h"
#include "node/commands/menu.h"
#include "node/control/node_state.h"
#include "node/fileareas/script_transfers.h"
#include "node/files/usage_log.h"
#include "node/global/command_input.h"
#include "node/scripts/script_programs.h"
#include "node/scripts/script_variables.h"
#include "node/scripts/text_macros.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/call_watch.h"
#include "node/terminal/com_line.h"
#include "node/terminal/output.h"
#include "node/terminal/prompts.h"
#include "platform/append_file.h"

namespace node {

namespace {

int Depth = 0;
// Lines executed by the outermost script and every script it started: the limit holds
// for them together, so scripts that start each other in a loop end as well.
std::uint32_t Steps = 0;
// A script that leaves words for the menu ("@exit NAME") hands the command over: the
// scripts those words start before the caller types a new line go on counting its
// steps, so a script that starts itself again that way ends too.
bool HandOver = false;
std::uint32_t HandOverGeneration = 0;

void HandedOver() {
    HandOver = true;
    HandOverGeneration = CommandLineGeneration;
}

namespace fs = std::filesystem;

// A script's path as the node opens it: relative ones from the board directory.
fs::path BoardPath(const std::string& path) {
    fs::path p = fs::path(SystemDir) / path;
    p = p.lexically_normal();
    return p.has_filename() ? p : p.parent_path();
}

// True when p lies inside dir (not dir itself).
bool Below(const fs::path& dir, const fs::path& p) {
    const fs::path rel = p.lexically_relative(dir);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

// A path that a value helped to make (written as the script line has it, path with the
// values filled in): true when it leads to a place inside the board directory and inside
// the directory written before the first code ("BULLETS/" of "BULLETS/&1"), so that no
// value climbs out with ".." or names an absolute path elsewhere.
bool ValuePathAllowed(const std::string& written, const std::string& path) {
    if (path.empty()) return false;
    const fs::path p = BoardPath(path);
    const std::string before = written.substr(0, written.find('&'));
    const auto slash = before.find_last_of('/');
    const fs::path dir = BoardPath(slash == std::string::npos ? "" : before.substr(0, slash + 1));
    return Below(BoardPath(""), p) && Below(dir, p);
}

bool TouchesFiles(const std::string& command) {
    for (const char* c : {"@file", "@delfile", "@iffile", "@show", "@run", "@rundos", "@send", "@receive"})
        if (command == c) return true;
    return false;
}

bool CallerThere() { return ComCarrier() && (CallWarnings & CallMustEnd) == 0; }

// The lines of a script file, each cut to 255 characters, without line ends.
std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > MaxText) line.resize(MaxText);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Numbers in arguments; 32-bit arithmetic wraps round instead of overflowing.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// The "@ifcommand" test: word is an accepted abbreviation of pattern, whose apostrophe
// marks the shortest one.
bool AbbreviationOf(const std::string& word, const std::string& pattern) {
    std::string p = luma::NiceCase(pattern.substr(0, 25));
    const auto mark = p.find('\'');
    if (mark == std::string::npos) return false;
    p.erase(mark, 1);
    const std::string w = luma::NiceCase(word);
    return w.size() >= mark && w.size() <= p.size() && p.compare(0, w.size(), w) == 0;
}

class Script {
public:
    Script(std::string name, std::vector<std::string> lines) : name_(std::move(name)), lines_(std::move(lines)) {}

    void Run() {
        MacroNumberFormat = MacroNumbersPlain;
        while (!ended_ && next_ < lines_.size()) {
            if (++Steps > ScriptStepLimit) {
                if (Steps == ScriptStepLimit + 1) WriteLog("$Err: Script " + name_ + " stopped after " + IntToStr(static_cast<std::int32_t>(ScriptStepLimit)) +
                         " steps");
                break;
            }
            const std::string& raw = lines_[next_++];
            if (debug_) WriteLog("$" + raw);
            // A line is a command as written: what its codes fill in (a caller's answer,
            // his name) is only ever text or one argument, never a command of its own.
            if (raw.empty() || raw.front() != '@') {
                const std::string line = ExpandMacros(raw);
                if (output_ && CallerThere()) ComPrintln(line);
                continue;
            }
            std::string rest = raw;
            const std::string command = NextParam(rest);
            Execute(command, rest);
        }
    }

private:
    void End() { ended_ = true; }

    // The arguments come from the line as written: a word is taken first and its codes
    // are filled in after, so a value is always one word however many blanks or quotes
    // it holds.
    static std::string Word(std::string& rest) { return ExpandMacros(NextParam(rest)); }
    // The rest of the line as written, its codes filled in.
    static std::string Text(const std::string& rest) { return ExpandMacros(rest); }

    // The file that a path argument as written names, its codes filled in.  When a
    // value went into it, it must lead to a place inside the board directory and inside
    // the directory written before the code; false (and a log line) when it does not.
    bool PathOf(const std::string& written, std::string& path) const {
        bool filled = false;
        path = Trim(ExpandMacros(written, filled));
        if (Usable(written, path, filled)) return true;
        path.clear();
        return false;
    }
    bool Usable(const std::string& written, const std::string& path, bool filled) const {
        if (!filled || ValuePathAllowed(written, path)) return true;
        WriteLog("$Err: Script " + name_ + " path " + path + " made with a value leads out of its folder, not used");
        return false;
    }

    // The variable named by the next word; 0 (and a log line) when it is not 1 to 9.
    std::size_t TakeVariable(std::string& rest) {
        const std::string word = Word(rest);
        const std::int32_t n = StrToInt(word);
        if (n >= 1 && n <= static_cast<std::int32_t>(ScriptVariableCount)) return static_cast<std::size_t>(n);
        WriteLog("$Err: Variable number " + word + " in script " + name_ + " is not 1 to 9, command ignored");
        return 0;
    }

    static ScriptVariable& Var(std::size_t n) { return ScriptVariables[n - 1]; }

    static void SetNumber(std::size_t n, std::int32_t value) {
        Var(n).VarKind = ScriptVariable::Kind::Number;
        Var(n).Number = value;
    }

    static void SetText(std::size_t n, std::string_view text) {
        Var(n).VarKind = ScriptVariable::Kind::String;
        Var(n).Text = std::string(text.substr(0, MaxText));
    }

    // The string of a variable; a number variable gives its digits.
    static std::string TextOf(std::size_t n) {
        const ScriptVariable& v = Var(n);
        if (v.VarKind == ScriptVariable::Kind::Number) return IntToStr(v.Number);
        return v.Text;
    }

    // Continues after the line "@<label>", searched from the top; ends the script with
    // the error line of the command when there is none.
    void JumpTo(const std::string& label, const char* what) {
        const std::string target = "@" + label;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i] == target) {
                next_ = i + 1;
                return;
            }
        }
        WriteLog(std::string("$Err: ") + what + " error in script, label " + target + " missing!");
        End();
    }

    void Arithmetic(char op, std::string& rest) {
        const std::size_t v = TakeVariable(rest);
        const std::int64_t a = StrToInt(Word(rest));
        const std::int64_t b = StrToInt(Word(rest));
        if (v == 0) return;
        std::int64_t r = 0;
        switch (op) {
            case '+': r = a + b; break;
            case '-': r = a - b; break;
            case '*': r = a * b; break;
            case '/': r = b == 0 ? 0 : a / b; break;
            case '%': r = b == 0 ? 0 : a % b; break;
            default: break;
        }
        SetNumber(v, Wrap(r));
    }

    void If(std::string& rest) {
        const std::string w1 = Word(rest), w2 = Word(rest), w3 = Word(rest), w4 = Word(rest);
        if (w4.empty()) {
            if (luma::UpCase(w1) == luma::UpCase(w2)) JumpTo(w3, "If");
            return;
        }
        const std::int32_t a = StrToInt(w1), b = StrToInt(w3);
        bool yes = false;
        if (w2 == "<") {
            yes = a < b;
        } else if (w2 == "<=" || w2 == "=<") {
            yes = a <= b;
        } else if (w2 == "=") {
            yes = a == b;
        } else if (w2 == ">=" || w2 == "=>") {
            yes = a >= b;
        } else if (w2 == ">") {
            yes = a > b;
        } else {
            WriteLog("$Err: If error in script <, <=, =, => or > expected!");
            End();
            return;
        }
        if (yes) JumpTo(w4, "If");
    }

    void Select(std::string& rest) {
        std::string keys = luma::UpCase(Word(rest));
        if (keys.empty()) return;
        const char key = ComReadKey(Text(rest) + " ", keys.front(), keys, 0);
        if (!CallerThere()) {
            End();
            return;
        }
        const std::string target = "@" + std::string(1, UpCase(key));
        for (std::size_t i = next_; i < lines_.size(); ++i) {
            if (luma::UpCase(lines_[i]) == target) {
                next_ = i + 1;
                return;
            }
        }
        WriteLog("$Err: Select error in script, label " + target + " missing!");
        End();
    }

    void Set(std::string& rest) {
        const std::string what = Word(rest);
        const std::string value = luma::UpCase(Word(rest));
        if (what == "menu") {
            if (value.size() == 1 && std::string_view("$BCFMRU").find(value[0]) != std::string_view::npos)
                CurrentMenu = value[0];
        } else if (what == "output") {
            if (value == "ON") output_ = true;
            if (value == "OFF") output_ = false;
        } else if (what == "1000sep") {
            if (value == "ON") MacroNumberFormat = MacroNumbersSeparated;
            if (value == "OFF") MacroNumberFormat = MacroNumbersPlain;
        } else {
            WriteLog("$Err: Set errer in script, unknown system variable: " + what);
            End();
        }
    }

    // The caller's protocol letter is replaced by letter for one transfer.
    template <typename Transfer>
    static void WithProtocol(const std::string& letter, Transfer transfer) {
        const std::uint8_t saved = CurrentUser.ProtocolLetter;
        if (!letter.empty()) CurrentUser.ProtocolLetter = static_cast<std::uint8_t>(UpCase(letter.front()));
        transfer();
        CurrentUser.ProtocolLetter = saved;
    }

    static void PutInFrontOfCommandLine(const std::string& words) {
        CommandLine = (words + " " + CommandLine).substr(0, MaxText);
    }

    // rest: the line as written after the command word.
    void Execute(const std::string& command, std::string& rest) {
        if (!ScriptFilesAndPrograms && TouchesFiles(command)) return;
        if (command == "@+") return Arithmetic('+', rest);
        if (command == "@-") return Arithmetic('-', rest);
        if (command == "@*") return Arithmetic('*', rest);
        if (command == "@/") return Arithmetic('/', rest);
        if (command == "@mod") return Arithmetic('%', rest);
        if (command == "@assign" || command == "@Case" || command == "@CASE" || command == "@input") {
            const std::size_t v = TakeVariable(rest);
            if (v == 0) return;
            if (command == "@assign") {
                SetText(v, Text(rest));
            } else if (command == "@Case") {
                SetText(v, luma::NiceCase(TextOf(v)));
            } else if (command == "@CASE") {
                SetText(v, luma::UpCase(TextOf(v)));
            } else {
                const std::string answer = ComReadLine(Text(rest) + " ", "", 80, 0, SharedInput);
                if (!CallerThere()) return End();
                SetText(v, answer);
            }
            return;
        }
        if (command == "@getfirst") {
            const std::size_t v = TakeVariable(rest);
            const std::size_t w = TakeVariable(rest);
            if (v == 0 || w == 0) return;
            std::string from = TextOf(w);
            const std::string first = NextParam(from);
            SetText(w, from);
            SetText(v, first);
            return;
        }
        if (command == "@select") return Select(rest);
        if (command == "@goto") return JumpTo(Word(rest), "Goto");
        if (command == "@if") return If(rest);
        if (command == "@ifcommand") {
            const std::string word = Word(rest), pattern = Word(rest), label = Word(rest);
            if (AbbreviationOf(word, pattern)) JumpTo(label, "Ifcommand");
            return;
        }
        if (command == "@iffile") {
            std::string path;
            const bool usable = PathOf(NextParam(rest), path);
            const std::string label = Word(rest);
            if (usable && !path.empty() && FileExists(path)) JumpTo(label, "Iffile");
            return;
        }
        if (command == "@command") {
            PutInFrontOfCommandLine(Text(rest));
            Menu(1);
            return;
        }
        if (command == "@exit") {
            const std::string words = Text(rest);
            if (!Trim(words).empty()) {
                PutInFrontOfCommandLine(words);
                HandedOver();
            }
            return End();
        }
        if (command == "@delfile") {
            for (std::string written = NextParam(rest); !written.empty(); written = NextParam(rest)) {
                std::string path;
                if (PathOf(written, path) && FileExists(path)) DeleteFile(path);
            }
            return;
        }
        if (command == "@file") {
            outFile_.clear();
            std::string path;
            if (PathOf(Trim(rest), path) && !path.empty() && ExistsOrCreate(path)) outFile_ = path;
            return;
        }
        if (command == "@write" || command == "@writeln") {
            if (outFile_.empty()) return;
            int error = 0;
            plat::AppendToFile(outFile_, command == "@write" ? Text(rest) : Text(rest) + "\r\n", error);
            return;
        }
        if (command == "@show") {
            std::string path;
            if (PathOf(Trim(rest), path)) ComShowFile(path);
            return;
        }
        if (command == "@log") {
            // Only a "$" of the script's own sends the line to the sysop log.
            const std::string text = Text(rest);
            const bool toSysop = !rest.empty() && rest.front() == '$';
            return WriteLog(!toSysop && !text.empty() && text.front() == '$' ? " " + text : text);
        }
        if (command == "@run") return ScriptRun(rest);
        if (command == "@rundos") return ScriptRunShell(rest);
        if (command == "@send") {
            // The list is a file name, or "@" and the path of a list file.
            const std::string written = NextParam(rest);
            bool filled = false;
            const std::string list = ExpandMacros(written, filled);
            const bool listFile = !list.empty() && list.front() == '@';
            if (!Usable(listFile && !written.empty() && written.front() == '@' ? written.substr(1) : written,
                        listFile ? list.substr(1) : list, filled))
                return;
            const std::string letter = Word(rest);
            WithProtocol(letter, [&] { ScriptSendFiles(list); });
            return;
        }
        if (command == "@receive") {
            NextParam(rest);
            const std::string letter = Word(rest);
            WithProtocol(letter, [] { ScriptReceiveFiles(); });
            return;
        }
        if (command == "@set") return Set(rest);
        if (command == "@debug") {
            debug_ = true;
            return;
        }
        // Any other "@" word is a label line.
    }

    std::string name_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    bool ended_ = false;
    bool output_ = true;
    bool debug_ = false;
    std::string outFile_;
};

// The file of a script name, or "" when there is none.
std::string ScriptFile(const std::string& name) {
    if (name.empty() || name.find_first_of("?*/\\") != std::string::npos || name.find("..") != std::string::npos)
        return {};
    const std::string dir = SystemPaths.ScriptsDir.str() + "/";
    if (FileExists(dir + name) && !DirExists(dir + name)) return dir + name;
    const auto dot = name.find('.');
    if (dot == std::string::npos) return {};
    const std::string cut = dir + name.substr(0, dot);
    if (FileExists(cut) && !DirExists(cut)) return cut;
    return {};
}

}  // namespace

bool ScriptFilesAndPrograms = true;
bool (*ScriptRunner)(const std::string& fileName) = nullptr;

bool RunScript(const std::string& name) {
    const std::string file = ScriptFile(name);
    if (file.empty()) return false;
    if (ScriptRunner) return ScriptRunner(file), true;
    if (Depth >= ScriptDepthLimit) {
        WriteLog("$Err: Script " + name + " not run, scripts nested too deep");
        return true;
    }
    if (Depth == 0 && !(HandOver && HandOverGeneration == CommandLineGeneration)) Steps = 0;
    ++Depth;
    Script(name, ReadLines(file)).Run();
    --Depth;
    return true;
}

}  // namespace node
