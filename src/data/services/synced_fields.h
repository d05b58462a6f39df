#pragma once

// The settings that follow the user from device to device through the
// companion plugin: one fixed table (data, src/preference/synced_fields.json,
// checked against the declarations when the build runs) tying each plugin
// key to a setting and to the codec that turns the stored value into its JSON
// form and back.

#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace tarvo {

class UserPreferences;

// How a value travels; declared in this order.
enum class SyncCodec { boolean, integer, text, enumName, intAsText, textAsInt, decimal, colorAsText, csvList };

using TextNormalizer = std::optional<QString> (*)(const std::optional<QString> &);

struct SyncedFieldExtras {
    // enumName: the stored names the plugin may send; empty: every value.
    QStringList enumValues;
    // textAsInt: sent when the stored text is not an integer.
    std::optional<qint64> fallbackInt;
    // text: applied to the plugin's text; none means the text is ignored.
    TextNormalizer normalize = nullptr;
    // Applied from the plugin, never sent by the table walk of a push.
    bool receiveOnly = false;
};

struct SyncedField {
    std::string key;
    SyncCodec codec = SyncCodec::boolean;
    QString preferenceKey; // the declared (unscoped) key
    SyncedFieldExtras extras;
    // The stored value (an enum as its stored name) and a write of one, both
    // through the effective (profile) form of the setting.
    std::function<PreferenceValue(const UserPreferences &)> read;
    std::function<QCoro::Task<void>(UserPreferences &, PreferenceValue)> write;
    std::function<QCoro::Task<void>(UserPreferences &)> remove;
};

// The table, in its fixed order; built on first use.
const QList<SyncedField> &syncedFields();

// The JSON form of a stored value.
nlohmann::ordered_json encodeSyncedValue(const SyncedField &field, const PreferenceValue &value);
// The value to store for the plugin's JSON value; none when the value is
// missing, of another JSON type or not accepted. `current` is the stored
// value (its kind decides what an integer is stored as). A list holding an
// element that is not a text is not accepted either.
std::optional<PreferenceValue> decodeSyncedValue(const SyncedField &field, const nlohmann::ordered_json &value,
                                                 const PreferenceValue &current);

// "#AARRGGBB" in upper case.
QString formatArgb(qint64 value);
// 6 or 8 hexadecimal digits, a leading "#" and blanks around ignored; 6 get
// the alpha FF.
std::optional<qint64> parseArgb(const QString &text);
// The items of a comma-separated text, empty ones dropped, none trimmed.
QStringList csvItems(const QString &text);

// The navigation-bar positions this device offers, as stored names: top and
// left, and bottom on a phone-sized device that is not a TV.
QStringList availableNavbarPositionNames();

} // namespace tarvo
