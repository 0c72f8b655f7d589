/*
 * Turns the driver's command-line words into an lrzsz command line. It looks up the protocol word
 * in a fixed table of send program, receive program and extra option. Bad words are refused with a
 * reason and no arguments.
 */
#include "node/fileareas/transfer_driver.h"

#include <fstream>

#include "common/text_case.h"

namespace node {
namespace {

struct Kind {
    const char* Name;
    const char* Send;
    const char* Receive;
    const char* Option;  // block size option, or null
};

const Kind Kinds[] = {
    {"Z", "sz", "rz", nullptr}, {"ZAP", "sz", "rz", "-8"},  {"Y", "sb", "rb", nullptr},
    {"Y1K", "sb", "rb", "-k"},  {"X", "sx", "rx", nullptr}, {"X1K", "sx", "rx", "-k"},
};

DriverCommand Refused(std::string why) {
    DriverCommand c;
    c.Problem = std::move(why);
    return c;
}

}  // namespace

DriverCommand DriverCommandFor(const std::vector<std::string>& words) {
    std::string mode, target;
    for (const std::string& w : words) {
        const std::string upper = luma::UpCase(w);
        // Line handle and speed words are accepted and ignored.
        if (upper.size() >= 2 && upper[0] == '/' && (upper[1] == 'P' || upper[1] == 'L')) continue;
        // Only the first /S or /R word sets the mode; for example, "/Szap" gives "SZAP". Every
        // other word is taken as the one target.
        if (upper.size() >= 3 && upper[0] == '/' && (upper[1] == 'S' || upper[1] == 'R') && mode.empty()) {
            mode = upper.substr(1);
            continue;
        }
        if (!target.empty()) return Refused("more than one file or directory: " + w);
        target = w;
    }
    if (mode.empty()) return Refused("no /S or /R");
    if (target.empty()) return Refused("no file or directory");
    const bool sending = mode[0] == 'S';
    const Kind* kind = nullptr;
    for (const Kind& k : Kinds)
        if (mode.substr(1) == k.Name) kind = &k;
    if (!kind) return Refused("unknown protocol " + mode.substr(1));

    // For example, /Sy1k with a list of two files gives sb -q -k -- followed by the two names.
    DriverCommand c;
    c.Args.push_back(sending ? kind->Send : kind->Receive);
    c.Args.push_back("-q");
    if (kind->Option) c.Args.push_back(kind->Option);
    // A receive runs in the target directory; only rx is given a file name, while the others get
    // -y.
    if (!sending) {
        c.WorkDir = target;
        if (kind->Receive == std::string("rx")) c.Args.push_back("XMODEM.RCV");
        else c.Args.push_back("-y");
        return c;
    }
    std::vector<std::string> files;
    if (target[0] == '@') {
        std::ifstream list(target.substr(1));
        // Carriage returns are stripped and empty lines skipped, so a list written with CRLF line
        // ends works.
        for (std::string line; std::getline(list, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) files.push_back(line);
        }
        if (files.empty()) return Refused("empty or missing list " + target.substr(1));
    } else {
        files.push_back(target);
    }
    if (kind->Send == std::string("sx") && files.size() > 1) return Refused("XModem sends one file");
    // A name that begins with "-" is a file, never an option.
    c.Args.push_back("--");
    c.Args.insert(c.Args.end(), files.begin(), files.end());
    return c;
}

}  // namespace node
