// What cmake --install puts under a prefix, and an outside C program built against the
// installed library the way its README says: cc prog.c $(pkg-config --cflags --libs luma16).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::RunIn;
using testsupport::RunResult;

namespace {

#ifdef __SANITIZE_ADDRESS__
// A sanitizer build's library needs the sanitizer runtime loaded first: the client is
// built the way the library was.
const std::string ClientFlags = "-fsanitize=address,undefined ";
#else
const std::string ClientFlags;
#endif

TEST(InstalledTree, HoldsProgramsLibraryHeadersPkgConfigAndServiceUnit) {
    testsupport::TempDir t;
    const fs::path prefix = t.Path() / "prefix";
    const RunResult install = RunIn(t.Path().string(), {"cmake", "--install", BINARY_DIR, "--prefix", prefix.string()}, 60);
    ASSERT_EQ(install.ExitCode, 0) << install.Output;
    for (const char* file :
         {"bin/tarn-hub", "bin/tarn-xfer", "bin/tarn-cfg", "lib/libluma16.so", "lib/pkgconfig/luma16.pc",
          "include/tarn-hub/luma16.h", "include/tarn-hub/pstring.h", "include/tarn-hub/record_types.h",
          "include/tarn-hub/area_records.h", "include/tarn-hub/config_records.h", "include/tarn-hub/dir_records.h",
          "include/tarn-hub/message_records.h", "include/tarn-hub/user_records.h",
          "lib/systemd/system/tarn-hub@.service", "share/tarn-hub/board/MENUS/LUMATEXT.E"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
}

// The installed tree is moved after installing, as a packager's staging folder is:
// the pkg-config file finds the library and headers from where it lies.
TEST(InstalledTree, OutsideCProgramBuildsWithPkgConfigAndRuns) {
    testsupport::TempDir t;
    const fs::path staged = t.Path() / "staged";
    const RunResult install = RunIn(t.Path().string(), {"cmake", "--install", BINARY_DIR, "--prefix", staged.string()}, 60);
    ASSERT_EQ(install.ExitCode, 0) << install.Output;
    const fs::path prefix = t.Path() / "usr";
    fs::rename(staged, prefix);

    const std::string pcPath = "PKG_CONFIG_PATH=" + (prefix / "lib/pkgconfig").string();
    const RunResult flags = RunIn(t.Path().string(), {"env", pcPath, "pkg-config", "--cflags", "--libs", "luma16"});
    ASSERT_EQ(flags.ExitCode, 0) << flags.Output;
    ASSERT_EQ(flags.Output.rfind("-I", 0), 0u) << flags.Output;
    const std::string includeDir = flags.Output.substr(2, flags.Output.find(' ') - 2);
    EXPECT_TRUE(fs::equivalent(includeDir, prefix / "include/tarn-hub")) << flags.Output;
    EXPECT_NE(flags.Output.find("-lluma16"), std::string::npos) << flags.Output;

    // The client's own folder holds no copy of the library's headers.
    const std::string client = std::string(SOURCE_DIR) + "/tests/c_client/string_routines.c";
    const RunResult cc = RunIn(t.Path().string(), {"env", pcPath, "sh", "-c",
                                                   "cc -Wall -Werror " + ClientFlags +
                                                       "-o client \"$0\" $(pkg-config --cflags --libs luma16)",
                                                   client},
                               120);
    ASSERT_EQ(cc.ExitCode, 0) << cc.Output;
    const RunResult run =
        RunIn(t.Path().string(), {"env", "LD_LIBRARY_PATH=" + (prefix / "lib").string(), "./client"}, 60);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    // It ran against the installed library, not the build's.
    const RunResult ldd =
        RunIn(t.Path().string(), {"env", "LD_LIBRARY_PATH=" + (prefix / "lib").string(), "ldd", "./client"});
    EXPECT_NE(ldd.Output.find((prefix / "lib/libluma16.so").string()), std::string::npos) << ldd.Output;
    // The library's folder that luma16.pc records in the program lets it run without
    // the loader being told where the library is.
    const RunResult alone = RunIn(t.Path().string(), {"env", "-u", "LD_LIBRARY_PATH", "./client"}, 60);
    EXPECT_EQ(alone.ExitCode, 0) << alone.Output;
}

}  // namespace
