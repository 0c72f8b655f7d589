// A board made by the node program itself, with telnet nodes that tests call: the
// board's set-up, its nodes, and the steps of a call (entering, registering, logging
// off) that the tests of callers share.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/area_records.h"
#include "common/config_records.h"
#include "support/child_program.h"
#include "support/temp_dir.h"
#include "support/test_caller.h"

namespace e2e {

namespace fs = std::filesystem;

class BoardCalls : public ::testing::Test {
protected:
    fs::path root;
    std::vector<std::unique_ptr<ChildProgram>> nodes;
    std::uint16_t port = 0;
    // The kind of line ConfigureNode gives a node: "telnet" or "ssh".
    std::string lineKind = "telnet";

    // Where the board is made (mkdtemp's template): a test may ask for a longer path.
    std::string rootTemplate = "/tmp/login_e2e.XXXXXX";

    void SetUp() override {
        std::string tmpl = rootTemplate;
        root = ::mkdtemp(tmpl.data());
        fs::create_symlink(fs::path(BINARY_DIR) / "tarn-hub", root / "TARN-HUB");
        ChildProgram first;
        ASSERT_TRUE(first.Start(Shell("./TARN-HUB </dev/null")));
        while (first.Alive()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ChildProgram init;
        ASSERT_TRUE(init.Start(Shell("./TARN-HUB /INIT </dev/null")));
        // The new board is there once its node records are; the sysop's console
        // login that follows is not needed here.
        ASSERT_TRUE(WaitForFileText((root / "MAIN/USAGELOG.000").string(), "system up!", 10000));
        init.Stop();
        MakeAreaRegisters();
        port = FreePort();
    }

    void TearDown() override {
        for (auto& n : nodes) n->Stop();
        if (HasFailure()) {
            for (int n = 1; n <= 2; ++n)
                std::cerr << "---- node log " << n << "\n" << ReadFile(Log(n));
            std::cerr << "---- sysop log\n" << ReadFile((root / "MAIN/USAGELOG.SYS").string());
        }
        testsupport::RemoveTree(root);
    }

    // The board's sysop is the caller of that name (set before a node starts).
    void SetSysopName(const std::string& name) {
        MainCfg cfg{};
        {
            std::ifstream in(root / "MAIN/LUMA.CFG", std::ios::binary);
            in.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        }
        cfg.SysOpName = name;
        std::fstream(root / "MAIN/LUMA.CFG", std::ios::in | std::ios::out | std::ios::binary)
            .write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }

    // The areas' registration files, as the board check makes them for a new board.
    void MakeAreaRegisters() {
        fs::create_directories(root / "MAIN/AREA");
        std::ifstream in(root / "MAIN/AREAS.CFG", std::ios::binary);
        AreaCfg area{};
        while (in.read(reinterpret_cast<char*>(&area), sizeof area)) {
            for (const auto* code : {&area.AreaCode, &area.FileCode})
                if (!code->empty()) std::ofstream(root / "MAIN/AREA" / ("AREA" + code->str() + ".REG"), std::ios::app);
        }
    }

    std::vector<std::string> Shell(const std::string& command) const {
        return {"/bin/sh", "-c", "cd '" + root.string() + "' && exec " + command};
    }
    std::string Out(int node) const { return (root / ("node" + std::to_string(node) + ".out")).string(); }
    std::string Log(int node) const { return (root / ("MAIN/USAGELOG.00" + std::to_string(node))).string(); }

    // Waits until node n's status record shows status, then for the modem to be set up.
    bool WaitForStatus(int n, int status, int ms) {
        for (int waited = 0; waited < ms; waited += 50) {
            std::ifstream f(root / "MAIN/NODESTAT", std::ios::binary);
            f.seekg(256 * n + 1);
            unsigned char b[2] = {};
            if (f.read(reinterpret_cast<char*>(b), 2) && b[0] + 256 * b[1] == status) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Node n answers callers on the test port (or on another one), on a line of lineKind.
    void ConfigureNode(int n, std::uint16_t onPort = 0) {
        NodeCfg cfg{};
        std::fstream f(root / "MAIN/NODES.CFG", std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(256 * 1);
        f.read(reinterpret_cast<char*>(&cfg), sizeof cfg);
        cfg.ComPort = 5;
        cfg.LoginType = 2;
        cfg.RingsBeforeAnswer = 0;
        const std::string dev = lineKind + ":" + std::to_string(onPort != 0 ? onPort : port);
        cfg.IODevice = dev;
        cfg.RecNo = n;
        f.seekp(256 * n);
        f.write(reinterpret_cast<const char*>(&cfg), sizeof cfg);
    }

    bool StartNode(int n, const std::string& more = "", std::uint16_t onPort = 0) {
        ConfigureNode(n, onPort);
        return RunNode(n, more);
    }

    // Starts node n as the board's node configuration has it; true once it waits for callers.
    bool RunNode(int n, const std::string& more = "") {
        auto p = std::make_unique<ChildProgram>();
        if (!p->Start(Shell("./TARN-HUB " + std::to_string(n) + more + " </dev/null"),
                      (root / ("node" + std::to_string(n) + ".out")).string()))
            return false;
        nodes.push_back(std::move(p));
        return WaitForStatus(n, 2, 8000);
    }

public:
    // The steps of a call, shared with tests that make their boards another way.

    // The main menu's prompt as a new caller sees it.
    static constexpr const char* MainPrompt = "Main (? menu, G bye): ";

    // At the main menu: goodbye, with the answer on the same line, ends the call.
    template <class Caller>
    static void HangUp(Caller& c) {
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
        c.TypeLine("G Y");
    }

    // The character test after the ANSI test: a two-byte UTF-8 character at the start
    // of the line and the cursor position asked; the terminal answers as it showed it.
    static void AnswerCharsetTest(TestCaller& c) {
        ASSERT_TRUE(c.WaitFor("\r\xC3\xA9\x1B[6n", 8000)) << c.Transcript();
        c.Type(c.Utf8Terminal() ? "\x1B[24;2R" : "\x1B[24;3R");
    }

    // Past the connect: the caller's program gives no identification, Esc enters the board.
    static void Enter(TestCaller& c) {
        // The terminal answers the cursor position query, as an ANSI terminal does.
        ASSERT_TRUE(c.WaitFor("\x1B[6n", 8000)) << c.Transcript();
        c.Type("\x1B[24;80R");
        AnswerCharsetTest(c);
        ASSERT_TRUE(c.WaitFor("press <Esc> to enter BBS", 8000)) << c.Transcript();
        c.Type("\x1B");
        ASSERT_TRUE(c.WaitFor("full name?", 8000)) << c.Transcript();
    }

    // A known caller gives three wrong passwords and is offered the comment to the sysop.
    static void WrongPasswordsUpToTheCommentOffer(TestCaller& c, const std::string& name) {
        Enter(c);
        c.TypeLine(name);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
            c.TypeLine("wrong");
            ASSERT_TRUE(c.WaitFor("not the right password")) << c.Transcript();
        }
        ASSERT_TRUE(c.WaitFor("leave a comment")) << c.Transcript();
    }

    // Registers a new caller; language is the letter typed at the language choice
    // (empty: Enter keeps English).
    static void Register(TestCaller& c, const std::string& name, const std::string& password,
                         const std::string& language = "") {
        Enter(c);
        RegisterAtNamePrompt(c, name, password, language);
    }

    // The registration from the name prompt on, for any caller (a telnet caller, an
    // SSH client on a pseudo-terminal).
    template <class Caller>
    static void RegisterAtNamePrompt(Caller& c, const std::string& name, const std::string& password,
                                     const std::string& language = "") {
        c.TypeLine(name);
        ASSERT_TRUE(c.WaitFor("register? (Y/N)")) << c.Transcript();
        c.Type("Y");
        ASSERT_TRUE(c.WaitFor("Which language? ")) << c.Transcript();
        c.TypeLine(language);
        ASSERT_TRUE(c.WaitFor("Choose a password: ")) << c.Transcript();
        c.TypeLine(password);
        ASSERT_TRUE(c.WaitFor("once more: ")) << c.Transcript();
        c.TypeLine(password);
        for (const char* field : {"City: ", "Address: ", "Post code and town: ", "Home phone: ", "Work phone: "}) {
            ASSERT_TRUE(c.WaitFor(field)) << c.Transcript();
            c.TypeLine(std::string(field) == "City: " ? "Springfield" : "1");
        }
        // The board's new-user questionnaire (its English A!REG script).
        if (!language.empty() && language != "e" && language != "E") {
            ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
            c.TypeLine(password);
            return;
        }
        ASSERT_TRUE(c.WaitFor("How did you find us? ")) << c.Transcript();
        c.TypeLine("A friend");
        ASSERT_TRUE(c.WaitFor("What brings you here? ")) << c.Transcript();
        c.TypeLine("The files");
        ASSERT_TRUE(c.WaitFor("yourself (Y/N)? ")) << c.Transcript();
        c.TypeLine("N");
        ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
        c.TypeLine(password);
    }
};

}  // namespace e2e
