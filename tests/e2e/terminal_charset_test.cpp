// The caller's terminal decides the characters of a call: a UTF-8 terminal gets the
// board's boxes in UTF-8 and its typed letters arrive as the board's code page; the
// caller's choice in the utility menu overrides what the connect test found, also at
// the next call.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/user_records.h"
#include "support/board_calls_fixture.h"
#include "support/test_caller.h"

namespace e2e {
namespace {

constexpr const char* UtilPrompt = "Utility (? for menu): ";
// The double horizontal line of the menus' boxes: code page 437 and UTF-8.
constexpr const char* BoxCp437 = "\xCD\xCD\xCD";
constexpr const char* BoxUtf8 = "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90";

class TerminalCharset : public BoardCalls {
protected:
    LocalUsr StoredUser(const std::string& name) const {
        std::ifstream reg(root / "MAIN/LOCALUSR.REG", std::ios::binary);
        for (LocalUsr u{}; reg.read(reinterpret_cast<char*>(&u), sizeof u);)
            if (u.Name.str() == name) return u;
        return LocalUsr{};
    }
    // Shows the utility menu and tells which box characters it came with.
    static std::string UtilityMenuBoxes(TestCaller& c) {
        const std::size_t from = c.Screen().size();
        c.TypeLine("?");
        EXPECT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
        const std::string menu = c.Screen().substr(from);
        const bool cp437 = menu.find(BoxCp437) != std::string::npos;
        const bool utf8 = menu.find(BoxUtf8) != std::string::npos;
        return cp437 == utf8 ? "both or none" : cp437 ? "cp437" : "utf8";
    }
};

TEST_F(TerminalCharset, DetectedUtf8AndTheCallersChoiceAcrossTwoCalls) {
    ASSERT_TRUE(StartNode(1));
    {
        TestCaller c;
        c.SetUtf8Terminal(true);
        ASSERT_TRUE(c.Connect(port));
        Register(c, "Una Code", "secret");
        ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
        c.TypeLine("u");
        ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
        EXPECT_EQ(UtilityMenuBoxes(c), "utf8");
        // Typed in UTF-8, stored as the code page's letter.
        c.TypeLine("Ad Caf\xC3\xA9 Street");
        ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
        c.TypeLine("I C");
        ASSERT_TRUE(c.WaitFor("IBM extended characters are now on.")) << c.Transcript();
        ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
        EXPECT_EQ(UtilityMenuBoxes(c), "cp437");
        c.TypeLine("G Y");
        EXPECT_TRUE(c.WaitClosed(8000));
    }
    LocalUsr u = StoredUser("Una Code");
    EXPECT_EQ(u.Address.str(), "Caf\x82 Street");
    EXPECT_EQ(u.CharSet, CHARSET_CP437);

    // The stored choice stands against the detection; "D" gives the call back to it.
    TestCaller c;
    c.SetUtf8Terminal(true);
    ASSERT_TRUE(c.Connect(port));
    Enter(c);
    c.TypeLine("Una Code");
    ASSERT_TRUE(c.WaitFor("Password: ")) << c.Transcript();
    c.TypeLine("secret");
    ASSERT_TRUE(c.WaitFor(MainPrompt)) << c.Transcript();
    c.TypeLine("u");
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    EXPECT_EQ(UtilityMenuBoxes(c), "cp437");
    c.TypeLine("I");
    ASSERT_TRUE(c.WaitFor("(D)etect at each call: ")) << c.Transcript();
    c.TypeLine("d");
    ASSERT_TRUE(c.WaitFor("Characters now follow what your terminal shows")) << c.Transcript();
    ASSERT_TRUE(c.WaitFor(UtilPrompt)) << c.Transcript();
    EXPECT_EQ(UtilityMenuBoxes(c), "utf8");
    c.TypeLine("Sh");
    ASSERT_TRUE(c.WaitFor("Characters  : UTF-8 (as your terminal showed at this call)")) << c.Transcript();
    c.TypeLine("G Y");
    EXPECT_TRUE(c.WaitClosed(8000));
}

}  // namespace
}  // namespace e2e
