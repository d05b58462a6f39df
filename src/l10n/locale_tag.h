#pragma once

#include <QString>

class QLocale;

namespace tarvo {

// A locale as the catalogue compares it: language code, optional script code and
// optional country or region code.
struct LocaleTag {
    QString language;
    QString script;
    QString country;

    // Reads "en", "en_GB", "en-GB", "zh-Hant-TW", "es_419". Letter case is taken as
    // given; anything after the region (variants, extensions) is ignored.
    static LocaleTag parse(QStringView tag);
    static LocaleTag fromQLocale(const QLocale &locale);

    // Replaces deprecated language and region subtags by their preferred values
    // ("iw" -> "he", "in" -> "id", "mo" -> "ro", "DD" -> "DE", ...).
    LocaleTag normalized() const;

    // Parts joined by `separator`, empty parts left out ("zh_Hant_TW").
    QString toString(QChar separator = u'_') const;

    bool operator==(const LocaleTag &other) const = default;
};

} // namespace tarvo
