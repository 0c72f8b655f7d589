#include <fstream>
#include <string>

#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"
#include "node/support/file_routines.h"

namespace node {
namespace {

constexpr char kEndOfText = '\x1A';  // DOS end-of-file mark: what follows is no text

// Reads a text file line by line, at most 255 characters at a time.
class TextReader {
public:
    explicit TextReader(std::ifstream& f) : f_(f) {}

    bool AtEnd() {
        int c = f_.peek();
        return c == std::char_traits<char>::eof() || c == kEndOfText;
    }

    // The characters up to the line end (not taken), at most 255.
    std::string Line() {
        std::string s;
        while (s.size() < 255 && !AtEnd()) {
            int c = f_.peek();
            if (c == '\r' || c == '\n') break;
            s.push_back(static_cast<char>(f_.get()));
        }
        return s;
    }

    void SkipLineEnd() {
        if (f_.peek() == '\r') f_.get();
        if (f_.peek() == '\n') f_.get();
    }

private:
    std::ifstream& f_;
};

// The name to show: as given, or without its extension when only that exists.
std::string FindShownFile(const std::string& name) {
    if (FileExists(name)) return name;
    std::size_t base = name.find_last_of('/');
    base = base == std::string::npos ? 0 : base + 1;
    std::size_t dot = name.find('.', base);
    if (dot == std::string::npos) return {};
    std::string cut = name.substr(0, dot);
    return FileExists(cut) ? cut : std::string();
}

}  // namespace

bool ComShowFile(const std::string& fileName, ShownText kind) {
    TermTrace("ZCom.ComShowFile");
    std::string name = FindShownFile(fileName);
    if (name.empty()) return false;
    ComPrint("\x1B[0m");
    if (LineCount > 0) ComPrintLF();
    LineCount = 1;
    OutputOn = true;

    std::ifstream f(name, std::ios::binary);
    if (!f) {
        TermIoError("ComShowFile: cannot open " + name);
        return false;
    }
    std::size_t typedBefore = TypeAhead.size();
    TextReader reader(f);
    std::string line = reader.Line();
    for (;;) {
        bool stop = false;
        ComPrint(kind == ShownText::Screen ? TermExpandMacros(line, stop) : line);
        if (stop || reader.AtEnd()) break;
        reader.SkipLineEnd();
        if (ComFlagSet(AnsiOn)) {
            ComPrintLF();
            if (reader.AtEnd()) break;
            line = reader.Line();
        } else {
            // A screen file for ANSI terminals continues a long line on the next one
            // with cursor up and right; without ANSI the two are joined.
            line = reader.AtEnd() ? std::string() : reader.Line();
            if (line.rfind("\x1B[A", 0) == 0) {
                std::size_t c = line.find('C');
                if (c != std::string::npos) line.erase(0, c + 1);
            } else {
                ComPrintLF();
            }
        }
        if (TypeAhead.size() > typedBefore || !OutputOn || !ComCarrier()) {
            f.close();
            return true;
        }
    }
    f.close();
    if (ConWhereX() != 1) ComPrintLF();
    return true;
}

}  // namespace node
