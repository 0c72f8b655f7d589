#include "node/global/connect_speed.h"

#include <algorithm>
#include <string>

#include "node/control/node_state.h"
#include "node/global/trace.h"
#include "node/support/number_routines.h"

namespace node {

namespace {
constexpr std::int32_t MaxLinkSpeed = 0xFFFF;
}  // namespace

void GetSpeed(std::string_view line, std::uint16_t& speed, std::uint8_t& errorCorrected) {
    Trace("ZGlobal.GetSpeed");
    std::string s(line);
    s.push_back(' ');
    errorCorrected = (s.find("MNP") != std::string::npos || s.find("REL") != std::string::npos) ? 1 : 0;
    const std::size_t at = s.find("CONNECT");
    const bool hasConnect = at != std::string::npos;
    const std::size_t cut = (hasConnect ? at + 1 : 0) + 7;
    std::string rest = cut < s.size() ? s.substr(cut) : std::string();
    const std::size_t slash = rest.find('/');
    rest.resize(slash != std::string::npos ? slash : std::min(rest.find(' '), rest.size()));
    // Speeds beyond what the 16-bit link field holds (CONNECT 115200) keep its highest
    // value rather than wrapping round to a slow-looking number.
    const auto value = StrToInt(rest);
    speed = NodeCfg.ComPort <= 0 ? 0 : value > MaxLinkSpeed ? MaxLinkSpeed : static_cast<std::uint16_t>(value);
    // A node without a serial port stays local whatever the line says.
    if (speed == 0 && hasConnect && NodeCfg.ComPort > 0) speed = 300;
}

std::uint16_t CommandLineSpeed(std::string_view argument, std::uint16_t portSpeed) {
    const std::int32_t asked = StrToInt(argument);
    if (asked < 0 || asked % 2400 != 0) return portSpeed;
    return static_cast<std::uint16_t>(std::min(asked, MaxLinkSpeed));
}

std::string LinkText(std::uint16_t speed, std::uint8_t errorCorrected) {
    if (errorCorrected) return IntToStr(speed) + "M";
    if (speed == 0) return "local";
    return IntToStr(speed) + " ";
}

}  // namespace node
