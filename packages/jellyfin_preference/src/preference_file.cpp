#include "preference_file.h"

#include <QDir>
#include <QLocale>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tarvo {

// The file is read and written here rather than through a general JSON
// library: Qt's JSON classes turn 5.0 into an integer, and this flat format
// (one object of scalars and lists of texts) is simple enough to parse in a
// single pass, which keeps opening the store cheap.
namespace {

constexpr int kMaxDepth = 64;

class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()) {}

    bool readDocument(LoadedPreferences &out, int &skipped)
    {
        skipSpace();
        if (!consume('{'))
            return false;
        skipSpace();
        if (consume('}'))
            return atEnd();
        for (;;) {
            skipSpace();
            QString key;
            if (!readString(key))
                return false;
            skipSpace();
            if (!consume(':'))
                return false;
            skipSpace();
            std::optional<PreferenceValue> value;
            if (!readValue(value, 0))
                return false;
            if (value)
                out.values.insert(key, std::move(*value));
            else
                ++skipped;
            skipSpace();
            if (consume(','))
                continue;
            if (consume('}'))
                return atEnd();
            return false;
        }
    }

private:
    bool atEnd()
    {
        skipSpace();
        return m_p == m_end;
    }

    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool consume(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool consumeWord(const char *word)
    {
        const auto length = qsizetype(std::strlen(word));
        if (m_end - m_p < length || std::memcmp(m_p, word, std::size_t(length)) != 0)
            return false;
        m_p += length;
        return true;
    }

    static void appendUtf8(QByteArray &out, char32_t cp)
    {
        if (cp < 0x80) {
            out.append(char(cp));
        } else if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }

    bool readHex4(char32_t &value)
    {
        if (m_end - m_p < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_p++;
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= char32_t(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool readString(QString &out)
    {
        if (!consume('"'))
            return false;
        const char *start = m_p;
        // Fast path: no escapes.
        while (m_p < m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20)
            ++m_p;
        if (m_p < m_end && *m_p == '"') {
            out = QString::fromUtf8(start, m_p - start);
            ++m_p;
            return true;
        }
        QByteArray bytes(start, m_p - start);
        while (m_p < m_end) {
            const char c = *m_p++;
            if (c == '"') {
                out = QString::fromUtf8(bytes);
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                bytes.append(c);
                continue;
            }
            if (m_p == m_end)
                return false;
            switch (*m_p++) {
            case '"': bytes.append('"'); break;
            case '\\': bytes.append('\\'); break;
            case '/': bytes.append('/'); break;
            case 'b': bytes.append('\b'); break;
            case 'f': bytes.append('\f'); break;
            case 'n': bytes.append('\n'); break;
            case 'r': bytes.append('\r'); break;
            case 't': bytes.append('\t'); break;
            case 'u': {
                char32_t cp = 0;
                if (!readHex4(cp))
                    return false;
                if (cp >= 0xD800 && cp < 0xDC00 && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
                    const char *save = m_p;
                    m_p += 2;
                    char32_t low = 0;
                    if (readHex4(low) && low >= 0xDC00 && low < 0xE000)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_p = save;
                }
                if (cp >= 0xD800 && cp < 0xE000)
                    cp = 0xFFFD; // a lone surrogate
                appendUtf8(bytes, cp);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool readNumber(std::optional<PreferenceValue> &out)
    {
        const char *start = m_p;
        bool integral = true;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        const char *digits = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        if (m_p == digits)
            return false;
        if (m_p < m_end && *m_p == '.') {
            integral = false;
            ++m_p;
            const char *fraction = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == fraction)
                return false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            integral = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            const char *exponent = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == exponent)
                return false;
        }
        const QByteArray text(start, m_p - start);
        bool ok = false;
        if (integral) {
            const qint64 value = text.toLongLong(&ok);
            if (ok) {
                out = PreferenceValue(value);
                return true;
            }
            return true; // beyond 64 bits: not a value the store writes, skipped
        }
        const double value = text.toDouble(&ok);
        if (ok && std::isfinite(value))
            out = PreferenceValue(value);
        return true;
    }

    bool readValue(std::optional<PreferenceValue> &out, int depth)
    {
        if (m_p == m_end || depth > kMaxDepth)
            return false;
        switch (*m_p) {
        case '"': {
            QString text;
            if (!readString(text))
                return false;
            out = PreferenceValue(std::move(text));
            return true;
        }
        case 't':
            if (!consumeWord("true"))
                return false;
            out = PreferenceValue(true);
            return true;
        case 'f':
            if (!consumeWord("false"))
                return false;
            out = PreferenceValue(false);
            return true;
        case 'n':
            return consumeWord("null");
        case '[':
            return readArray(out, depth);
        case '{':
            return skipObject(depth);
        default:
            return readNumber(out);
        }
    }

    // A list of texts is a value; any other array is read and dropped.
    bool readArray(std::optional<PreferenceValue> &out, int depth)
    {
        ++m_p;
        QStringList list;
        bool allText = true;
        skipSpace();
        if (consume(']')) {
            out = PreferenceValue(list);
            return true;
        }
        for (;;) {
            skipSpace();
            if (m_p < m_end && *m_p == '"') {
                QString text;
                if (!readString(text))
                    return false;
                list.append(std::move(text));
            } else {
                std::optional<PreferenceValue> ignored;
                if (!readValue(ignored, depth + 1))
                    return false;
                allText = false;
            }
            skipSpace();
            if (consume(','))
                continue;
            if (!consume(']'))
                return false;
            if (allText)
                out = PreferenceValue(std::move(list));
            return true;
        }
    }

    bool skipObject(int depth)
    {
        ++m_p;
        skipSpace();
        if (consume('}'))
            return true;
        for (;;) {
            skipSpace();
            QString key;
            if (!readString(key))
                return false;
            skipSpace();
            if (!consume(':'))
                return false;
            skipSpace();
            std::optional<PreferenceValue> ignored;
            if (!readValue(ignored, depth + 1))
                return false;
            skipSpace();
            if (consume(','))
                continue;
            return consume('}');
        }
    }

    const char *m_p;
    const char *m_end;
};

void writeString(QByteArray &out, const QString &text)
{
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    const char *run = utf8.constData();
    const char *end = run + utf8.size();
    for (const char *p = run; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case '"': out.append("\\\"", 2); break;
        case '\\': out.append("\\\\", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        case '\t': out.append("\\t", 2); break;
        default: {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out.append(escaped, 6);
        }
        }
    }
    out.append(run, end - run);
    out.append('"');
}

void writeValue(QByteArray &out, const PreferenceValue &value)
{
    std::visit(
        [&out](const auto &v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>) {
                out.append(v ? "true" : "false");
            } else if constexpr (std::is_same_v<V, qint64>) {
                out.append(QByteArray::number(v));
            } else if constexpr (std::is_same_v<V, double>) {
                QByteArray number = QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
                // A real number keeps a fraction or exponent so it reads back as one.
                if (!number.contains('.') && !number.contains('e') && !number.contains("inf")
                    && !number.contains("nan"))
                    number.append(".0");
                out.append(number);
            } else if constexpr (std::is_same_v<V, QString>) {
                writeString(out, v);
            } else {
                out.append('[');
                for (qsizetype i = 0; i < v.size(); ++i) {
                    if (i > 0)
                        out.append(',');
                    writeString(out, v.at(i));
                }
                out.append(']');
            }
        },
        value);
}

} // namespace

LoadedPreferences decodePreferenceValues(const QByteArray &bytes)
{
    LoadedPreferences loaded;
    loaded.values.reserve(bytes.size() / 32);
    int skipped = 0;
    Reader reader(bytes);
    if (!reader.readDocument(loaded, skipped)) {
        loaded.values.clear();
        loaded.warning = QStringLiteral("not a JSON object");
        return loaded;
    }
    if (skipped > 0)
        loaded.warning = QStringLiteral("%1 entries of an unknown kind were skipped").arg(skipped);
    return loaded;
}

LoadedPreferences loadPreferenceFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        LoadedPreferences loaded;
        loaded.warning = QStringLiteral("Could not read preferences from %1: %2").arg(path, file.errorString());
        return loaded;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    LoadedPreferences loaded = decodePreferenceValues(bytes);
    if (loaded.warning == QLatin1String("not a JSON object")) {
        // Keep the unreadable file for inspection instead of overwriting it.
        const QString aside = path + QStringLiteral(".corrupt");
        QFile::remove(aside);
        QFile::rename(path, aside);
        loaded.warning = QStringLiteral("Preferences file %1 is unreadable; moved it to %2 and started empty")
                             .arg(path, aside);
    } else if (!loaded.warning.isEmpty()) {
        loaded.warning = QStringLiteral("Preferences file %1: %2").arg(path, loaded.warning);
    }
    return loaded;
}

QByteArray encodePreferenceValues(const QHash<QString, PreferenceValue> &values)
{
    QByteArray out;
    out.reserve(qsizetype(values.size()) * 48);
    out.append('{');
    bool first = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        writeString(out, it.key());
        out.append(':');
        writeValue(out, it.value());
    }
    out.append('}');
    return out;
}

QString writePreferenceFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot create folder %1").arg(info.absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace tarvo
