#include "kindle_unpack/errors.h"

namespace tarvo::kindle {

KindleUnpackException::KindleUnpackException(QString message)
    : m_message(std::move(message))
{
}

QString KindleUnpackException::printed() const
{
    return QString::fromLatin1(typeName()) + QStringLiteral(": ") + m_message;
}

const char *KindleUnpackException::what() const noexcept
{
    if (m_what.isEmpty())
        m_what = printed().toUtf8();
    return m_what.constData();
}

QString signatureMessage(const char *expected, QByteArrayView found)
{
    return QStringLiteral("expected \"%1\" signature, got \"%2\"")
        .arg(QString::fromLatin1(expected), QString::fromLatin1(found.data(), found.size()));
}

} // namespace tarvo::kindle
