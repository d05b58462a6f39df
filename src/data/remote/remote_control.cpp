#include "data/remote/remote_control.h"

namespace tarvo {

namespace {

std::optional<QString> argumentOf(const RemoteSearchSession::Arguments &arguments, const QString &key)
{
    for (const auto &[name, value] : arguments) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

} // namespace

void RemoteTextSession::receive(const Arguments &arguments)
{
    if (!m_open)
        return;
    const std::optional<QString> text = argumentOf(arguments, QStringLiteral("String"));
    if (!text)
        return;
    // A tagged text counts only from the sender that opened the session and
    // only with a revision above the last one; an untagged one always counts.
    if (const std::optional<QString> sender = argumentOf(arguments, QStringLiteral("VelkoraInputId"))) {
        bool ok = false;
        const qint64 revision =
            argumentOf(arguments, QStringLiteral("VelkoraRevision")).value_or(QString()).trimmed().toLongLong(&ok);
        if (!m_inputId || *sender != *m_inputId || !ok || revision < 0 || revision <= m_revision)
            return;
        m_revision = revision;
    }
    m_text = *text;
    if (m_apply)
        m_apply(m_text);
}

void RemoteTextSession::attach(Apply apply)
{
    if (!m_open)
        return;
    m_apply = std::move(apply);
    if (m_apply)
        m_apply(m_text);
}

} // namespace tarvo
