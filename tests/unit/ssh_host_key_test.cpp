// The board's SSH host key (made once, private to the board's user, one key however
// many nodes make it at once) and the bridge's notes to the modem.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ssh_bridge.h"
#include "support/child_program.h"
#include "support/temp_dir.h"

namespace {

// Sized, so the NUL bytes inside a literal stay part of the string.
std::string Bytes(const char* p, std::size_t n) { return {p, n}; }

TEST(SshHostKey, MadeOnceReadableByTheOwnerOnlyAndSeenAsSshKeygenSeesIt) {
    testsupport::TempDir dir;
    const std::string path = dir.File("SSHHOST.KEY");
    std::string error;
    ASSERT_TRUE(plat::EnsureSshHostKey(path, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the owner may read or write the key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string print = plat::SshHostKeyFingerprint(path);
    ASSERT_EQ(print.rfind("SHA256:", 0), 0u) << print;
    // Kept as it is on every later start.
    ASSERT_TRUE(plat::EnsureSshHostKey(path, error)) << error;
    EXPECT_EQ(plat::SshHostKeyFingerprint(path), print);
    // The sysop's way to see it (README): OpenSSH's ssh-keygen.
    const std::string out = dir.File("keygen.out");
    e2e::ChildProgram keygen;
    // Its output goes to keygen.out, polled every 10 ms until the program exits so the file is
    // complete before it is read.
    ASSERT_TRUE(keygen.Start({"/usr/bin/ssh-keygen", "-l", "-f", path}, out));
    while (keygen.Alive()) ::usleep(10000);
    // ssh-keygen -l prints the same fingerprint followed by a space, and names the key type as
    // ED25519.
    EXPECT_NE(e2e::ReadFile(out).find(print + " "), std::string::npos) << e2e::ReadFile(out);
    EXPECT_NE(e2e::ReadFile(out).find("(ED25519)"), std::string::npos) << e2e::ReadFile(out);
}

TEST(SshHostKey, NodesStartingAtOnceEndWithOneKey) {
    testsupport::TempDir dir;
    const std::string path = dir.File("SSHHOST.KEY");
    std::vector<pid_t> kids;
    // Six processes race to make the same key, and each must report success.
    for (int i = 0; i < 6; ++i) {
        pid_t pid = ::fork();
        // The child ends with _exit, so it runs no exit handlers and flushes none of the buffers
        // it copied from the test process.
        if (pid == 0) {
            std::string error;
            ::_exit(plat::EnsureSshHostKey(path, error) ? 0 : 1);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_FALSE(plat::SshHostKeyFingerprint(path).empty());
    // Nothing left over beside it.
    int files = 0;
    // A count of one means no other file was left beside the key.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(SshHostKey, AFileThatIsNoKeyIsRefusedAndLeftAsItIs) {
    testsupport::TempDir dir;
    const std::string path = dir.File("SSHHOST.KEY");
    std::ofstream(path) << "not a key\n";
    std::string error;
    // A file that cannot be read as a key makes the call fail with the path in the error, and it
    // is not replaced.
    EXPECT_FALSE(plat::EnsureSshHostKey(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "not a key");
}

TEST(SshNotes, RoundTripAndMalformedNotes) {
    // A ready note with a window size and a login whose password holds a space.
    plat::modem::SshNote ready{'R', {132, 50}, {true, "Ann Example", "pass word"}};
    plat::modem::SshNote got;
    const std::string bytes = plat::modem::EncodeSshNote(ready);
    ASSERT_TRUE(plat::modem::DecodeSshNote({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, got));
    EXPECT_EQ(got.Kind, 'R');
    EXPECT_EQ(got.Window.Columns, 132);
    EXPECT_EQ(got.Window.Rows, 50);
    EXPECT_TRUE(got.Login.Given);
    EXPECT_EQ(got.Login.Name, "Ann Example");
    EXPECT_EQ(got.Login.Password, "pass word");
    const std::string change = plat::modem::EncodeSshNote({'W', {80, 24}, {}});
    ASSERT_TRUE(plat::modem::DecodeSshNote({reinterpret_cast<const std::uint8_t*>(change.data()), change.size()}, got));
    EXPECT_EQ(got.Kind, 'W');
    // got still held the login from the ready note, so Given being false shows that decoding
    // replaced it.
    EXPECT_FALSE(got.Login.Given);
    EXPECT_EQ(got.Window.Rows, 24);
    for (const std::string& bad : {std::string(), Bytes("W\x50\0\x18", 4), Bytes("X\x50\0\x18\0", 5),
                                   Bytes("R\x50\0\x18\0Ann", 8), Bytes("R\x50\0\x18\0Ann\0pw\0x\0", 14),
                                   Bytes("W\x50\0\x18\0\0", 6)}) {
        // Each of these must be refused, and the size in the message tells which one failed.
        EXPECT_FALSE(plat::modem::DecodeSshNote({reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()}, got))
            << bad.size();
    }
}

}  // namespace
