#include "server_core/secret_masking.h"

#include <QUrl>

namespace tarvo {

bool isSecretQueryKey(const QString &key)
{
    static const QStringList secretKeys = {
        QStringLiteral("api_key"),      QStringLiteral("apikey"),        QStringLiteral("x-emby-token"),
        QStringLiteral("x-mediabrowser-token"), QStringLiteral("access_token"), QStringLiteral("accesstoken"),
        QStringLiteral("token"),        QStringLiteral("pw"),            QStringLiteral("password"),
        QStringLiteral("secret"),       QStringLiteral("code"),
    };
    return secretKeys.contains(key.toLower());
}

bool isCredentialHeader(const QByteArray &name)
{
    static const QByteArrayList names = {"authorization", "x-emby-token", "x-mediabrowser-token", "x-emby-authorization"};
    return names.contains(name.toLower());
}

namespace {

// Works on the encoded query text so that the rest of the URL keeps its exact form.
QString rewrite(const QUrl &url, bool strip)
{
    if (!url.hasQuery())
        return url.toString(QUrl::FullyEncoded);
    const QString query = url.query(QUrl::FullyEncoded);
    QStringList kept;
    for (const QString &pair : query.split(QLatin1Char('&'))) {
        const int eq = pair.indexOf(QLatin1Char('='));
        const QString rawKey = eq < 0 ? pair : pair.left(eq);
        const QString key = QUrl::fromPercentEncoding(rawKey.toUtf8());
        if (!isSecretQueryKey(key)) {
            kept << pair;
        } else if (!strip) {
            kept << rawKey + QStringLiteral("=***");
        }
    }
    QUrl copy(url);
    copy.setQuery(QString());
    QString text = copy.toString(QUrl::FullyEncoded);
    if (text.endsWith(QLatin1Char('?')))
        text.chop(1);
    if (!kept.isEmpty())
        text += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    return text;
}

} // namespace

QString maskSecretsInUrl(const QUrl &url) { return rewrite(url, false); }
QString maskSecretsInUrl(const QString &url) { return rewrite(QUrl(url), false); }
QString stripSecretsFromUrl(const QUrl &url) { return rewrite(url, true); }
QString stripSecretsFromUrl(const QString &url) { return rewrite(QUrl(url), true); }

} // namespace tarvo
