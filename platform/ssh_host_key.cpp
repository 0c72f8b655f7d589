// The board's SSH host key: made once, kept in the board's MAIN folder.
#include <fcntl.h>
#include <libssh/libssh.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fd.h"
#include "platform/ssh_bridge.h"

namespace plat {
namespace {

struct Key {
    ssh_key key = nullptr;
    ~Key() { ssh_key_free(key); }
};

bool HoldsKey(const std::string& path) {
    Key k;
    return ssh_pki_import_privkey_file(path.c_str(), nullptr, nullptr, nullptr, &k.key) == SSH_OK;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

bool EnsureSshHostKey(const std::string& path, std::string& error) {
    if (HoldsKey(path)) return true;
    // Another node may have linked its new key in place since the look above: a key
    // is only ever linked in whole, so a second look reads it.
    if (::access(path.c_str(), F_OK) == 0 && !HoldsKey(path)) {
        error = "the SSH host key " + path + " cannot be read";
        return false;
    }
    Key k;
    char* text = nullptr;
    if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &k.key) != SSH_OK ||
        ssh_pki_export_privkey_base64(k.key, nullptr, nullptr, nullptr, &text) != SSH_OK) {
        error = "cannot make the SSH host key";
        return false;
    }
    const std::string body = text;
    ssh_string_free_char(text);
    // Written in full under a name of its own, then linked in place: a node never
    // reads half a key, and of two nodes making one at once the first one's stays.
    const std::string temp = path + "." + std::to_string(::getpid()) + ".new";
    bool ok = false;
    {
        UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        ok = fd && ::fchmod(fd.Get(), 0600) == 0 && WriteAll(fd.Get(), body.data(), body.size()) &&
             ::fsync(fd.Get()) == 0;
    }
    const int linkErr = ok && ::link(temp.c_str(), path.c_str()) != 0 ? errno : 0;
    const int err = ok ? 0 : errno;
    ::unlink(temp.c_str());
    if (!ok || (linkErr != 0 && linkErr != EEXIST)) {
        error = "cannot write the SSH host key " + path + ": " + std::strerror(ok ? linkErr : err);
        return false;
    }
    if (!HoldsKey(path)) {
        error = "the SSH host key " + path + " cannot be read";
        return false;
    }
    return true;
}

std::string SshHostKeyFingerprint(const std::string& path) {
    Key k;
    if (ssh_pki_import_privkey_file(path.c_str(), nullptr, nullptr, nullptr, &k.key) != SSH_OK) return {};
    unsigned char* hash = nullptr;
    std::size_t len = 0;
    if (ssh_get_publickey_hash(k.key, SSH_PUBLICKEY_HASH_SHA256, &hash, &len) != 0) return {};
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, len);
    ssh_clean_pubkey_hash(&hash);
    if (!text) return {};
    std::string out = text;
    ssh_string_free_char(text);
    return out;
}

}  // namespace plat
