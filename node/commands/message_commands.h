// The read menu's message commands: enter, reply, read one by number, mark, dump to
// the scratch pad, send the scratch pad, and the header list of a range.  Each takes
// its parameters from the caller's command line and asks for what is missing.
#pragma once
#include <cstdint>
#include <string>

#include "common/message_records.h"

namespace node {

void EnterMsg();
void ReplyMsg();
// word is the message number the caller typed.
void ReadOneMsg(const std::string& word);
void MarkMessages();
void DumpMessages();
void TransferScratch();

// The progress line of marking and dumping: the area name, the first number and
// " -> ", one character a message ("!" to the caller, "#" from the caller, else "."),
// 50 a row, and the closing count line.
class MarkProgress {
public:
    // heading: the text shown as a line before the first message.
    explicit MarkProgress(int heading) : heading_(heading) {}
    void Add(const ::MsgHeader& h);
    // The closing line; false when nothing was added.
    bool Finish();
    std::int32_t Count() const { return count_; }

private:
    int heading_;
    std::string row_;  // the row's characters not yet shown
    std::int32_t count_ = 0;
    std::int32_t last_ = 0;
};

}  // namespace node
