#include "node/scripts/chat_window.h"

namespace node {

std::string GotoText(int x, int y) {
    if (x == 1) return "\x1B[" + std::to_string(y) + "H";
    return "\x1B[" + std::to_string(y) + ";" + std::to_string(x) + "H";
}

void ChatWindow::Show(std::uint8_t byte, std::string& out) {
    if (byte == 8) {
        if (column_ > 1) {
            out += "\b \b";
            if (!text_.empty()) text_.pop_back();
            --column_;
        }
        return;
    }
    if (byte == 13) {
        NewLine(out);
        return;
    }
    if (byte < 32) return;
    out += static_cast<char>(byte);
    text_ += static_cast<char>(byte);
    if (++column_ > LastColumn) Wrap(out);
}

// The line is full: the word being typed moves on to a new line, cut after the last
// blank, comma, hyphen or underscore; a line without any is simply ended.
void ChatWindow::Wrap(std::string& out) {
    const std::size_t at = text_.find_last_of(" ,-_", LastColumn - 1);
    if (at == std::string::npos) {
        NewLine(out);
        return;
    }
    // Rub out the unfinished word on the full line; the separator stays there.
    const std::string word = text_.substr(at + 1);
    out += std::string(word.size(), '\b') + std::string(word.size(), ' ');
    NewLine(out);
    out += word + "\x1B[K";
    text_ = word;
    column_ = static_cast<int>(word.size()) + 1;
}

// Column 1 of the next row (after the last row the first); the row below is
// cleared too, so that the writing always runs on above an empty line.
void ChatWindow::NewLine(std::string& out) {
    column_ = 1;
    if (++row_ > last_) row_ = first_;
    if (row_ != last_) out += GotoText(1, row_ + 1) + "\x1B[K";
    out += GotoText(1, row_) + "\x1B[K";
    text_.clear();
}

}  // namespace node
