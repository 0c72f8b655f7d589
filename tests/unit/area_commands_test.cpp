// The area commands: choosing an area by the beginning of its name (with its read
// right, membership and the menu the caller may keep), an external area's AREA.CMD
// and its log line when missing, resigning, the caller's unread counts after reading,
// resigning and rejoining, the header list of a range, and the area types list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/user_records.h"
#include "node/commands/area_commands.h"
#include "node/commands/menu.h"
#include "node/commands/show_areas.h"
#include "node/control/node_state.h"
#include "node/files/current_area.h"
#include "node/files/scratch_pad.h"
#include "node/global/command_input.h"
#include "support/library_board.h"
#include "support/node_areas.h"
#include "support/terminal_fixture.h"

namespace {

using testsupport::StoredHeader;
using testsupport::StoredReg;

constexpr std::int32_t Ann = 0, Bob = 1;
constexpr std::uint8_t Public = MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
constexpr std::uint8_t Private = MSGSTAT_ALIVE | MSGSTAT_PRIVATE;

std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AreaCommandsTest : public testsupport::TerminalTest {
protected:
    testsupport::NodeBoard board{1};

    void SetUp() override {
        TerminalTest::SetUp();
        LoadEnglishTexts();
        node::ScreenLength = 0;
        std::vector<AreaCfg> areas = testsupport::StartAreas();
        // Record 4: callers of level 1 may not read there; record 5 runs AREA.CMD.
        areas.push_back(testsupport::MakeArea("Secret Room", "SECR", "SECR", "SECR", 0x07, 0, RIGHT_SYSOP));
        areas.push_back(testsupport::MakeArea("Games Corner", "GAME", "MAIN", "MAIN", 0x47, RIGHT_READ, RIGHT_SYSOP));
        for (std::size_t i = 0; i < areas.size(); ++i) areas[i].RecNo = static_cast<std::int32_t>(i);
        testsupport::WriteNodeAreas(board, areas);
        UsrAreaReg member{};
        member.RegFlags = REGFLAG_MEMBER;
        for (const char* code : {"0INF", "0MAI", "MAIN"}) testsupport::StoreReg(board, code, Ann, member);
    }
    void TearDown() override {
        node::SetCurrentLanguage(0);
        TerminalTest::TearDown();
    }

    // Runs words as the rest of the command line through command, in a node child for Ann.
    void Run(const std::function<void()>& body) { EXPECT_TRUE(testsupport::RunNode(board, Ann, 1, body)); }

    // What the console got since mark.
    std::string Since(std::size_t mark) const { return cap.Console().substr(mark); }
};

void Words(const char* line) {
    node::ClearCommandLine();
    node::CommandLine = line;
}

TEST_F(AreaCommandsTest, AreasAreChosenByTheBeginningOfTheirNameWithTheirReadRight) {
    Run([&] {
        using namespace node;
        ASSERT_TRUE(SelectAreaNo(0));
        const struct {
            const char* Word;
            const char* Code;   // the current area afterwards
            const char* Shown;  // what the caller is told ("" nothing)
        } cases[] = {
            {"mai", "0MAI", ""},  // the first name that begins with the word
            {"MAIN", "MAIN", ""},
            {"lu", "0SUP", ""},
            {"nowhere", "0SUP", "Sorry, there is no such area."},
            {"secret", "0SUP", ""},  // no read right: silently not chosen
        };
        for (const auto& c : cases) {
            const std::size_t mark = cap.Console().size();
            Words(c.Word);
            Select();
            EXPECT_EQ(CurrentArea.Area.AreaCode.str(), c.Code) << c.Word;
            const std::string shown = Since(mark);
            if (*c.Shown) EXPECT_NE(shown.find(c.Shown), std::string::npos) << c.Word << shown;
            else EXPECT_EQ(shown, "") << c.Word;
        }
        EXPECT_TRUE(CommandLine.empty());
    });
    // Choosing an area made Ann a member there; the refused one knows nothing of her.
    EXPECT_EQ(StoredReg(board, "0SUP", Ann).RegFlags & REGFLAG_MEMBER, REGFLAG_MEMBER);
    EXPECT_EQ(StoredReg(board, "SECR", Ann).RegFlags, 0);
}

TEST_F(AreaCommandsTest, AMenuTheNewAreaGivesNoRightsForIsLeftForTheMainMenu) {
    Run([] {
        using namespace node;
        ASSERT_TRUE(SelectAreaNo(3));
        CurrentMenu = 'F';
        Words("main");  // the same area: upload and download rights
        Select();
        EXPECT_EQ(CurrentMenu, 'F');
        CurrentMenu = '$';
        Words("info");  // no sysop rights there
        Select();
        EXPECT_EQ(CurrentArea.Area.AreaCode.str(), "0INF");
        EXPECT_EQ(CurrentMenu, 'M');
    });
}

TEST_F(AreaCommandsTest, AnExternalAreaRunsAreaCmdWithTheDoorParametersAndTheCallerStays) {
    Run([&] {
        using namespace node;
        std::filesystem::current_path(board.Root());
        std::ofstream("AREA.CMD") << "echo \"$@\" > AREA.ARGS\n";
        Link.ConnectSpeed = 9600;
        ASSERT_TRUE(SelectAreaNo(3));
        Words("games");
        Select();
        EXPECT_EQ(FileText("AREA.ARGS"), "1 001 5 96 GAME\n");
        EXPECT_EQ(CurrentArea.Area.AreaCode.str(), "MAIN");
        EXPECT_EQ(CurrentArea.Reg.RegFlags & REGFLAG_MEMBER, REGFLAG_MEMBER);

        std::filesystem::remove("AREA.CMD");
        Words("games");
        Select();
        EXPECT_EQ(CurrentArea.Area.AreaCode.str(), "MAIN");
        EXPECT_NE(FileText(SystemPaths.NodeLogFile.str()).find("AREA.CMD not found, unable to open external area!"),
                  std::string::npos);
    });
    EXPECT_EQ(StoredReg(board, "GAME", Ann).RegFlags, 0);  // running its program makes nobody a member
}

// The count shown on the area list's line for name.
std::string CountOf(const std::string& list, const std::string& name) {
    const std::size_t at = list.find(name);
    if (at == std::string::npos) return "(not listed)";
    const std::size_t end = list.find("\r\n", at);
    return list.substr(at, end - at).substr(30);  // after the name padded to 30
}

TEST_F(AreaCommandsTest, UnreadCountsFollowReadingResigningAndRejoining) {
    std::vector<MsgHeader> h;
    for (int n = 1; n <= 3; ++n) h.push_back(StoredHeader(n, Bob, n == 3 ? Ann : -1, n == 3 ? Private : Public));
    testsupport::WriteMessages(board, "MAIN", h);
    Run([&] {
        using namespace node;
        const auto list = [&] {
            const std::size_t mark = cap.Console().size();
            Words("all");
            ShowAreas(false);
            return CountOf(Since(mark), "Main Board");
        };
        ASSERT_TRUE(SelectAreaNo(3));
        EXPECT_EQ(list(), "  - 3 new messages, 1 to you");
        CurrentArea.Reg.LastRead = 2;  // as reading message 2 leaves it
        EXPECT_EQ(list(), "  - 1 new message, to you!");
        Words("");
        ResignFromArea();
        EXPECT_EQ(std::int32_t{CurrentArea.Area.RecNo}, 0);
        EXPECT_EQ(list(), "  - not a member");
        Words("main");
        Select();
        EXPECT_EQ(CurrentArea.New, 1);
        EXPECT_EQ(list(), "  - 1 new message, to you!");  // the last-read number survived
    });
}

TEST_F(AreaCommandsTest, AnAreaThatKeepsItsMembersRefusesTheResignation) {
    Run([&] {
        using namespace node;
        ASSERT_TRUE(SelectAreaNo(1));
        ResignFromArea();
        EXPECT_NE(cap.Console().find("You cannot resign from \"Mail Box (Local & TarnNet)\"."), std::string::npos)
            << cap.Console();
        EXPECT_EQ(CurrentArea.Area.AreaCode.str(), "0MAI");
    });
    EXPECT_EQ(StoredReg(board, "0MAI", Ann).RegFlags & REGFLAG_MEMBER, REGFLAG_MEMBER);
}

TEST_F(AreaCommandsTest, HeaderListShowsTheMessagesOfTheRangeThatExistAndTheCallerMaySee) {
    testsupport::WriteMessages(board, "MAIN",
                               {StoredHeader(1, Bob, -1, Public), StoredHeader(2, Bob, Ann, Private),
                                StoredHeader(5, Bob, -1, Public), StoredHeader(6, Bob, 7, Private)});
    for (const char* f : {"MAIN/LOCALUSR.REG", "MAIN/NETUSR.REG"}) std::ofstream(board.File(f), std::ios::app);
    Run([&] {
        using namespace node;
        ASSERT_TRUE(SelectAreaNo(3));
        const auto headers = [&](const char* words) {
            const std::size_t mark = cap.Console().size();
            Words(words);
            ViewArea();
            return Since(mark);
        };
        std::string shown = headers("1 6");
        for (const char* n : {"#1 from", "#2 from", "#5 from"}) EXPECT_NE(shown.find(n), std::string::npos) << n << shown;
        EXPECT_EQ(shown.find("#6 from"), std::string::npos) << shown;  // private to another caller
        EXPECT_EQ(headers("10 5"), "");
        EXPECT_EQ(headers("0"), "");
        shown = headers("5 2000000000");  // a far end stops at the last message
        EXPECT_NE(shown.find("#5 from"), std::string::npos) << shown;
    });
}

TEST_F(AreaCommandsTest, AreaTypesListTheReadableAreasWithMembershipAndKind) {
    Run([&] {
        using namespace node;
        node::MainCfg.ScratchPath = board.File("SCRATCH.");
        ListAreaTypes();
        CloseScratch();
        const std::string pad = FileText(ScratchFile());
        for (const char* line : {"List: Area type-listing\r\n\r\n",
                                 "Info from TarnNet                  (member): Public, TarnNet\r\n",
                                 "Mail Box (Local & TarnNet)         (member): Private, TarnNet\r\n",
                                 "Luma Support                   (non-member): Public, TarnNet\r\n",
                                 "Main Board                         (member): Public, Files, Doors\r\n",
                                 "Games Corner                   (non-member): Public\r\n\r\n"})
            EXPECT_NE(pad.find(line), std::string::npos) << line << pad;
        EXPECT_EQ(pad.find("Secret Room"), std::string::npos) << pad;
    });
}

}  // namespace
