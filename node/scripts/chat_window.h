// One window of the split chat screen: a band of rows, its own cursor and the text
// of its current line.  What a shown byte does to the screen comes back as the text
// to send (characters, backspaces and cursor sequences), so the window does not
// write itself.
#pragma once
#include <cstdint>
#include <string>

namespace node {

// The cursor sequence ComGotoXY sends for column x of row y.
std::string GotoText(int x, int y);

class ChatWindow {
public:
    static constexpr int LastColumn = 78;  // a line holds at most 78 characters

    ChatWindow(int firstRow, int lastRow) : first_(firstRow), last_(lastRow), row_(firstRow) {}

    // Shows a byte that came from a keyboard: backspace, carriage return or a
    // printable character (32 to 255); anything else shows nothing.  Appends the
    // output to out.
    void Show(std::uint8_t byte, std::string& out);

    // Where the cursor goes when the window is written after another region.
    std::string CursorText() const { return GotoText(column_, row_); }

    int Column() const { return column_; }
    int Row() const { return row_; }
    const std::string& LineText() const { return text_; }

private:
    void NewLine(std::string& out);
    void Wrap(std::string& out);

    int first_, last_;
    int column_ = 1;
    int row_;
    std::string text_;
};

}  // namespace node
