/*
 * Holds two list screens, one over the file-protocol records and one over the net-link records.
 * Each reads and writes one record at a time by record number through the protocol and net-link
 * file routines. Both cap their lists, at 13 protocols and 20 links, and count records by reading
 * from 0 until a read fails or the cap is reached. PackAddress turns a typed node address into the
 * packed number kept beside the text, which NetLinkScreen uses to flag an address that does not
 * parse.
 */
#include <string>

#include "common/netlink_records.h"
#include "common/protocol_records.h"
#include "node/config/editor_screen.h"
#include "node/config/list_screen.h"
#include "node/config/list_screens.h"
#include "node/files/net_links.h"
#include "node/files/protocols.h"
#include "node/global/trace.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_convert.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"

namespace node {
namespace {

class ProtocolScreen : public ListScreen {
public:
    ProtocolScreen() {
        // The list starts below the field box at row 11, so 13 rows (11 to 23) are visible,
        // matching MaxListed.
        FirstRow = 11;
        MaxListed = 13;
    }

protected:
    std::int32_t Count() override {
        std::int32_t n = 0;
        for (;; ++n) {
            ProtocolCfg p{};
            p.RecNo = static_cast<std::uint16_t>(n);
            // The read is tried before the cap test, so n stops at the first record that cannot be
            // read, or at 13.
            if (!ReadProtocol(p) || n >= 13) return n;
        }
    }
    std::string ListText(std::int32_t k) override {
        ProtocolCfg p{};
        p.RecNo = static_cast<std::uint16_t>(k);
        // A record that cannot be read lists as an empty row.
        return ReadProtocol(p) ? TextOf(p) : std::string();
    }
    std::string EditedText() override { return TextOf(p_); }
    static std::string TextOf(const ProtocolCfg& p) {
        // A letter outside A to Z shows as a blank.
        const char letter = p.Letter >= 'A' && p.Letter <= 'Z' ? static_cast<char>(p.Letter) : ' ';
        return std::string(1, letter) + " - " + p.Name.str();
    }
    // Removed by record number; Run then counts the records again.
    void Delete(std::int32_t k) override { DeleteProtocol(static_cast<std::uint16_t>(k)); }

    void DrawScreen() override {
        DrawFrame(" Configure File Protocols\x1B[25CUse: Esc Letters Arrows");
        ComBox(1, 3, 74, 9);
        ComBox(1, 10, 36, 24);
        ComBox(37, 10, 74, 24);
        PrintAt(5, 4, "\x1B[1mL\x1B[0metter: ");
        PrintAt(16, 4, "\x1B[1mN\x1B[0mame: ");
        PrintAt(40, 4, "\x1B[1mO\x1B[0mkErr: ");
        PrintAt(50, 4, "\x1B[1mT\x1B[0mype: ");
        PrintAt(7, 5, "\x1B[1mP\x1B[0math: ");
        PrintAt(5, 6, "\x1B[1mU\x1B[0mpload: ");
        PrintAt(3, 7, "\x1B[1mD\x1B[0mownload: ");
        PrintAt(4, 8, "\x1B[1mA\x1B[0mutoRec: ");
        static const char* const Help[] = {
            "\x1B[1m&p\x1B[0m com port",         "\x1B[1m&s\x1B[0m speed",          "\x1B[1m&l\x1B[0m send list",
            "\x1B[1m&n\x1B[0m node number",      "\x1B[1m&u\x1B[0m upload directory", "\x1B[1m&t\x1B[0m minutes left",
            "\x1B[1m&b\x1B[0m base addr (com3+)", "\x1B[1m&i\x1B[0m irq (com3+)",    "\x1B[1m&h\x1B[0m com handle"};
        // The nine &-codes are listed in rows 11 to 19 of the right box.
        for (int i = 0; i < 9; ++i) PrintAt(39, static_cast<std::uint8_t>(11 + i), Help[i]);
    }
    void Load(std::int32_t k) override {
        p_ = ProtocolCfg{};
        p_.RecNo = static_cast<std::uint16_t>(k);
        // The new row is not read, so it starts as a zeroed record.
        if (k < Listed()) ReadProtocol(p_);
    }
    void Save(std::int32_t k) override {
        // A listed record is written back at its own index; the new row is passed RecNo 65535
        // instead of its index.
        p_.RecNo = static_cast<std::uint16_t>(k < Listed() ? k : 65535);
        WriteProtocol(p_);
    }
    void ShowValues() override {
        ComPrint(ValueColour);
        PrintAt(13, 4, std::string(1, p_.Letter >= 'A' && p_.Letter <= 'Z' ? static_cast<char>(p_.Letter) : ' '));
        PrintAt(22, 4, PadRight(p_.Name.view(), 16));
        PrintAt(47, 4, PadRight(IntToStr(p_.OkErr), 2));
        // Type is three bits shown as three letters, B for bits 0 and 1 and A for bit 2: Type 5
        // shows "B_A".
        PrintAt(56, 4, std::string(1, p_.Type & 1 ? 'B' : '_') + (p_.Type & 2 ? 'B' : '_') + (p_.Type & 4 ? 'A' : '_'));
        ComGotoXY(13, 5);
        // A path that names no existing file blinks red.
        if (FileExists(p_.Path.str())) ComPrint(PadRight(p_.Path.view(), 60));
        else ComPrint("\x1B[5;31m" + PadRight(p_.Path.view(), 60) + std::string(ValueColour));
        PrintAt(13, 6, PadRight(p_.Upload.view(), 60));
        PrintAt(13, 7, PadRight(p_.Download.view(), 60));
        PrintAt(13, 8, PadRight(MakeLiteral(p_.AutoRec.view()), 20));
        ComPrint("\x1B[0m");
    }
    FieldResult Field(std::uint8_t key, bool extended) override {
        if (extended) return FieldResult::Ignored;
        switch (UpCase(static_cast<char>(key))) {
            case 'L': {
                // A letter outside A to Z is offered as a blank; the answer is upper-cased, and
                // anything but a letter is stored as a blank.
                if (p_.Letter < 'A' || p_.Letter > 'Z') p_.Letter = ' ';
                const std::string answer = EditText(13, 4, std::string(1, static_cast<char>(p_.Letter)), 1);
                const char c = answer.empty() ? ' ' : UpCase(answer[0]);
                p_.Letter = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c : ' ');
                break;
            }
            case 'N': p_.Name = EditText(22, 4, p_.Name.view(), 16); break;
            case 'O':
                // Keeps the low byte of the number typed, so 200 is stored as -56 in the signed
                // field.
                p_.OkErr = static_cast<std::int8_t>(StrToInt(EditText(47, 4, IntToStr(p_.OkErr), 2)) & 0xFF);
                break;
            // Cycles 0 to 7, through every mix of the three bits.
            case 'T': p_.Type = static_cast<std::uint8_t>(p_.Type >= 7 ? 0 : p_.Type + 1); break;
            case 'P': p_.Path = EditText(13, 5, p_.Path.view(), 60, FieldKind::Path); break;
            case 'U': p_.Upload = EditText(13, 6, p_.Upload.view(), 60); break;
            case 'D': p_.Download = EditText(13, 7, p_.Download.view(), 60); break;
            // Shown and edited in the MakeLiteral form, turned back with ParseLiteral, then cut to
            // 16 characters.
            case 'A': p_.AutoRec = ParseLiteral(EditText(13, 8, MakeLiteral(p_.AutoRec.view()), 20)).substr(0, 16); break;
            default: return FieldResult::Ignored;
        }
        return FieldResult::Changed;
    }

private:
    ProtocolCfg p_{};
};

// "a.b.c" (an "@" before it allowed) packed as byte a, byte b and 16-bit c; 0 when
// the text is no address.
std::uint32_t PackAddress(std::string_view text) {
    // Example: "@2.5.300" gives parts 2, 5 and 300 and packs to 2 | 5 << 8 | 300 << 16 = 19662082.
    if (!text.empty() && text.front() == '@') text.remove_prefix(1);
    std::uint32_t parts[3] = {};
    int part = 0;
    bool digit = false;
    for (char c : text) {
        if (c == '.') {
            if (!digit || ++part > 2) return 0;
            digit = false;
        } else if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + static_cast<std::uint32_t>(c - '0');
            // Each part is checked as it grows, so a long run of digits stops at the first value
            // past 65535 instead of overflowing.
            if (parts[part] > 65535) return 0;
            digit = true;
        } else {
            return 0;
        }
    }
    // Exactly three parts, with digits in the last, and the first two must fit a byte: "1.2" and
    // "256.1.1" give 0.
    if (part != 2 || !digit || parts[0] > 255 || parts[1] > 255) return 0;
    return parts[0] | (parts[1] << 8) | (parts[2] << 16);
}

class NetLinkScreen : public ListScreen {
public:
    NetLinkScreen() { MaxListed = 20; }

protected:
    std::int32_t Count() override {
        std::int32_t n = 0;
        for (;; ++n) {
            NetLinkCfg l{};
            l.RecNo = static_cast<std::uint16_t>(n);
            // As for protocols: counting stops at the first unreadable record, or at 20.
            if (!ReadNetLink(l) || n >= 20) return n;
        }
    }
    std::string ListText(std::int32_t k) override {
        NetLinkCfg l{};
        l.RecNo = static_cast<std::uint16_t>(k);
        return ReadNetLink(l) ? l.LinkName.str() : std::string();
    }
    std::string EditedText() override { return l_.LinkName.str(); }
    void Delete(std::int32_t k) override {
        NetLinkCfg l{};
        l.RecNo = static_cast<std::uint16_t>(k);
        // The record is read first and handed to DeleteNetLink whole.
        if (ReadNetLink(l)) DeleteNetLink(l);
    }
    void DrawScreen() override {
        DrawFrame(" Configure Net-links\x1B[26CUse: Esc Arrows Letters Del");
        ComBox(1, 3, 36, 24);
        ComBox(37, 3, 74, 24);
        PrintAt(39, 4, "\x1B[1mT\x1B[0mype of link:");
        PrintAt(39, 6, "Name of \x1B[1ml\x1B[0mink:");
        PrintAt(39, 8, "\x1B[1mS\x1B[0mysOp on link:");
        PrintAt(39, 10, "Phone \x1B[1mn\x1B[0mumber to link:");
        PrintAt(39, 12, "\x1B[1mP\x1B[0massword to access link:");
        PrintAt(39, 14, "Node \x1B[1ma\x1B[0mddress:");
    }
    void Load(std::int32_t k) override {
        l_ = NetLinkCfg{};
        l_.RecNo = static_cast<std::uint16_t>(k);
        if (k < Listed()) ReadNetLink(l_);
    }
    void Save(std::int32_t k) override {
        l_.RecNo = static_cast<std::uint16_t>(k < Listed() ? k : 65535);
        WriteNetLink(l_);
    }
    void ShowValues() override {
        static const char* const Types[] = {"Our TarnNet host           ", "TarnNet node (we are host) ",
                                            "TarnNet home (we are host) "};
        ComPrint(ValueColour);
        // LinkType 0 to 2 picks a text; any other value is shown blank.
        PrintAt(39, 5, l_.LinkType < 3 ? Types[l_.LinkType] : "                           ");
        PrintAt(39, 7, PadRight(l_.LinkName.view(), 30));
        PrintAt(39, 9, PadRight(l_.LinkSysOp.view(), 30));
        PrintAt(39, 11, PadRight(l_.LinkPhone.view(), 30));
        PrintAt(39, 13, PadRight(l_.LinkPassword.view(), 30));
        ComGotoXY(39, 15);
        // Blinks red only when text was typed and PackAddress gave 0 for it.
        if (l_.LinkAddress.empty() || l_.LinkPacked != 0) ComPrint(PadRight(l_.LinkAddress.view(), 30));
        else ComPrint("\x1B[5;31m" + PadRight(l_.LinkAddress.view(), 30) + std::string(ValueColour));
        ComPrint("\x1B[0m");
    }
    FieldResult Field(std::uint8_t key, bool extended) override {
        if (extended) return FieldResult::Ignored;
        switch (UpCase(static_cast<char>(key))) {
            case 'T': l_.LinkType = static_cast<std::uint8_t>(l_.LinkType >= 2 ? 0 : l_.LinkType + 1); break;
            case 'L': l_.LinkName = EditText(39, 7, l_.LinkName.view(), 30); break;
            case 'S': l_.LinkSysOp = EditText(39, 9, l_.LinkSysOp.view(), 30); break;
            case 'N': l_.LinkPhone = EditText(39, 11, l_.LinkPhone.view(), 16); break;
            case 'P': l_.LinkPassword = EditText(39, 13, l_.LinkPassword.view(), 12); break;
            case 'A':
                l_.LinkAddress = EditText(39, 15, l_.LinkAddress.view(), 30);
                // The packed form is worked out again at every edit of the address, so text and
                // number stay in step.
                l_.LinkPacked = PackAddress(l_.LinkAddress.view());
                break;
            default: return FieldResult::Ignored;
        }
        return FieldResult::Changed;
    }

private:
    NetLinkCfg l_{};
};

}  // namespace

void ConfigureProtocols() {
    Trace("ZConfig.ConfigureProtocols");
    ProtocolScreen screen;
    screen.Run();
}

void ConfigureNetLinks() {
    Trace("ZConfig.ConfigureNetLinks");
    NetLinkScreen screen;
    screen.Run();
}

}  // namespace node
