/*
 * Builds type-erased entries whose closures read, write and remove one setting, and converts
 * setting values to and from JSON. An entry's codec decides which alternative of the
 * PreferenceValue variant is expected: encoding unpacks it with std::get, which throws
 * std::bad_variant_access on a mismatch, so codec and declared type have to agree. Decoding goes
 * the other way and answers a JSON value of the wrong kind with nullopt, so one bad field need not
 * stop the rest. The small text helpers for integers, colours and comma-separated lists serve both
 * directions.
 */
#include "data/services/synced_fields.h"

#include "preference/preference_platform.h"
#include "preference/preference_text_readers.h"
#include "preference/user_preferences.h"

namespace tarvo {

namespace {

using D = PreferenceDeclarations;
using OJson = nlohmann::ordered_json;

template <PreferenceValueType T>
SyncedField syncedField(const char *key, const Preference<T> &declaration, SyncCodec codec, SyncedFieldExtras extras)
{
    SyncedField field;
    field.key = key;
    field.codec = codec;
    field.preferenceKey = declaration.key();
    field.extras = std::move(extras);
    // Each closure captures by value, so an entry does not depend on the lifetime of the
    // declaration passed in.
    const Preference<T> preference = declaration;
    if constexpr (PreferenceEnum<T>) {
        // decodeSyncedValue matches incoming names against this list, so an empty one is filled
        // with every name of T; a list that was passed in stays and narrows what is accepted.
        if (field.extras.enumValues.isEmpty())
            field.extras.enumValues = enumNames<T>();
        field.read = [preference](const UserPreferences &prefs) -> PreferenceValue {
            return enumName(prefs.get(preference));
        };
        // The coroutine reads its capture through the closure, so the SyncedField has to outlive
        // the returned task; the static table guarantees that for its entries. A name that
        // enumFromName does not know leaves the setting untouched and raises no error.
        field.write = [preference](UserPreferences &prefs, PreferenceValue value) -> QCoro::Task<void> {
            const std::optional<T> parsed = enumFromName<T>(std::get<QString>(value));
            if (parsed)
                co_await prefs.set(preference, *parsed);
        };
    } else {
        field.read = [preference](const UserPreferences &prefs) -> PreferenceValue { return prefs.get(preference); };
        field.write = [preference](UserPreferences &prefs, PreferenceValue value) -> QCoro::Task<void> {
            co_await prefs.set(preference, std::get<T>(value));
        };
    }
    field.remove = [preference](UserPreferences &prefs) { return prefs.removePreference(preference); };
    return field;
}

// Blanks around the number are ignored; empty text, "12a" or a number outside the qint64 range
// gives nullopt.
std::optional<qint64> integerOf(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString textOf(const OJson &value) { return QString::fromStdString(value.get<std::string>()); }

} // namespace

QStringList availableNavbarPositionNames()
{
    QStringList names{enumName(pref::NavbarPosition::top), enumName(pref::NavbarPosition::left)};
    if (PreferencePlatform::current().isPhoneLayout())
        names.append(enumName(pref::NavbarPosition::bottom));
    return names;
}

const QList<SyncedField> &syncedFields()
{
    // A function-local static is initialised once, even with concurrent first calls, and
    // references to its entries stay valid afterwards. The included table supplies the list's
    // initialisers.
    static const QList<SyncedField> fields{
#include "preference/synced_field_table.inc"
    };
    return fields;
}

QString formatArgb(qint64 value)
{
    // The cast keeps the low 32 bits and the padding keeps leading zeros: 255 becomes "#000000FF"
    // and -1 becomes "#FFFFFFFF".
    return QLatin1Char('#') + QStringLiteral("%1").arg(quint32(value), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<qint64> parseArgb(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    // "#000001" becomes "FF000001", which is returned as 4278190081. Going through quint32 keeps
    // an opaque colour positive in the qint64.
    if (digits.size() == 6)
        digits.prepend(QLatin1String("FF"));
    if (digits.size() != 8)
        return std::nullopt;
    bool ok = false;
    const quint32 value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return qint64(value);
}

QStringList csvItems(const QString &text) { return text.split(QLatin1Char(','), Qt::SkipEmptyParts); }

OJson encodeSyncedValue(const SyncedField &field, const PreferenceValue &value)
{
    switch (field.codec) {
    case SyncCodec::boolean:
        return std::get<bool>(value);
    case SyncCodec::integer:
        return std::get<qint64>(value);
    case SyncCodec::text:
    case SyncCodec::enumName:
        return std::get<QString>(value).toStdString();
    case SyncCodec::intAsText:
        return QString::number(std::get<qint64>(value)).toStdString();
    // Stored " 42 " is sent as 42; "abc" is sent as fallbackInt, or as 0 when the field has none.
    case SyncCodec::textAsInt:
        return integerOf(std::get<QString>(value)).value_or(field.extras.fallbackInt.value_or(0));
    case SyncCodec::decimal:
        return std::get<double>(value);
    case SyncCodec::colorAsText:
        return formatArgb(std::get<qint64>(value)).toStdString();
    case SyncCodec::csvList: {
        OJson list = OJson::array();
        for (const QString &item : csvItems(std::get<QString>(value)))
            list.push_back(item.toStdString());
        return list;
    }
    }
    // Each codec returns above, so this is reached only by a value outside the enumerators.
    return nullptr;
}

std::optional<PreferenceValue> decodeSyncedValue(const SyncedField &field, const OJson &value,
                                                 const PreferenceValue &current)
{
    switch (field.codec) {
    case SyncCodec::boolean:
        if (value.is_boolean())
            return value.get<bool>();
        return std::nullopt;
    case SyncCodec::integer:
    case SyncCodec::textAsInt:
        // A JSON number written as 3.0 is a float and is refused. An accepted 7 becomes the text
        // "7" when the current value is text, so that the write closure finds the alternative it
        // unpacks.
        if (!value.is_number_integer())
            return std::nullopt;
        if (std::holds_alternative<QString>(current))
            return QString::number(value.get<qint64>());
        return value.get<qint64>();
    case SyncCodec::text: {
        if (!value.is_string())
            return std::nullopt;
        const QString text = textOf(value);
        // Without a normalizer the text is stored verbatim; with one, nullopt from it rejects the
        // value.
        if (!field.extras.normalize)
            return text;
        const std::optional<QString> normalized = field.extras.normalize(text);
        if (!normalized)
            return std::nullopt;
        return *normalized;
    }
    case SyncCodec::enumName: {
        if (!value.is_string())
            return std::nullopt;
        // Matching ignores case but returns the listed spelling, since that is the form the write
        // closure parses.
        const QString wanted = textOf(value).toLower();
        for (const QString &name : field.extras.enumValues) {
            if (name.toLower() == wanted)
                return name;
        }
        return std::nullopt;
    }
    case SyncCodec::intAsText: {
        if (!value.is_string())
            return std::nullopt;
        const std::optional<qint64> parsed = integerOf(textOf(value));
        if (!parsed)
            return std::nullopt;
        return *parsed;
    }
    case SyncCodec::decimal:
        // Whole numbers pass too: 2 is stored as 2.0.
        if (value.is_number())
            return value.get<double>();
        return std::nullopt;
    case SyncCodec::colorAsText: {
        if (!value.is_string())
            return std::nullopt;
        const std::optional<qint64> colour = parseArgb(textOf(value));
        if (!colour)
            return std::nullopt;
        return *colour;
    }
    case SyncCodec::csvList: {
        if (!value.is_array())
            return std::nullopt;
        QStringList items;
        for (const OJson &element : value) {
            if (!element.is_string())
                return std::nullopt; // the field keeps its value; the others still apply
            items.append(textOf(element));
        }
        // An empty array becomes empty text, which encodeSyncedValue turns back into an empty
        // array.
        return items.join(QLatin1Char(','));
    }
    }
    return std::nullopt;
}

} // namespace tarvo
