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
    if (m_inputId) {
        const std::optional<QString> sender = argumentOf(arguments, QStringLiteral("VelkoraInputId"));
        if (sender && *sender != *m_inputId)
            return;
    }
    if (const std::optional<QString> revision = argumentOf(arguments, QStringLiteral("VelkoraRevision"))) {
        bool ok = false;
        const qint64 number = revision->trimmed().toLongLong(&ok);
        if (ok) {
            if (number <= m_revision)
                return;
            m_revision = number;
        }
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
