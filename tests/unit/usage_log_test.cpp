/*
 * Tests the usage log writer. Each node's lines go to MAIN/USAGELOG.<node number>. Lines starting
 * with '$' go to MAIN/USAGELOG.SYS without that sign. Every line starts with HH:MM and ends in CR
 * LF. The fixture sets up node 4 in a temporary directory, creates both files empty, clears the
 * remembered log day and fixes the clock at 09:05 on 1 January 1994, so each test begins as a
 * fresh run that has not yet written a date line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "node/control/node_state.h"
#include "node/files/usage_log.h"
#include "node/support/file_routines.h"
#include "platform/clock.h"
#include "support/child_process.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

// Only the day, hour and minute vary between uses, always within January 1994.
plat::LocalDateTime At(int day, int hour, int minute) {
    plat::LocalDateTime t;
    t.Year = 1994;
    t.Month = 1;
    t.Day = day;
    t.Hour = hour;
    t.Minute = minute;
    return t;
}

struct UsageLogTest : ::testing::Test {
    testsupport::TempDir dir;
    std::string nodeLog, sysLog;
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "MAIN");
        node::NodeNumber = 4;
        node::BuildPaths(dir.Path().string(), "");
        nodeLog = dir.File("MAIN/USAGELOG.004");
        sysLog = dir.File("MAIN/USAGELOG.SYS");
        node::CreateEmpty(nodeLog);
        node::CreateEmpty(sysLog);
        // Clearing the remembered day makes the first WriteLog of each test write a date line, as
        // a new run would.
        node::ForgetLogDay();
        plat::SetFakeLocalTime(At(1, 9, 5));
    }
    void TearDown() override {
        // Passing nullopt hands later tests back the real clock.
        plat::SetFakeLocalTime(std::nullopt);
        node::NodeNumber = 0;
    }
};

TEST_F(UsageLogTest, FirstLineOfARunIsPrecededByTheDate) {
    node::WriteLog("Caller logged in");
    // The leading space keeps this line in the node log: only a '$' in the first position routes a
    // line to the sysop log.
    node::WriteLog(" $not for the sysop");
    EXPECT_EQ(testsupport::ReadWholeFile(nodeLog),
              "09:05 -->> 1st January 1994\r\n"
              "09:05 Caller logged in\r\n"
              "09:05  $not for the sysop\r\n");
    EXPECT_EQ(testsupport::ReadWholeFile(sysLog), "");
    // A new run writes the date again even though the file has it for this day.
    node::ForgetLogDay();
    // The log is searched, not compared whole, because it still holds the earlier lines; the
    // repeated date line must come directly before 'again'.
    node::WriteLog("again");
    EXPECT_NE(testsupport::ReadWholeFile(nodeLog).find("09:05 -->> 1st January 1994\r\n09:05 again\r\n"),
              std::string::npos);
}

TEST_F(UsageLogTest, DollarLinesGoToTheSysopLogAndOneDayServesBothFiles) {
    node::WriteLog("$");  // only the date line
    EXPECT_EQ(testsupport::ReadWholeFile(sysLog), "09:05 -->> 1st January 1994\r\n");
    node::WriteLog("$");  // nothing at all
    // The '$' itself is not written, only the text after it.
    node::WriteLog("$Node 4 up");
    EXPECT_EQ(testsupport::ReadWholeFile(sysLog), "09:05 -->> 1st January 1994\r\n09:05 Node 4 up\r\n");
    // No date line here: this run already wrote the day once, to the sysop log, and the writer
    // keeps one remembered day for both files.
    node::WriteLog("same day, node log");
    EXPECT_EQ(testsupport::ReadWholeFile(nodeLog), "09:05 same day, node log\r\n");
    // After midnight only the file that gets the first line of the day has the date.
    plat::SetFakeLocalTime(At(2, 0, 1));
    node::WriteLog("$after midnight");
    node::WriteLog("node line");
    EXPECT_EQ(testsupport::ReadWholeFile(sysLog),
              "09:05 -->> 1st January 1994\r\n09:05 Node 4 up\r\n"
              "00:01 -->> 2nd January 1994\r\n00:01 after midnight\r\n");
    EXPECT_EQ(testsupport::ReadWholeFile(nodeLog), "09:05 same day, node log\r\n00:01 node line\r\n");
}

TEST_F(UsageLogTest, MissingLogEndsTheNodeWithARunTimeError) {
    std::filesystem::remove(nodeLog);
    // EXPECT_EXIT runs the write in a separate process, which must exit with code 2; the check
    // after it shows the writer did not create the missing file.
    EXPECT_EXIT(node::WriteLog("lost"), ::testing::ExitedWithCode(2), "");
    EXPECT_FALSE(std::filesystem::exists(nodeLog));
}

TEST_F(UsageLogTest, LinesOfManyNodesInterleaveWhole) {
    constexpr int kNodes = 4, kLines = 300;
    std::vector<int> pids;
    for (int n = 0; n < kNodes; ++n) {
        // Each child is its own process with no day remembered, and writes 300 sysop lines of its
        // digit, a space and 100 copies of its own letter.
        pids.push_back(testsupport::StartChild([n] {
            const std::string tail(100, static_cast<char>('a' + n));
            for (int i = 0; i < kLines; ++i) node::WriteLog("$" + std::to_string(n) + " " + tail);
            return 0;
        }));
    }
    for (int pid : pids) EXPECT_EQ(testsupport::WaitChild(pid), 0);
    std::istringstream in(testsupport::ReadWholeFile(sysLog));
    int entries = 0, dates = 0;
    for (std::string line; std::getline(in, line);) {
        // getline splits on LF only, so each line keeps the CR of its CR LF.
        ASSERT_EQ(line.back(), '\r');
        if (line.find("-->>") != std::string::npos) {
            ++dates;
            continue;
        }
        ++entries;
        // 6 for 'HH:MM ', 2 for digit and space, 100 letters and 1 CR make 109; any other length
        // means two writes mixed inside one line.
        ASSERT_EQ(line.size(), 6 + 2 + 100 + 1u) << line;
        // The letters must all match the digit at position 6, so no line holds text from two
        // children.
        EXPECT_EQ(line.substr(8, 100), std::string(100, static_cast<char>('a' + (line[6] - '0'))));
    }
    EXPECT_EQ(entries, kNodes * kLines);
    EXPECT_EQ(dates, kNodes);  // each process's first line
}

}  // namespace
