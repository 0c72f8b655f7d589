// A visitor in a real browser on a web node of a whole board: headless Chromium opens
// the board's page, registers, reads the main menu, writes and reads a message in the
// full-screen editor, downloads a file with ZModem whose bytes match the board's, and
// uploads one chosen in the page.
// The browser is driven by tests/support/web_browser.py (Selenium).
#include <filesystem>
#include <thread>

#include "support/file_area_fixture.h"

namespace e2e {
namespace {

class WebBrowserCall : public FileAreaBoard {
protected:
    void SetUp() override {
        FileAreaBoard::SetUp();
        lineKind = "web";
        // Callers may write public messages in the area they start in.
        std::vector<AreaCfg> areas = testsupport::ReadRecords<AreaCfg>((root / "MAIN/AREAS.CFG").string());
        for (AreaCfg& a : areas) {
            a.AreaFlags |= AREAFLAG_PUBLIC;
            for (auto& r : a.AccessRights) r |= RIGHT_WRITE;
        }
        testsupport::WriteRecords((root / "MAIN/AREAS.CFG").string(), areas);
    }
};

TEST_F(WebBrowserCall, RegisterWriteAndReadAMessageDownloadAndUploadAFile) {
    // The page's libraries come with the board's content (scripts/fetch-web.sh).
    ASSERT_TRUE(fs::exists(root / "WEB/index.html"));
    ASSERT_TRUE(fs::exists(root / "WEB/lib/xterm.js")) << "run scripts/fetch-web.sh";
    ASSERT_TRUE(fs::exists(root / "WEB/lib/zmodem.js")) << "run scripts/fetch-web.sh";
    fs::create_directories(root / "visitor");
    const std::string upload = (root / "visitor" / "UP.BIN").string();
    ASSERT_TRUE(WriteRandomFile(upload, 300 * 1000 + 7, 91));
    ASSERT_TRUE(StartNode(1));
    const std::string out = (root / "browser.out").string();
    ChildProgram browser;
    ASSERT_TRUE(browser.Start({"/usr/bin/python3", std::string(SOURCE_DIR) + "/tests/support/web_browser.py",
                               "http://127.0.0.1:" + std::to_string(port) + "/", callerDir.string(),
                               "Wendy Webb", "pw", "ONE.BIN", upload},
                              out));
    for (int waited = 0; browser.Alive() && waited < 180000; waited += 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    browser.Stop();
    const std::string said = ReadFile(out);
    ASSERT_NE(said.find("DONE"), std::string::npos) << said;
    EXPECT_NE(said.find("MAIN MENU"), std::string::npos) << said;
    EXPECT_NE(said.find("BOXES DRAWN"), std::string::npos) << said;
    // The page's title is the board's name.
    MainCfg cfg{};
    std::ifstream(root / "MAIN/LUMA.CFG", std::ios::binary).read(reinterpret_cast<char*>(&cfg), sizeof cfg);
    EXPECT_NE(said.find("TITLE " + cfg.BoardName.str() + "\n"), std::string::npos) << said;
    EXPECT_NE(said.find("MESSAGE READ"), std::string::npos) << said;
    EXPECT_TRUE(SameFile(OnBoard("ONE.BIN"), AtCaller("ONE.BIN")));
    EXPECT_NE(said.find("UPLOADED UP.BIN"), std::string::npos) << said;
    EXPECT_TRUE(SameFile(upload, OnBoard("UP.BIN")));
    EXPECT_NE(said.find("STATE The board hung up."), std::string::npos) << said;
    // The call is logged with the visitor's address; the node waits again.
    EXPECT_TRUE(WaitForFileText(Log(1), "Logout: Wendy Webb", 8000)) << ReadFile(Log(1));
    EXPECT_TRUE(WaitForStatus(1, 2, 8000));
}

}  // namespace
}  // namespace e2e
