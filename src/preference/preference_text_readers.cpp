/*
 * Cleans up settings kept as free text by trimming them, evening out case where it doesn't matter,
 * and checking them against the accepted words. The seasonal normalize functions wrap their parse
 * counterparts and add only the default, so a new accepted word belongs in the parse function. The
 * functions hold no changing state and report bad input through their result, without an error.
 */
#include "preference/preference_text_readers.h"

#include <QStringList>

namespace tarvo {

QString PreferenceTextReaders::normalizeMediaBarMode(const QString &mode)
{
    static const QStringList modes{QStringLiteral("velkora"), QStringLiteral("tovrin"),  QStringLiteral("bookshelf"),
                                   QStringLiteral("gallery"), QStringLiteral("banner"),  QStringLiteral("quastel"),
                                   QStringLiteral("off")};
    const QString normalized = mode.trimmed().toLower();
    return modes.contains(normalized) ? normalized : QStringLiteral("velkora");
}

bool PreferenceTextReaders::isMediaBarModeEnabled(const QString &mode)
{
    // Goes through the normalizer, so " OFF " counts as off, while an empty or unknown mode
    // becomes "velkora" and counts as enabled.
    return normalizeMediaBarMode(mode) != QLatin1String("off");
}

QString PreferenceTextReaders::normalizeMediaBarContentType(const QString &contentType)
{
    const QString normalized = contentType.trimmed().toLower();
    if (normalized == QLatin1String("both") || normalized == QLatin1String("movies")
        || normalized == QLatin1String("tvshows"))
        return normalized;
    return QStringLiteral("both");
}

std::optional<QString> PreferenceTextReaders::parseSeasonalDensity(const std::optional<QString> &density)
{
    if (!density)
        return std::nullopt;
    const QString normalized = density->trimmed().toLower();
    if (normalized == QLatin1String("light") || normalized == QLatin1String("normal")
        || normalized == QLatin1String("heavy"))
        return normalized;
    return std::nullopt;
}

QString PreferenceTextReaders::normalizeSeasonalDensity(const std::optional<QString> &density)
{
    return parseSeasonalDensity(density).value_or(QStringLiteral("normal"));
}

std::optional<QString> PreferenceTextReaders::parseSeasonalSurprise(const std::optional<QString> &surprise)
{
    if (!surprise)
        return std::nullopt;
    static const QStringList effects{QStringLiteral("none"),     QStringLiteral("snow"),     QStringLiteral("fireworks"),
                                     QStringLiteral("confetti"), QStringLiteral("leaves"),   QStringLiteral("christmas"),
                                     QStringLiteral("petals"),   QStringLiteral("fireflies"), QStringLiteral("halloween")};
    const QString normalized = surprise->trimmed().toLower();
    if (effects.contains(normalized))
        return normalized;
    // Season names are accepted as input but never returned: each is translated to an effect, so
    // "Winter" reads as "snow" and callers need to handle only the names in the list above.
    if (normalized == QLatin1String("winter"))
        return QStringLiteral("snow");
    if (normalized == QLatin1String("fall"))
        return QStringLiteral("leaves");
    if (normalized == QLatin1String("spring"))
        return QStringLiteral("petals");
    if (normalized == QLatin1String("summer"))
        return QStringLiteral("fireflies");
    return std::nullopt;
}

QString PreferenceTextReaders::normalizeSeasonalSurprise(const std::optional<QString> &surprise)
{
    return parseSeasonalSurprise(surprise).value_or(QStringLiteral("none"));
}

std::optional<QString> PreferenceTextReaders::parseCountryCode(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString code = text->trimmed();
    // The length is checked after trimming, so " us " passes and ends as "US", while "usa" is
    // absent.
    if (code.size() != 2)
        return std::nullopt;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        // Only ASCII letters pass, which also guarantees that toUpper keeps the length at two.
        // Whether the code belongs to a real country is not checked: "zz" gives "ZZ".
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            return std::nullopt;
    }
    return code.toUpper();
}

std::optional<QString> PreferenceTextReaders::parseSeasonalRowCountry(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString word = text->trimmed().toLower();
    // The two words are tested first because the country reader would reject them for their
    // length. They come back in lower case and country codes in upper case, so the results can't
    // collide.
    if (word == QLatin1String("auto") || word == QLatin1String("other"))
        return word;
    return parseCountryCode(text);
}

QSet<QString> PreferenceTextReaders::parseSeasonalRowHiddenHolidays(const QString &text)
{
    QSet<QString> out;
    // Splitting an empty text yields one empty part, which the check below drops. "a, b,,a" gives
    // the set of a and b; unlike the other readers, this one keeps the case.
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            out.insert(trimmed);
    }
    return out;
}

} // namespace tarvo
