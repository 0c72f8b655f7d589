// Timed events fall due on the weekdays the sysop ticked, by the calendar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/config_records.h"
#include "node/call/timed_events.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "support/child_process.h"
#include "support/library_board.h"
#include "support/node_board.h"

namespace {

constexpr const char* DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

int DaysIn(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && node::IsLeap(year) ? 29 : days[month - 1];
}

plat::LocalDateTime Noon(int year, int month, int day) {
    plat::LocalDateTime t;
    t.Year = year;
    t.Month = month;
    t.Day = day;
    t.Hour = 12;
    // The clock's own weekday field is left wrong on purpose: the date decides.
    t.Weekday = 3;
    return t;
}

TEST(TimedEvents, WeekdayComesFromTheCalendarDate) {
    struct Case {
        int year, month, day, weekday;
    } cases[] = {
        {2025, 1, 1, 2},   {2025, 12, 25, 3}, {2026, 7, 4, 5}, {2026, 12, 13, 6},
        {2026, 12, 14, 0}, {2027, 1, 1, 4},   {2027, 2, 28, 6}, {2024, 2, 29, 3},
        {2000, 3, 1, 2},   {1994, 1, 1, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(node::WeekdayOf(c.year, c.month, c.day), c.weekday) << c.year << "-" << c.month << "-" << c.day;
}

// An event for each single weekday, checked at noon on every date of 2025 to 2027:
// due on exactly the dates of its weekday.  The weekdays are counted on from 1
// January 2025, a Wednesday.
TEST(TimedEvents, AnEventForEachWeekdayIsDueOnExactlyThoseDatesFrom2025To2027) {
    for (int w = 0; w < 7; ++w) {
        TimedEvent e{};
        e.Weekdays = static_cast<std::uint8_t>(1u << w);
        int weekday = 2;
        int dueDays = 0;
        for (int year = 2025; year <= 2027; ++year) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= DaysIn(year, month); ++day) {
                    const bool due = node::EventDue(e, Noon(year, month, day));
                    EXPECT_EQ(due, weekday == w) << DayNames[w] << " event on " << year << "-" << month << "-" << day;
                    dueDays += due ? 1 : 0;
                    weekday = (weekday + 1) % 7;
                }
            }
        }
        // 1095 days: 156 weeks and three more days (Wednesday to Friday).
        EXPECT_EQ(dueDays, w >= 2 && w <= 4 ? 157 : 156) << DayNames[w];
    }
}

TEST(TimedEvents, TimeAndLastRunDayStillDecide) {
    TimedEvent e{};
    e.Hour = 2;
    e.Minute = 30;
    e.Weekdays = 0x7F;
    plat::LocalDateTime t = Noon(2026, 12, 13);
    t.Hour = 2;
    t.Minute = 29;
    EXPECT_FALSE(node::EventDue(e, t));
    t.Minute = 30;
    EXPECT_TRUE(node::EventDue(e, t));
    t.Hour = 3;
    t.Minute = 5;  // the minute is compared on its own
    EXPECT_FALSE(node::EventDue(e, t));
    t.Minute = 45;
    EXPECT_TRUE(node::EventDue(e, t));
    e.LastRunDay = 13;
    EXPECT_FALSE(node::EventDue(e, t));
}

// The waiting node's check, on a board: a Sunday event falls due on Sunday 13
// December 2026 (without an event file it only notes the day), and not on the Monday.
TEST(TimedEvents, TheNodesCheckRunsASundayEventOnSundayOnly) {
    testsupport::NodeBoard board(1);
    node::CreateEmpty(board.File("MAIN/LUMA.CFG"));
    node::CreateEmpty(board.File("MAIN/NODES.CFG"));
    node::CreateEmpty(board.File("MAIN/NODESTAT"));
    const int pid = testsupport::StartChild([&] {
        testsupport::InitLibrary(board.Root());
        std::string problem;
        if (!node::BindLibrary(problem)) return 2;
        std::filesystem::current_path(board.Root());
        node::MainCfg.Events[0] = TimedEvent{0, 0, 0, 0, 1u << 6, 0};
        plat::LocalDateTime monday = Noon(2026, 12, 14);
        plat::SetFakeLocalTime(monday);
        if (node::CheckEvents() != node::EventResult::None) return 3;
        plat::LocalDateTime sunday = Noon(2026, 12, 13);
        plat::SetFakeLocalTime(sunday);
        if (node::CheckEvents() != node::EventResult::NoFile) return 4;
        if (node::MainCfg.Events[0].LastRunDay != 13) return 5;
        // Once a day.
        if (node::CheckEvents() != node::EventResult::None) return 6;
        return 0;
    });
    EXPECT_EQ(testsupport::WaitChild(pid), 0);
}

// A due event writes back only the day it ran: what the sysop set in LUMA.CFG since the
// node read it stays.
TEST(TimedEvents, AnEventKeepsWhatWasSetMeanwhileInTheConfiguration) {
    testsupport::NodeBoard board(1);
    node::CreateEmpty(board.File("MAIN/NODES.CFG"));
    node::CreateEmpty(board.File("MAIN/NODESTAT"));
    ::MainCfg onDisk{};
    onDisk.BoardName = "Set Meanwhile";
    onDisk.Location = "Elsewhere";
    onDisk.Events[0] = TimedEvent{0, 0, 0, 0, 1u << 6, 0};
    std::ofstream(board.File("MAIN/LUMA.CFG"), std::ios::binary).write(reinterpret_cast<const char*>(&onDisk),
                                                                      sizeof onDisk);
    const int pid = testsupport::StartChild([&] {
        testsupport::InitLibrary(board.Root());
        std::string problem;
        if (!node::BindLibrary(problem)) return 2;
        std::filesystem::current_path(board.Root());
        node::MainCfg.BoardName = "Read At Take Up";
        node::MainCfg.Events[0] = onDisk.Events[0];
        plat::LocalDateTime sunday = Noon(2026, 12, 13);
        plat::SetFakeLocalTime(sunday);
        if (node::CheckEvents() != node::EventResult::NoFile) return 3;
        if (node::MainCfg.Events[0].LastRunDay != 13) return 4;
        return 0;
    });
    ASSERT_EQ(testsupport::WaitChild(pid), 0);
    ::MainCfg after{};
    std::ifstream(board.File("MAIN/LUMA.CFG"), std::ios::binary).read(reinterpret_cast<char*>(&after), sizeof after);
    EXPECT_EQ(after.BoardName.str(), "Set Meanwhile");
    EXPECT_EQ(after.Location.str(), "Elsewhere");
    EXPECT_EQ(+after.Events[0].LastRunDay, 13);
    EXPECT_EQ(+after.Events[0].Weekdays, 1u << 6);
}

}  // namespace
