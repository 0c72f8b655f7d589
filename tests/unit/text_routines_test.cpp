// The library's string routines and the wildcard matcher, through the exports.
#include <gtest/gtest.h>

#include <string>

#include "common/wildcard.h"
#include "luma16.h"

namespace {

// Packs the string in the length-prefixed form the exports take: byte 0 holds the length and the
// text follows it. The result is read back the same way, using out[0] as its length.
std::string Call(void (*fn)(const unsigned char*, unsigned char*), const std::string& s) {
    unsigned char in[256] = {}, out[256] = {};
    in[0] = static_cast<unsigned char>(s.size());
    s.copy(reinterpret_cast<char*>(in + 1), s.size());
    fn(in, out);
    return std::string(reinterpret_cast<char*>(out + 1), out[0]);
}

// Packs text, value and placeholder into three length-prefixed buffers, then lets STRINSERTIDX
// write the filled-in text into out.
std::string Insert(const std::string& text, const std::string& value, const std::string& ph) {
    unsigned char t[256], v[256], p[256], out[256];
    for (auto [buf, s] : {std::pair{t, &text}, std::pair{v, &value}, std::pair{p, &ph}}) {
        buf[0] = static_cast<unsigned char>(s->size());
        s->copy(reinterpret_cast<char*>(buf + 1), s->size());
    }
    STRINSERTIDX(t, v, p, out);
    return std::string(reinterpret_cast<char*>(out + 1), out[0]);
}

struct CaseRow {
    std::string in, out;
};

// Each word's first letter is raised and the rest lowered. Hyphen, underscore, dot and space all
// start a new word, and a digit takes a word's first place. Bytes above 127 are mapped too, as the
// rows show.
TEST(TextRoutines, NiceCase) {
    const CaseRow rows[] = {
        {"", ""},
        {"a", "A"},
        {"oneil", "Oneil"},
        {"JOHN oHARA-smith", "John Ohara-Smith"},
        {"mary_ann.LEE", "Mary_Ann.Lee"},
        {"ANNE-MARIE  DE LA CROIX", "Anne-Marie  De La Croix"},
        {"\x9Bst", "\x9Dst"},
        {"EVA\x8F", "Eva\x86"},
        {"2ND user", "2nd User"},
    };
    for (const auto& r : rows) EXPECT_EQ(Call(STRNICECASE, r.in), r.out) << r.in;
}

// Only letters change. Bytes that are already capitals, and bytes with no capital in the rows,
// pass through untouched.
TEST(TextRoutines, UpCase) {
    const CaseRow rows[] = {
        {"", ""},
        {"\x91\x9B\x86", "\x92\x9D\x8F"},
        {"caf\x82 Main-1", "CAF\x82 MAIN-1"},
        {"\x92\x9D\x8F", "\x92\x9D\x8F"},
    };
    for (const auto& r : rows) EXPECT_EQ(Call(STRUPCASE, r.in), r.out) << r.in;
}

// Passes one buffer as both argument and result, so the routine must read each byte before it
// overwrites it.
TEST(TextRoutines, ResultMayOverwriteTheArgument) {
    unsigned char buf[256] = {4, 'j', 'o', 'h', 'n'};
    STRNICECASE(buf, buf);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf + 1), buf[0]), "John");
}

// An empty placeholder leaves the text as it is. An empty value deletes only the occurrences that
// match. For example, "&1 of &2" with placeholder "&1" becomes " of &2".
TEST(TextRoutines, InsertIdx) {
    struct Row {
        std::string text, value, ph, out;
    };
    const std::string a253(253, 'A'), b251(251, 'B');
    const Row rows[] = {
        {"Hello &&, && again", "Bob", "&&", "Hello Bob, Bob again"},
        {"Nothing to fill", "Bob", "&&", "Nothing to fill"},
        {"&1 of &2", "", "&1", " of &2"},
        {"Keep &&", "x", "", "Keep &&"},
        // A replacement that forms a new occurrence with what follows is replaced too.
        {"&&&", "&", "&&", "&"},
        // A value holding the placeholder is inserted once per occurrence.
        {"a&&b&&c", "[&&]", "&&", "a[&&]b[&&]c"},
        {"&&", "&&", "&&", "&&"},
        // Cut to 255.
        {a253 + "&&", "XYZ", "&&", a253 + "XY"},
        // The text is cut after each replacement: an occurrence pushed over the end is
        // left as the cut leaves it.
        {"&1" + b251 + "&1", "XYZ", "&1", "XYZ" + b251 + "&"},
    };
    for (const auto& r : rows) EXPECT_EQ(Insert(r.text, r.value, r.ph), r.out) << r.text << " / " << r.value;
}

// 254 ampersands, with a value that turns each "&&" into five ampersands. Every pass makes the
// text longer, so only the 255-character cut can end it.
TEST(TextRoutines, InsertIdxEndsWhenTheValueKeepsGrowingTheText) {
    std::string text;
    while (text.size() < 254) text += "&&";
    const std::string out = Insert(text, "&&&&&", "&&");
    EXPECT_EQ(out.size(), 255u);
    EXPECT_EQ(out.find_first_not_of('&'), std::string::npos);
}

// The match is case-sensitive, and an empty text or empty pattern never matches. A pattern that
// runs past the end of the text still matches, as "MAI" against "MAIN" does.
TEST(TextRoutines, WildcardMatch) {
    struct Row {
        const char* text;
        const char* pattern;
        bool match;
    };
    const Row rows[] = {
        {"MAIN", "MA*", true},      {"MAIN", "M?IN", true},    {"MAIN", "*IN", true},
        {"MAIN", "????", true},     {"MAIN", "??", false},     {"MAIN", "MAINX", true},
        {"MAIN", "*", true},        {"X", "*", true},          {"", "*", false},
        {"MAIN", "", false},        {"", "", false},           {"MAIN", "main", false},
        {"MAIN", "MAIX", false},    {"MAIN", "X*", false},     {"MAIN", "M*N", true},
        {"MAIN", "*A*", true},      {"M", "M*", true},         {"MAIN BOARD", "MAIN*", true},
        {"MAIN", "MAIN", true},     {"MAI", "MAIN", true},
        // A "?" after a "*" with the text used up leaves nothing to rewrite.
        {"MAIN", "M??*?(", false},  {"MAIN", "MAI*?", false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(luma::WildcardMatch(r.text, r.pattern), r.match) << r.text << " ~ " << r.pattern;
}

}  // namespace
