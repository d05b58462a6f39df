#pragma once

// One configuration document of the server (the whole server configuration
// or a named one) as it was received, and the typed fields a form edits in
// it. A field writes only its own key, and only once it is edited: every
// other key, and an untouched field's value, goes back exactly as received
// (same JSON types, nothing added, nothing nulled).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

namespace tarvo {

enum class SettingsFieldKind {
    Switch,      // a truth value; missing reads as off
    WholeNumber, // a JSON integer; empty text writes 0 (or the fallback when asked)
    Decimal,     // a JSON number; empty text writes 0
    Text,        // text as typed (also paths and passwords)
    Code,        // a code chosen from a list; the default entry writes ""
    Choice,      // one of fixed texts; shows the fallback when the stored one is unknown
    TruthChoice, // a truth value picked from two entries; missing reads as false
    List,        // a list of texts
    PortPair,    // a whole number under a current and a legacy key of one setting
    Mbps,        // bits per second, edited as megabits per second
    Percent,     // a whole number picked on a slider between minimum and maximum
    Widths,      // a list of whole numbers typed as comma-separated text
    CodecSet,    // a list of texts, each entry switched on or off
    NullableId,  // an id chosen from a list; the empty entry writes null
};

struct SettingsField {
    // The key, or a path of keys through nested objects ("TrickplayOptions/Interval").
    QString key;
    SettingsFieldKind kind = SettingsFieldKind::Text;
    // Which of a form's documents the key belongs to.
    int document = 0;
    // PortPair: the older name of the same setting.
    QString legacyKey;
    // Shown when the key is missing (a number, a text); for a WholeNumber
    // with emptyWritesFallback also what an emptied field writes.
    QVariant fallback;
    bool emptyWritesFallback = false;
    // Choice: the values offered.
    QStringList values;
    int minimum = 0;
    int maximum = 100;
};

// Reading typed text. Surrounding blanks are ignored; nothing else is.
std::optional<qint64> parseSettingsWholeNumber(const QString &text);
// A finite decimal number with "." as its point ("1,5" is not one).
std::optional<double> parseSettingsDecimal(const QString &text);
// The megabits-per-second text of a limit in bits per second: one decimal
// place, empty for 0, a negative or a missing limit.
QString settingsMbpsText(qint64 bitsPerSecond);
// The bits per second of typed megabits, cut toward zero; empty text is 0
// (no limit); none for text that is not a number.
std::optional<qint64> settingsBitsFromMbps(const QString &text);
// The widths of comma-separated text: each piece trimmed, those that are not
// whole numbers of at least 1 dropped, in the typed order.
QList<qint64> parseSettingsWidths(const QString &text);

class SettingsDocument {
public:
    // An empty object that was never received.
    SettingsDocument();
    explicit SettingsDocument(const nlohmann::json &received);
    SettingsDocument(const SettingsDocument &other);
    SettingsDocument &operator=(const SettingsDocument &other);
    ~SettingsDocument();

    // The document as received with the edits made since.
    const nlohmann::json &json() const;
    bool received() const { return m_received; }
    bool contains(const QString &key) const;

    // What a field shows.
    bool checked(const SettingsField &field) const;
    QString text(const SettingsField &field) const;
    // Choice: the stored text when it is one of the values, else the fallback
    // (or the first value). Code, NullableId: the stored text, "" when missing.
    QString choice(const SettingsField &field) const;
    QStringList list(const SettingsField &field) const;
    // Percent: the stored whole number (a fraction cut off; the fallback or 0
    // when missing) clamped into the field's range.
    int position(const SettingsField &field) const;
    bool hasEntry(const SettingsField &field, const QString &entry) const;

    // Edits. editText answers false, writing nothing, when the text is not a
    // value of the field (a number field given "80a").
    bool editText(const SettingsField &field, const QString &typed);
    void setChecked(const SettingsField &field, bool value);
    // Code and Choice write the text; NullableId writes null for "".
    void setChoice(const SettingsField &field, const QString &value);
    void setList(const SettingsField &field, const QStringList &entries);
    void setPosition(const SettingsField &field, int value);
    // CodecSet: on appends the entry at the end, off removes its first occurrence.
    void setEntry(const SettingsField &field, const QString &entry, bool on);
    // Writes the text when the key is missing, null or empty.
    void fillText(const QString &key, const QString &value);

private:
    const nlohmann::json *find(const QString &key) const;
    void write(const QString &key, const nlohmann::json &value);

    std::unique_ptr<nlohmann::json> m_json;
    bool m_received = false;
};

} // namespace tarvo
