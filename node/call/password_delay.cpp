/*
 * Keeps a table of wrong-password counts, keyed by upper-cased user name and by caller address, in
 * a text file that every node reads and rewrites under an exclusive lock. Each public call goes
 * through Update, which parses the file, hands the table to a lambda, and writes it back only when
 * the lambda returns true. PasswordDelayMs only reads the worse of the two counts and turns it
 * into a wait. NotePasswordFailure raises both counts and logs when one reaches the threshold, and
 * NotePasswordSuccess erases both.
 */
#include "node/call/password_delay.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <span>
#include <vector>
#include <sstream>

#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/usage_log.h"
#include "node/support/date_routines.h"
#include "platform/clock.h"
#include "platform/shared_file.h"

namespace node {
namespace {

constexpr int OpenTries = 100;  // 2 seconds while another node updates the file
constexpr std::uint32_t MaxDelayFactor = 30;

struct Failures {
    std::uint32_t Count = 0;
    std::uint32_t Last = 0;  // seconds since 1970 of the last failure
};
using FailureTable = std::map<std::string, Failures>;

std::string FileName() { return SystemPaths.WorkDir.str() + "/PWFAILS.DAT"; }

// Tabs and line ends become spaces, so no name can break a line's key TAB count TAB time layout.
std::string UserKey(const std::string& user) {
    std::string key = "user " + luma::UpCase(user);
    std::replace_if(key.begin(), key.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return key;
}
std::string AddressKey(const std::string& address) { return "from " + address; }

// One line per name or address: key TAB count TAB time.  Lines that do not read so
// (a node stopped in the middle of a write) are dropped, as are failures too old to count.
FailureTable Parse(const std::string& text, std::uint32_t now) {
    FailureTable table;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t a = line.find('\t');
        const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        char* end = nullptr;
        const unsigned long count = std::strtoul(line.c_str() + a + 1, &end, 10);
        const unsigned long last = std::strtoul(line.c_str() + b + 1, &end, 10);
        // An unreadable count parses as 0 and an unreadable time as 0 (far in the past), so both
        // drop the line. With the 900-second window, a failure 900 s old is dropped and one 899 s
        // old is kept. Of two lines with the same key, the later one wins.
        if (count == 0 || last > now || now - last >= PasswordFailuresKeptSeconds) continue;
        table[line.substr(0, a)] = {static_cast<std::uint32_t>(std::min(count, 1000ul)),
                                    static_cast<std::uint32_t>(last)};
    }
    return table;
}

std::string Format(const FailureTable& table) {
    std::string out;
    for (const auto& [key, f] : table) out += key + "\t" + std::to_string(f.Count) + "\t" + std::to_string(f.Last) + "\r\n";
    return out;
}

// Reads the table, lets change alter it and writes it back, all under the file's
// exclusive lock; retried while another node holds it.  False when the file could not
// be had (the failure is then not counted: answers are never refused for it).
template <typename Change>
bool Update(Change change) {
    plat::SharedFile f;
    plat::OpenStatus st = plat::OpenStatus::Busy;
    // Up to 100 opens with a 20 ms sleep after each busy answer; any status other than Busy ends
    // the loop at once.
    for (int tries = 0; tries < OpenTries; ++tries) {
        st = f.Open(FileName(), plat::FileAccess::ReadWrite, plat::FileShare::DenyAll,
                    plat::FileDisposition::OpenOrCreate);
        if (st != plat::OpenStatus::Busy) break;
        plat::SleepMs(20);
    }
    if (st != plat::OpenStatus::Opened) return false;
    // At most 1 MiB is read; a negative size reads nothing.
    const std::int64_t size = std::min<std::int64_t>(f.Size(), 1 << 20);
    std::string text(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
    if (f.Read(std::as_writable_bytes(std::span(text))) < 0) return false;
    FailureTable table = Parse(text, Seconds1970());
    // Returns true without writing when the lambda reports no change, because the file itself was
    // had.
    if (!change(table)) return true;
    const std::string out = Format(table);
    // The file is rewritten from the start and then cut to the new length, so a shorter table
    // leaves no tail of old lines. Expired entries dropped by Parse disappear only on such a
    // write.
    f.Seek(0);
    f.Write(std::as_bytes(std::span(out)));
    f.Resize(static_cast<std::int64_t>(out.size()));
    return true;
}

// No wait below PasswordFailuresFree. With a base of 1000: 3 failures give 1000 ms, 4 give 2000, 5
// give 4000, 6 give 8000 and 7 give 16000. At 8, 32000 is capped to base*30 = 30000, and doublings
// stop growing after 5.
std::uint32_t DelayFor(std::uint32_t failures) {
    if (failures < PasswordFailuresFree) return 0;
    const std::uint32_t base = PasswordBaseDelayMs();
    const std::uint32_t doublings = std::min<std::uint32_t>(failures - PasswordFailuresFree, 5);
    return std::min(base << doublings, base * MaxDelayFactor);
}

}  // namespace

std::uint32_t PasswordBaseDelayMs() {
    // A value that is unparsable (strtol gives 0) or outside 1..60000 falls back to 1000.
    if (const char* v = std::getenv("TARNHUB_PASSWORD_DELAY_MS")) {
        const long ms = std::strtol(v, nullptr, 10);
        if (ms > 0 && ms <= 60000) return static_cast<std::uint32_t>(ms);
    }
    return 1000;
}

std::uint32_t PasswordDelayMs(const std::string& user, const std::string& address) {
    std::uint32_t worst = 0;
    Update([&](FailureTable& table) {
        for (const std::string& key : {UserKey(user), address.empty() ? std::string() : AddressKey(address)}) {
            auto it = table.find(key);
            if (it != table.end()) worst = std::max(worst, it->second.Count);
        }
        // Returning false leaves the file as it is read, without rewriting it.
        return false;
    });
    // When the file cannot be opened, worst stays 0 and no wait is given.
    return DelayFor(worst);
}

void NotePasswordFailure(const std::string& user, const std::string& address) {
    std::vector<std::string> started;
    Update([&](FailureTable& table) {
        const std::uint32_t now = Seconds1970();
        for (const std::string& key : {UserKey(user), address.empty() ? std::string() : AddressKey(address)}) {
            if (key.empty()) continue;
            Failures& f = table[key];
            f.Count = std::min<std::uint32_t>(f.Count + 1, 1000);
            f.Last = now;
            // The log entry is queued only on the failure that reaches exactly
            // PasswordFailuresFree, so later failures do not repeat it; it is written after Update
            // returns, outside the file lock.
            if (f.Count == PasswordFailuresFree) started.push_back(key == UserKey(user) ? user : "address " + address);
        }
        return true;
    });
    for (const std::string& who : started)
        WriteLog("$" + std::to_string(PasswordFailuresFree) + " wrong passwords for " + who +
                 ": password answers are slowed down");
}

void NotePasswordSuccess(const std::string& user, const std::string& address) {
    Update([&](FailureTable& table) {
        // The + makes both erases run. The file is rewritten only when either one removed an
        // entry.
        const bool had = table.erase(UserKey(user)) + (address.empty() ? 0 : table.erase(AddressKey(address))) > 0;
        return had;
    });
}

}  // namespace node
