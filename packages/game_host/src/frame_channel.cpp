/*
 * Turns variant maps into length-prefixed CBOR frames and collects them again from a stream that
 * may arrive in pieces of any size.
 */
#include "game_host/frame_channel.h"

#include <QCborMap>
#include <QCborValue>
#include <QtEndian>

namespace tarvo::gamehost {

QByteArray encodeMessage(const QVariantMap &message)
{
    const QByteArray body = QCborValue::fromVariant(message).toCbor();
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    return frame + body;
}

bool MessageReader::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    while (m_buffer.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        // Checked before the body is awaited, so an oversized length fails after four bytes and is
        // never buffered up to.
        if (length > quint32(kMaxMessageBytes))
            return false;
        // An incomplete frame stays buffered for the next append(): a body of 5 bytes needs 9 in
        // all.
        if (m_buffer.size() < qsizetype(4 + length))
            break;
        QCborParserError error;
        const QCborValue value = QCborValue::fromCbor(m_buffer.mid(4, length), &error);
        m_buffer.remove(0, 4 + length);
        if (error.error != QCborError::NoError || !value.isMap())
            return false;
        m_ready.append(value.toMap().toVariantMap());
    }
    return true;
}

std::optional<QVariantMap> MessageReader::next()
{
    if (m_ready.isEmpty())
        return std::nullopt;
    return m_ready.takeFirst();
}

QString frameMemoryKey(const QString &session, qint64 textureId)
{
    return QStringLiteral("tarvo-game-frames-%1-%2").arg(session).arg(textureId);
}

} // namespace tarvo::gamehost
