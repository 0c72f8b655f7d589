// The archivers packing a scratch pad: a real zip with names holding blanks, quotes
// and shell words, a missing archiver, one that hangs, and one that waits for input.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "node/support/archivers.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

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
