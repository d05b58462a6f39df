#pragma once

// The wire of the native game host: length-prefixed CBOR maps over a local
// socket, and the shared-memory frame stream (two buffers and a counter).

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <optional>

class QSharedMemory;

namespace tarvo::gamehost {

// Largest message a peer accepts; anything longer ends the connection.
constexpr qsizetype kMaxMessageBytes = 16 * 1024 * 1024;

// One message as a frame: 4-byte big-endian length, then the CBOR map.
QByteArray encodeMessage(const QVariantMap &message);

// Collects frames from a byte stream. append() fails (false) on a frame
// longer than the limit or one that is not a CBOR map.
class MessageReader {
public:
    bool append(const QByteArray &bytes);
    std::optional<QVariantMap> next();

private:
    QByteArray m_buffer;
    QList<QVariantMap> m_ready;
};

// The frame stream's layout. The writer fills the back buffer, then stores
// its index as `front` and bumps `counter` (release); a reader loads
// `counter` (acquire) and copies the front buffer.
constexpr std::uint32_t kFrameMagic = 0x54474846; // "TGHF"
constexpr int kMaxFrameWidth = 1024;
constexpr int kMaxFrameHeight = 1024;
constexpr qsizetype kFrameBufferBytes = qsizetype(kMaxFrameWidth) * kMaxFrameHeight * 4;

struct FrameHeader {
    std::uint32_t magic;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t front; // 0 or 1
    std::atomic<std::uint64_t> counter;
};

constexpr qsizetype kFrameHeaderBytes = 64;
constexpr qsizetype kFrameMemoryBytes = kFrameHeaderBytes + 2 * kFrameBufferBytes;

// The shared-memory key of a stream named by its texture id.
QString frameMemoryKey(const QString &session, qint64 textureId);

inline FrameHeader *frameHeader(void *memory) { return static_cast<FrameHeader *>(memory); }
inline std::uint32_t *frameBuffer(void *memory, int index)
{
    return reinterpret_cast<std::uint32_t *>(static_cast<char *>(memory) + kFrameHeaderBytes + index * kFrameBufferBytes);
}

} // namespace tarvo::gamehost
