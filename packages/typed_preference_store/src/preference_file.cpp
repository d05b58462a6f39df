#include "preference_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cmath>
#include <limits>
#include <optional>

namespace tarvo {

namespace {

// Containers below the top-level object; deeper files are refused before any
// value is built.
constexpr int kMaxDepth = 64;

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Reads the flat file through nlohmann's event parser: no document tree is
// built, and a number's text tells an integer from a real number that merely
// has a whole value ("5.0" stays a real).
class PreferenceReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit PreferenceReader(LoadedPreferences &out) : m_out(out) {}

    int skipped = 0;

    bool null() override { return scalar(std::nullopt); }
    bool boolean(bool value) override { return scalar(PreferenceValue(value)); }
    bool number_integer(number_integer_t value) override { return scalar(PreferenceValue(qint64(value))); }
    bool number_unsigned(number_unsigned_t value) override
    {
        if (value > number_unsigned_t(std::numeric_limits<qint64>::max()))
            return scalar(std::nullopt); // beyond 64 bits: not a value the store writes
        return scalar(PreferenceValue(qint64(value)));
    }
    bool number_float(number_float_t value, const string_t &text) override
    {
        // An integer too long for 64 bits arrives here as a real; it is skipped too.
        const bool real = text.find_first_of(".eE") != string_t::npos;
        if (!real || !std::isfinite(value))
            return scalar(std::nullopt);
        return scalar(PreferenceValue(double(value)));
    }
    bool string(string_t &value) override
    {
        if (m_depth == 2 && m_listOfTexts) {
            m_list.append(fromUtf8(value));
            return true;
        }
        return scalar(PreferenceValue(fromUtf8(value)));
    }
    bool binary(binary_t &) override { return false; }

    bool start_object(std::size_t) override
    {
        if (m_depth == 1)
            m_keep = false;
        m_listOfTexts = false;
        return enter();
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override
    {
        if (m_depth == 0)
            return false; // the file is one object
        if (m_depth == 1) {
            m_keep = true;
            m_listOfTexts = true;
            m_list.clear();
        } else if (m_depth == 2) {
            m_listOfTexts = false;
        }
        return enter();
    }
    bool end_array() override
    {
        if (m_depth == 2) {
            if (m_keep && m_listOfTexts)
                m_out.values.insert(m_key, std::move(m_list));
            else
                ++skipped;
            m_list = {};
        }
        return leave();
    }
    bool key(string_t &value) override
    {
        if (m_depth == 1)
            m_key = fromUtf8(value);
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }

private:
    bool enter()
    {
        if (++m_depth > kMaxDepth + 1)
            return false;
        return true;
    }
    bool leave()
    {
        if (m_depth == 2 && !m_keep)
            ++skipped; // an object under a key
        --m_depth;
        return true;
    }
    // A scalar at the top is no preference file; under a key it is the value,
    // inside a list of texts it makes the list one of another kind.
    bool scalar(std::optional<PreferenceValue> value)
    {
        if (m_depth == 0)
            return false;
        if (m_depth == 1) {
            if (value)
                m_out.values.insert(m_key, std::move(*value));
            else
                ++skipped;
        } else if (m_depth == 2) {
            m_listOfTexts = false;
        }
        return true;
    }

    LoadedPreferences &m_out;
    int m_depth = 0;
    QString m_key;
    bool m_keep = false;
    bool m_listOfTexts = false;
    QStringList m_list;
};

// A JSON string of the text, written straight from UTF-16: what nlohmann's
// serializer writes for the text's UTF-8 (quote, backslash and control
// characters escaped, the rest as it is), with a lone surrogate written as
// U+FFFD (Qt's own conversion would write '?'), so the text is always valid.
void appendJsonString(QByteArray &out, QStringView text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // At most six bytes per UTF-16 unit (an escaped control character), and
    // the quotes; written through a pointer, the array cut to size after.
    const qsizetype start = out.size();
    out.resize(start + text.size() * 6 + 2);
    char *p = out.data() + start;
    *p++ = '"';
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char32_t c = chars[i];
        if (c < 0x80) {
            if (c >= 0x20 && c != '"' && c != '\\') {
                *p++ = char(c);
                continue;
            }
            *p++ = '\\';
            switch (c) {
            case '"': *p++ = '"'; break;
            case '\\': *p++ = '\\'; break;
            case '\b': *p++ = 'b'; break;
            case '\f': *p++ = 'f'; break;
            case '\n': *p++ = 'n'; break;
            case '\r': *p++ = 'r'; break;
            case '\t': *p++ = 't'; break;
            default:
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = kHex[c >> 4];
                *p++ = kHex[c & 0xF];
            }
            continue;
        }
        char32_t point = c;
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(chars[i + 1]))
            point = QChar::surrogateToUcs4(char16_t(c), chars[++i]);
        else if (QChar::isSurrogate(c))
            point = QChar::ReplacementCharacter;
        if (point < 0x800) {
            *p++ = char(0xC0 | (point >> 6));
        } else if (point < 0x10000) {
            *p++ = char(0xE0 | (point >> 12));
            *p++ = char(0x80 | ((point >> 6) & 0x3F));
        } else {
            *p++ = char(0xF0 | (point >> 18));
            *p++ = char(0x80 | ((point >> 12) & 0x3F));
            *p++ = char(0x80 | ((point >> 6) & 0x3F));
        }
        *p++ = char(0x80 | (point & 0x3F));
    }
    *p++ = '"';
    out.truncate(p - out.constData());
}

void appendJsonValue(QByteArray &out, const PreferenceValue &value)
{
    std::visit(
        [&out](const auto &v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>) {
                out.append(v ? "true" : "false");
            } else if constexpr (std::is_same_v<V, qint64>) {
                out.append(QByteArray::number(v));
            } else if constexpr (std::is_same_v<V, double>) {
                // nlohmann's shortest form, with ".0" on a whole number, so
                // that it reads back as a real; the store keeps only finite reals.
                const std::string text = nlohmann::json(v).dump();
                out.append(text.data(), qsizetype(text.size()));
            } else if constexpr (std::is_same_v<V, QString>) {
                appendJsonString(out, v);
            } else {
                out.append('[');
                for (qsizetype i = 0; i < v.size(); ++i) {
                    if (i > 0)
                        out.append(',');
                    appendJsonString(out, v.at(i));
                }
                out.append(']');
            }
        },
        value);
}

} // namespace

namespace {

// The usual file (a flat object of texts, numbers, flags and lists of texts)
// read through simdjson's document parser, which opens the store in about half
// the time of nlohmann's event parser. It gives the same values and skips as
// the event parser, and answers nothing for anything the two could judge
// differently (any parse error, nesting at the limit, integers beyond 64 bits,
// numbers out of range), which then goes to the event parser.
std::optional<LoadedPreferences> decodeWithDocumentParser(const QByteArray &bytes)
{
    // The depth limit is stricter than the event reader's, so every file
    // refused for depth here reaches the event reader.
    thread_local simdjson::dom::parser parser = [] {
        simdjson::dom::parser p;
        // Grows with larger files, keeping the depth limit.
        [[maybe_unused]] const simdjson::error_code allocated = p.allocate(1 << 16, kMaxDepth);
        return p;
    }();
    if (parser.max_depth() > std::size_t(kMaxDepth))
        return std::nullopt; // the allocation failed
    const simdjson::padded_string text(bytes.constData(), std::size_t(bytes.size()));
    simdjson::dom::object root;
    if (parser.parse(text).get_object().get(root) != simdjson::SUCCESS)
        return std::nullopt;
    LoadedPreferences loaded;
    loaded.values.reserve(bytes.size() / 24);
    int skipped = 0;
    for (const simdjson::dom::key_value_pair field : root) {
        const QString key = QString::fromUtf8(field.key.data(), qsizetype(field.key.size()));
        const simdjson::dom::element value = field.value;
        switch (value.type()) {
        case simdjson::dom::element_type::BOOL:
            loaded.values.insert(key, PreferenceValue(bool(value.get_bool().value_unsafe())));
            break;
        case simdjson::dom::element_type::INT64:
            loaded.values.insert(key, PreferenceValue(qint64(value.get_int64().value_unsafe())));
            break;
        case simdjson::dom::element_type::UINT64:
            ++skipped; // beyond 64 bits signed: not a value the store writes
            break;
        case simdjson::dom::element_type::DOUBLE: {
            const double real = value.get_double().value_unsafe();
            // A whole number this large may have been written without a
            // fraction; only the event parser still sees the text.
            if (!std::isfinite(real) || std::fabs(real) >= 9.2e18)
                return std::nullopt;
            loaded.values.insert(key, PreferenceValue(real));
            break;
        }
        case simdjson::dom::element_type::STRING: {
            const std::string_view v = value.get_string().value_unsafe();
            loaded.values.insert(key, PreferenceValue(QString::fromUtf8(v.data(), qsizetype(v.size()))));
            break;
        }
        case simdjson::dom::element_type::ARRAY: {
            const simdjson::dom::array entries = value.get_array().value_unsafe();
            QStringList list;
            list.reserve(qsizetype(entries.size()));
            bool texts = true;
            for (const simdjson::dom::element entry : entries) {
                std::string_view v;
                if (entry.get_string().get(v) != simdjson::SUCCESS) {
                    texts = false;
                    break;
                }
                list.append(QString::fromUtf8(v.data(), qsizetype(v.size())));
            }
            if (texts)
                loaded.values.insert(key, PreferenceValue(std::move(list)));
            else
                ++skipped;
            break;
        }
        case simdjson::dom::element_type::OBJECT:
        case simdjson::dom::element_type::NULL_VALUE:
            ++skipped;
            break;
        }
    }
    if (skipped > 0)
        loaded.warning = QStringLiteral("%1 entries of an unknown kind were skipped").arg(skipped);
    return loaded;
}

} // namespace

LoadedPreferences decodePreferenceValues(const QByteArray &bytes)
{
    if (std::optional<LoadedPreferences> loaded = decodeWithDocumentParser(bytes))
        return std::move(*loaded);
    return decodePreferenceValuesWithEventParser(bytes);
}

LoadedPreferences decodePreferenceValuesWithEventParser(const QByteArray &bytes)
{
    LoadedPreferences loaded;
    loaded.values.reserve(bytes.size() / 24);
    PreferenceReader reader(loaded);
    const bool parsed = nlohmann::json::sax_parse(bytes.constData(), bytes.constData() + bytes.size(), &reader,
                                                  nlohmann::json::input_format_t::json, true);
    if (!parsed) {
        loaded.values.clear();
        loaded.warning = QStringLiteral("not a JSON object");
        return loaded;
    }
    if (reader.skipped > 0)
        loaded.warning = QStringLiteral("%1 entries of an unknown kind were skipped").arg(reader.skipped);
    return loaded;
}

std::optional<QByteArray> readPreferenceFileBytes(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (!info.isFile()) {
        *error = QStringLiteral("it is not a file");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

LoadedPreferences loadPreferenceFile(const QString &path, const PreferenceStore::FileReader &reader, bool setAside)
{
    QString error;
    const std::optional<QByteArray> bytes = reader ? reader(path, &error) : readPreferenceFileBytes(path, &error);
    if (!error.isEmpty()) {
        LoadedPreferences loaded;
        loaded.unreadable = true;
        loaded.warning = QStringLiteral("Could not read the settings file %1 (%2). Settings are not saved this run, "
                                        "so that the file is kept.")
                             .arg(path, error);
        return loaded;
    }
    if (!bytes)
        return {};
    LoadedPreferences loaded = decodePreferenceValues(*bytes);
    if (loaded.warning == QLatin1String("not a JSON object") && !setAside) {
        loaded.warning.clear(); // read as empty; the store that keeps the settings deals with it
    } else if (loaded.warning == QLatin1String("not a JSON object")) {
        // Keep the unreadable file for inspection instead of overwriting it.
        const QString aside = path + QStringLiteral(".corrupt");
        QFile::remove(aside);
        QFile::rename(path, aside);
        loaded.reset = true;
        loaded.warning = QStringLiteral("The settings file %1 was damaged, so settings were reset; the damaged file "
                                        "was kept as %2.")
                             .arg(path, aside);
    } else if (!loaded.warning.isEmpty()) {
        loaded.warning = QStringLiteral("Preferences file %1: %2").arg(path, loaded.warning);
    }
    return loaded;
}

QByteArray encodePreferenceValues(const QHash<QString, PreferenceValue> &values)
{
    // Written directly, without a document tree or a UTF-8 copy of each
    // text: the file is written at every change of a setting.
    QByteArray out;
    out.reserve(values.size() * 48 + 2);
    out.append('{');
    bool first = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        appendJsonString(out, it.key());
        out.append(':');
        appendJsonValue(out, it.value());
    }
    out.append('}');
    return out;
}

QString writePreferenceFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot create folder %1").arg(info.absolutePath());
    // Each failure names the folder: the user can tell what to mend.
    const auto failed = [&info](const QString &why) {
        return QStringLiteral("cannot write the settings in folder %1: %2").arg(info.absolutePath(), why);
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return failed(error);
    }
    if (!file.commit())
        return failed(file.errorString());
    return {};
}

} // namespace tarvo
