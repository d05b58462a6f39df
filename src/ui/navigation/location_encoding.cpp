/*
 * Turns text into percent-encoded URI pieces and takes location strings apart again. The three
 * encoders share one byte loop and differ in the punctuation they keep and in how they write a
 * space. In the other direction, a location is first split while still encoded, and parseQuery
 * decodes the pieces afterwards, so escaped separators cannot be mistaken for real ones.
 */
#include "ui/navigation/location_encoding.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace tarvo::locations {

namespace {

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

QString encodeWith(const QString &value, const char *keep, bool spaceToPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        // strchr also matches the terminator of keep, so without the test for '\0' a zero byte
        // would be kept raw instead of becoming %00.
        if (isAsciiAlnum(c) || (c != '\0' && std::strchr(keep, c) != nullptr)) {
            out.append(QLatin1Char(c));
        } else if (spaceToPlus && c == ' ') {
            out.append(QLatin1Char('+'));
        } else {
            // char may be signed, and a negative value would index outside hex; "é" is the bytes
            // C3 A9 and gives %C3%A9.
            const auto byte = static_cast<unsigned char>(c);
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[byte >> 4]));
            out.append(QLatin1Char(hex[byte & 0xF]));
        }
    }
    return out;
}

} // namespace

QString componentEncode(const QString &value)
{
    return encodeWith(value, "-_.!~*'()", false);
}

QString queryEncode(const QString &value)
{
    return encodeWith(value, "-._~", true);
}

QString pathEncode(const QString &value)
{
    return encodeWith(value, "-._~!$&'()*+,;=:@/", false);
}

QString decode(const QString &value, bool plusIsSpace)
{
    QByteArray bytes = value.toUtf8();
    // Done before percent-decoding so that an escaped plus survives: "a+b%2Bc" becomes "a b+c".
    if (plusIsSpace)
        bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

QString withUriQuery(const QString &path, const QueryPairs &pairs)
{
    if (pairs.empty())
        return path;
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(pairs.size()));
    for (const auto &[key, value] : pairs) {
        if (value && !value->isEmpty())
            parts.append(queryEncode(key) + QLatin1Char('=') + queryEncode(*value));
        else
            parts.append(queryEncode(key));
    }
    return pathEncode(path) + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

SplitLocation splitLocation(const QString &location)
{
    SplitLocation out;
    QString rest = location;
    // The fragment goes first, so a "?" inside it starts no query: "/a#b?c" has the path "/a" and
    // hasQuery false.
    const auto hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        rest.truncate(hash);
    const auto question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        out.path = rest.left(question);
        out.query = rest.mid(question + 1);
        out.hasQuery = true;
    } else {
        out.path = rest;
    }
    return out;
}

QString normalisedPath(const QString &location)
{
    QString path = splitLocation(location).path;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // The size test keeps the root: "//" shrinks to "/", and "home//?x=1" ends as "/home".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

std::vector<std::pair<QString, QString>> parseQuery(const QString &query)
{
    std::vector<std::pair<QString, QString>> out;
    if (query.isEmpty())
        return out;
    const auto parts = query.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // Only the first "=" separates, so "a=b=c" gives the key "a" and the value "b=c".
        const auto eq = part.indexOf(QLatin1Char('='));
        const QString key = decode(eq >= 0 ? part.left(eq) : part, true);
        const QString value = eq >= 0 ? decode(part.mid(eq + 1), true) : QString();
        // A repeated key keeps its first position but takes the later value: "a=1&b=2&a=3" yields
        // a=3, b=2.
        auto existing = std::find_if(out.begin(), out.end(), [&](const auto &p) { return p.first == key; });
        if (existing != out.end())
            existing->second = value;
        else
            out.emplace_back(key, value);
    }
    return out;
}

} // namespace tarvo::locations
