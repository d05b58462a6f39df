/*
 * Carries text into a page's script and reads messages back out of it, leaving quoting and parsing
 * to Qt's JSON classes. Missing or unusable fields become an empty string or -1 instead of failing
 * the whole message.
 */
#include "data/text/script_json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace tarvo {

namespace {

int embeddedPlayerNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = std::trunc(value.toDouble());
        return std::isfinite(number) ? static_cast<int>(number) : -1;
    }
    if (value.isString()) {
        bool ok = false;
        // " 5 " gives 5, while "1.5" gives -1 because toInt takes whole numbers only.
        const int parsed = value.toString().trimmed().toInt(&ok);
        return ok ? parsed : -1;
    }
    return -1;
}

} // namespace

QString scriptJsonText(const QString &text)
{
    // QJsonDocument needs an object or array at its top, hence the wrapper. For "a" the 9
    // characters {"v":"a"} lose 5 in front and 1 behind, leaving "a" with its quotes.
    QString quoted = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("v"), text}}).toJson(QJsonDocument::Compact));
    quoted = quoted.mid(5, quoted.size() - 6); // {"v":…}
    // Escaped after serialising, since a backslash put in earlier would itself be escaped.
    quoted.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
    quoted.replace(QLatin1Char('>'), QStringLiteral("\\u003e"));
    quoted.replace(QLatin1Char('&'), QStringLiteral("\\u0026"));
    return quoted;
}

std::optional<EmbeddedPlayerMessage> embeddedPlayerMessageOf(const QString &message)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    return EmbeddedPlayerMessage{object.value(QLatin1String("event")).toVariant().toString(),
                                 embeddedPlayerNumber(object.value(QLatin1String("data"))),
                                 object.value(QLatin1String("videoId")).toVariant().toString()};
}

} // namespace tarvo
