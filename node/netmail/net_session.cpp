#include "node/netmail/net_session.h"

#include <filesystem>
#include <fstream>
#include <span>

#include "common/text_case.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/fileareas/transfer_protocols.h"
#include "node/files/config_access.h"
#include "node/files/usage_log.h"
#include "node/netmail/handshake_packets.h"
#include "node/support/net_address.h"
#include "node/netmail/net_dispatch.h"
#include "node/support/date_routines.h"
#include "node/support/file_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"
#include "node/terminal/port.h"
#include "platform/dir_list.h"

namespace node {

namespace {

constexpr std::size_t WindowMax = 200;
constexpr std::size_t WindowCut = 50;
// How a ZModem sender (ZRQINIT) and receiver (ZRINIT) begin, as the window holds them.
constexpr std::string_view ZModemSending = "**\x18" "B00";
constexpr std::string_view ZModemReceiving = "**\x18" "B01";

// The transfers of a network call run with protocol "Z"; the caller's own letter
// comes back afterwards.
class ProtocolZ {
public:
    ProtocolZ() : kept_(CurrentUserRecord()->ProtocolLetter) { CurrentUserRecord()->ProtocolLetter = 'Z'; }
    ~ProtocolZ() { CurrentUserRecord()->ProtocolLetter = kept_; }
    ProtocolZ(const ProtocolZ&) = delete;
    ProtocolZ& operator=(const ProtocolZ&) = delete;

private:
    std::uint8_t kept_;
};

std::string HandshakeFile() { return SystemDir + "/Z&ZERROR.NET"; }

// Reads what the line brings into the window (and onto the console) until one of
// the texts is in it or the time is up; the text found, or empty.
std::string WatchFor(ReceiveWindow& window, std::initializer_list<std::string_view> texts, std::uint32_t seconds,
                     bool stopWithoutCarrier = true) {
    const std::uint32_t start = MsClock();
    for (;;) {
        for (std::string_view t : texts)
            if (window.Take(t)) return std::string(t);
        if (MsSince(start) >= seconds * 1000u) return {};
        if (stopWithoutCarrier && !ComCarrier()) {
            // What the other side said last may still be waiting.
            const std::string rest = ComReadAll();
            if (rest.empty()) return {};
            window.Add(rest);
            continue;
        }
        WaitForKeys(100);
        const std::string got = ComReadAll();
        if (!got.empty()) {
            ConWrite(got);
            window.Add(got);
        }
    }
}

// Reads what the host says after the connect, every half second, until a read brings
// nothing or 15 seconds have passed; it stays in the window, where the host's prompt
// may already be.
void Drain(ReceiveWindow& window) {
    const std::uint32_t start = MsClock();
    do {
        SleepCs(50);
        const std::string got = ComReadAll();
        if (got.empty()) break;
        ConWrite(got);
        window.Add(got);
        // The host asks what a terminal would answer: where the cursor is.  Telling it
        // spares it waiting for an answer that does not come.
        if (Contains("\x1B[6n", got)) PortSend("\x1B[1;1R");
    } while (MsSince(start) < 15000);
}

// A poll that gives up says why on the console and in the node log.
void Fail(std::string_view why) {
    ConWriteln(why);
    WriteLog(why);
}

void HangUp() {
    ComSwapDTR();
    ComReadAll();
}

void WriteHandshakeFile(const HandshakePacket& p) {
    std::ofstream out(HandshakeFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&p), sizeof p);
}

// Everything the transfer left in the temporary directory but the archive meant for
// this board goes.
void KeepOnlyArchive(const std::string& dir, const std::string& archive) {
    for (const plat::DirListEntry& e : plat::ListDirectory(dir))
        if (e.Name != archive || !plat::IsPlainFileNoFollow(dir + "/" + e.Name)) {
            std::error_code ec;
            std::filesystem::remove_all(dir + "/" + e.Name, ec);
        }
}

}  // namespace

void ReceiveWindow::Add(std::string_view text) {
    window_ += luma::UpCase(text);
    while (window_.size() > WindowMax) window_.erase(0, WindowCut);
}

bool ReceiveWindow::Take(std::string_view upperText) {
    const std::size_t at = window_.find(upperText);
    if (at == std::string::npos) return false;
    window_.erase(0, at + upperText.size());
    return true;
}

void IncomingNetSession(std::uint32_t callerAddress) {
    const std::string address = AddressText(callerAddress);
    if (!NetDispatch(address, "", 'E')) {
        WriteLog("$Incoming BE from @" + address + ": no net link with that address, call ended");
        return;
    }
    WriteLog("$Incoming BE from @" + address);
    const std::string archive = OutgoingArchive(callerAddress);
    const std::string temp = NetTempDir();
    plat::RemoveDirContents(temp);
    {
        ProtocolZ z;
        // The session's transfers may take as long as they need, within reason.
        CurrentUserRecord()->MinutesLeft = 60;
        LoginTime = SecondsOfDay();
        if (FileExists(archive)) {
            PortSend("SENDZ");
            if (SendFiles(archive)) DeleteFile(archive);
            // The other side's transfer program ends a moment after ours; what is sent
            // before then would be lost with its last read.
            SleepCs(100);
        }
        PortSend("RECVZ");
        ReceiveFiles();
    }
    KeepOnlyArchive(temp, ArchiveBaseName(OwnPackedAddress()) + ".ZIP");
    NetDispatch(address, "", 'I');
    LoadConfig(MainCfg, NodeCfg, NodeNumber);
}

void HostPoll() {
    ConWriteln("Searching for zNet host board");
    ::NetLinkCfg host{};
    if (!FindNetLinkOfKind(LINK_OUR_HOST, host)) return;
    WriteLog("$Outgoing BE to " + host.LinkAddress.str());
    ConWriteln(">>zNet host found available for mail processing");
    ConWriteln("  Name   : " + host.LinkName.str());
    ConWriteln("  Address: " + host.LinkAddress.str());
    ConWriteln("  Phone  : " + host.LinkPhone.str());
    ConWriteln("");
    NetDispatch(host.LinkAddress.view(), "", 'E');
    const std::string archive = OutgoingArchive(host.LinkPacked);
    const std::string temp = NetTempDir();

    ComReadAll();
    ConWrite("Initing modem ... ");
    bool ok = false;
    for (std::uint32_t attempt = 1; attempt <= 10 && !ok; ++attempt) {
        SleepCs(25);
        ComPutln(NodeCfg.ModemInit.view());
        SleepCs(attempt * 25);
        const std::string answer = ComReadAll();
        ConWrite(answer);
        ok = Contains("OK", luma::UpCase(answer));
    }
    if (!ok) {
        Fail("Unable to init modem, exiting!");
        return;
    }
    ConWriteln("Dialing ...");
    ReceiveWindow window;
    bool connected = false;
    for (std::uint32_t attempt = 1; attempt <= 5 && !connected; ++attempt) {
        SleepCs(25);
        window.Clear();
        ComPutln("ATDT" + host.LinkPhone.str());
        SleepCs((attempt + 5) * 25);
        // A modem that has given up on this attempt is not waited for further.
        connected = WatchFor(window, {"CONNECT", "NO CARRIER", "BUSY", "ERROR"}, 45, false) == "CONNECT";
    }
    if (!connected) {
        Fail("Unable to connect to host, exiting!");
        return;
    }
    Drain(window);
    if (WatchFor(window, {"<ESC>"}, 15).empty()) {
        Fail("Unable to handshake (noisy line), exiting!");
        HangUp();
        return;
    }
    bool accepted = false;
    if (ComCarrier()) {
        const HandshakePacket packet =
            MakeHandshakePacket(NetPacketKind, MainCfg.SysOpName.view(), host.LinkPassword.view(),
                                ArchiveBaseName(host.LinkPacked) + ".ZIP", 'Z', 'Z', OwnPackedAddress());
        for (int tries = 0; tries < 5 && ComCarrier() && !accepted; ++tries) {
            ConWriteln("Sending handshake packet");
            WriteHandshakeFile(packet);
            window.Clear();
            PortWriteWait({reinterpret_cast<const std::uint8_t*>(&packet), sizeof packet}, 15);
            accepted = WatchFor(window, {"Z&ZOK", "Z&ZER"}, 30) == "Z&ZOK";
        }
    }
    if (!accepted || !ComCarrier()) {
        Fail("Unable to handshake, exiting!");
        HangUp();
        return;
    }
    bool sent = false;
    {
        ProtocolZ z;
        // The host sends its mail for this board first ("SENDZ"), then takes ours.
        for (;;) {
            // The words may reach this side inside the other transfer's last bytes and
            // be lost there: the other side's ZModem start says the same.
            const std::string said = WatchFor(window, {"SENDZ", ZModemSending, "RECVZ", ZModemReceiving, "Z&ZER"}, 120);
            if (said == "SENDZ" || said == ZModemSending) {
                ReceiveFiles();
                continue;
            }
            if (said == "RECVZ" || said == ZModemReceiving) {
                SleepCs(250);
                if (FileExists(archive) && SendFiles(archive)) {
                    ConWriteln("Deleting message packet!");
                    DeleteFile(archive);
                    sent = true;
                }
            }
            break;
        }
    }
    HangUp();
    ConWriteln("Organizing message packet!");
    if (!sent) WriteLog("$Packet for " + host.LinkAddress.str() + " not delivered, kept for the next poll");
    LoadConfig(MainCfg, NodeCfg, NodeNumber);
    // What the host sent is taken in at once.
    const std::string mine = ArchiveBaseName(OwnPackedAddress()) + ".ZIP";
    KeepOnlyArchive(temp, mine);
    if (FileExists(temp + "/" + mine)) NetDispatch(host.LinkAddress.view(), "", 'I');
}

}  // namespace node
