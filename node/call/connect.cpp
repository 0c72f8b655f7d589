#include "node/call/connect.h"
#include "node/call/login.h"

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>

#include "common/text_case.h"

#include "node/netmail/handshake_packets.h"
#include "node/netmail/net_session.h"
#include "node/files/node_status.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/user_password.h"
#include "node/files/usage_log.h"
#include "node/files/user_access.h"
#include "node/global/user_name.h"
#include "node/global/trace.h"
#include "node/scripts/run_script.h"
#include "node/support/date_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/ansi_test.h"
#include "node/terminal/com_line.h"
#include "node/terminal/local_console.h"
#include "node/terminal/output.h"
#include "node/terminal/port.h"
#include "node/terminal/terminal_state.h"

namespace node {
namespace {

constexpr std::uint8_t Esc = 0x1B;
constexpr std::uint32_t WaitSeconds = 15;
constexpr std::uint32_t IemsiDataSeconds = 10;
constexpr int MaxBadChecks = 5;

// The work block of one connect: what the caller sent, and the reply.
struct ConnectBlock {
    std::array<std::uint8_t, IemsiReceiveSize> Receive{};
    std::string Reply;
};

std::string LongDateNow() {
    int y = 0, m = 0, d = 0;
    GetDate(y, m, d);
    return FormatDate(y, m, d);
}

void DumpPacket(std::span<const std::uint8_t> packet) {
    std::ofstream out(HandshakeDumpFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packet.data()), static_cast<std::streamsize>(packet.size()));
}

// Reads and throws away what the other side still sends, every half second, until a
// read finds nothing or the limit has passed.
void DrainLine() {
    const std::uint32_t start = MsClock();
    do {
        SleepCs(50);
    } while (!ComReadAll().empty() && MsSince(start) < WaitSeconds * 1000u);
}

void RunIemsi(ConnectBlock& block) {
    const std::uint32_t length = IemsiDataLength(std::span(block.Receive).first(IemsiHeadSize));
    if (length > IemsiMaxData) {
        WriteLog("EMSI_ICI packet too long, ignored");
        return;
    }
    const std::size_t rest = length + IemsiTailSize;
    const auto more = std::span(block.Receive).subspan(IemsiHeadSize, rest);
    if (static_cast<std::size_t>(PortReadWait(more, IemsiDataSeconds)) < rest) return;

    IemsiClient client;
    if (!ParseIemsiClient(std::span(block.Receive).first(IemsiHeadSize + rest), client)) return;
    if (client.CheckOk) WriteLog("EMSI_ICI packet received ok!");
    Handshake.HandshakeUser = client.User;
    Handshake.HandshakePassword = client.Password;
    Handshake.HandshakeOptions = client.Options;

    block.Reply = MakeIemsiServerReply({std::string(VersionId), MainCfg.BoardName.str(), MainCfg.Location.str(),
                                        MainCfg.SysOpName.str(), HexPadded(Seconds1970(), 8) + " " + LongDateNow(),
                                        "IEMSI Not 100% Fully Implemented yet", "", ""});
    PortWriteWait({reinterpret_cast<const std::uint8_t*>(block.Reply.data()), block.Reply.size()}, WaitSeconds);
    std::array<std::uint8_t, 30> answer{};
    PortReadWait(answer, WaitSeconds);
}

// Stored passwords are upper case, so a packet's password matches only as given in
// upper case.  A password accepted here is not written back: no session follows yet.
bool PacketPasswordMatches(const std::string& given) {
    if (given != luma::UpCase(given)) return false;
    return CheckUserPassword(CurrentUser, given) != PasswordCheck::Wrong;
}

// A board calling its host: its sysop's name and password must be those of a user
// of this board.  Accepted, the call becomes the network mail session; refused, it
// ends without an answer to the other board.
void NetSession(const BoardHandshake& packet) {
    WriteLog("Z&Z/Net online");
    WriteLog(CallerText("Node SysOp : " + packet.Name));
    PString<30> name;
    name.assign(packet.Name);
    std::memset(&CurrentUser, 0, sizeof CurrentUser);
    CurrentUser.Name = name;
    LumaStr wanted{};
    wanted[0] = static_cast<unsigned char>(name.size());
    std::memcpy(wanted + 1, name.text, name.size());
    LumaLong recNo = -1;
    const bool found = Lib.FIOFINDLOCALUSR != nullptr && Lib.FIOFINDLOCALUSR(CurrentUserRecord(), wanted, &recNo) != 0;
    if (!found) {
        WriteLog("User not found!");
    } else if (!PacketPasswordMatches(packet.Password)) {
        // The password given is not written anywhere.
        WriteLog(CallerText("Wrong password given for " + packet.Name));
    } else {
        PortSend("Z&ZOK");
        WriteStat(StatusNetSession);
        // The record as the password check left it (hashed when it was not yet); the
        // session's own settings for its transfers are not kept.
        ::LocalUsr stored{};
        std::memcpy(&stored, CurrentUserRecord(), sizeof stored);
        CurrentUserRecNo = recNo;
        IncomingNetSession(packet.Address);
        stored.LastCall = NowStamp();
        LumaLong rec = recNo;
        Lib.FIOWRITELOCALUSR(&stored, &rec);
        CurrentUserRecNo = -1;
    }
    std::memset(&CurrentUser, 0, sizeof CurrentUser);
}

// The identification wait and what follows it; true when the normal login follows.
// escTyped: the caller pressed Esc already, during the connect line or the terminal
// test; it answers the first wait at once.
bool WaitForIdentification(ConnectBlock& block, bool escTyped) {
    ComPrintLF();
    if (HoldsTypedEsc(ComReadAll())) escTyped = true;
    ComPutln(EmsiRequest);
    if (ComFlagSet(AnsiOn)) ComPut("\x1B[A");
    const std::uint32_t waitSeconds = IdentifyWaitSeconds();
    int badChecks = 0;
    for (;;) {
        ComPrint("Please wait a few seconds or press <Esc> to enter BBS ");
        auto buf = std::span(block.Receive);
        buf[0] = Esc;
        if (!escTyped) PortReadWait(buf.first(1), waitSeconds);
        escTyped = false;
        // A caller who hung up here is not waited for.
        if (!ComCarrier()) return false;
        if (buf[0] == Esc) {
            ComPrintln("...");
            return true;
        }
        std::size_t have = 1 + static_cast<std::size_t>(PortReadWait(buf.subspan(1, IemsiHeadSize - 1), waitSeconds));
        if (!ComCarrier()) return false;
        if (have == IemsiHeadSize && IsIemsiClientStart(buf.first(IemsiHeadSize))) {
            RunIemsi(block);
            return true;
        }
        const std::size_t rest = HandshakePacketSize - have;
        if (static_cast<std::size_t>(PortReadWait(buf.subspan(have, rest), waitSeconds)) < rest) return ComCarrier();

        const auto packetBytes = buf.first(HandshakePacketSize);
        DumpPacket(packetBytes);
        if (!ComCarrier()) return false;
        BoardHandshake packet;
        ParseHandshakePacket(packetBytes, packet);
        if (!packet.CheckOk()) {
            WriteLog("CRC error in handshake packet!");
            if (badChecks >= MaxBadChecks) return false;
            ++badChecks;
            DrainLine();
            PortSend("Z&ZER");
            continue;
        }
        switch (packet.Kind) {
            case PacketKind::Home:
                PortSend("Z&ZOK");
                WriteLog("Z&Z/Home online");
                WriteLog(CallerText("User name  : " + packet.Name));
                WriteLog(CallerText("Packet file: " + packet.PacketFile + " Archive: " + std::string(1, packet.Archiver) +
                         " Protocol: " + std::string(1, packet.Protocol)));
                return false;
            case PacketKind::Net:
                NetSession(packet);
                return false;
            case PacketKind::Other:
                WriteLog("Bad handshake packet!");
                return true;
        }
    }
}

// The name and password a caller gave the line itself (SSH) go to the login as a
// handshake's do; the name only when it is a user's of this board, so that any other
// (his own system's name, "new") gets the board's name prompt.  True when the line
// authenticated the caller: he has no identification to wait for.
bool TakeLineLogin() {
    plat::CallerLogin given = PortTakeCallerLogin();
    if (!given.Given) return false;
    std::string name;
    ::LocalUsr user{};
    std::int32_t recNo = -1;
    if (!given.Name.empty() && NormalUserName(given.Name, name) && !ReservedUserName(name) &&
        name.size() <= user.Name.capacity) {
        user.Name.assign(name);
        if (FindLocalUser(user, recNo)) {
            Handshake.HandshakeUser = name;
            // A longer password is none of this board's: the board asks for it.
            if (given.Password.size() <= Handshake.HandshakePassword.capacity)
                Handshake.HandshakePassword = given.Password;
        }
    }
    std::fill(given.Password.begin(), given.Password.end(), '\0');
    std::memset(&user, 0, sizeof user);
    return true;
}

}  // namespace

std::string HandshakeDumpFile() { return SystemPaths.SystemDir.str() + "/Z&ZERROR.NET"; }

std::string ConnectLine() {
    std::string line = "Connected to " + std::string(VersionId) + ", node #" + IntToStr(NodeNumber);
    if (Link.ConnectSpeed == 0) line += "; local.";
    else if (Link.ErrorCorrected) line += "; " + IntToStr(Link.ConnectSpeed) + "+MNP.";
    else line += "; " + IntToStr(Link.ConnectSpeed) + ".";
    return line;
}

bool Connect() {
    ConClrScr();
    auto block = std::make_unique<ConnectBlock>();
    Trace("ZMain.Connect");
    LineCount = 1;
    ComPrintln(ConnectLine());
    bool escTyped = false;
    SetComFlag(AnsiOn, AnsiTest(escTyped));
    CharsetTest(escTyped);
    std::memset(&Handshake, 0, sizeof Handshake);
    const bool lineLogin = TakeLineLogin();

    if ((NodeCfg.LoginType == 2 || NodeCfg.LoginType == 3) && Link.ConnectSpeed > 0 && !lineLogin) {
        if (!WaitForIdentification(*block, escTyped)) return false;
    }

    ComPrintLF();
    ComPrintln(Center(MainCfg.BoardName.view(), 78));
    int h = 0, m = 0;
    GetTime(h, m);
    ComPrintln(Center(IntToStr(h, 2) + ":" + IntToStr(m, 2) + " " + LongDateNow(), 78));
    // The greeting script, for every caller who did not log in through the handshake
    // and for one who asked for the news there.
    if (Handshake.HandshakeUser.empty() || Contains("NEWS", luma::UpCase(Handshake.HandshakeOptions.view()))) RunScript("B!LOGIN");
    return true;
}

}  // namespace node
