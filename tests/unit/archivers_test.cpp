// The archivers packing a scratch pad: a real zip with names holding blanks, quotes
// and shell words, each configured archiver that is installed packing a pad that is
// unpacked and compared, a missing archiver, one that hangs, and one that waits for
// input.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "node/control/node_state.h"
#include "node/fileareas/archivers.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// One configured archiver: the caller's ArcFormat, the program the board would name,
// and how the test unpacks its archive (a copy in an empty folder).
struct Packer {
    std::uint8_t ArcFormat;
    const char* Program;
    const char* Unpack;
};

class EachArchiver : public ::testing::TestWithParam<Packer> {};

// The scratch pad, in a folder whose name holds a blank, packed with the archiver's
// own option text, comes back unchanged.
TEST_P(EachArchiver, PacksTheScratchPadSoThatItUnpacksUnchanged) {
    const Packer& p = GetParam();
    const std::string unpacker = std::string(p.Unpack).substr(0, std::string(p.Unpack).find(' '));
    if (!Installed(p.Program) || !Installed(unpacker)) GTEST_SKIP() << p.Program << " or " << unpacker << " is not installed";
    testsupport::TempDir dir;
    // The archivers start in a folder that exists, as a node's do in its board (a shell
    // or Java fails where an earlier test left this process in a deleted folder).
    std::error_code ec;
    const fs::path before = fs::current_path(ec);
    fs::current_path(dir.Path());
    struct Back {
        fs::path to;
        ~Back() {
            std::error_code e;
            if (!to.empty()) fs::current_path(to, e);
        }
    } back{ec ? fs::path() : before};
    const fs::path work = dir.Path() / "node 1";
    fs::create_directories(work);
    std::string text;
    for (int n = 1; n <= 200; ++n)
        text += "Msg #" + std::to_string(n) + " of 200\r\nFrom    : Some Caller\r\nA line of the text.\r\n\r\n";
    WriteText(work / "SCRATCH.001", text);
    node::MainCfg.ZipPath = p.ArcFormat == 1 ? p.Program : "";
    node::MainCfg.ArcPath = p.ArcFormat == 2 ? p.Program : "";
    node::MainCfg.LhaPath = p.ArcFormat == 3 ? p.Program : "";
    node::MainCfg.ArjPath = p.ArcFormat == 4 ? p.Program : "";
    const node::ArchiverCall call = node::ArchiverFor(p.ArcFormat);
    const fs::path archive = work / ("SCRATCH." + call.Extension);
    ASSERT_TRUE(node::PackFile(call, archive.string(), (work / "SCRATCH.001").string(), dir.File("arc.out"), 60000))
        << ReadText(dir.Path() / "arc.out");
    const fs::path out = dir.Path() / "unpacked";
    fs::create_directories(out);
    fs::copy_file(archive, out / archive.filename());
    ASSERT_EQ(std::system(("cd '" + out.string() + "' && " + p.Unpack + " >/dev/null 2>&1 </dev/null").c_str()), 0);
    // The pad comes out under its bare name: the archive holds nothing of the board's
    // folders.  (An unpacker may give a name of a DOS archive in lower case.)
    fs::path unpacked;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        std::string name = e.path().filename().string();
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (e.is_regular_file() && name == "SCRATCH.001") unpacked = e.path();
    }
    ASSERT_FALSE(unpacked.empty()) << "nothing named SCRATCH.001 came out of the archive";
    EXPECT_EQ(unpacked.parent_path(), out) << "the archive keeps the folders of the pad: " << unpacked;
    EXPECT_EQ(ReadText(unpacked), text);
}

INSTANTIATE_TEST_SUITE_P(Archivers, EachArchiver,
                         ::testing::Values(Packer{1, "zip", "unzip -q -o SCRATCH.ZIP"}, Packer{2, "arc", "arc x SCRATCH.ARC"},
                                           Packer{3, "jlha", "lhasa x SCRATCH.LZH"}, Packer{4, "arj", "arj e -y SCRATCH.ARJ"}),
                         [](const ::testing::TestParamInfo<Packer>& info) { return std::string(info.param.Program); });

TEST(Archivers, ZipPacksFilesWhoseNamesHoldBlanksQuotesAndShellWords) {
    testsupport::TempDir dir;
    const fs::path sub = dir.Path() / "a b'c\"d";
    fs::create_directories(sub);
    const fs::path pad = sub / "pad it's \"x\" $(touch PWNED) `touch PWNED2`.001";
    WriteText(pad, "Msg #1\r\nHello\r\n");
    const fs::path archive = sub / "out; touch PWNED3 'q'.ZIP";
    const node::ArchiverCall zip{"ZIP", "zip", " "};
    ASSERT_TRUE(node::PackFile(zip, archive.string(), pad.string(), dir.File("arc.out"), 20000));
    EXPECT_TRUE(fs::exists(archive));
    for (const char* stray : {"PWNED", "PWNED2", "PWNED3"}) {
        EXPECT_FALSE(fs::exists(dir.Path() / stray)) << stray;
        EXPECT_FALSE(fs::exists(fs::current_path() / stray)) << stray;
    }
    const fs::path out = dir.Path() / "unpacked";
    fs::create_directories(out);
    // The archive's name holds a quote of its own: unpack it under a plain name.
    fs::copy_file(archive, dir.Path() / "plain.zip");
    ASSERT_EQ(std::system(("cd '" + dir.Path().string() + "' && unzip -q -j -o plain.zip -d unpacked").c_str()), 0);
    std::ifstream in(out / pad.filename(), std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "Msg #1\r\nHello\r\n");
}

TEST(Archivers, AMissingOrFailingArchiverLeavesNoArchive) {
    testsupport::TempDir dir;
    WriteText(dir.Path() / "pad", "text");
    WriteText(dir.Path() / "old.ZIP", "an archive of an earlier call");
    struct Case {
        const char* Program;
    } cases[] = {{"/nonexistent/zip"}, {"false"}, {""}};
    for (const Case& k : cases) {
        const node::ArchiverCall call{"ZIP", k.Program, " "};
        EXPECT_FALSE(node::PackFile(call, dir.File("old.ZIP"), dir.File("pad"), dir.File("arc.out"), 5000)) << k.Program;
    }
    // Nor is an older archive of that name left to be sent for the new one.
    EXPECT_FALSE(fs::exists(dir.Path() / "old.ZIP"));
    EXPECT_FALSE(node::PackFile(node::ArchiverFor(0), dir.File("x.ZIP"), dir.File("pad"), dir.File("arc.out")));
}

TEST(Archivers, AnArchiverThatHangsOrReadsItsInputIsEndedInTime) {
    testsupport::TempDir dir;
    WriteText(dir.Path() / "pad", "text");
    // One writes part of the archive and hangs; one waits for input, which is /dev/null.
    const std::string hang = dir.File("hang.sh");
    WriteText(hang, "echo partial > \"$1\"\nexec sleep 60\n");
    const std::string reader = dir.File("reader.sh");
    WriteText(reader, "cat > \"$1\"\necho packed >> \"$1\"\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(node::PackFile({"ZIP", "sh " + hang, " "}, dir.File("h.ZIP"), dir.File("pad"), dir.File("o"), 300));
    EXPECT_FALSE(fs::exists(dir.Path() / "h.ZIP"));
    EXPECT_TRUE(node::PackFile({"ZIP", "sh " + reader, " "}, dir.File("r.ZIP"), dir.File("pad"), dir.File("o"), 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
