/*
 * Rewrites URLs so that credentials in them are replaced by a mask, for logging, or removed. The
 * public functions feed one recursive rewrite(), which handles the password, the path and then
 * each query pair, and descends into query values that are URLs themselves. Key and header names
 * are judged by two fixed lists, which other code can also ask.
 */
#include "server_core/secret_masking.h"

#include <QUrl>

namespace tarvo {

bool isSecretQueryKey(const QString &key)
{
    // Entries must be lower case, because the key is lowered before the lookup; an entry with a
    // capital would never match.
    static const QStringList secretKeys = {
        QStringLiteral("api_key"),      QStringLiteral("apikey"),        QStringLiteral("x-emby-token"),
        QStringLiteral("x-mediabrowser-token"), QStringLiteral("access_token"), QStringLiteral("accesstoken"),
        QStringLiteral("token"),        QStringLiteral("pw"),            QStringLiteral("password"),
        QStringLiteral("secret"),       QStringLiteral("code"),          QStringLiteral("x-emby-authorization"),
        QStringLiteral("usertoken"),    QStringLiteral("newpw"),         QStringLiteral("currentpw"),
    };
    return secretKeys.contains(key.toLower());
}

bool isCredentialHeader(const QByteArray &name)
{
    static const QByteArrayList names = {"authorization", "x-emby-token", "x-mediabrowser-token", "x-emby-authorization"};
    return names.contains(name.toLower());
}

namespace {

const QString kMask = QStringLiteral("***");

// "/Auth/Keys/{key}": the path itself carries an API key.
QString maskPathSecrets(const QString &encodedUrl, bool *changed)
{
    static const QString marker = QStringLiteral("/Auth/Keys/");
    const int query = encodedUrl.indexOf(QLatin1Char('?'));
    const int at = encodedUrl.indexOf(marker, 0, Qt::CaseInsensitive);
    // A marker that starts after the question mark is part of the query, not of the path.
    if (at < 0 || (query >= 0 && at > query))
        return encodedUrl;
    const int start = at + marker.size();
    int end = start;
    while (end < encodedUrl.size() && encodedUrl.at(end) != QLatin1Char('/') && encodedUrl.at(end) != QLatin1Char('?')
           && encodedUrl.at(end) != QLatin1Char('#'))
        ++end;
    if (end == start)
        return encodedUrl;
    *changed = true;
    return encodedUrl.left(start) + kMask + encodedUrl.mid(end);
}

// Works on the encoded query text so that the rest of the URL keeps its exact
// form. Query values that are URLs themselves (an emulator page's ROM and save
// addresses) are rewritten the same way. A password in the user part is masked
// (or dropped) too, and the fragment stays after the query.
QString rewrite(const QUrl &url, bool strip, bool *changed, int depth)
{
    QUrl copy(url);
    // Query and fragment are taken off first and put back at the end, so path masking sees neither
    // of them.
    copy.setQuery(QString());
    copy.setFragment(QString());
    if (!url.password().isEmpty()) {
        *changed = true;
        copy.setPassword(strip ? QString() : kMask);
    }
    // A key in the path is masked in strip mode too, which leaves the number of path segments
    // unchanged.
    QString text = maskPathSecrets(copy.toString(QUrl::FullyEncoded), changed);
    const QString fragment = url.hasFragment() ? QLatin1Char('#') + url.fragment(QUrl::FullyEncoded) : QString();
    if (!url.hasQuery())
        return text + fragment;
    if (text.endsWith(QLatin1Char('?')))
        text.chop(1);
    const QString query = url.query(QUrl::FullyEncoded);
    QStringList kept;
    for (const QString &pair : query.split(QLatin1Char('&'))) {
        const int eq = pair.indexOf(QLatin1Char('='));
        const QString rawKey = eq < 0 ? pair : pair.left(eq);
        // The name is decoded for the test so that an escaped spelling is recognized, but the raw
        // name is what gets written back. A pair without "=" is treated as a bare name.
        const QString key = QUrl::fromPercentEncoding(rawKey.toUtf8());
        if (isSecretQueryKey(key)) {
            *changed = true;
            // For "/a?x=1&Token=abc" masking gives "/a?x=1&Token=***" and stripping gives
            // "/a?x=1".
            if (!strip)
                kept << rawKey + QLatin1Char('=') + kMask;
            continue;
        }
        // The limit bounds the recursion: values are opened at depths 0, 1 and 2, and a URL nested
        // deeper is kept as it stands.
        if (eq >= 0 && depth < 3) {
            const QString value = QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8());
            if (value.contains(QLatin1Char('?')) && (value.contains(QLatin1String("://")) || value.startsWith(QLatin1Char('/')))) {
                bool innerChanged = false;
                const QString inner = rewrite(QUrl(value), strip, &innerChanged, depth + 1);
                // An inner URL without secrets falls through to the original pair, so its exact
                // escaping survives.
                if (innerChanged) {
                    *changed = true;
                    // The inner URL is escaped again as a whole: "rom=%2Fr%3Ftoken%3Dabc" is
                    // masked to "rom=%2Fr%3Ftoken%3D%2A%2A%2A".
                    kept << rawKey + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(inner));
                    continue;
                }
            }
        }
        kept << pair;
    }
    // When stripping removes the last pair, no lone question mark is left behind.
    if (!kept.isEmpty())
        text += QLatin1Char('?') + kept.join(QLatin1Char('&'));
    return text + fragment;
}

QString rewrite(const QUrl &url, bool strip)
{
    bool changed = false;
    return rewrite(url, strip, &changed, 0);
}

} // namespace

QString maskSecretsInUrl(const QUrl &url) { return rewrite(url, false); }
QString maskSecretsInUrl(const QString &url) { return rewrite(QUrl(url), false); }
QString stripSecretsFromUrl(const QUrl &url) { return rewrite(url, true); }
QString stripSecretsFromUrl(const QString &url) { return rewrite(QUrl(url), true); }

} // namespace tarvo
