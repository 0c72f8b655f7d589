/*
 * Keeps an 80 x 25 image of cells by passing each byte through a three-state parser: Text draws or
 * acts on control bytes, Escape waits for '[', and Sequence gathers parameter bytes until a final
 * byte hands them to Execute. Execute moves the cursor, clears, saves or restores the position, or
 * has Sgr change the attribute. Cells are stored row by row at y * Columns + x, and every path
 * that moves the cursor keeps it on the screen, which lets Put index cells_ without a check.
 */
#include "platform/screen_image.h"

#include <algorithm>

namespace plat {
namespace {
// ANSI colour numbers 0..7 (black, red, green, yellow, blue, magenta, cyan, white)
// as text-screen colour bits.
constexpr std::uint8_t kAnsiToVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

void ScreenImage::Clear() {
    for (auto& c : cells_) c = Cell{' ', attr_};
    x_ = y_ = 0;
}

void ScreenImage::GotoXY(int col, int row) {
    x_ = std::clamp(col, 0, Columns - 1);
    y_ = std::clamp(row, 0, Rows - 1);
}

std::string ScreenImage::RowText(int row) const {
    std::string s;
    for (int c = 0; c < Columns; ++c) s.push_back(static_cast<char>(At(c, row).Char));
    return s;
}

std::string ScreenImage::Bytes() const {
    std::string s;
    s.reserve(cells_.size() * 2);
    for (const auto& c : cells_) {
        s.push_back(static_cast<char>(c.Char));
        s.push_back(static_cast<char>(c.Attr));
    }
    return s;
}

void ScreenImage::Write(std::string_view bytes) {
    for (char c : bytes) Put(static_cast<std::uint8_t>(c));
}

void ScreenImage::LineFeed() {
    if (y_ < Rows - 1) {
        ++y_;
        return;
    }
    // At the bottom row the screen scrolls: rows 1..24 move up one and the last row is blanked;
    // the cursor stays on the last row.
    std::move(cells_.begin() + Columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - Columns, cells_.end(), Cell{' ', attr_});
}

void ScreenImage::Put(std::uint8_t c) {
    switch (state_) {
        case State::Escape:
            if (c == '[') {
                state_ = State::Sequence;
                params_.clear();
                return;
            }
            state_ = State::Text;
            // Falling through hands the byte after a lone ESC to the Text handling below.
            break;  // the byte after a lone ESC is drawn as usual
        case State::Sequence:
            if (c >= 0x40 && c <= 0x7E) {
                state_ = State::Text;
                Execute(static_cast<char>(c));
            } else if (c >= 0x20 && c <= 0x3F && params_.size() < 64) {
                params_.push_back(static_cast<char>(c));
            } else if (c < 0x20 || c > 0x7E) {
                state_ = State::Text;  // broken sequence: dropped
            }
            return;
        case State::Text:
            break;
    }
    switch (c) {
        case 7: return;
        case 8:
            if (x_ > 0) --x_;
            return;
        case 9:
            // A tab goes to the next multiple of 8: column 13 goes to 16, column 75 to 79 (80 is
            // clamped).
            x_ = std::min(Columns - 1, (x_ / 8 + 1) * 8);
            return;
        case 10: LineFeed(); return;
        case 13: x_ = 0; return;
        case 27: state_ = State::Escape; return;
        default: break;
    }
    cells_[static_cast<std::size_t>(y_ * Columns + x_)] = Cell{c, attr_};
    // Drawing in column 79 wraps to column 0 of the next row, scrolling at the bottom.
    if (++x_ >= Columns) {
        x_ = 0;
        LineFeed();
    }
}

// Finds the i-th semicolon-separated field and reads its leading digits, capped at 9999; a missing
// or empty field gives dflt. With params "5;;12", Param(1, 1) is 1 and Param(2, 1) is 12.
int ScreenImage::Param(std::size_t i, int dflt) const {
    std::size_t start = 0;
    for (std::size_t k = 0; k < i; ++k) {
        start = params_.find(';', start);
        if (start == std::string::npos) return dflt;
        ++start;
    }
    int v = 0;
    bool any = false;
    for (std::size_t p = start; p < params_.size() && params_[p] >= '0' && params_[p] <= '9'; ++p) {
        v = std::min(v * 10 + (params_[p] - '0'), 9999);
        any = true;
    }
    return any ? v : dflt;
}

void ScreenImage::Execute(char final) {
    // At least 1, so "ESC[0A" still moves one row.
    int n = std::max(1, Param(0, 1));
    switch (final) {
        case 'A': y_ = std::max(0, y_ - n); break;
        case 'B': y_ = std::min(Rows - 1, y_ + n); break;
        case 'C': x_ = std::min(Columns - 1, x_ + n); break;
        case 'D': x_ = std::max(0, x_ - n); break;
        case 'H':
        // The fields are row;column, 1-based; "ESC[30;90H" becomes GotoXY(89, 29), clamped to
        // column 79, row 24.
        case 'f': GotoXY(Param(1, 1) - 1, Param(0, 1) - 1); break;
        case 'J':
            // Only 2 clears the whole screen and homes the cursor; any other value blanks from the
            // cursor to the end of the screen.
            if (Param(0, 0) == 2) {
                Clear();
            } else {
                std::fill(cells_.begin() + y_ * Columns + x_, cells_.end(), Cell{' ', attr_});
            }
            break;
        case 'K':
            // Blanks from the cursor to the end of its own row only.
            std::fill(cells_.begin() + y_ * Columns + x_, cells_.begin() + (y_ + 1) * Columns,
                      Cell{' ', attr_});
            break;
        case 's': savedX_ = x_; savedY_ = y_; break;
        case 'u': x_ = savedX_; y_ = savedY_; break;
        case 'm': Sgr(); break;
        default: break;
    }
}

void ScreenImage::Sgr() {
    // One field more than there are semicolons, so "ESC[m" gives a single 0, which resets the
    // attribute.
    std::size_t count = static_cast<std::size_t>(std::count(params_.begin(), params_.end(), ';')) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        // Attribute bits: 0-2 foreground, 3 bright, 4-6 background, 7 blink. Code 7 swaps the two
        // colours and keeps bits 3 and 7: 0x1E becomes 0x08 | 0x60 | 0x01 = 0x69; code 8 sets the
        // foreground to the background colour, and 31 gives foreground 4 through kAnsiToVga.
        int p = Param(i, 0);
        if (p == 0) attr_ = 7;
        else if (p == 1) attr_ |= 0x08;
        else if (p == 5) attr_ |= 0x80;
        else if (p == 7) attr_ = static_cast<std::uint8_t>((attr_ & 0x88) | ((attr_ & 0x07) << 4) | ((attr_ >> 4) & 0x07));
        else if (p == 8) attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | ((attr_ >> 4) & 0x07));
        else if (p == 22) attr_ &= 0xF7;
        else if (p == 25) attr_ &= 0x7F;
        else if (p >= 30 && p <= 37) attr_ = static_cast<std::uint8_t>((attr_ & 0xF8) | kAnsiToVga[p - 30]);
        else if (p >= 40 && p <= 47) attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | (kAnsiToVga[p - 40] << 4));
    }
}

}  // namespace plat
