// A board whose main file area holds a few files in UPLOADS (one entry leads out of its
// directory), with ZModem through the board's transfer driver and download rights in
// every area, and a folder for the caller's own files: what the tests of the file
// commands and of the scripts' transfers share.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/area_records.h"
#include "common/config_records.h"
#include "common/dir_records.h"
#include "common/protocol_records.h"
#include "common/user_records.h"
#include "node/files/dir_entries.h"
#include "support/board_calls_fixture.h"
#include "support/record_io.h"

namespace e2e {

inline constexpr const char* FilesPrompt = "Files (? for menu): ";
inline constexpr const char* SelectPrompt = " min so far; /A abandon, /L list, /R remove): ";

struct BoardFile {
    const char* Entry;   // the name the entry holds
    const char* OnDisk;  // the file's name in UPLOADS ("" for none)
    std::size_t Size;
};

inline const BoardFile Files[] = {
    {"ONE.BIN", "ONE.BIN", 100 * 1000},
    {"A1.TXT", "A1.TXT", 5000},
    {"A2.TXT", "a2.txt", 1},  // a DOS-era name: found whatever its case
    {"A3.TXT", "A3.TXT", 30 * 1000},
    {"OTHER.DAT", "OTHER.DAT", 10},
    {"../MAIN/LUMA.CFG", "", 0},  // an entry that would lead out of the directory
};

class FileAreaBoard : public BoardCalls {
protected:
    fs::path callerDir;

    void SetUp() override {
        using testsupport::ReadRecords;
        using testsupport::WriteRecords;
        BoardCalls::SetUp();
        callerDir = root / "caller";
        fs::create_directories(callerDir);
        fs::create_directories(root / "UPLOADS");
        // Every area lets callers download (they all keep their files in group MAIN).
        std::vector<AreaCfg> areas = ReadRecords<AreaCfg>((root / "MAIN/AREAS.CFG").string());
        for (AreaCfg& a : areas)
            for (auto& r : a.AccessRights) r |= 0x08;
        WriteRecords((root / "MAIN/AREAS.CFG").string(), areas);
        // ZModem through the board's transfer driver, as /INIT installs it.
        ProtocolCfg p{};
        p.Letter = 'Z';
        p.Name = "ZModem";
        const std::filesystem::path xfer = std::filesystem::path(BINARY_DIR) / "tarn-xfer";
        p.Path = xfer.string();
        p.Upload = "/P&h /L&s /Rz &u";
        p.Download = "/P&h /L&s /Sz &l";
        p.Type = 5;
        p.AutoRec = "**\x18";
        p.RecNo = 0;
        WriteRecords((root / "MAIN/PROTOCOL.CFG").string(), std::vector<ProtocolCfg>{p});

        std::vector<DirEntry> entries;
        std::vector<std::uint16_t> names, dates;
        unsigned seed = 1;
        for (const BoardFile& f : Files) {
            if (*f.OnDisk) {
                ASSERT_TRUE(WriteRandomFile((root / "UPLOADS" / f.OnDisk).string(), f.Size, seed++));
            }
            DirEntry e{};
            e.FileName = f.Entry;
            e.Desc1 = std::string("About ") + f.Entry;
            // A1.TXT is older than the rest.
            e.Uploaded = {2026, static_cast<std::uint8_t>(std::string(f.Entry) == "A1.TXT" ? 11 : 12), 1, 10, 0};
            e.FileSize = static_cast<std::int32_t>(f.Size);
            e.EntryDirNo = 1;
            e.RecNo = static_cast<std::int32_t>(entries.size());
            entries.push_back(e);
            names.push_back(node::EntryNameKey(e));
            dates.push_back(node::EntryDateKey(e));
        }
        WriteRecords((root / "MAIN/AREA/AREAMAIN.DIR").string(), entries);
        WriteRecords((root / "MAIN/AREA/AREAMAIN.NIX").string(), names);
        WriteRecords((root / "MAIN/AREA/AREAMAIN.DIX").string(), dates);
    }

    // One more entry of directory 1, with its keys.
    void AddEntry(const std::string& name, std::int32_t size) const {
        using testsupport::ReadRecords;
        using testsupport::WriteRecords;
        std::vector<DirEntry> entries = ReadRecords<DirEntry>((root / "MAIN/AREA/AREAMAIN.DIR").string());
        DirEntry e{};
        e.FileName = name;
        e.Uploaded = {2026, 12, 1, 10, 0};
        e.FileSize = size;
        e.EntryDirNo = 1;
        entries.push_back(e);
        std::vector<std::uint16_t> names, dates;
        for (const DirEntry& d : entries) {
            names.push_back(node::EntryNameKey(d));
            dates.push_back(node::EntryDateKey(d));
        }
        WriteRecords((root / "MAIN/AREA/AREAMAIN.DIR").string(), entries);
        WriteRecords((root / "MAIN/AREA/AREAMAIN.NIX").string(), names);
        WriteRecords((root / "MAIN/AREA/AREAMAIN.DIX").string(), dates);
    }

    DirEntry StoredEntry(const std::string& name) const {
        using testsupport::ReadRecords;
        for (const DirEntry& e : ReadRecords<DirEntry>((root / "MAIN/AREA/AREAMAIN.DIR").string()))
            if (e.FileName.str() == name) return e;
        return DirEntry{};
    }
    LocalUsr StoredUser(const std::string& name) const {
        using testsupport::ReadRecords;
        for (const LocalUsr& u : ReadRecords<LocalUsr>((root / "MAIN/LOCALUSR.REG").string()))
            if (u.Name.str() == name) return u;
        return LocalUsr{};
    }
    std::string OnBoard(const char* name) const { return (root / "UPLOADS" / name).string(); }
    std::string AtCaller(const char* name) const { return (callerDir / name).string(); }

    // At the selection prompt: Enter starts the transfer, which rz at the caller takes.
    void Receive(TestCaller& c) {
        c.TypeLine("");
        ASSERT_TRUE(c.WaitFor("Start your ZModem-download now.")) << c.Transcript();
        EXPECT_EQ(c.RunLocal({"rz", "-q", "-y"}, callerDir.string(), 30000), 0) << c.Transcript();
        // The board's sz may still be waiting for the end of the ZModem session.
        ASSERT_TRUE(c.WaitFor("Download complete. Thank you!", 30000)) << c.Transcript();
        ASSERT_TRUE(c.WaitFor(FilesPrompt)) << c.Transcript();
    }
};

}  // namespace e2e
