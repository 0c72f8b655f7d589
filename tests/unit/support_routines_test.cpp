// The text, number and date routines, case by case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "node/support/calendar_words.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/run_program.h"
#include "node/support/text_convert.h"
#include "node/support/text_routines.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

using namespace node;

namespace {

// Each row names the check and holds the routine's result already turned to text, plus the text
// expected. One EXPECT_EQ loop can then compare numbers, flags and strings alike.
struct Case {
    const char* what;
    std::string got;
    std::string want;
};

// B and N turn flags and integers into text for a Case.
std::string B(bool b) { return b ? "true" : "false"; }
std::string N(long long v) { return std::to_string(v); }

// NextParam leaves the rest of the line: show both, separated by "|".
std::string Param(std::string line) {
    // NextParam takes the line by reference and removes the word it returns. For example, "  read
    // 12" gives "read", leaves "12", and is shown as "read|12".
    std::string w = NextParam(line);
    return w + "|" + line;
}

// Builds a string from byte values, so bytes above 0x7F can be listed as numbers. Each int is
// narrowed to a char.
std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}

class SupportRoutines : public ::testing::Test {
protected:
    // Calendar words are reset before and after each test, because LanguageWordsChangeFormats
    // changes them and the table's number and date rows expect the defaults.
    void SetUp() override { ResetCalendarWords(); }
    void TearDown() override {
        ResetCalendarWords();
        plat::SetFakeLocalTime(std::nullopt);
    }
};

// IntToStr rows: a positive width pads with zeros after any sign and gives "Error!" when the
// digits do not fit. Width -2, and also 254, adds a separator every three digits. Width -1, and
// also 255, gives no padding. INT32_MIN is printed whole, so negation does not overflow.
TEST_F(SupportRoutines, TableOfCases) {
    // The nine digits "123456789" are the usual check input. CRC16 without augmenting gives
    // 0xBEEF. The CRC32 row expects the complement of the well-known CRC-32 check, so the routine
    // leaves out the final inversion.
    const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const std::uint8_t checkAugmented[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0};
    // String rows: Center puts (7 - 2) / 2 = 2 fill characters on the left and none on the right,
    // and returns text longer than the width unchanged. WordCount counts separators plus one, so
    // the double space in "a b  c" gives 4, and an empty string gives 0. NameHash adds each
    // character's code times its position from 1. WildMatch is case-sensitive and fails on an
    // empty name or pattern. In each NameMatch pair, the upper-case letter ignores case and the
    // lower-case one compares exactly.
    const std::vector<Case> cases = {
        // Numbers.
        {"IntToStr pads with zeros", IntToStr(5, 3), "005"},
        {"IntToStr too long for width", IntToStr(1234, 3), "Error!"},
        {"IntToStr negative with separators", IntToStr(-1234, -2), "-1,234"},
        {"IntToStr 999 with separators", IntToStr(999, -2), "999"},
        {"IntToStr six digits, one separator", IntToStr(123456, 254), "123,456"},
        {"IntToStr seven digits, two separators", IntToStr(1234567, -2), "1,234,567"},
        {"IntToStr no separator after the sign", IntToStr(-123456, -2), "-123,456"},
        {"IntToStr lowest value", IntToStr(INT32_MIN, -2), "-2,147,483,648"},
        {"IntToStr width 255 is no padding", IntToStr(42, 255), "42"},
        {"IntToStr width -1 is no padding", IntToStr(-42, -1), "-42"},
        {"IntToStr width 0", IntToStr(0, 0), "0"},
        {"IntToStr negative padded", IntToStr(-5, 3), "-05"},
        {"IntToStr fits exactly", IntToStr(123, 3), "123"},
        {"StrToInt plain", N(StrToInt("1234")), "1234"},
        {"StrToInt spaces and sign", N(StrToInt(" -17 ")), "-17"},
        {"StrToInt not a number", N(StrToInt("12ab")), "0"},
        {"StrToInt empty", N(StrToInt("")), "0"},
        {"Hex of 0 is empty", Hex(0), ""},
        {"Hex of 255", Hex(255), "ff"},
        {"Hex of a large value", Hex(0xDEADBEEF), "deadbeef"},
        {"HexToLong short", N(HexToLong("ff")), "255"},
        {"HexToLong lower case", N(HexToLong("DeadBeef")), N(0xDEADBEEF)},
        {"HexToLong eight digits", N(HexToLong("00010203")), N(0x00010203)},
        {"HexToLong empty", N(HexToLong("")), "0"},
        {"CRC16 of nothing", N(CRC16({})), "0"},
        // Without the two augmenting zero bytes; with them it is the XMODEM check value.
        {"CRC16 of 123456789", N(CRC16(check)), N(0xBEEF)},
        {"CRC16 augmented by two zeros", N(CRC16(checkAugmented)), N(0x31C3)},
        {"CRC32 of 123456789", N(CRC32(check)), N(~0xCBF43926u)},
        // Strings.
        {"PadRight pads", PadRight("ab", 4, '.'), "ab.."},
        {"PadRight cuts", PadRight("abcdef", 3, ' '), "abc"},
        {"PadRight of nothing makes a run", PadRight("", 3, '-'), "---"},
        {"PadLeft pads", PadLeft("7", 3, '0'), "007"},
        {"PadLeft cuts", PadLeft("abcdef", 3, ' '), "abc"},
        {"Center", Center("ab", 7, '*'), "**ab"},
        {"Center too long", Center("abcdef", 3, ' '), "abcdef"},
        {"Trim", Trim("__a_b__", '_'), "a_b"},
        {"Trim all", Trim("   ", ' '), ""},
        {"UpCase national letter", N(UpCase(static_cast<unsigned char>(0x9B))), N(0x9D)},
        {"UpCase leaves 0x94", N(UpCase(static_cast<unsigned char>(0x94))), N(0x94)},
        {"LowCase national letter", N(LowCase(static_cast<unsigned char>(0x8F))), N(0x86)},
        {"LowCase letter", std::string(1, LowCase('Q')), "q"},
        {"WordCount empty", N(static_cast<long long>(WordCount("", ' '))), "0"},
        {"WordCount", N(static_cast<long long>(WordCount("a b  c", ' '))), "4"},
        {"NextParam word", Param("  read 12"), "read|12"},
        {"NextParam semicolon", Param("r;n"), "r|n"},
        {"NextParam quoted phrase", Param("\"John Smith\" rest"), "John Smith| rest"},
        {"NextParam unclosed quote", Param("\"John Smith"), "John Smith|"},
        {"NextParam empty line", Param("   "), "|"},
        {"NextParam cut", [] { std::string l = "abcdef x"; return NextParam(l, 3) + "|" + l; }(), "abc|x"},
        {"Contains yes", B(Contains("lo W", "Hello World")), "true"},
        {"Contains no", B(Contains("low", "Hello World")), "false"},
        {"Between start 0", Between("key=value", 0, '='), "key"},
        {"Between characters", Between("name <addr> x", '<', '>'), "addr"},
        {"Between missing start", Between("abc", '<', '>'), ""},
        {"Between missing end", Between("a<bc", '<', '>'), "bc"},
        {"FirstChar", std::string(1, FirstChar("xyz")), "x"},
        {"YesNo lower-case y", B(YesNo("yes")), "true"},
        {"YesNo N", B(YesNo("No")), "false"},
        {"YN", YN(true) + YN(false), "YN"},
        {"NameHash", N(NameHash("AB")), N(1 * 65 + 2 * 66)},
        {"WildMatch star", B(WildMatch("MAIN", "MA*")), "true"},
        {"WildMatch question", B(WildMatch("MAIN", "M?IN")), "true"},
        {"WildMatch too few", B(WildMatch("MAIN", "??")), "false"},
        {"WildMatch star matches all", B(WildMatch("X", "*")), "true"},
        {"WildMatch empty name", B(WildMatch("", "*")), "false"},
        {"WildMatch empty pattern", B(WildMatch("a", "")), "false"},
        {"WildMatch inner star", B(WildMatch("FILE.ZIP", "F*.Z?P")), "true"},
        {"WildMatch case", B(WildMatch("main", "MA*")), "false"},
        {"NameMatch A", B(NameMatch("john", "JOHN", 'A')), "true"},
        {"NameMatch a", B(NameMatch("john", "JOHN", 'a')), "false"},
        {"NameMatch F", B(NameMatch("jo", "John", 'F')), "true"},
        {"NameMatch f", B(NameMatch("jo", "John", 'f')), "false"},
        {"NameMatch W", B(NameMatch("j*n", "JOHN", 'W')), "true"},
        {"NameMatch w", B(NameMatch("J*N", "JOHN", 'w')), "true"},
        // Conversions.
        {"StripAnsi colours", StripAnsi("\x1B[1;31mRed\x1B[0m"), "Red"},
        {"StripAnsi cursor right", StripAnsi("a\x1B[3Cb"), "a   b"},
        {"StripAnsi cursor left", StripAnsi("ab\x1B[2D"), "ab\b\b"},
        {"StripAnsi backspace", StripAnsi("a\b"), "a\b \b"},
        {"StripAnsi unfinished", StripAnsi("a\x1B[12"), "a"},
        {"StripAnsi cut", StripAnsi("abcdef", 4), "abcd"},
        {"ToAscii national letters", ToAscii(Bytes({0x86, 0x91, 0x9B})), "aaaeoe"},
        {"ToAscii line drawing", ToAscii(Bytes({0xC9, 0xCD, 0xBB, 0xB3})), ",-.|"},
        {"ToAscii top of range", ToAscii(Bytes({0xE1, 0xE2, 0xFF})), "BC "},
        {"ToAscii grows up to the maximum", ToAscii(Bytes({'x', 0x86, 0x86}), 4), "xaaa"},
        {"ParseLiteral", ParseLiteral("\"AT\"#13\"x\""), "AT\rx"},
        {"ParseLiteral doubled quote", ParseLiteral("\"a\"\"\"\"b\""), "a\"b"},
        {"ParseLiteral ignores outside", ParseLiteral("x#27 y"), "\x1B"},
        {"MakeLiteral quote", MakeLiteral("a\"b"), "\"a\"\"\"\"b\""},
        {"MakeLiteral control", MakeLiteral("\x18" "B"), "#24\"B\""},
        {"MakeLiteral round trip", ParseLiteral(MakeLiteral("AT&F\r\n\"q\"")), "AT&F\r\n\"q\""},
        // Dates.
        {"FormatDate 1st", FormatDate(1994, 1, 1), "1st January 1994"},
        {"FormatDate 11th", FormatDate(1994, 2, 11), "11th February 1994"},
        {"FormatDate 12th", FormatDate(1994, 3, 12), "12th March 1994"},
        {"FormatDate 13th", FormatDate(1994, 3, 13), "13th March 1994"},
        {"FormatDate 21st", FormatDate(1994, 3, 21), "21st March 1994"},
        {"FormatDate 22nd", FormatDate(1994, 3, 22), "22nd March 1994"},
        {"FormatDate 23rd", FormatDate(1994, 12, 23), "23rd December 1994"},
        {"FormatDate month 0", FormatDate(1994, 0, 30), "30th January 1994"},
        {"FormatDate month 13", FormatDate(1994, 13, 4), "4th January 1994"},
        {"FormatHM", FormatHM(3 * 3600 + 7 * 60 + 59), "03:07"},
        {"FormatHM long", FormatHM(100 * 3600), "100:00"},
        {"SecondsSince across midnight", N(SecondsSince(86390, 10)), "20"},
        {"SecondsSince same day", N(SecondsSince(100, 160)), "60"},
        {"DayNumber two-digit 94", N(DayNumber(1, 1, 94)), N(31 + 1 + 1994 * 372 - 15664)},
        {"DayNumber two-digit 05", N(DayNumber(1, 1, 5)), N(31 + 1 + 2005 * 372 - 15664)},
        {"DayNumber orders dates", B(DayNumber(31, 12, 99) < DayNumber(1, 1, 0)), "true"},
        {"MinuteNumber", N(MinuteNumber(1, 2, 3, 4, 1981)), N(535680 + 4 * 44640 + 3 * 1440 + 60 + 2)},
        {"IsLeap 2000", B(IsLeap(2000)), "true"},
        {"IsLeap 1900", B(IsLeap(1900)), "false"},
        {"IsLeap 2024", B(IsLeap(2024)), "true"},
    };
    // Date rows: months outside 1 to 12 print as January, and FormatHM does not wrap hours at 24.
    // SecondsSince wraps past midnight: 86400 - 86390 + 10 = 20. DayNumber counts 31 days a month
    // and 372 a year, with 94 read as 1994 and 5 as 2005, so 31/12/99 comes before 1/1/00.
    // MinuteNumber uses the same 31-day months in minutes (44640), with 1981 adding one 372-day
    // year.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// What callers write reaches other callers without a control character, but with the
// board's colour codes and, in a message's text, its line separators.
TEST_F(SupportRoutines, CallerTextKeepsOnlyColoursAndLineSeparators) {
    // Each row holds the input, whether carriage returns may stay (as in a message's text), and
    // the expected result.
    struct Row {
        std::string in;
        bool keepCr;
        std::string want;
    } rows[] = {
        {"Nice file", false, "Nice file"},
        {"\x1B[1;33mYellow\x1B[0m", false, "\x1B[1;33mYellow\x1B[0m"},
        {"\x1B]0;owned\x07title", false, "]0;ownedtitle"},     // OSC and BEL
        {"a\x1B[2Jb\x1B[10;1Hc\x1B[?25ld", false, "abcd"},     // screen and cursor codes go whole
        {"bell\x07\x07 tab\tlf\nbs\b del\x7F", false, "bell tablfbs del"},
        {"line one\rline two\r", true, "line one\rline two\r"},
        {"line one\rline two", false, "line oneline two"},
        {"\x1B", false, ""},
        {"end\x1B[12", false, "end"},                         // a sequence cut off
        {"\x1B[" + std::string(40, '1') + "m!", false, "!"},  // no colour is that long
        {"\x86\x8F\x9B letters", false, "\x86\x8F\x9B letters"},
    };
    // PrintToString shows the control characters of a failing input escaped.
    for (const Row& r : rows) EXPECT_EQ(CallerText(r.in, r.keepCr), r.want) << ::testing::PrintToString(r.in);
}

// The numbered words used here feed FormatDate and IntToStr. Word 1 is the month name, cut to 12
// characters. Word 21 follows day 1, cut to 4. Word 20 follows day 12.
TEST_F(SupportRoutines, LanguageWordsChangeFormats) {
    ASSERT_TRUE(SetCalendarWord(1, "Januar-und-mehr"));  // cut to 12
    ASSERT_TRUE(SetCalendarWord(21, "ster!"));           // cut to 4
    ASSERT_TRUE(SetCalendarWord(20, "."));
    ASSERT_TRUE(SetCalendarWord(13, ".,"));
    // Word 14 is refused, so it cannot change anything.
    EXPECT_FALSE(SetCalendarWord(14, "x"));
    EXPECT_EQ(FormatDate(2001, 1, 1), "1ster Januar-und-m 2001");
    EXPECT_EQ(FormatDate(2001, 1, 12), "12. Januar-und-m 2001");
    // The first character of word 13 becomes the thousands separator and the second becomes the
    // decimal point.
    EXPECT_EQ(IntToStr(1234567, -2), "1.234.567");
    EXPECT_EQ(CalendarWords().DecimalPoint, ',');
    ASSERT_TRUE(SetCalendarWord(13, "'"));  // a short line keeps the decimal point
    EXPECT_EQ(CalendarWords().ThousandsSeparator, '\'');
    EXPECT_EQ(CalendarWords().DecimalPoint, ',');
}

TEST_F(SupportRoutines, ClockRoutinesReadTheLocalTime) {
    plat::LocalDateTime t;
    t.Year = 1994;
    t.Month = 3;
    t.Day = 2;
    t.Hour = 13;
    t.Minute = 14;
    t.Second = 15;
    plat::SetFakeLocalTime(t);
    int y, m, d, h, mi;
    GetDate(y, m, d);
    GetTime(h, mi);
    // The date is packed as yyyymmdd and the time as hhmm, so each check is one comparison.
    EXPECT_EQ(y * 10000 + m * 100 + d, 19940302);
    EXPECT_EQ(h * 100 + mi, 1314);
    EXPECT_EQ(SecondsOfDay(), 13 * 3600 + 14 * 60 + 15);
    // 1 March 1994 00:00:00 UTC is 762480000; one day and the time of day on top.
    EXPECT_EQ(Seconds1970(), 762480000u + 86400u + 13 * 3600u + 14 * 60u + 15u);
    t.Year = 2024;  // a leap year, after February
    t.Month = 3;
    t.Day = 1;
    t.Hour = t.Minute = t.Second = 0;
    plat::SetFakeLocalTime(t);
    // Seconds1970 counts the faked local fields as UTC. 1 March 2024 includes 29 February, which
    // the leap-year count must add.
    EXPECT_EQ(Seconds1970(), 1709251200u);
}

TEST_F(SupportRoutines, FileRoutines) {
    namespace fs = std::filesystem;
    const testsupport::TempDir temp;
    const fs::path dir = temp.Path();
    const std::string deep = (dir / "A" / "B").string();
    // EnsureDir creates both missing levels in one call.
    EXPECT_FALSE(DirExists(deep));
    EXPECT_TRUE(EnsureDir(deep));
    EXPECT_TRUE(DirExists(deep));
    EXPECT_FALSE(FileExists(deep));  // a directory is no file

    const std::string f1 = deep + "/ONE.TXT", f2 = deep + "/TWO.TXT";
    // FileLength gives -1 for a file that does not exist, and 0 for one that exists empty.
    EXPECT_EQ(FileLength(f1), -1);
    EXPECT_TRUE(ExistsOrCreate(f1));
    EXPECT_EQ(FileLength(f1), 0);
    { std::ofstream(f1) << "hello"; }
    EXPECT_EQ(FileLength(f1), 5);
    // IsNewer is true when the second file does not exist.
    EXPECT_TRUE(IsNewer(f1, f2));
    EXPECT_FALSE(IsNewer(f2, f1));
    EXPECT_TRUE(CopyFile(f1, f2));
    EXPECT_TRUE(CopyFile(f1, f2));  // replaces
    EXPECT_FALSE(IsNewer(f1, f2));  // same minute
    // RenameFile will not overwrite an existing target, so the target must be deleted first.
    EXPECT_FALSE(RenameFile(f1, f2));  // target exists
    EXPECT_TRUE(DeleteFile(f2));
    EXPECT_TRUE(RenameFile(f1, f2));
    EXPECT_FALSE(FileExists(f1));
    // Write permission is removed to make the file read-only before the delete.
    fs::permissions(f2, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_TRUE(DeleteFile(f2));  // read-only is no obstacle
    EXPECT_FALSE(DeleteFile(f2));

    const std::string gif = deep + "/PIC.GIF";
    {
        std::ofstream g(gif, std::ios::binary);
        // The GIF header is a 6-byte signature, then 16-bit little-endian width and height: 0x0140
        // = 320 and 0x00C8 = 200. The packed byte 0xF7 has 7 in its low three bits, giving 2^(7+1)
        // = 256 colours.
        const unsigned char head[] = {'G', 'I', 'F', '8', '9', 'a', 0x40, 0x01, 0xC8, 0x00, 0xF7};
        g.write(reinterpret_cast<const char*>(head), sizeof head);
    }
    GifDetails info;
    ASSERT_TRUE(GifInfo(gif, info));
    EXPECT_EQ(info.Signature, "GIF89a");
    EXPECT_EQ(info.Width, 320);
    EXPECT_EQ(info.Height, 200);
    EXPECT_EQ(info.Colours, 256u);
    // A missing file makes GifInfo return false.
    EXPECT_FALSE(GifInfo(deep + "/NONE.GIF", info));

    // An unset variable reads as empty. PATH is expected to be set wherever the tests run.
    EXPECT_EQ(GetEnv("TARN_SUPPORT_TEST_UNSET_VARIABLE"), "");
    EXPECT_NE(GetEnv("PATH"), "");
}

}  // namespace

namespace {

TEST_F(SupportRoutines, RunProgramPassesArgumentsAsTheyAre) {
    namespace fs = std::filesystem;
    // The address of the fixture makes the output file name unique to this run of the test.
    const fs::path out = fs::temp_directory_path() / ("run_program_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove(out);
    // A caller's "file name" with shell syntax in it stays one argument.
    const std::string hostile = "x; touch " + out.string() + "_pwned";
    // The sh -c script writes its first argument into the file named by its second. If the
    // arguments reached a shell as one line, the text after ";" would run and create the "_pwned"
    // file.
    ASSERT_TRUE(RunProgram("sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", hostile, out.string()}));
    std::ifstream in(out);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, hostile);
    EXPECT_FALSE(fs::exists(out.string() + "_pwned"));
    // A program that cannot be started makes RunProgram return false.
    EXPECT_FALSE(RunProgram("/nonexistent/program/of/no/board"));
    fs::remove(out);
}

}  // namespace
