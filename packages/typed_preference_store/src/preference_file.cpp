#include "preference_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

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

// UTF-8 for the serializer. A lone surrogate is written as U+FFFD (Qt's own
// conversion would write '?'), so the text is always valid.
std::string toUtf8(const QString &text)
{
    QString repaired;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (repaired.isNull())
            repaired = text;
        repaired[i] = QChar::ReplacementCharacter;
    }
    const QStringView source = repaired.isNull() ? QStringView(text) : QStringView(repaired);
    std::string out(std::size_t(source.size()) * 3, '\0');
    QStringEncoder encoder(QStringEncoder::Utf8);
    out.resize(std::size_t(encoder.appendToBuffer(out.data(), source) - out.data()));
    return out;
}

nlohmann::ordered_json toJson(const PreferenceValue &value)
{
    return std::visit(
        [](const auto &v) -> nlohmann::ordered_json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, qint64> || std::is_same_v<V, double>) {
                return v; // the store keeps only finite reals
            } else if constexpr (std::is_same_v<V, QString>) {
                return toUtf8(v);
            } else {
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                list.get_ref<nlohmann::ordered_json::array_t &>().reserve(std::size_t(v.size()));
                for (const QString &text : v)
                    list.push_back(toUtf8(text));
                return list;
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
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    // The store's keys are unique: append to the ordered map's list directly
    // instead of through its insertion, which searches the list for each key.
    auto &entries = document.get_ref<nlohmann::ordered_json::object_t &>();
    entries.reserve(std::size_t(values.size()));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        entries.nlohmann::ordered_json::object_t::Container::emplace_back(toUtf8(it.key()), toJson(it.value()));
    const std::string text = document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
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
