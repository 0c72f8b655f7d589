// A browser's side of a web line, for tests and benchmarks: its own small HTTP and
// WebSocket client (not the board's), that asks for files, opens the call on /ws,
// sends masked frames as a browser does (or broken ones, when told), and reads the
// board's frames.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace e2e {

// A client's frame (first byte as given: FIN, opcode) with the shortest length form,
// masked with mask unless masked is false.
std::string ClientFrame(std::uint8_t first, std::string_view payload, bool masked = true,
                        std::uint32_t mask = 0x37FA213D);

class WebCaller {
public:
    WebCaller() = default;
    WebCaller(const WebCaller&) = delete;
    WebCaller& operator=(const WebCaller&) = delete;
    ~WebCaller();

    bool Connect(std::uint16_t port, std::uint32_t ms = 5000);
    // The raw bytes, as they are.
    bool SendRaw(std::string_view bytes);
    // The answer's head and body (up to the connection's end); its status code, 0 for none.
    int ReadAnswer(std::string& head, std::string& body, std::uint32_t ms = 5000);
    // A GET of target on a new connection: the status code.
    int Get(std::uint16_t port, std::string_view target, std::string* body = nullptr);
    // Opens the call: the upgrade on path with the given Origin (none when empty) and
    // extra header lines; the status code of the answer (101 when the call is open).
    int Upgrade(std::string_view path = "/ws", std::string_view origin = "", std::string_view extra = "");

    // A client frame (first byte as given: FIN, opcode), masked unless told otherwise.
    bool SendFrame(std::uint8_t first, std::string_view payload, bool masked = true);
    bool SendBinary(std::string_view payload) { return SendFrame(0x82, payload); }

    struct Frame {
        std::uint8_t Op = 0;
        std::string Payload;
    };
    // The board's next frame; false on time-out or when the connection ended.
    bool ReadFrame(Frame& f, std::uint32_t ms = 5000);
    // Reads data frames until text has come; all data read is kept in Screen().
    bool WaitFor(std::string_view text, std::uint32_t ms = 5000);
    const std::string& Screen() const { return screen_; }
    // Waits for the board's close frame: its code (-1 when none came before the end).
    int WaitClose(std::uint32_t ms = 5000);
    // True once the connection has ended.
    bool WaitEnd(std::uint32_t ms = 5000);
    int Fd() const { return fd_; }
    void Close();

private:
    bool Fill(std::uint32_t ms);

    int fd_ = -1;
    std::string in_;
    std::string screen_;
    std::size_t cursor_ = 0;
    bool ended_ = false;
};

}  // namespace e2e
