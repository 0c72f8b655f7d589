// A node terminal for tests: headless console whose writes are kept, a recording
// line as the caller's side, captured log lines and the page prompt's texts.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/global/language_file.h"
#include "node/global/system_texts.h"
#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_hooks.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/terminal_state.h"
#include "node/terminal/translation_tables.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "support/recording_line.h"

namespace testsupport {

struct TerminalCapture {
    std::shared_ptr<RecordingLineState> line = std::make_shared<RecordingLineState>();
    std::vector<std::string> consoleWrites;
    std::vector<std::string> log;

    std::string Console() const {
        std::string all;
        for (const auto& w : consoleWrites) all += w;
        return all;
    }
};

inline TerminalCapture*& CurrentCapture() {
    static TerminalCapture* c = nullptr;
    return c;
}

class TerminalTest : public ::testing::Test {
protected:
    // The page prompt's texts: prompt, help, and the answer letters (stop N, non-stop =).
    static std::string Text(int n) {
        switch (n) {
            case 125: return "[More]";
            case 126: return "[Help]";
            case 127: return "YN=";
            default: return "";
        }
    }

    void SetUp() override {
        CurrentCapture() = &cap;
        plat::ConsoleUseHeadless();
        plat::ConsoleSetTap([](std::string_view s) { CurrentCapture()->consoleWrites.emplace_back(s); });
        node::ResetTerminalState();
        node::ConResetKeys();
        node::Hooks = {};
        node::Hooks.WriteLog = [](std::string_view s) { CurrentCapture()->log.emplace_back(s); };
        node::Hooks.SystemText = &TerminalTest::Text;
        savedFactory = node::PortLineFactory;
        node::PortLineFactory = [](std::string_view, std::uint32_t) -> std::unique_ptr<plat::Line> {
            return std::make_unique<RecordingLine>(CurrentCapture()->line);
        };
        node::MainCfg.ResponseTime = 10;
        node::NodeCfg.ComPort = 5;
        node::NodeCfg.IODevice = "fake";
        node::NodeCfg.InitBaud = 38400;
    }

    void TearDown() override {
        node::ComClose(true);
        node::PortClose(false);
        node::PortLineFactory = savedFactory;
        node::Hooks = {};
        plat::ConsoleSetTap(nullptr);
        node::NodeCfg.ComPort = 0;
        CurrentCapture() = nullptr;
    }

    // The board's own English texts, loaded as they are for a caller.
    static void LoadEnglishTexts() {
        static const std::string base = std::string(SOURCE_DIR) + "/board/MENUS/LUMATEXT.";
        node::SystemPaths.TextFileBase = base;
        node::SetCurrentLanguage(0);
        ASSERT_TRUE(node::LoadLanguage('E'));
    }

    // The fake clock: 1 s after start, on 5 November 1994 at the given time of day.
    static void FakeClockAt(int hour, int minute) {
        plat::SetFakeMs(1000);
        plat::LocalDateTime t;
        t.Year = 1994;
        t.Month = 11;
        t.Day = 5;
        t.Hour = hour;
        t.Minute = minute;
        plat::SetFakeLocalTime(t);
    }

    // Connects the recording line as the caller's line.
    void Connect() {
        ASSERT_TRUE(node::ComOpen());
        ASSERT_TRUE(node::ComFlagSet(node::RemoteOn));
    }

    TerminalCapture cap;
    std::unique_ptr<plat::Line> (*savedFactory)(std::string_view, std::uint32_t) = nullptr;
};

}  // namespace testsupport
