/*
 * Masks credentials in log text in two passes, first the password in a URL's user part and then
 * the values of key=value entries. The installed message handler runs each message through both
 * passes before handing it to the previous handler, with type and context unchanged. Cheap
 * substring checks keep the regular expressions away from text that cannot match.
 */
#include "app/log_message_masking.h"

#include "server_core/secret_masking.h"

#include <QRegularExpression>

namespace tarvo {

namespace {

QtMessageHandler g_previousHandler = nullptr;
bool g_maskingInstalled = false;

void maskingMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString masked = maskSecretsInLogText(message);
    if (g_previousHandler)
        g_previousHandler(type, context, masked);
}

} // namespace

namespace {

// "scheme://user:password@": the password of a URL's user part.
QString maskUserPasswords(const QString &text)
{
    if (!text.contains(QLatin1String("://")) || !text.contains(QLatin1Char('@')))
        return text;
    static const QRegularExpression userPart(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^\s/?#:@]*:)[^\s/?#@]+@)"));
    QString out = text;
    out.replace(userPart, QStringLiteral("\\1***@"));
    return out;
}

} // namespace

QString maskSecretsInLogText(const QString &input)
{
    const QString text = maskUserPasswords(input);
    if (!text.contains(QLatin1Char('=')))
        return text;
    // A value is either a whole quoted string or a run up to a delimiter such as & or a space, so
    // "api_key=abc&x=1" becomes "api_key=***&x=1".
    static const QRegularExpression entryRule(QStringLiteral(R"(([A-Za-z][A-Za-z0-9_\-]*)=("[^"]*"|[^&\s"'#,;)\]>]*))"));
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    auto it = entryRule.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString key = m.captured(1);
        if (!isSecretQueryKey(key) && key.compare(QLatin1String("Token"), Qt::CaseInsensitive) != 0)
            continue;
        out += QStringView(text).mid(last, m.capturedStart(2) - last);
        // Quotes are put back around the mask, so a quoted entry keeps its form.
        out += m.captured(2).startsWith(QLatin1Char('"')) ? QStringLiteral("\"***\"") : QStringLiteral("***");
        last = m.capturedEnd(2);
    }
    // A masked value always ends past position 0, as a key and "=" precede it; 0 therefore means
    // nothing was replaced.
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

void installSecretMaskingMessageHandler()
{
    // A second installation would store this handler as its own predecessor, and each message
    // would then recurse without end.
    if (g_maskingInstalled)
        return;
    g_maskingInstalled = true;
    g_previousHandler = qInstallMessageHandler(maskingMessageHandler);
}

} // namespace tarvo
