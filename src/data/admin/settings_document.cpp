/*
 * Keeps a settings object as a JSON tree and translates between its values and the text, choices,
 * lists and positions that setting fields show. Keys are slash-separated paths; reads go through
 * find and changes through write, so entries that no edit names stay as received. A field's kind
 * decides how a value is read and which JSON type is written back. Typed text is parsed before
 * anything is stored, so a rejected edit leaves the tree unchanged.
 */
#include "data/admin/settings_document.h"

#include "server_core/json_readers.h"

#include <QLocale>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace tarvo {

using Json = nlohmann::json;

namespace {

// Empty parts are dropped, so "/a//b" is the same path as "a/b". An empty key has no parts: find
// then returns the root and write does nothing.
QStringList pathOf(const QString &key) { return key.split(u'/', Qt::SkipEmptyParts); }

// Missing values, null, arrays and objects all become empty text, so callers that must tell a
// missing key from an empty string have to ask contains as well.
QString settingsTextOf(const Json *value)
{
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    if (value->is_boolean())
        return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value->is_number_integer())
        return QString::number(value->get<qint64>());
    if (value->is_number_float())
        return QString::number(value->get<double>());
    return {};
}

std::string utf8(const QString &text) { return text.toStdString(); }

} // namespace

// Surrounding spaces are allowed, so " 42 " gives 42. Blank text, "4.5" and numbers beyond 64 bits
// give none.
std::optional<qint64> parseSettingsWholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Read in the C locale, so the decimal sign is a point whatever language the user has set.
std::optional<double> parseSettingsDecimal(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Infinity and NaN are refused because JSON has no way to write them.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Zero and negative rates show as empty text, the counterpart of blank input being read as 0.
// Otherwise one decimal is shown: 8000000 gives "8.0".
QString settingsMbpsText(qint64 bitsPerSecond)
{
    if (bitsPerSecond <= 0)
        return {};
    return QString::number(static_cast<double>(bitsPerSecond) / 1000000.0, 'f', 1);
}

// "2.5" gives 2500000. Blank text is a valid 0, while none means that the text is no usable
// number.
std::optional<qint64> settingsBitsFromMbps(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<double> mbps = parseSettingsDecimal(text);
    if (!mbps)
        return std::nullopt;
    const double bits = std::trunc(*mbps * 1000000.0);
    // Tested while still a double, since converting a value outside the 64-bit range is undefined.
    // A product that overflowed to infinity is stopped here too.
    if (std::abs(bits) > 9.0e18)
        return std::nullopt;
    return static_cast<qint64>(bits);
}

// Bad pieces are skipped without failing the whole: "320, abc, 0, 640" gives 320 and 640. Order
// and duplicates are kept.
QList<qint64> parseSettingsWidths(const QString &text)
{
    QList<qint64> widths;
    for (const QString &piece : text.split(u',')) {
        const std::optional<qint64> width = parseSettingsWholeNumber(piece);
        if (width && *width >= 1)
            widths.append(*width);
    }
    return widths;
}

SettingsDocument::SettingsDocument() : m_json(std::make_unique<Json>(Json::object())) {}

SettingsDocument::SettingsDocument(const Json &received)
    : m_json(std::make_unique<Json>(received)), m_received(true)
{
}

// The tree is owned through a unique pointer, so a copy must clone it. Edits to one document then
// never show in the other.
SettingsDocument::SettingsDocument(const SettingsDocument &other)
    : m_json(std::make_unique<Json>(*other.m_json)), m_received(other.m_received)
{
}

SettingsDocument &SettingsDocument::operator=(const SettingsDocument &other)
{
    if (this != &other) {
        *m_json = *other.m_json;
        m_received = other.m_received;
    }
    return *this;
}

// Defaulted here, where the JSON type is complete, as the unique pointer needs in order to delete
// it.
SettingsDocument::~SettingsDocument() = default;

const Json &SettingsDocument::json() const { return *m_json; }

// Null means that the path is missing or runs through something that is no object. A stored JSON
// null is still found, so contains is true for it. The pointer leads into the live tree, so don't
// keep it across a write.
const Json *SettingsDocument::find(const QString &key) const
{
    const nlohmann::json *at = m_json.get();
    for (const QString &part : pathOf(key)) {
        if (!at->is_object())
            return nullptr;
        const auto it = at->find(utf8(part));
        if (it == at->end())
            return nullptr;
        at = &*it;
    }
    return at;
}

bool SettingsDocument::contains(const QString &key) const { return find(key) != nullptr; }

// Creates the parents it needs: writing 5 to "a/b" in an empty document gives {"a":{"b":5}}.
// Siblings along the path are left alone.
void SettingsDocument::write(const QString &key, const nlohmann::json &value)
{
    nlohmann::json *at = m_json.get();
    const QStringList parts = pathOf(key);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!at->is_object())
            *at = Json::object(); // only a missing or null parent reaches here on a received object
        // The index operator adds a missing key as null, which the lines below then replace with
        // the value or with an object.
        nlohmann::json &next = (*at)[utf8(parts.at(i))];
        if (i + 1 == parts.size()) {
            next = value;
            return;
        }
        // A parent holding a number, text or array can't take a child, so it is replaced and its
        // old value is lost.
        if (!next.is_object())
            next = Json::object();
        at = &next;
    }
}

// Only a real JSON true counts; the text "true" or the number 1 reads as unchecked.
bool SettingsDocument::checked(const SettingsField &field) const
{
    const nlohmann::json *value = find(field.key);
    return value && value->is_boolean() && value->get<bool>();
}

QString SettingsDocument::text(const SettingsField &field) const
{
    switch (field.kind) {
    case SettingsFieldKind::WholeNumber: {
        const std::optional<qint64> number = jsonread::truncatedNumber(find(field.key));
        if (number)
            return QString::number(*number);
        return field.fallback.isValid() ? field.fallback.toString() : QStringLiteral("0");
    }
    case SettingsFieldKind::PortPair: {
        // The current key wins whenever it is present, even if it holds null. The legacy key is
        // read only when the current one is missing.
        const QString read = contains(field.key) ? field.key : field.legacyKey;
        const std::optional<qint64> number = jsonread::truncatedNumber(find(read));
        return QString::number(number.value_or(0));
    }
    case SettingsFieldKind::Decimal: {
        // Anything but a number shows as empty text here; the field's fallback is not used.
        const nlohmann::json *value = find(field.key);
        return value && value->is_number() ? settingsTextOf(value) : QString();
    }
    case SettingsFieldKind::Mbps:
        return settingsMbpsText(jsonread::truncatedNumber(find(field.key)).value_or(0));
    case SettingsFieldKind::Widths: {
        // [320, 640] shows as "320, 640", the form parseSettingsWidths reads back. An empty array
        // shows as empty text, while a missing or other value shows the fallback.
        const nlohmann::json *value = find(field.key);
        if (!value || !value->is_array())
            return field.fallback.toString();
        QStringList parts;
        for (const nlohmann::json &width : *value)
            parts.append(settingsTextOf(&width));
        return parts.join(QStringLiteral(", "));
    }
    default: {
        const nlohmann::json *value = find(field.key);
        // The fallback stands in only for a missing key. A stored null is an answer of its own and
        // shows as empty text.
        if (!value && field.fallback.isValid())
            return field.fallback.toString();
        return settingsTextOf(value);
    }
    }
}

QString SettingsDocument::choice(const SettingsField &field) const
{
    const QString stored = settingsTextOf(find(field.key));
    if (field.kind != SettingsFieldKind::Choice)
        return stored;
    // The contains test matters when the empty text is one of the values: a missing key also reads
    // as empty, but must go on to the fallback.
    if (field.values.contains(stored) && contains(field.key))
        return stored;
    if (field.fallback.isValid())
        return field.fallback.toString();
    return field.values.isEmpty() ? QString() : field.values.constFirst();
}

QStringList SettingsDocument::list(const SettingsField &field) const
{
    QStringList out;
    const nlohmann::json *value = find(field.key);
    if (value && value->is_array())
        for (const nlohmann::json &entry : *value)
            out.append(settingsTextOf(&entry));
    return out;
}

int SettingsDocument::position(const SettingsField &field) const
{
    const std::optional<qint64> stored = jsonread::truncatedNumber(find(field.key));
    const qint64 value = stored ? *stored : (field.fallback.isValid() ? field.fallback.toLongLong() : 0);
    // Clamped in 64 bits before narrowing, so with a maximum of 100 a stored 5000000000 gives 100
    // and doesn't wrap. The field's minimum must not exceed its maximum.
    return static_cast<int>(std::clamp<qint64>(value, field.minimum, field.maximum));
}

bool SettingsDocument::hasEntry(const SettingsField &field, const QString &entry) const
{
    return list(field).contains(entry);
}

// Returns false when the text can't be parsed for the field's kind, with nothing written. Blank
// text is accepted for every kind, and the number kinds store it as 0 unless a whole number's
// fallback applies.
bool SettingsDocument::editText(const SettingsField &field, const QString &typed)
{
    const bool empty = typed.trimmed().isEmpty();
    switch (field.kind) {
    case SettingsFieldKind::WholeNumber: {
        if (empty) {
            write(field.key, field.emptyWritesFallback && field.fallback.isValid()
                                 ? nlohmann::json(field.fallback.toLongLong())
                                 : nlohmann::json(0));
            return true;
        }
        const std::optional<qint64> number = parseSettingsWholeNumber(typed);
        if (!number)
            return false;
        write(field.key, *number);
        return true;
    }
    case SettingsFieldKind::PortPair: {
        const std::optional<qint64> number = empty ? std::optional<qint64>(0) : parseSettingsWholeNumber(typed);
        if (!number)
            return false;
        // Both are read before any write, as writing adds keys and would change the answers. With
        // both keys present both are updated, so they stay equal; with one present only that one
        // is; with neither, the legacy key is created.
        const bool current = contains(field.key);
        const bool legacy = contains(field.legacyKey);
        write(current ? field.key : field.legacyKey, *number);
        if (current)
            write(field.key, *number);
        if (legacy || !current)
            write(field.legacyKey, *number);
        return true;
    }
    case SettingsFieldKind::Decimal: {
        const std::optional<double> number = empty ? std::optional<double>(0.0) : parseSettingsDecimal(typed);
        if (!number)
            return false;
        write(field.key, *number);
        return true;
    }
    case SettingsFieldKind::Mbps: {
        const std::optional<qint64> bits = settingsBitsFromMbps(typed);
        if (!bits)
            return false;
        write(field.key, *bits);
        return true;
    }
    case SettingsFieldKind::Widths: {
        // This kind never refuses input: text without one usable width stores an empty array.
        nlohmann::json widths = Json::array();
        for (const qint64 width : parseSettingsWidths(typed))
            widths.push_back(width);
        write(field.key, widths);
        return true;
    }
    default:
        // The text is stored as typed; trimming served only the blank test.
        write(field.key, utf8(typed));
        return true;
    }
}

void SettingsDocument::setChecked(const SettingsField &field, bool value) { write(field.key, value); }

// The stored type follows the kind: an empty NullableId becomes null, which choice reads back as
// empty text, and a TruthChoice becomes a boolean that is true only for "true".
void SettingsDocument::setChoice(const SettingsField &field, const QString &value)
{
    if (field.kind == SettingsFieldKind::NullableId && value.isEmpty())
        write(field.key, nullptr);
    else if (field.kind == SettingsFieldKind::TruthChoice)
        write(field.key, value == QLatin1String("true"));
    else
        write(field.key, utf8(value));
}

void SettingsDocument::setList(const SettingsField &field, const QStringList &entries)
{
    nlohmann::json out = Json::array();
    for (const QString &entry : entries)
        out.push_back(utf8(entry));
    write(field.key, out);
}

void SettingsDocument::setPosition(const SettingsField &field, int value)
{
    write(field.key, std::clamp(value, field.minimum, field.maximum));
}

void SettingsDocument::setEntry(const SettingsField &field, const QString &entry, bool on)
{
    QStringList entries = list(field);
    // Nothing is written when the entry is already in the wanted state, so switching on twice adds
    // no duplicate and a missing list isn't created just to switch something off.
    if (on == entries.contains(entry))
        return;
    if (on)
        entries.append(entry);
    else
        entries.removeOne(entry);
    setList(field, entries);
}

// Fills a gap and never replaces a real value: only a missing key, null or "" is written. Text of
// spaces, a number or false stays as it is.
void SettingsDocument::fillText(const QString &key, const QString &value)
{
    const nlohmann::json *stored = find(key);
    if (!stored || stored->is_null() || (stored->is_string() && stored->get<std::string>().empty()))
        write(key, utf8(value));
}

} // namespace tarvo
