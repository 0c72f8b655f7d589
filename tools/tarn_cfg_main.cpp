// tarn-cfg: shows and sets the board's main configuration, node configurations and
// message areas by field name, for sysops and scripts.  It works through libluma16.so
// alone, as any outside program does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cfg_fields.h"
#include "node_notice.h"
#include "luma16.h"

namespace {

using tarncfg::Field;
using tarncfg::Record;

// Exit codes as kHelp lists them; success returns 0.
constexpr int kRefused = 1;
constexpr int kUsage = 2;
constexpr const char* kMask = "********";

const char* const kHelp =
    "Usage: tarn-cfg [--board DIR] WHAT VERB [ARGUMENTS]\n"
    "Shows and sets the board's configuration by field name.\n"
    "\n"
    "  WHAT   main              the main configuration (MAIN/LUMA.CFG)\n"
    "         node N            node N's configuration (MAIN/NODES.CFG)\n"
    "         area N | CODE     message area record N (from 0) or with area code CODE\n"
    "         nodes | areas     lists the nodes or the areas\n"
    "  VERB   show [--json] [FIELD...]   every field (or those named) as FIELD=VALUE lines\n"
    "         get FIELD                  the field's value alone\n"
    "         set FIELD=VALUE...         sets the fields; nothing is written unless all fit\n"
    "         add [FIELD=VALUE...]       (node only) makes the next node from the last one\n"
    "\n"
    "Field names are the record field names (any case); array elements are named\n"
    "AccessRights[3] or Events[0].Hour.  Numbers are decimal or hexadecimal after 0x.\n"
    "The board is DIR, else $TARNHUB_BOARD, else the current directory.\n"
    "SystemPassword is shown as " "********" " unless it is named.\n"
    "Exit status: 0 done, 1 refused (unknown field, value that does not fit, no such\n"
    "record), 2 wrong command line.\n";

// Prints the message on stderr and returns code. TellNodes passes 0 to warn without changing the
// exit status.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "tarn-cfg: %s\n", message.c_str());
    return code;
}

// Builds a length-prefixed string: a length byte, then at most 255 characters, with longer input
// cut to 255.
void ToPStr(std::string_view s, unsigned char* out) {
    const std::size_t n = std::min<std::size_t>(s.size(), 255);
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, s.data(), n);
}

// Fewer than ten digits keeps the number within int, so atoi in main cannot overflow.
bool AllDigits(std::string_view s) {
    return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// One record of the board, read and written through the library.
struct Target {
    Record Kind = Record::Main;
    LumaLong RecNo = 0;
    std::string Label;    // "node 1", "area 0INF"
    std::string Command;  // the words that name it on the command line: "main", "node 1"
    // Raw record bytes, sized by RecordSize on each Read; cfg_fields reads and writes fields at
    // their offsets in it.
    std::vector<std::uint8_t> Bytes;

    bool Read() {
        // Bytes are zero-filled to the record size, and then the library fills them. The result is
        // true when the library call returns nonzero.
        Bytes.assign(tarncfg::RecordSize(Kind), 0);
        switch (Kind) {
            case Record::Main: return FIOREADMAINCFG(reinterpret_cast<MainCfg*>(Bytes.data())) != 0;
            case Record::Node: return FIOREADNODECFG(reinterpret_cast<NodeCfg*>(Bytes.data()), RecNo) != 0;
            case Record::Area: return FIOREADAREACFG(reinterpret_cast<AreaCfg*>(Bytes.data()), RecNo) != 0;
        }
        return false;
    }
    void Write() {
        // The library gets a copy of RecNo by pointer, so RecNo keeps its value whatever the call
        // does through that pointer.
        LumaLong at = RecNo;
        switch (Kind) {
            case Record::Main: FIOWRITEMAINCFG(reinterpret_cast<MainCfg*>(Bytes.data())); break;
            case Record::Node: FIOWRITENODECFG(reinterpret_cast<NodeCfg*>(Bytes.data()), &at); break;
            case Record::Area: FIOWRITEAREACFG(reinterpret_cast<AreaCfg*>(Bytes.data()), &at); break;
        }
    }
};

std::string ShownText(const Field& f, const Target& t, bool named) {
    const std::string v = tarncfg::ShownValue(f, t.Bytes);
    // A secret is masked only when it is set and was not named, so an unset password prints empty.
    return f.Secret && !named && !v.empty() ? kMask : v;
}

// The error points at the show command for the same record, such as "tarn-cfg node 1 show".
const Field* Lookup(const Target& t, std::string_view name, std::string& error) {
    const Field* f = tarncfg::FindField(t.Kind, name);
    if (!f)
        error = "the " + std::string(tarncfg::RecordTitle(t.Kind)) + " has no field \"" + std::string(name) +
                "\" (tarn-cfg " + t.Command + " show lists them)";
    return f;
}

int Show(const Target& t, const std::vector<std::string>& names, bool json) {
    std::vector<const Field*> fields;
    std::string error;
    // Every name is resolved before anything is printed, so an unknown name prints nothing but the
    // error.
    for (const std::string& n : names) {
        const Field* f = Lookup(t, n, error);
        if (!f) return Fail(kRefused, error);
        fields.push_back(f);
    }
    if (json) {
        std::string out;
        if (fields.empty()) {
            out = tarncfg::RecordJson(t.Kind, t.Bytes);
        } else {
            // Named fields in JSON are given unmasked, because naming a secret shows it.
            for (const Field* f : fields)
                out += (out.empty() ? "{" : ",") + tarncfg::JsonString(f->Name) + ":" + tarncfg::ValueJson(*f, t.Bytes);
            out += "}";
        }
        std::printf("%s\n", out.c_str());
        return 0;
    }
    if (fields.empty())
        for (const Field& f : tarncfg::Fields(t.Kind)) fields.push_back(&f);
    for (const Field* f : fields)
        std::printf("%s=%s\n", f->Name.c_str(), ShownText(*f, t, !names.empty()).c_str());
    return 0;
}

// Applies every FIELD=VALUE to the record in memory; false at the first that does not fit.
bool Apply(Target& t, const std::vector<std::string>& assignments, std::vector<const Field*>& set, std::string& error) {
    // Values go straight into t.Bytes in order, so when a later assignment fails the earlier ones
    // are already in memory, and callers then write nothing. set lists a field twice when it was
    // assigned twice.
    for (const std::string& a : assignments) {
        const auto eq = a.find('=');
        if (eq == std::string::npos) {
            error = "\"" + a + "\" is no FIELD=VALUE";
            return false;
        }
        const Field* f = Lookup(t, std::string_view(a).substr(0, eq), error);
        if (!f || !tarncfg::SetValue(*f, t.Bytes, std::string_view(a).substr(eq + 1), error)) return false;
        set.push_back(f);
    }
    return true;
}

// Writes the record and reads it back: every field set must hold its new value.
int Store(Target& t, const std::vector<const Field*>& set) {
    t.Write();
    // back copies Kind and RecNo and then reads the stored record afresh; each field that was set
    // is compared as ValueText.
    Target back = t;
    if (!back.Read()) return Fail(kRefused, "the " + t.Label + " could not be read back after writing it");
    for (const Field* f : set)
        if (tarncfg::ValueText(*f, back.Bytes) != tarncfg::ValueText(*f, t.Bytes))
            return Fail(kRefused, "the library did not store " + f->Name + " of the " + t.Label +
                                      " (the board's MAIN/USAGELOG.SYS may say why)");
    return 0;
}

// The running nodes read the configuration again, as after the node's own editor.
void TellNodes(const std::filesystem::path& root) {
    MainCfg main{};
    // The nodes' work folder is MAIN under the board unless the RAM disk folder from the main
    // configuration exists.
    std::filesystem::path work = root / "MAIN";
    if (FIOREADMAINCFG(&main)) {
        // The work folder the nodes use: the RAM disk folder when it exists.
        const std::string ram = main.RamDiskDir.str().substr(0, 67);
        std::error_code ec;
        if (!ram.empty() && std::filesystem::is_directory(ram, ec)) work = ram;
    }
    // A failure only prints a warning, and the stored change and the exit status stand.
    if (tarncfg::TellNodesToReload(work) < 0)
        Fail(0, "the change is stored, but not every running node could be told to read it again");
}

int List(Record kind) {
    // Nodes are counted by the library, while areas are read from 0 until a read fails.
    const LumaLong count = kind == Record::Node ? FIOGETNODECNT() : 0x7FFFFFFF;
    for (LumaLong n = 0; n < count; ++n) {
        Target t{kind, n, "", "", {}};
        if (!t.Read()) break;
        // These names exist in their tables, so FindField returns a field here.
        auto value = [&](const char* name) { return tarncfg::ValueText(*tarncfg::FindField(kind, name), t.Bytes); };
        if (kind == Record::Node)
            std::printf("%d ComPort=%s IODevice=%s\n", static_cast<int>(n), value("ComPort").c_str(),
                        value("IODevice").c_str());
        else
            std::printf("%d %s %s\n", static_cast<int>(n), value("AreaCode").c_str(), value("Name").c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments the help goes to stderr and the exit is 2; --help or -h prints it on
    // stdout and exits 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kHelp, args.empty() ? stderr : stdout);
        return args.empty() ? kUsage : 0;
    }
    std::string board;
    if (const char* env = std::getenv("TARNHUB_BOARD")) board = env;
    // --board is taken only as the first argument, and it overrides $TARNHUB_BOARD.
    if (args[0] == "--board" || args[0] == "-b") {
        if (args.size() < 2) return Fail(kUsage, "--board names no directory");
        board = args[1];
        args.erase(args.begin(), args.begin() + 2);
        if (args.empty()) return Fail(kUsage, "say what to show or set (tarn-cfg --help)");
    }
    if (board.empty()) board = ".";
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::absolute(board, ec);
    // The board must hold MAIN/LUMA.CFG before the library is started with the board's path.
    if (ec || !std::filesystem::is_regular_file(root / "MAIN" / "LUMA.CFG", ec))
        return Fail(kRefused, "no board at " + board + " (MAIN/LUMA.CFG is missing; ./TARN-HUB /INIT sets one up)");
    LumaStr sys;
    const std::string rootText = root.lexically_normal().string();
    // A longer path would not fit into a length-prefixed string.
    if (rootText.size() > 255) return Fail(kRefused, "the board's path is longer than 255 characters");
    ToPStr(rootText, sys);
    APIINITDLL(sys);

    // The lists need no record, so they are handled before a target is chosen.
    if (args.size() == 1 && (args[0] == "nodes" || args[0] == "areas"))
        return List(args[0] == "nodes" ? Record::Node : Record::Area);

    Target t;
    std::size_t next = 1;
    if (args[0] == "main") {
        t.Kind = Record::Main;
        t.Label = "main configuration";
        t.Command = "main";
    } else if (args[0] == "node" || args[0] == "area") {
        if (args.size() < 2) return Fail(kUsage, args[0] + " needs a number (tarn-cfg --help)");
        t.Kind = args[0] == "node" ? Record::Node : Record::Area;
        next = 2;
        // A number names the record directly; for an area, any other text is looked up as an area
        // code and the found RecNo is kept.
        if (AllDigits(args[1])) {
            t.RecNo = std::atoi(args[1].c_str());
            t.Label = args[0] + " " + args[1];
            t.Command = t.Label;
        } else if (t.Kind == Record::Area) {
            LumaStr code;
            ToPStr(args[1], code);
            AreaCfg found{};
            if (!FIOFINDAREACODE(&found, code, 0)) return Fail(kRefused, "the board has no area with code " + args[1]);
            t.RecNo = found.RecNo;
            t.Label = "area " + args[1];
            t.Command = t.Label;
        } else {
            return Fail(kUsage, "\"" + args[1] + "\" is no node number");
        }
    } else {
        return Fail(kUsage, "unknown \"" + args[0] + "\": main, node N, area N, nodes or areas (tarn-cfg --help)");
    }
    if (args.size() <= next) return Fail(kUsage, "say show, get or set (tarn-cfg --help)");
    const std::string verb = args[next];
    const std::vector<std::string> rest(args.begin() + next + 1, args.end());

    if (verb == "add") {
        if (t.Kind != Record::Node) return Fail(kUsage, "only nodes are added");
        const LumaLong count = FIOGETNODECNT();
        // Only the node numbered count may be added. With 3 nodes, node 3 is next, node 2 exists
        // and node 4 is refused; with no nodes there is none to copy.
        if (t.RecNo < count) return Fail(kRefused, "node " + std::to_string(t.RecNo) + " exists already");
        if (t.RecNo > count || count == 0)
            return Fail(kRefused, "the next new node is node " + std::to_string(count) + ", not " +
                                      std::to_string(t.RecNo));
        // The new node starts as a copy of the last node, and then the assignments change it.
        Target last{Record::Node, count - 1, t.Label, t.Command, {}};
        if (!last.Read()) return Fail(kRefused, "node " + std::to_string(count - 1) + " could not be read");
        t.Bytes = last.Bytes;
        std::vector<const Field*> set;
        std::string error;
        if (!Apply(t, rest, set, error)) return Fail(kRefused, error + "; node " + args[1] + " is not added");
        return Store(t, set);  // record count is past the end: appended
    }

    if (!t.Read()) {
        if (t.Kind == Record::Node)
            return Fail(kRefused, "the board has no node " + std::to_string(t.RecNo) + " (nodes 0.." +
                                      std::to_string(FIOGETNODECNT() - 1) + "; tarn-cfg node N add makes the next)");
        return Fail(kRefused, "the board has no " + t.Label);
    }

    if (verb == "show") {
        bool json = false;
        std::vector<std::string> names;
        // Each argument is either the --json flag or a field name.
        for (const std::string& a : rest) (a == "--json" ? json = true : (names.push_back(a), false));
        return Show(t, names, json);
    }
    if (verb == "get") {
        if (rest.size() != 1) return Fail(kUsage, "get takes one field name");
        std::string error;
        const Field* f = Lookup(t, rest[0], error);
        if (!f) return Fail(kRefused, error);
        // get shows the value unmasked, since the field is named.
        std::printf("%s\n", tarncfg::ShownValue(*f, t.Bytes).c_str());
        return 0;
    }
    if (verb == "set") {
        if (rest.empty()) return Fail(kUsage, "set takes FIELD=VALUE...");
        std::vector<const Field*> set;
        std::string error;
        if (!Apply(t, rest, set, error)) return Fail(kRefused, error + "; nothing was changed");
        // Everything fits: the assignments go onto the record as it is now, so that a
        // change another program made meanwhile to other fields is kept.
        if (!t.Read()) return Fail(kRefused, "the " + t.Label + " could not be read again");
        // The second pass repeats the assignments on the fresh bytes, and set is rebuilt so that
        // Store checks exactly these fields.
        set.clear();
        Apply(t, rest, set, error);
        const int stored = Store(t, set);
        // Nodes are told only after a set that was stored and read back; add does not tell them.
        if (stored == 0) TellNodes(root);
        return stored;
    }
    return Fail(kUsage, "unknown \"" + verb + "\": show, get, set or add (tarn-cfg --help)");
}
