// The text screen of the local console as the old text console held it: 80 x 25
// cells of character and attribute, kept up to date by interpreting the ANSI
// output written to it.  The error trap saves it, and it is what a headless node
// "shows".
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

class ScreenImage {
public:
    static constexpr int Columns = 80;
    static constexpr int Rows = 25;

    struct Cell {
        std::uint8_t Char = ' ';
        std::uint8_t Attr = 7;
    };

    ScreenImage() { Clear(); }

    // Interprets bytes as a TTY with ANSI interpretation does: BEL, BS, TAB, LF
    // and CR move the cursor, ESC [ ... sequences move it, clear and colour, every
    // other byte is drawn in the current attribute; the screen scrolls at the end.
    void Write(std::string_view bytes);
    void Put(std::uint8_t c);

    // Blanks in the current attribute, cursor to the top left corner.
    void Clear();
    // Cursor position, 0-based, clamped to the screen.
    void GotoXY(int col, int row);
    int CursorX() const { return x_; }
    int CursorY() const { return y_; }

    std::uint8_t Attr() const { return attr_; }
    void SetAttr(std::uint8_t a) { attr_ = a; }

    const Cell& At(int col, int row) const { return cells_[static_cast<std::size_t>(row * Columns + col)]; }
    // One row's characters, trailing blanks kept.
    std::string RowText(int row) const;
    // The 4000-byte image: character and attribute per cell, row by row.
    std::string Bytes() const;

private:
    void LineFeed();
    void Execute(char final);
    void Sgr();
    int Param(std::size_t i, int dflt) const;

    std::array<Cell, Columns * Rows> cells_{};
    int x_ = 0, y_ = 0;
    int savedX_ = 0, savedY_ = 0;
    std::uint8_t attr_ = 7;
    enum class State { Text, Escape, Sequence } state_ = State::Text;
    std::string params_;
};

}  // namespace plat
