/*
 * Speaks the server's side of the WebSocket protocol over one connection. The calls of a test only
 * append finished frames to an outbox or set flags, under the mutex; `Serve`, on the connection's
 * thread, takes turns between reading one client frame and writing what has gathered. Pongs and
 * close confirmations go through the same outbox, so they keep their place among the test's
 * frames.
 */
#include "support/loopback/connection.h"

namespace Testing {
namespace {

enum Opcode : uint8_t { Continuation = 0, Text = 1, Binary = 2, CloseFrame = 8, PingFrame = 9, PongFrame = 10 };
constexpr uint8_t Final = 0x80;
constexpr uint8_t TwoByteLength = 126;
constexpr uint8_t EightByteLength = 127;
// The standard's code for a close frame that carries none.
constexpr int NoCloseCode = 1005;

std::string BigEndian(uint64_t number, int byteCount) {
    std::string bytes;
    while (byteCount-- > 0) bytes += static_cast<char>(number >> 8 * byteCount);
    return bytes;
}

uint64_t FromBigEndian(std::string_view bytes) {
    uint64_t number = 0;
    for (const unsigned char byte : bytes) number = number << 8 | byte;
    return number;
}

// Server frames go unmasked. A payload up to 125 bytes has its length in one byte; 300 becomes 126
// and then 0x01 0x2c; above 65535 it is 127 and eight bytes.
std::string Frame(uint8_t firstByte, std::string_view payload) {
    const size_t size = payload.size();
    const std::string length = size < TwoByteLength ? BigEndian(size, 1)
                               : size <= UINT16_MAX ? BigEndian(TwoByteLength, 1) + BigEndian(size, 2)
                                                    : BigEndian(EightByteLength, 1) + BigEndian(size, 8);
    return static_cast<char>(firstByte) + length + std::string(payload);
}

std::string ReadMaskedPayload(Connection& connection) {
    // The top bit only says that a mask follows, and it is taken for granted, since clients must
    // mask. A value of 126 or 127 means that the length itself comes in the next 2 or 8 bytes.
    uint64_t length = FromBigEndian(connection.Read(1)) & 0x7f;
    if (length >= TwoByteLength) length = FromBigEndian(connection.Read(length == TwoByteLength ? 2 : 8));
    const std::string mask = connection.Read(4);
    std::string payload = connection.Read(length);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= mask[i % 4];
    return payload;
}

}  // namespace

void LoopbackSocket::Queue(uint8_t firstByte, std::string_view payload) {
    const std::lock_guard lock(_mutex);
    _outbox += Frame(firstByte, payload);
    // Remembered so that the client's answer is not confirmed once more and a flood stops.
    // `SendRaw` does not set it, even for the bytes of a close frame.
    _hasSentClose |= firstByte == (Final | CloseFrame);
}

void LoopbackSocket::SendText(std::string_view text) { Queue(Final | Text, text); }
void LoopbackSocket::SendBinary(std::string_view bytes) { Queue(Final | Binary, bytes); }
void LoopbackSocket::SendPing() { Queue(Final | PingFrame, {}); }

void LoopbackSocket::SendRaw(std::string_view bytes) {
    const std::lock_guard lock(_mutex);
    _outbox += bytes;
}

void LoopbackSocket::Flood(std::string text) {
    const std::lock_guard lock(_mutex);
    _flood = Frame(Final | Text, text);
}
void LoopbackSocket::Close(uint16_t code, std::string_view reason) {
    Queue(Final | CloseFrame, BigEndian(code, 2) + std::string(reason));
}

void LoopbackSocket::SendFragments(const std::vector<std::string>& fragments) {
    for (size_t i = 0; i < fragments.size(); ++i) {
        // Three fragments start with 0x01, 0x00 and 0x80; a single one starts with 0x81, like a
        // plain text message.
        Queue((i == 0 ? Text : Continuation) | (i + 1 == fragments.size() ? Final : 0), fragments[i]);
    }
}

void LoopbackSocket::Drop() {
    const std::lock_guard lock(_mutex);
    _hangsUp = true;
}

void LoopbackSocket::IgnoreClose() {
    const std::lock_guard lock(_mutex);
    _ignoresClose = true;
}

void LoopbackSocket::IgnorePings() {
    const std::lock_guard lock(_mutex);
    _ignoresPings = true;
}

LoopbackSocket::Seen LoopbackSocket::seen() const {
    const std::lock_guard lock(_mutex);
    return _seen;
}

void LoopbackSocket::ReadFrame(Connection& connection) {
    const uint64_t opcode = FromBigEndian(connection.Read(1)) & 0x0f;
    const std::string payload = ReadMaskedPayload(connection);
    // Locked only after the reads, which may block; the test's calls would otherwise wait on the
    // client.
    const std::lock_guard lock(_mutex);
    if (opcode == PingFrame) {
        ++_seen.pings;
        if (!_ignoresPings) _outbox += Frame(Final | PongFrame, payload);
    } else if (opcode == CloseFrame) {
        // A payload starting with 0x03 0xE8 gives 1000.
        _seen.closeCode = payload.size() >= 2 ? static_cast<int>(FromBigEndian(payload.substr(0, 2))) : NoCloseCode;
        // If this side closed first, the client's frame is the confirmation and needs no answer.
        // Either way the link then ends, unless closes are ignored.
        if (!_ignoresClose && !_hasSentClose) _outbox += Frame(Final | CloseFrame, payload);
        _hangsUp |= !_ignoresClose;
    } else {
        ++(opcode == PongFrame ? _seen.pongs : _seen.dataFrames);
    }
}

void LoopbackSocket::Serve(Connection& connection) {
    try {
        for (bool hangsUp = false; !hangsUp;) {
            if (connection.Poll()) ReadFrame(connection);
            std::unique_lock lock(_mutex);
            std::string frames = std::exchange(_outbox, {});
            // About a quarter of a megabyte at a time, between which the client's frames are read.
            if (!_flood.empty() && !_hasSentClose && !_hangsUp) {
                // A flood frame of 1000 bytes is repeated 262 times; one larger than the quota
                // still goes out once.
                const int64_t count = std::max<int64_t>(1, (256 << 10) / static_cast<int64_t>(_flood.size()));
                for (int64_t i = 0; i < count; ++i) frames += _flood;
                _seen.messagesSent += count;
            }
            // Read under the same lock that emptied the outbox, so frames queued before `Drop` are
            // still written in this last round. The write itself runs unlocked, as a slow client
            // may hold it up.
            hangsUp = _hangsUp;
            lock.unlock();
            connection.Write(frames);
        }
    } catch (const Connection::Closed&) {
        // The client hung up, which is noted below like any other end.
    }
    const std::lock_guard lock(_mutex);
    _seen.isConnected = false;
}

}  // namespace Testing
