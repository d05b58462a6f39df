#pragma once

#include <QString>

class QLocale;

#include <utility>
#include <vector>

namespace tarvo {

// "EN-us " -> "en", "pt_BR" -> "pt"; empty for an empty or absent (null) text.
QString normalizeLanguage(const QString &language);
// Two-letter ISO 639-1 codes to their ISO 639-2/T form; three-letter codes and
// unknown codes unchanged.
QString toIso3Language(const QString &normalizedCode);
// Reverse of the two-letter table: "deu" -> "de"; empty when there is none.
QString toIso1Language(const QString &iso3);
bool languageMatchesPreferred(const QString &streamLanguage, const QString &preferredNormalized,
                              const QString &preferredIso3);

// The English name of a three-letter code from the language-name table (empty when unknown).
QString languageEnglishName(const QString &iso3);
// The display-locale name table ("de" -> "Deutsch"); empty when unknown.
QString displayLocaleName(const QString &localeTag);
// The locale tags of the application's display languages.
const std::vector<QString> &displayLocaleTags();

// Audio and subtitle languages offered by the settings: three-letter code and
// label, in table order; computed once.
const std::vector<std::pair<QString, QString>> &supportedLanguageOptions();

// The language code of the device's current locale (withdrawn codes replaced).
QString deviceLanguageCode();
// A locale's language as a three-letter code (normalizeLanguage, then
// toIso3Language); empty for a locale without a language ("C", "POSIX").
QString localeLanguageIso3(const QLocale &locale);

QString foldAccents(const QString &text);
QString foldForSearch(const QString &text);

} // namespace tarvo
