// The fixed relative names of the files the library touches (SystemPath + name).
#pragma once

namespace luma::names {

inline constexpr const char* kAreaPrefix = "\\MAIN\\AREA\\AREA";  // + area code + extension
inline constexpr const char* kMainCfg = "\\MAIN\\LUMA.CFG";
inline constexpr const char* kNodesCfg = "\\MAIN\\NODES.CFG";
inline constexpr const char* kAreasCfg = "\\MAIN\\AREAS.CFG";
inline constexpr const char* kLocalUsrReg = "\\MAIN\\LOCALUSR.REG";
inline constexpr const char* kLocalUsrIdx = "\\MAIN\\LOCALUSR.IDX";
inline constexpr const char* kNetUsrReg = "\\MAIN\\NETUSR.REG";
inline constexpr const char* kNetUsrIdx = "\\MAIN\\NETUSR.IDX";
inline constexpr const char* kDirsPrefix = "\\MAIN\\DIRS";  // + file code + ".CFG"
inline constexpr const char* kSysopLog = "\\MAIN\\USAGELOG.SYS";

}  // namespace luma::names
