// What a caller types at the menu prompt: any command line run by the menu interpreter
// (as scripts run it) must end, keep the caller in one of the seven menus and the
// marks within their table, whatever the words and the answers to the questions the
// commands ask.  The board has one area with a few messages, numbers up to 2^31 - 1.
// Input: the command line up to the first LF, then the caller's keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "common/area_records.h"
#include "common/message_records.h"
#include "luma16.h"
#include "node/commands/menu.h"
#include "node/control/library_binding.h"
#include "node/control/node_state.h"
#include "node/control/system_paths.h"
#include "node/files/current_area.h"
#include "node/global/command_input.h"
#include "node/global/command_words.h"
#include "node/terminal/key_buffers.h"
#include "node/terminal/terminal_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "script_line.h"

namespace {

// The words of the menus this run knows; bulletin downloads (a transfer program), the
// comment and the change and move of a message (editors, new messages) are left out,
// so the board stays as it was made.
constexpr struct {
    int Code;
    const char* Text;
} Words[] = {
    {900, "G'oodbye"}, {901, "Ex'pert"}, {905, "R'ead"},   {906, "F'iles"},   {908, "Syso'p"},  {909, "C'hat"},
    {917, "B'ulletins"}, {918, "L'ist"}, {921, "M'ain"},   {929, "U'tility"},
    {965, "Us'ers"},   {971, "K'ill"},   {972, "Un'kill"}, {980, "Li'st"},
};

std::string MakeBoard() {
    const std::string root =
        (std::filesystem::temp_directory_path() / ("tarn-fuzz-menu-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(root + "/MAIN/AREA");
    AreaCfg area{};
    area.Name.assign("Fuzz Area");
    area.AreaCode.assign("FUZZ");
    area.FileCode.assign("FUZZ");
    area.BullCode.assign("FUZZ");
    area.AreaFlags = AREAFLAG_PUBLIC;
    for (auto& r : area.AccessRights) r = RIGHT_READ | RIGHT_WRITE | RIGHT_SYSOP;
    std::ofstream(root + "/MAIN/AREAS.CFG", std::ios::binary).write(reinterpret_cast<const char*>(&area), sizeof area);
    std::ofstream mhd(root + "/MAIN/AREA/AREAFUZZ.MHD", std::ios::binary);
    std::ofstream mix(root + "/MAIN/AREA/AREAFUZZ.MIX", std::ios::binary);
    const std::int32_t numbers[] = {1, 2, 65535, 65536, 1000000, 0x7FFFFFFF};
    std::int32_t rec = 0;
    for (std::int32_t n : numbers) {
        MsgHeader h{};
        h.FromUser = 0;
        h.ToUser = -1;
        h.AddrFlags = MSGADDR_TO_LOCAL | MSGADDR_FROM_LOCAL;
        h.MsgStatus = n == 2 ? MSGSTAT_PUBLIC : MSGSTAT_ALIVE | MSGSTAT_PUBLIC;
        h.MsgNo = n;
        h.ReplyTo = n == 65536 ? 1 : 0;
        h.TextPos = -1;
        h.RecNo = rec++;
        mhd.write(reinterpret_cast<const char*>(&h), sizeof h);
        mix.write(reinterpret_cast<const char*>(&n), sizeof n);
    }
    for (const char* f : {"/MAIN/AREA/AREAFUZZ.MTX", "/MAIN/AREA/AREAFUZZ.REG", "/MAIN/LOCALUSR.REG",
                          "/MAIN/LOCALUSR.IDX", "/MAIN/NETUSR.REG", "/MAIN/NETUSR.IDX", "/MAIN/NODESTAT",
                          "/MAIN/USAGELOG.001", "/MAIN/USAGELOG.SYS"})
        std::ofstream(root + f, std::ios::binary);
    return root;
}

bool Ready() {
    static const bool ready = [] {
        plat::ConsoleUseHeadless();
        plat::SetFakeMs(0);
        const std::string root = MakeBoard();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("tarn-fuzz-menu-" + std::to_string(::getpid())), ec);
        });
        unsigned char path[256] = {};
        path[0] = static_cast<unsigned char>(root.size());
        std::memcpy(path + 1, root.data(), root.size());
        APIINITDLL(path);
        std::string problem;
        if (!node::BindLibrary(problem)) return false;
        node::NodeNumber = 1;
        node::BuildPaths(root, "");
        node::MainCfg.ResponseTime = 1;
        node::Buffers.MessageMarks = std::make_unique<std::int32_t[]>(node::MarkEntries);
        node::Buffers.MessageMemory = std::make_unique<MsgHeader>();
        for (const auto& w : Words) node::SetCommandWord(w.Code, w.Text);
        fuzzline::Current().carrierWhileInput = true;
        fuzzline::OpenAsCallerLine();
        node::CurrentUserRecNo = 0;
        node::CurrentUserRecord()->AccessLevel = 15;
        return node::SelectAreaNo(0);
    }();
    return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!Ready()) __builtin_trap();
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t lf = all.find('\n');
    node::CommandLine = all.substr(0, std::min<std::size_t>(lf, 255));
    fuzzline::Current().input = lf == std::string::npos ? "" : all.substr(lf + 1);
    node::CurrentMenu = 'M';
    node::ResetMessagePosition();
    node::LineCount = 0;
    node::TypeAhead.clear();
    plat::ConsoleClear(7);
    (void)node::Menu(1);
    if (std::string_view("MRFBC$U").find(node::CurrentMenu) == std::string_view::npos) __builtin_trap();
    if (node::MarkIndex < 1 || node::MarkIndex > node::MarkEntries + 1) __builtin_trap();
    return 0;
}
