#include "node/messages/quoting.h"

#include "node/control/library_binding.h"
#include "node/files/area_scan.h"
#include "node/global/header_lines.h"
#include "node/messages/message_buffer.h"

namespace node {

std::string QuotePrefix(const std::string& writer) {
    std::string p;
    p += writer.empty() ? ' ' : writer[0];
    const std::size_t blank = writer.find(' ');
    p += blank != std::string::npos && blank + 1 < writer.size() ? writer[blank + 1] : ' ';
    return p + "\xB3 ";
}

void QuoteText(const std::string& prefix) {
    std::size_t pos = 0;
    while (pos < MsgBuffer.Length) {
        const DisplayLine line = NextDisplayLine(MsgBuffer.Bytes(), pos);
        if (!IsQuotedLine(MsgBuffer.Bytes(), line)) {
            for (std::size_t k = 0; k < prefix.size(); ++k)
                if (!MsgBuffer.Insert(pos + k, static_cast<std::uint8_t>(prefix[k]))) return;
            continue;  // the same line again, now marked
        }
        const bool wrapped = line.Next < MsgBuffer.Length && MsgBuffer.Text[line.Next - 1] != '\r';
        if (wrapped) {
            // A line whose only blank is the prefix's own would break right after the
            // prefix and come back as long as before: break inside the word instead.
            std::size_t cut = line.Next;
            if (cut <= line.Start + prefix.size()) cut = line.Start + DisplayWidth;
            if (!MsgBuffer.Insert(cut, '\r')) return;
            pos = cut + 1;
        } else {
            pos = line.Next;
        }
    }
}

bool QuoteMessage(const ::MsgHeader& reply, ::AreaCfg& area) {
    // Only a message the caller may read is quoted.
    ::MsgHeader quoted{};
    if (reply.ReplyTo <= 0 || !Lib.FIOFINDMSGNO(&quoted, &area, reply.ReplyTo) || !MayReadMsg(quoted, area))
        return false;
    LoadHeader(quoted);
    LoadText(area);
    const std::string writer = ResolveNames(quoted).From;
    MsgBuffer.Header = reply;
    MsgBuffer.HeaderRecNo = reply.RecNo;
    QuoteText(QuotePrefix(writer));
    return true;
}

}  // namespace node
