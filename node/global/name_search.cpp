#include "node/global/name_search.h"

#include <vector>

#include "common/text_case.h"
#include "common/user_records.h"
#include "node/control/node_state.h"
#include "node/files/node_status.h"
#include "node/files/user_access.h"
#include "node/global/system_texts.h"
#include "node/support/text_routines.h"
#include "node/terminal/input_history.h"
#include "node/terminal/output.h"

namespace node {

namespace {

constexpr std::size_t MaxListed = 12;
constexpr std::size_t PatternMax = 30;

struct Member {
    std::string Name;
    std::string City;
};

// The pattern of prefix length n; grows is false when a longer prefix would give the
// same pattern.
std::string Pattern(const std::string& name, std::size_t n, bool& grows) {
    if (name.find_first_of("*?") != std::string::npos) {
        grows = false;
        return name.substr(0, PatternMax);
    }
    std::string p;
    if (WordCount(name) > 1) {
        const std::size_t blank = name.find(' ');
        const std::string rest = name.substr(blank + 1);
        p = name.substr(0, n) + "* " + rest.substr(0, n) + "*";
        grows = n < blank || n < rest.size();
    } else {
        p = name.substr(0, n) + "*";
        grows = n < name.size();
    }
    return p.substr(0, PatternMax);
}

// The members (not killed) whose upper-cased names match; stops counting past limit.
std::vector<Member> Matches(const std::string& pattern, std::size_t limit) {
    std::vector<Member> found;
    const std::string upper = luma::UpCase(pattern);
    ::LocalUsr u{};
    for (std::int32_t rec = 0; ReadLocalUser(u, rec); ++rec) {
        if (u.StatusFlags & USRSTAT_KILLED) continue;
        if (!WildMatch(luma::UpCase(u.Name.view()), upper)) continue;
        found.push_back({u.Name.str(), u.City.str()});
        if (found.size() > limit) break;
    }
    return found;
}

}  // namespace

bool NameSearch(const std::string& name) {
    std::vector<Member> found;
    bool more = false;  // more members match than are listed
    for (std::size_t n = 1;; ++n) {
        bool grows = false;
        found = Matches(Pattern(name, n, grows), MaxListed);
        if (found.size() <= MaxListed) break;
        if (!grows) {
            // The pattern cannot narrow any further: the first ones, and a word that
            // there are more.
            found.resize(MaxListed);
            more = true;
            break;
        }
    }
    if (found.empty()) {
        ComPrintln(SystemText(703));
        WriteStat(StatusInMenus);
        return false;
    }
    ComPrintLF();
    ComPrintln(SystemText(712));
    for (const Member& m : found) {
        std::string line = InsertIdx(SystemText(713), PadRight(m.Name, 30), "&n");
        ComPrintln(InsertIdx(line, m.City, "&c"));
        History.Add(m.Name);
    }
    if (more) ComPrintln(SystemText(716));
    ComPrintLF();
    ComPrintln(SystemText(714));
    ComPrintLF();
    return true;
}

}  // namespace node
