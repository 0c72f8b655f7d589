// Gives a board made by the node program what a sysop sets up by hand for network
// mail, and what its callers write: a net link ("link BOARD TYPE ADDRESS PHONE
// PASSWORD NAME"), a user with a password ("user BOARD NAME PASSWORD"), a message
// ("msg BOARD AREA FROM TO[@a.b.c] public|private SUBJECT TEXT"; TO "ALL" for
// everybody) and an answer to the message with a subject ("reply BOARD AREA SUBJECT
// FROM TEXT").  Used by the end-to-end tests.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/netlink_records.h"
#include "common/user_records.h"
#include "luma16.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/net_links.h"
#include "node/files/user_access.h"
#include "node/support/net_address.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string what = argv[1], board = argv[2];
    LumaStr root{};
    root[0] = static_cast<unsigned char>(board.size());
    std::memcpy(root + 1, board.data(), board.size());
    APIINITDLL(root);
    std::string problem;
    if (!node::BindLibrary(problem)) return 3;
    node::SystemDir = board;
    node::BuildPaths(board, "");
    if (what == "link" && argc == 8) {
        NetLinkCfg l{};
        l.LinkType = static_cast<std::uint8_t>(std::stoi(argv[3]));
        l.LinkAddress = argv[4];
        l.LinkPacked = node::PackAddress(argv[4]);
        l.LinkPhone = argv[5];
        l.LinkPassword = argv[6];
        l.LinkName = argv[7];
        l.RecNo = 0xFFFF;
        node::WriteNetLink(l);
        return 0;
    }
    if (what == "user" && argc == 5) {
        LocalUsr u{};
        u.Name = argv[3];
        u.City = "Net";
        u.Password = argv[4];  // upper case, as the board keeps a password before it is hashed
        LumaLong rec = -1;
        FIOWRITELOCALUSR(&u, &rec);
        return rec >= 0 ? 0 : 4;
    }
    if ((what == "msg" && argc == 9) || (what == "reply" && argc == 7)) {
        node::MainCfg.ResponseTime = 10;
        AreaCfg area{};
        LumaStr code{};
        code[0] = static_cast<unsigned char>(std::strlen(argv[3]));
        std::memcpy(code + 1, argv[3], code[0]);
        if (!FIOFINDAREACODE(&area, code, 0)) return 5;
        const auto localUser = [](const std::string& name) {
            LocalUsr u{};
            u.Name = name;
            std::int32_t rec = -1;
            return node::FindLocalUser(u, rec) ? rec : -1;
        };
        MsgHeader h{};
        std::string text;
        if (what == "msg") {
            h.FromUser = localUser(argv[4]);
            const std::string to = argv[5];
            const std::size_t at = to.find('@');
            if (to == "ALL") {
                h.ToUser = MSG_TO_ALL;
                h.AddrFlags = MSGADDR_TO_LOCAL;
            } else if (at == std::string::npos) {
                h.ToUser = localUser(to);
                h.AddrFlags = MSGADDR_TO_LOCAL;
            } else {
                NetUsr n{};
                n.Name = to.substr(0, at);
                node::PackedToBytes(node::PackAddress(to.substr(at + 1)), n.NetAddress);
                std::int32_t rec = -1;
                node::AddNetUser(n, rec);
                h.ToUser = rec;
            }
            h.MsgStatus = std::strcmp(argv[6], "private") == 0 ? MSGSTAT_PRIVATE : MSGSTAT_PUBLIC;
            h.Subject = argv[7];
            text = argv[8];
        } else {
            MsgHeader orig{};
            bool found = false;
            for (LumaLong r = 0; FIOREADMSGHEADER(&orig, &area, r); ++r)
                if (orig.Subject.view() == argv[4]) {
                    found = true;
                    break;
                }
            if (!found) return 6;
            h.FromUser = localUser(argv[5]);
            h.ToUser = orig.FromUser;
            h.AddrFlags = (orig.AddrFlags & MSGADDR_FROM_LOCAL) ? MSGADDR_TO_LOCAL : 0;
            h.ReplyStamp = orig.Stamp;
            h.ReplyTo = orig.MsgNo;
            h.MsgStatus = MSGSTAT_PUBLIC;
            h.Subject = "Re: " + orig.Subject.str();
            text = argv[6];
        }
        if (h.FromUser < 0 || h.ToUser < -1) return 7;
        h.AddrFlags |= MSGADDR_FROM_LOCAL;
        h.Lines = 1;
        h.TextLen = static_cast<std::int32_t>(text.size());
        h.RecNo = -1;
        FIOWRITEMSG(&h, &area, reinterpret_cast<const unsigned char*>(text.data()));
        return h.MsgNo > 0 ? 0 : 8;
    }
    return 2;
}
