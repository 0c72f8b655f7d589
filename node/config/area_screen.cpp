/*
 * Full-screen editors for the message area records and for the directory records of an area's file
 * group, with a sub-screen for an area's access levels. Each editor overrides ListScreen's hooks.
 * Count and ListText fill the left-hand list, and Load and Save move one record in and out of a
 * private copy (area_ or dir_). ShowValues paints that copy in the right-hand box, and Field turns
 * each keypress into an edit, returning Changed, Redraw or Ignored. The directory editor reaches
 * its group through CurrentArea's FileCode, which ConfigureDirs sets for the run and puts back
 * afterwards.
 */
#include <array>
#include <string>

#include "common/area_records.h"
#include "common/dir_records.h"
#include "node/config/editor_screen.h"
#include "node/config/list_screen.h"
#include "node/config/list_screens.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/files/area_files.h"
#include "node/files/current_area.h"
#include "node/files/dir_groups.h"
#include "node/files/net_links.h"
#include "node/files/protocols.h"
#include "node/global/trace.h"
#include "node/support/file_routines.h"
#include "node/support/number_routines.h"
#include "node/support/text_routines.h"
#include "node/terminal/output.h"

namespace node {
namespace {

// Bit b of a rights byte stands for the letter at position b: R is bit 0, W bit 1, and so on up to
// S at bit 6.
constexpr std::string_view RightLetters = "RWUDOAS";

// Example: rights 0x05 (bits 0 and 2) gives "RU"; bit 7 has no letter and never shows.
std::string RightsText(std::uint8_t rights) {
    std::string s;
    for (std::size_t b = 0; b < RightLetters.size(); ++b)
        if (rights & (1u << b)) s += RightLetters[b];
    return s;
}

// Areas with these codes keep their type, flags, message type and linked codes, because Field
// refuses those edits; MayDelete refuses to delete them.
bool IsFixed(const ::AreaCfg& a) {
    for (std::string_view code : {"0INF", "0MAI", "MAIN", "0SUP"})
        if (a.AreaCode.view() == code) return true;
    return false;
}

// Only the network's central system makes network areas and changes their groups.
bool CentralSystem() { return IsCentralSystem(); }

// An area code names the area's files (AREA<code>.REG, the message base): letters
// and digits only, so that no code reaches outside the board's folders.
bool PlainCode(std::string_view code) {
    // An empty code is refused as well, so an area cannot be given a blank code through this
    // check.
    if (code.empty()) return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Looks an area up by code through the library; true when found, with the record left in area.
// Field uses it to refuse a duplicate code and to check the area a linked code names.
bool FindArea(::AreaCfg& area, std::string_view code) {
    LumaStr key{};
    ToLumaStr(code, key);
    return Lib.FIOFINDAREACODE(&area, key, 0) != 0;
}

// ---- Access levels ------------------------------------------------------------------

void ShowLevels(const ::AreaCfg& a) {
    // One row per level, starting at row 4 and lettered from A; the letter is the key that edits
    // that level.
    for (int level = 0; level < AREA_ACCESS_LEVELS; ++level)
        PrintAt(39, static_cast<std::uint8_t>(level + 4),
                "\x1B[0;1m" + std::string(1, static_cast<char>('A' + level)) + "\x1B[0m - Access level " +
                    IntToStr(level, 2) + ": " + std::string(ValueColour) + PadRight(RightsText(a.AccessRights[level]), 7));
    ComPrint("\x1B[0m");
    ParkCursor();
}

void ConfigureLevels(::AreaCfg& a) {
    Trace("ZConfig.ConfigureLevels");
    // Rows 4 to 23 of the right-hand box still hold the area's fields, so they are blanked before
    // the level list is drawn over them.
    for (std::uint8_t row = 4; row <= 23; ++row) PrintAt(39, row, "\x1B[0m" + std::string(34, ' '));
    ShowLevels(a);
    std::uint8_t key = 0;
    bool extended = false;
    while (WaitKey(key, extended)) {
        if (extended) continue;
        if (key == KeyEscape) return;
        const char c = UpCase(static_cast<char>(key));
        // Only the letters A to P pick a level; any other plain key is ignored.
        if (c < 'A' || c > 'P') continue;
        const int level = c - 'A';
        const std::string answer = EditText(60, static_cast<std::uint8_t>(level + 4), RightsText(a.AccessRights[level]), 7);
        std::uint8_t rights = 0;
        // The rights are typed as letters and letters outside RightLetters are dropped, so "rwx"
        // gives R and W (0x03).
        for (char ch : answer) {
            const std::size_t b = RightLetters.find(UpCase(ch));
            if (b != std::string_view::npos) rights = static_cast<std::uint8_t>(rights | (1u << b));
        }
        // Example of the carry below: level A holds R and S, level B holds nothing; B gains R but
        // not S, because 0x1F keeps only the R, W, U, D and O bits. Lowering a level never takes
        // rights away from the levels above it.
        a.AccessRights[level] = rights;
        // R, W, U, D and O held by a level are held by every level above it.
        for (int l = 1; l < AREA_ACCESS_LEVELS; ++l)
            a.AccessRights[l] = static_cast<std::uint8_t>(a.AccessRights[l] | (a.AccessRights[l - 1] & 0x1F));
        ShowLevels(a);
        if (!EditorGoesOn()) return;
    }
}

// ---- Directories --------------------------------------------------------------------

class DirScreen : public ListScreen {
protected:
    // Counts by reading record numbers upward from 0 until a read fails.
    std::int32_t Count() override {
        std::int32_t n = 0;
        ::DirCfg d{};
        while (ReadDir(d, n)) ++n;
        return n;
    }
    std::string ListText(std::int32_t k) override {
        ::DirCfg d{};
        return ReadDir(d, k) ? d.DirName.str() : std::string();
    }
    std::string EditedText() override { return dir_.DirName.str(); }
    void Delete(std::int32_t k) override { DeleteDir(k); }

    void DrawScreen() override {
        DrawFrame(" Configure Directories\x1B[14CUse: Esc Arrows Letters Del PgUp DgDn");
        ComBox(1, 3, 36, 24);
        ComBox(37, 3, 74, 24);
        PrintAt(39, 4, "Directory \x1B[1mn\x1B[0mame:");
        PrintAt(39, 6, "Disk \x1B[1md\x1B[0mirectory:");
        PrintAt(39, 8, "Directory \x1B[1mf\x1B[0mlags:");
    }
    void Load(std::int32_t k) override {
        dir_ = ::DirCfg{};
        // A number at or past Listed() leaves a blank record, as for a new entry.
        if (k < Listed()) ReadDir(dir_, k);
    }
    void Save(std::int32_t k) override {
        std::int32_t recNo = k;
        WriteDir(dir_, recNo);
    }
    void ShowValues() override {
        ComPrint(ValueColour);
        PrintAt(39, 5, PadRight(dir_.DirName.view(), 30));
        ComGotoXY(39, 7);
        // A long path shows as far as the box reaches.
        const std::string path = PadRight(dir_.DirPath.view().substr(0, RightEdge - 39), 30);
        // A path that is set but does not exist is shown blinking red, and the value colour is
        // restored after it.
        if (dir_.DirPath.empty() || DirExists(dir_.DirPath.str())) ComPrint(path);
        else ComPrint("\x1B[5;31m" + path + std::string(ValueColour));
        std::string flags(30, ' ');
        // Only the low two flag bits are shown: 1 is ShowUploader, 2 is UploadDir, 3 is both, and
        // 0 shows a blank line.
        if ((dir_.DirFlags & 3) == 1) flags = PadRight("ShowUploader", 30);
        else if ((dir_.DirFlags & 3) == 3) flags = PadRight("ShowUploader, UploadDir", 30);
        else if ((dir_.DirFlags & 3) == 2) flags = PadRight("UploadDir", 30);
        PrintAt(39, 9, flags);
        ComPrint("\x1B[0m");
    }
    FieldResult Field(std::uint8_t key, bool extended) override {
        // With the extended flag, key 73 moves the edited directory one place up (Move(-1)) and
        // key 81 one place down. Ignored is returned, because Move restarts the screen itself when
        // it swaps.
        if (extended && (key == 73 || key == 81)) {
            Move(key == 73 ? -1 : 1);
            return FieldResult::Ignored;
        }
        if (extended) return FieldResult::Ignored;
        switch (UpCase(static_cast<char>(key))) {
            case 'N': dir_.DirName = EditText(39, 5, dir_.DirName.view(), 30); break;
            // Linux paths tell upper from lower case: the folder is kept as typed, and
            // may be as long as the record holds (the line scrolls within the box).
            case 'D': dir_.DirPath = EditText(39, 7, dir_.DirPath.view(), 67, FieldKind::Path); break;
            case 'F': {
                // Next[v] is the state after v, so the low two bits cycle 0→1→3→2→0 while the
                // other flag bits are kept.
                static constexpr std::array<std::uint8_t, 4> Next{1, 3, 0, 2};  // none, 1, 1+2, 2
                dir_.DirFlags = static_cast<std::uint8_t>((dir_.DirFlags & ~3) | Next[dir_.DirFlags & 3]);
                break;
            }
            default: return FieldResult::Ignored;
        }
        return FieldResult::Changed;
    }

private:
    // PgUp, PgDn: the edited directory changes places with its neighbour.
    void Move(int step) {
        const std::int32_t k = Selected();
        const std::int32_t other = k + step;
        // Nothing moves for a new entry past the list's end, or at either end of the list.
        if (k >= Listed() || other < 0 || other >= Listed()) return;
        ::DirCfg neighbour{};
        if (!ReadDir(neighbour, other)) return;
        // The two records are written into each other's slots; dir_ is the edited copy, so edits
        // not yet saved move with it.
        std::int32_t at = other;
        WriteDir(dir_, at);
        at = k;
        WriteDir(neighbour, at);
        Restart();
    }

    ::DirCfg dir_{};
};

void ConfigureDirs(const std::string& group) {
    Trace("ZConfig.ConfigureDirs");
    // DirGroupFile and the directory routines take no group argument, so the group is passed
    // through CurrentArea's FileCode and put back afterwards.
    const PString<4> kept = CurrentArea.Area.FileCode;
    CurrentArea.Area.FileCode = group;
    // The group's file is created when missing, before the screen reads from it.
    ExistsOrCreate(DirGroupFile());
    {
        // The screen is scoped so that it ends before FileCode is restored.
        DirScreen screen;
        screen.Run();
    }
    CurrentArea.Area.FileCode = kept;
}

// ---- Areas --------------------------------------------------------------------------

class AreaScreen : public ListScreen {
protected:
    std::int32_t Count() override {
        std::int32_t n = 0;
        ::AreaCfg a{};
        while (ReadArea(a, n)) ++n;
        return n;
    }
    std::string ListText(std::int32_t k) override {
        ::AreaCfg a{};
        return ReadArea(a, k) ? a.Name.str() : std::string();
    }
    std::string EditedText() override { return area_.Name.str(); }
    std::string RowColour(std::int32_t k) override {
        ::AreaCfg a{};
        // TarnNet areas are listed in bright cyan, other areas in bright yellow.
        return ReadArea(a, k) && (a.AreaFlags & AREAFLAG_TARNNET) ? "\x1B[1;36m" : "\x1B[1;33m";
    }
    // The check looks at area_, the loaded record, and not at k.
    bool MayDelete(std::int32_t) override { return !IsFixed(area_); }
    void Delete(std::int32_t k) override { DeleteAreaRec(static_cast<std::uint16_t>(k)); }

    void DrawScreen() override {
        ComGotoXY(1, 1);
        DrawFrame(" Configure Areas\x1B[30CUse: Esc Arrows Letters Del");
        ComPrint("\x1B[0m");
        ComBox(1, 3, 36, 24);
        ComBox(37, 3, 74, 24);
        PrintAt(39, 4, "Area \x1B[1mn\x1B[0mame:");
        PrintAt(39, 6, "Area \x1B[1mt\x1B[0mype:");
        PrintAt(39, 7, "Area \x1B[1mc\x1B[0mode:");
        PrintAt(39, 8, "\x1B[1mF\x1B[0mile code:");
        PrintAt(39, 9, "\x1B[1mD\x1B[0moor code:");
        PrintAt(39, 10, "\x1B[1mB\x1B[0mull code:");
        PrintAt(39, 11, "\x1B[1;36mOther:\x1B[0m");
        PrintAt(39, 12, "# of \x1B[1mo\x1B[0mld msg to read:");
        PrintAt(39, 13, "\x1B[1mA\x1B[0mrea flags:");
        PrintAt(39, 15, "\x1B[1mM\x1B[0message type:");
        PrintAt(39, 17, "Area \x1B[1mh\x1B[0most:");
        PrintAt(39, 23, "Access \x1B[1ml\x1B[0mevels ->");
    }

    void Load(std::int32_t k) override {
        area_ = ::AreaCfg{};
        if (k < Listed()) ReadArea(area_, k);
    }
    void Save(std::int32_t k) override {
        std::int32_t recNo = k < Listed() ? k : -1;
        WriteArea(area_, recNo);
    }

    void ShowValues() override {
        const bool net = (area_.AreaFlags & AREAFLAG_TARNNET) != 0;
        PrintAt(39, 22, OwnsDirs() ? "\x1B[0mD\x1B[1mi\x1B[0mrectories ->" : "\x1B[0m              ");
        ComPrint(ValueColour);
        PrintAt(39, 5, PadRight(area_.Name.view(), 30));
        PrintAt(50, 6, net ? "TarnNet area" : "Local area  ");
        PrintAt(50, 7, PadRight(area_.AreaCode.view(), 4));
        PrintAt(50, 8, PadRight(area_.FileCode.view(), 4));
        PrintAt(50, 9, PadRight(area_.DoorCode.view(), 4));
        PrintAt(50, 10, PadRight(area_.BullCode.view(), 4));
        PrintAt(61, 12, PadRight(IntToStr(area_.OldMsgs), 5));
        std::string flags;
        if (area_.AreaFlags & AREAFLAG_AUTO_JOIN) flags = "New user autojoin";
        // "No resign" shows when neither MAY_RESIGN nor EXTERNAL is set.
        if (!(area_.AreaFlags & (AREAFLAG_MAY_RESIGN | AREAFLAG_EXTERNAL))) flags += (flags.empty() ? "" : ", ") + std::string("No resign");
        if (area_.AreaFlags & AREAFLAG_EXTERNAL) flags += (flags.empty() ? "" : ", ") + std::string("External area");
        // Each line is blanked before it is written, because the new text may be shorter than the
        // old.
        PrintAt(39, 14, std::string(30, ' '));
        PrintAt(39, 14, flags);
        std::string kinds;
        if (area_.AreaFlags & AREAFLAG_PUBLIC) kinds = "Public";
        if ((area_.AreaFlags & AREAFLAG_PUBLIC) && (area_.AreaFlags & AREAFLAG_PRIVATE)) kinds += "/";
        if (area_.AreaFlags & AREAFLAG_PRIVATE) kinds += "Private";
        PrintAt(39, 16, std::string(30, ' '));
        PrintAt(39, 16, kinds + " messages");
        PrintAt(39, 18, std::string(30, ' '));
        PrintAt(39, 18, net ? "" : "Not a TarnNet area");
        ComPrint("\x1B[0m");
    }

    FieldResult Field(std::uint8_t key, bool extended) override {
        if (extended) return FieldResult::Ignored;
        // Guards for the keys below: coded means the area has a code, which most edits wait for;
        // fixed means the area is in IsFixed's list; netGuard lets a TarnNet area's linked fields
        // change only on the central system.
        const bool coded = !area_.AreaCode.empty();
        const bool fixed = IsFixed(area_);
        const bool netGuard = !(area_.AreaFlags & AREAFLAG_TARNNET) || CentralSystem();
        const char c = UpCase(static_cast<char>(key));
        // A refused key rings the bell and is ignored.
        auto allowed = [](bool ok) {
            if (!ok) ComPrint("\a");
            return ok;
        };
        switch (c) {
            case 'C': {
                // The code can be set only while it is still empty, so an area's code cannot be
                // changed afterwards.
                if (!allowed(!coded)) return FieldResult::Ignored;
                const std::string code = luma::UpCase(Trim(EditText(50, 7, area_.AreaCode.view(), 4)));
                ::AreaCfg other{};
                // The code is upper-cased first, so "ab1" becomes "AB1". An invalid or taken code
                // leaves the area without a code; a new code points the file, door and bulletin
                // codes at MAIN.
                if (!PlainCode(code) || FindArea(other, code)) {
                    area_.AreaCode = "";
                } else {
                    area_.AreaCode = code;
                    area_.FileCode = "MAIN";
                    area_.DoorCode = "MAIN";
                    area_.BullCode = "MAIN";
                }
                return FieldResult::Changed;
            }
            case 'N':
                if (!allowed(coded)) return FieldResult::Ignored;
                area_.Name = EditText(39, 5, area_.Name.view(), 30);
                return FieldResult::Changed;
            case 'O':
                if (!allowed(coded)) return FieldResult::Ignored;
                area_.OldMsgs = static_cast<std::uint16_t>(EditNumber(61, 12, area_.OldMsgs, 5, 0xFFFF, 0, 0xFFFF));
                return FieldResult::Changed;
            case 'F': case 'D': case 'B': {
                if (!allowed(coded && !fixed && netGuard)) return FieldResult::Ignored;
                PString<4>& field = c == 'F' ? area_.FileCode : c == 'D' ? area_.DoorCode : area_.BullCode;
                const std::uint8_t row = c == 'F' ? 8 : c == 'D' ? 9 : 10;
                const std::string code = luma::UpCase(Trim(EditText(50, row, field.view(), 4)));
                ::AreaCfg owner{};
                // A linked code is taken when it is the area's own code, or when it names an area
                // whose matching field holds that area's own code. Example: setting F to MAIN
                // works only while MAIN's FileCode is MAIN. Any other answer, an empty one
                // included, keeps the old value.
                if (code == area_.AreaCode.view()) {
                    field = code;
                } else if (!code.empty() && FindArea(owner, code)) {
                    const PString<4>& ownerField = c == 'F' ? owner.FileCode : c == 'D' ? owner.DoorCode : owner.BullCode;
                    if (ownerField.view() == owner.AreaCode.view()) field = code;
                }
                return FieldResult::Changed;
            }
            case 'A': {
                if (!allowed(coded && !fixed)) return FieldResult::Ignored;
                constexpr std::uint8_t Bits = AREAFLAG_AUTO_JOIN | AREAFLAG_MAY_RESIGN | AREAFLAG_EXTERNAL;
                std::uint8_t next = 0;
                // The flags cycle
                // none→AutoJoin→MayResign→MayResign+External→AutoJoin+MayResign→none. External
                // alone goes to External+AutoJoin and then joins the main cycle at
                // MayResign+External. All three flags together go back to none.
                switch (area_.AreaFlags & Bits) {
                    case 0: next = AREAFLAG_AUTO_JOIN; break;
                    case AREAFLAG_AUTO_JOIN: next = AREAFLAG_MAY_RESIGN; break;
                    case AREAFLAG_MAY_RESIGN: next = AREAFLAG_MAY_RESIGN | AREAFLAG_EXTERNAL; break;
                    case AREAFLAG_MAY_RESIGN | AREAFLAG_EXTERNAL: next = AREAFLAG_AUTO_JOIN | AREAFLAG_MAY_RESIGN; break;
                    case AREAFLAG_AUTO_JOIN | AREAFLAG_MAY_RESIGN: next = 0; break;
                    case AREAFLAG_EXTERNAL: next = AREAFLAG_EXTERNAL | AREAFLAG_AUTO_JOIN; break;
                    case AREAFLAG_EXTERNAL | AREAFLAG_AUTO_JOIN: next = AREAFLAG_EXTERNAL | AREAFLAG_MAY_RESIGN; break;
                    default: next = 0; break;
                }
                area_.AreaFlags = static_cast<std::uint8_t>((area_.AreaFlags & ~Bits) | next);
                return FieldResult::Changed;
            }
            case 'M': {
                if (!allowed(coded && !fixed && netGuard)) return FieldResult::Ignored;
                constexpr std::uint8_t Bits = AREAFLAG_PUBLIC | AREAFLAG_PRIVATE;
                // The message type cycles Public→Private→both→Public; no kind at all also becomes
                // Public.
                std::uint8_t next = AREAFLAG_PUBLIC;
                if ((area_.AreaFlags & Bits) == AREAFLAG_PUBLIC) next = AREAFLAG_PRIVATE;
                else if ((area_.AreaFlags & Bits) == AREAFLAG_PRIVATE) next = Bits;
                area_.AreaFlags = static_cast<std::uint8_t>((area_.AreaFlags & ~Bits) | next);
                return FieldResult::Changed;
            }
            case 'T':
                // Only the central system may switch an area between local and TarnNet, and never
                // for a fixed area.
                if (!allowed(!fixed && CentralSystem())) return FieldResult::Ignored;
                area_.AreaFlags ^= AREAFLAG_TARNNET;
                return FieldResult::Changed;
            case 'L':
                if (!allowed(coded)) return FieldResult::Ignored;
                ConfigureLevels(area_);
                return FieldResult::Redraw;
            case 'I':
                // Opens the directory editor of the group the area owns; Redraw follows, because
                // that screen covered this one.
                if (!allowed(coded && OwnsDirs() && netGuard)) return FieldResult::Ignored;
                ConfigureDirs(area_.FileCode.str());
                return FieldResult::Redraw;
            default: return FieldResult::Ignored;
        }
    }

    // The central system's linked boards take their network areas from its list.
    void Leave() override {
        if (CentralSystem()) WriteNetAreaList();
    }

private:
    // An area owns its directories when its FileCode equals its own AreaCode and that code is not
    // empty.
    bool OwnsDirs() const { return !area_.AreaCode.empty() && area_.FileCode.view() == area_.AreaCode.view(); }
    ::AreaCfg area_{};
};

}  // namespace

void ConfigureAreas() {
    Trace("ZConfig.ConfigureAreas");
    AreaScreen screen;
    screen.Run();
}

}  // namespace node
