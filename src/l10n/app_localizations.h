#pragma once

// The message catalogue.
//
// C++: obtain a catalogue with currentAppLocalizations() (language override, then the
// system locale, English when neither is supported) or lookupAppLocalizations(tag), and
// call one member per message (declared in small generated base classes, which keeps
// this header quick to parse): a plain message is a const member function returning its
// text (`l10n.ok()`), a message with values takes them in their documented order
// (`l10n.castingFailed(error)`, `l10n.episodeCount(count)`). Integers are inserted as
// plain digits without grouping in every locale. Keys that are C++ keywords or common
// macros get a trailing underscore (`auto_()`, `delete_()`, `small_()`).
//
// QML: `import TarvoTV.L10n` and read the singleton `L10n` (see l10n_qml.h):
// `L10n.tr.ok` for a plain message, `L10n.tr.format("castingFailed", [error])` for one
// with values; both re-evaluate when the catalogue's locale changes.
//
// A catalogue object holds only its locale; it is cheap to copy and never changes.
// Texts come from tables compiled into the binary; a regional locale falls back to its
// language message by message, and a language without a translation shows English.

#include "l10n/locale_tag.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tarvo {

struct MessageArg;

class UnsupportedLocaleError : public std::runtime_error
{
public:
    explicit UnsupportedLocaleError(const QString &message);
};

#include "l10n/app_localizations_messages.inc"

class AppLocalizations : public AppLocalizationsMessages
{
public:
    // The 68 locale names in catalogue order: "af", "ar", ..., "en", "en_GB", ..., "zh_Hant".
    static const QStringList &supportedLocales();
    // The 58 language codes.
    static const QStringList &supportedLanguages();
    // Whether the (normalised) language of `locale` has a catalogue; script and country
    // are not looked at.
    static bool isSupported(const LocaleTag &locale);
    // Number of messages, and the key of message `id` (0 <= id < messageCount()).
    static int messageCount();
    static QString messageKey(int id);
    // Message id of a key, or -1.
    static int messageId(QStringView key);
    // Declared argument names of a message, in call order.
    static QStringList messageArgumentNames(int id);
    static bool messageArgumentIsNumber(int id, int argument);

    // Canonical name of the locale this catalogue was made for ("de", "en_GB", "zh_Hant").
    QString localeName() const;
    // Index of the locale in supportedLocales().
    int localeIndex() const { return m_locale; }

    // Text of message `id` in this locale with the values in declared order; texts and
    // integers as QVariant (QML path). Missing values are left as placeholders.
    QString formatById(int id, const QVariantList &values) const;

private:
#include "l10n/app_localizations_friends.inc"

    explicit AppLocalizations(int localeIndex) : m_locale(localeIndex) {}
    friend AppLocalizations lookupAppLocalizations(const LocaleTag &locale);
    friend AppLocalizations appLocalizationsForLocaleIndex(int index);

    QString text(int id) const;
    QString format(int id, std::initializer_list<MessageArg> args) const;

    int m_locale;
};

// The catalogue of a locale: script rule (zh + Hant), then the regional rules (en_GB,
// es_419/AR/DO/MX, pt_BR/PT, yue_CN/HK), then the language. Throws UnsupportedLocaleError
// for a language without a catalogue.
AppLocalizations lookupAppLocalizations(const LocaleTag &locale);
std::optional<AppLocalizations> tryLookupAppLocalizations(const LocaleTag &locale);
// The catalogue of entry `index` of AppLocalizations::supportedLocales().
AppLocalizations appLocalizationsForLocaleIndex(int index);

// The locale that a value of the setting "pref_language_override" selects: nothing for
// "system", or for a value that names none of the 68 locales exactly (as "pt-BR" or
// "pt_BR", letter case included).
std::optional<LocaleTag> overrideLocale(const QString &languageOverride);

// Process-wide value of the language setting, kept up to date by whoever owns the
// preferences; "system" until set. Safe to call from any thread.
void setLanguageOverride(const QString &languageOverride);
QString languageOverride();

// The catalogue for code outside the UI: the language override, else the system locale;
// English when that locale is not supported. Never throws.
AppLocalizations currentAppLocalizations();
AppLocalizations currentAppLocalizations(const QString &languageOverride, const QLocale &systemLocale);

} // namespace tarvo
