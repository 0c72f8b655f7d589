// ZModem through a board's SSH line with real lrzsz: a caller (paramiko, with rz and sz
// at his end) downloads a file of the area and uploads one.
#include <string>
#include <thread>
#include <vector>

#include "support/file_area_fixture.h"

namespace e2e {
namespace {

class SshFileArea : public FileAreaBoard {
protected:
    void SetUp() override {
        FileAreaBoard::SetUp();
        lineKind = "ssh";
    }
};

TEST_F(SshFileArea, ZModemDownloadAndUploadThroughTheSshLine) {
    ASSERT_TRUE(WriteRandomFile(AtCaller("up.bin"), 2 * 1024 * 1024 + 3, 61));
    ASSERT_TRUE(StartNode(1));
    std::vector<std::string> steps{"wait:\x1b[6n", "type:\\x1b[24;80R", "wait:full name?", "type:Zed Modem\\r",
                                   "wait:register? (Y/N)", "type:Y", "wait:Which language? ", "type:\\r",
                                   "wait:Choose a password: ", "type:pw\\r", "wait:once more: ", "type:pw\\r"};
    for (const char* field : {"City: ", "Address: ", "Post code and town: ", "Home phone: ", "Work phone: "}) {
        steps.push_back(std::string("wait:") + field);
        steps.push_back("type:1\\r");
    }
    const std::string mainPrompt = std::string("wait:") + MainPrompt;
    const std::string filesPrompt = std::string("wait:") + FilesPrompt;
    for (const std::string& s : std::vector<std::string>{"wait:How did you find us? ", "type:A friend\\r", "wait:What brings you here? ",
                                "type:The files\\r", "wait:yourself (Y/N)? ", "type:N\\r", "wait:Password: ",
                                "type:pw\\r", mainPrompt, "type:F\\r",
                                filesPrompt, "type:D one\\r", "wait:That is your selection.",
                                "wait:File #2", "type:\\r", "wait:Start your ZModem-download now.", "run:rz -q -y",
                                "wait:Download complete. Thank you!", filesPrompt, "type:Up\\r",
                                "wait:Start your upload with ZModem.", "run:sz -q up.bin", "wait:UP.BIN",
                                "wait:Description, line 1: ", "type:Came over SSH\\r",
                                "wait:Description, line 2: ", "type:\\r", filesPrompt,
                                "type:G Y\\r"})
        steps.push_back(s);
    std::vector<std::string> args{"/usr/bin/env", "CALLER_DIR=" + callerDir.string(), "/usr/bin/python3",
                                  std::string(SOURCE_DIR) + "/tests/support/ssh_caller.py", std::to_string(port), "new",
                                  "", "none"};
    args.insert(args.end(), steps.begin(), steps.end());
    const std::string outFile = (root / "caller.out").string();
    ChildProgram caller;
    ASSERT_TRUE(caller.Start(args, outFile));
    for (int waited = 0; caller.Alive() && waited < 90000; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    caller.Stop();
    const std::string out = ReadFile(outFile);
    EXPECT_NE(out.find("DONE"), std::string::npos) << out;
    EXPECT_EQ(CountText(out, "RUN EXIT 0"), 2) << out;
    EXPECT_TRUE(SameFile(OnBoard("ONE.BIN"), AtCaller("ONE.BIN")));
    EXPECT_TRUE(SameFile(AtCaller("up.bin"), OnBoard("UP.BIN")));
    EXPECT_EQ(StoredEntry("UP.BIN").Desc1.str(), "Came over SSH");
}

}  // namespace
}  // namespace e2e
