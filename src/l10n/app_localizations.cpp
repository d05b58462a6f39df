/*
 * Finds the text of a message by its id and a locale, which is held as an index into kLocales. A
 * locale's table is loaded from a resource on first use, checked in full and not changed again, so
 * lookups need no bounds tests on the texts. A text missing from a regional table is sought in its
 * parent and then in English. The text is handed out as it lies in the table or formatted with
 * arguments. The last functions choose the locale from the user's override, else from the system.
 */
#include "l10n/app_localizations.h"

#include "l10n/catalogue_data.h"
#include "l10n/message_format.h"
#include "l10n/supported_locales.h"

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>
#include <QReadWriteLock>
#include <QResource>
#include <QVariant>
#include <QtEndian>

#include <mutex>

Q_LOGGING_CATEGORY(lcL10n, "tarvotv.l10n")

namespace tarvo {
namespace {

using l10n::kLocaleCount;
using l10n::kLocales;

// One locale's texts, loaded from the compiled-in resources on first use and kept
// for the life of the process (texts handed out point into it).
struct LocaleTable {
    // Owns the storage that index and texts point into, so it must not be changed once they are
    // set.
    QByteArray bytes;
    const uchar *index = nullptr;
    const char16_t *texts = nullptr;
    // Stays 0 until the whole table has passed its checks, so a table that failed to load has no
    // text for any id and the search moves on.
    int count = 0;

    // The id must not be negative, as only the upper end is tested here.
    bool lookup(int id, QStringView *out) const
    {
        if (id >= count)
            return false;
        // Each entry is eight bytes, a little-endian offset and then a length, both counted in
        // UTF-16 units and not in bytes. For id 3 the offset is at byte 24 of the index and the
        // length at byte 28.
        const quint32 offset = qFromLittleEndian<quint32>(index + 8 * id);
        if (offset == l10n::kAbsent)
            return false;
        const quint32 length = qFromLittleEndian<quint32>(index + 8 * id + 4);
        *out = QStringView(texts + offset, qsizetype(length));
        return true;
    }
};

LocaleTable g_tables[kLocaleCount];
std::once_flag g_tableOnce[kLocaleCount];

// Every failure logs a warning and returns normally, so call_once counts the load as done: it is
// not tried again in this run, and the locale lives on its parent's or English texts.
void loadTable(int locale)
{
    LocaleTable &table = g_tables[locale];
    const QString path = QStringLiteral(":/tarvotv/l10n/%1.bin").arg(QLatin1StringView(kLocales[locale].name));
    QResource resource(path);
    if (!resource.isValid()) {
        qCWarning(lcL10n) << "missing catalogue table" << path;
        return;
    }
    table.bytes = resource.uncompressedData();
    const qsizetype size = table.bytes.size();
    const auto *raw = reinterpret_cast<const uchar *>(table.bytes.constData());
    if (size < l10n::kTableHeaderSize || memcmp(raw, l10n::kTableMagic, sizeof(l10n::kTableMagic)) != 0) {
        qCWarning(lcL10n) << "unreadable catalogue table" << path;
        return;
    }
    const quint32 count = qFromLittleEndian<quint32>(raw + 8);
    const qsizetype textStart = l10n::kTableHeaderSize + qsizetype(count) * 8;
    // Ids are positions in the table, so a table made for another number of messages would give
    // wrong texts and is refused whole. The part after the index must also consist of complete
    // two-byte units.
    if (int(count) != l10n::kMessageCount || size < textStart || (size - textStart) % 2 != 0) {
        qCWarning(lcL10n) << "catalogue table does not match the messages" << path;
        return;
    }
    const qsizetype textUnits = (size - textStart) / 2;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 offset = qFromLittleEndian<quint32>(raw + l10n::kTableHeaderSize + 8 * i);
        const quint32 length = qFromLittleEndian<quint32>(raw + l10n::kTableHeaderSize + 8 * i + 4);
        // Both numbers are widened before they are added: in 32 bits, 4294967295 + 2 would wrap to
        // 1 and pass. lookup() relies on this test and does not repeat it.
        if (offset != l10n::kAbsent && qsizetype(offset) + qsizetype(length) > textUnits) {
            qCWarning(lcL10n) << "catalogue table entry out of range" << path;
            return;
        }
    }
    table.index = raw + l10n::kTableHeaderSize;
    // QByteArray storage is suitably aligned and textStart is even.
    table.texts = reinterpret_cast<const char16_t *>(raw + textStart);
    table.count = int(count);
}

const LocaleTable &tableFor(int locale)
{
    // Threads that ask for the same locale at once wait here until one of them has loaded it.
    // Afterwards the table is only read, so it needs no lock.
    std::call_once(g_tableOnce[locale], loadTable, locale);
    return g_tables[locale];
}

// The text of a message in a locale: its own, else its language's, else English.
QStringView resolve(int locale, int id)
{
    QStringView text;
    // A parent below zero ends the chain.
    for (int l = locale; l >= 0; l = kLocales[l].parent) {
        if (tableFor(l).lookup(id, &text))
            return text;
    }
    // Reached when the whole chain lacks the text. If English lacks it too, the result is a null
    // view.
    if (tableFor(l10n::kEnglishIndex).lookup(id, &text))
        return text;
    return QStringView();
}

int indexOfLocale(const char *name)
{
    for (int i = 0; i < kLocaleCount; ++i) {
        if (qstrcmp(kLocales[i].name, name) == 0)
            return i;
    }
    return -1;
}

int languageIndex(const QString &language)
{
    // Only entries without a parent count, so "pt" cannot end at pt_BR, whose language is the
    // same.
    for (int i = 0; i < kLocaleCount; ++i) {
        if (kLocales[i].parent < 0 && language == QLatin1StringView(kLocales[i].language))
            return i;
    }
    return -1;
}

// Guards g_languageOverride, which may be set and read from different threads.
QReadWriteLock g_overrideLock;
QString g_languageOverride = QStringLiteral("system");

} // namespace

// The message bases are empty: a catalogue stays as small as its locale index.
static_assert(sizeof(AppLocalizations) == sizeof(int));

UnsupportedLocaleError::UnsupportedLocaleError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

const QStringList &AppLocalizations::supportedLocales()
{
    // Made once, in the order of kLocales. localeName() uses m_locale as an index into this list,
    // so the order must stay the same.
    static const QStringList names = [] {
        QStringList list;
        for (const auto &entry : kLocales)
            list.append(QString::fromLatin1(entry.name));
        return list;
    }();
    return names;
}

const QStringList &AppLocalizations::supportedLanguages()
{
    static const QStringList names = [] {
        QStringList list;
        for (const auto &entry : kLocales) {
            if (entry.parent < 0)
                list.append(QString::fromLatin1(entry.language));
        }
        return list;
    }();
    return names;
}

bool AppLocalizations::isSupported(const LocaleTag &locale)
{
    // Only the language decides; an unlisted country or script does not make a locale unsupported.
    return languageIndex(locale.normalized().language) >= 0;
}

int AppLocalizations::messageCount()
{
    return l10n::kMessageCount;
}

QString AppLocalizations::messageKey(int id)
{
    if (id < 0 || id >= l10n::kMessageCount)
        return QString();
    return QString::fromLatin1(l10n::kMessages[id].key);
}

int AppLocalizations::messageId(QStringView key)
{
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> map;
        map.reserve(l10n::kMessageCount);
        for (int i = 0; i < l10n::kMessageCount; ++i)
            map.insert(QString::fromLatin1(l10n::kMessages[i].key), i);
        return map;
    }();
    return ids.value(key.toString(), -1);
}

QStringList AppLocalizations::messageArgumentNames(int id)
{
    QStringList names;
    if (id < 0 || id >= l10n::kMessageCount)
        return names;
    // The arguments of all messages lie in one array, and each message owns a run of it: with
    // argOffset 10 and argCount 2 they are entries 10 and 11.
    const l10n::MessageInfo &info = l10n::kMessages[id];
    for (int a = 0; a < info.argCount; ++a)
        names.append(QString::fromUtf16(l10n::kArgs[info.argOffset + a].name));
    return names;
}

bool AppLocalizations::messageArgumentIsNumber(int id, int argument)
{
    // The id is tested before kMessages[id] is read for its argument count, so the order of these
    // conditions matters.
    if (id < 0 || id >= l10n::kMessageCount || argument < 0 || argument >= l10n::kMessages[id].argCount)
        return false;
    return l10n::kArgs[l10n::kMessages[id].argOffset + argument].isNumber;
}

QString AppLocalizations::localeName() const
{
    // The names are made once: a message's formatting reads it every time.
    return supportedLocales().at(m_locale);
}

QString AppLocalizations::text(int id) const
{
    const QStringView t = resolve(m_locale, id);
    // No copy is made: the string points into the table, which lives as long as the process. It
    // need not end in a null character, so its raw data must be used together with its size.
    return QString::fromRawData(reinterpret_cast<const QChar *>(t.utf16()), t.size());
}

QString AppLocalizations::format(int id, std::initializer_list<MessageArg> args) const
{
    // A message of one count ("12 tracks") is asked again and again with the
    // same few counts whenever a screen rebuilds its labels: each thread
    // keeps the texts it made (the catalogues do not change during a run).
    if (args.size() == 1 && args.begin()->isNumber) {
        const qint64 count = args.begin()->number;
        // These limits keep the three parts of the key below apart. A negative count, or one from
        // 16777216 up, is formatted afresh each time.
        if (count >= 0 && count < (qint64(1) << 24) && id < (1 << 24)) {
            thread_local QHash<quint64, QString> made;
            // The count takes bits 0 to 23, the id bits 24 to 47 and the locale the bits above.
            // Locale 0, id 5 and count 12 give 5 * 16777216 + 12 = 83886092. The argument's name
            // is not in the key, so one id has to be used with one name.
            const quint64 key = (quint64(m_locale) << 48) | (quint64(id) << 24) | quint64(count);
            if (const auto it = made.constFind(key); it != made.cend())
                return *it;
            // At 2048 texts the thread's whole store is dropped, which bounds its size without
            // tracking which texts are old.
            if (made.size() >= 2048)
                made.clear();
            const QString text = formatMessage(resolve(m_locale, id), localeName(), args);
            made.insert(key, text);
            return text;
        }
    }
    return formatMessage(resolve(m_locale, id), localeName(), args);
}

QString AppLocalizations::formatById(int id, const QVariantList &values) const
{
    if (id < 0 || id >= l10n::kMessageCount)
        return QString();
    const l10n::MessageInfo &info = l10n::kMessages[id];
    if (info.argCount == 0)
        return text(id);
    QList<MessageArg> args;
    args.reserve(info.argCount);
    // Surplus values are ignored, and arguments without a value are left out of the list given to
    // formatMessage.
    for (int a = 0; a < info.argCount && a < values.size(); ++a) {
        const l10n::ArgInfo &spec = l10n::kArgs[info.argOffset + a];
        const QStringView name(spec.name);
        if (spec.isNumber)
            args.append(MessageArg(name, values[a].toLongLong()));
        else
            args.append(MessageArg(name, values[a].toString()));
    }
    return formatMessage(resolve(m_locale, id), localeName(), args);
}

AppLocalizations lookupAppLocalizations(const LocaleTag &locale)
{
    // Regional entries need an exact match on the normalised tag. Spanish with country CL matches
    // none and gets the plain language entry, while Chinese with script Hant gets zh_Hant whatever
    // its country.
    const LocaleTag tag = locale.normalized();
    const char *regional = nullptr;
    if (tag.language == u"zh" && tag.script == u"Hant") {
        regional = "zh_Hant";
    } else if (tag.language == u"en" && tag.country == u"GB") {
        regional = "en_GB";
    } else if (tag.language == u"es") {
        if (tag.country == u"419") regional = "es_419";
        else if (tag.country == u"AR") regional = "es_AR";
        else if (tag.country == u"DO") regional = "es_DO";
        else if (tag.country == u"MX") regional = "es_MX";
    } else if (tag.language == u"pt") {
        if (tag.country == u"BR") regional = "pt_BR";
        else if (tag.country == u"PT") regional = "pt_PT";
    } else if (tag.language == u"yue") {
        if (tag.country == u"CN") regional = "yue_CN";
        else if (tag.country == u"HK") regional = "yue_HK";
    }
    // The index is used unchecked, so every name assigned above must exist in kLocales;
    // indexOfLocale() gives -1 for one that does not.
    if (regional)
        return AppLocalizations(indexOfLocale(regional));
    const int language = languageIndex(tag.language);
    if (language >= 0)
        return AppLocalizations(language);
    throw UnsupportedLocaleError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This is likely an issue "
                       "with the localizations generation tool. Please report the problem with a reproducible "
                       "sample and the localization generator's configuration that was used.")
            .arg(tag.toString()));
}

std::optional<AppLocalizations> tryLookupAppLocalizations(const LocaleTag &locale)
{
    // Asks the same question of the language that the lookup ends with, so the lookup does not
    // reach its throw.
    if (!AppLocalizations::isSupported(locale))
        return std::nullopt;
    return lookupAppLocalizations(locale);
}

AppLocalizations appLocalizationsForLocaleIndex(int index)
{
    return AppLocalizations(index >= 0 && index < kLocaleCount ? index : l10n::kEnglishIndex);
}

std::optional<LocaleTag> overrideLocale(const QString &languageOverride)
{
    if (languageOverride == u"system")
        return std::nullopt;
    for (const auto &entry : kLocales) {
        const LocaleTag tag{QString::fromLatin1(entry.language), QString::fromLatin1(entry.script),
                            QString::fromLatin1(entry.country)};
        // Both "pt-BR" and "pt_BR" are accepted. An unknown value gives nullopt just as "system"
        // does, so the caller goes on with the system's locale.
        if (languageOverride == tag.toString(u'-') || languageOverride == tag.toString(u'_'))
            return tag;
    }
    return std::nullopt;
}

void setLanguageOverride(const QString &value)
{
    QWriteLocker lock(&g_overrideLock);
    g_languageOverride = value;
}

QString languageOverride()
{
    QReadLocker lock(&g_overrideLock);
    // Returned as a copy made under the lock, so a later setLanguageOverride() does not touch it.
    return g_languageOverride;
}

AppLocalizations currentAppLocalizations(const QString &languageOverride, const QLocale &systemLocale)
{
    // An override that names a known locale wins over the system's. If the language chosen has no
    // entry, the result is English and not an error.
    const LocaleTag locale = overrideLocale(languageOverride).value_or(LocaleTag::fromQLocale(systemLocale));
    if (auto found = tryLookupAppLocalizations(locale))
        return *found;
    return appLocalizationsForLocaleIndex(l10n::kEnglishIndex);
}

AppLocalizations currentAppLocalizations()
{
    return currentAppLocalizations(languageOverride(), QLocale::system());
}

} // namespace tarvo
