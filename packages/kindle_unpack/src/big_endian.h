#pragma once

// Big-endian unsigned reads from a byte view. Callers check the bounds
// first; every "offset + length <= size" test is done in 64 bits.

#include <QByteArrayView>

#include <cstdint>

namespace tarvo::kindle {

inline quint32 be32(QByteArrayView bytes, qint64 at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

inline quint16 be16(QByteArrayView bytes, qint64 at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + at;
    return quint16((p[0] << 8) | p[1]);
}

inline quint8 byteAt(QByteArrayView bytes, qint64 at)
{
    return static_cast<quint8>(bytes.data()[at]);
}

// Whether [offset, offset + length) lies inside a buffer of the given size.
inline bool fits(qint64 offset, qint64 length, qint64 size)
{
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

inline bool hasSignature(QByteArrayView bytes, qint64 at, const char *signature)
{
    return fits(at, 4, bytes.size()) && bytes.sliced(at, 4) == QByteArrayView(signature, 4);
}

} // namespace tarvo::kindle
