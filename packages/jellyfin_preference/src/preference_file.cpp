/*
 * Turns a flat JSON object of preferences into typed values and back, and loads and saves it on
 * disk. Loading passes the file's bytes to Reader, which walks them with one moving pointer; a
 * syntax error empties the whole result, while a well-formed entry of an unsupported kind is
 * merely counted. Saving goes the other way in two calls: Writer builds the bytes from the hash,
 * and a separate function puts them on disk. Problems come back as text, in the warning on loading
 * and in the returned string on saving, where an empty string means success.
 */
#include "preference_file.h"

#include <QDir>
#include <QLocale>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tarvo {

// The file is read and written here rather than through a general JSON
// library: Qt's JSON classes turn 5.0 into an integer, and this flat format
// (one object of scalars and lists of texts) is simple enough to parse in a
// single pass, which keeps opening the store cheap.
namespace {

// Bounds the recursion from readValue through readArray or skipObject back to readValue, so nested
// input cannot exhaust the stack. Going past it rejects the whole document rather than skipping
// the entry. The outermost value has depth 0, so 65 nested arrays still parse and an array inside
// the 65th fails.
constexpr int kMaxDepth = 64;

// A recursive-descent parser over borrowed bytes. Each read method starts at m_p and leaves it
// just past what it accepted. False means the syntax is broken and the document is lost; true with
// an empty optional means the value was well formed but has no place in PreferenceValue. Callers
// must keep these two outcomes apart.
class Reader {
public:
    // Only pointers are kept, so the byte array must outlive the reader and stay unmodified while
    // it is in use.
    explicit Reader(const QByteArray &bytes) : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()) {}

    // Fills out as it goes, so after a false return it may hold the entries read before the error;
    // decodePreferenceValues clears them. The skipped count covers top-level entries, not items
    // nested inside them.
    bool readDocument(LoadedPreferences &out, int &skipped)
    {
        skipSpace();
        if (!consume('{'))
            return false;
        skipSpace();
        // The empty object needs its own exit because the loop below insists on a key. For the
        // same reason a trailing comma as in {"a":1,} is an error: after the comma, readString
        // meets the closing brace.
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
            // An empty optional here comes from null, an object, a mixed array or a number out of
            // range. The parser already stands past the value, so reading goes on with the next
            // entry.
            if (value)
                out.values.emplace(std::move(key), std::move(*value));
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
    // Trailing whitespace is accepted, but any other byte after the closing brace makes the
    // document invalid.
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

    // The length test comes first so that memcmp stays inside the buffer. What follows the word is
    // not looked at: for truex the word is accepted, and the caller then fails because x is
    // neither a comma nor a closing bracket.
    bool consumeWord(const char *word)
    {
        const auto length = qsizetype(std::strlen(word));
        if (m_end - m_p < length || std::memcmp(m_p, word, std::size_t(length)) != 0)
            return false;
        m_p += length;
        return true;
    }

    // Encodes one code point as one to four UTF-8 bytes. For example 0x20AC takes the three-byte
    // branch and gives E2 82 AC. Surrogates must not get here; readString combines or replaces
    // them first.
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

    // Reads exactly four hex digits of either case. On a bad digit m_p has already moved, so a
    // caller that wants to carry on must restore it, as readString does for the second half of a
    // surrogate pair.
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

    // Works in three stages: eight-byte steps, then single bytes up to the first quote, backslash
    // or control character, then a copying loop that is entered only if the string did not end
    // there. Text without escapes is thus converted straight from the input.
    bool readString(QString &out)
    {
        if (!consume('"'))
            return false;
        const char *start = m_p;
        // Fast path: no escapes. Eight bytes at a time while none of them is a
        // quote, a backslash, a control character or beyond ASCII.
        constexpr quint64 ones = 0x0101010101010101ULL;
        constexpr quint64 highs = 0x8080808080808080ULL;
        while (m_end - m_p >= 8) {
            quint64 v;
            std::memcpy(&v, m_p, 8);
            // XOR turns a matching byte into zero, and (x - ones) & ~x then sets the top bit of a
            // zero byte. Subtracting 0x20 from each byte does the same for control characters, and
            // v itself contributes the top bit of non-ASCII bytes. A borrow can flag a
            // neighbouring byte by mistake, which is harmless: the loop just hands over to the
            // bytewise scan earlier.
            const quint64 quote = v ^ (ones * '"');
            const quint64 backslash = v ^ (ones * '\\');
            const quint64 special = ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)
                                  | ((v - ones * 0x20) & ~v) | v;
            if (special & highs)
                break;
            m_p += 8;
        }
        // Tracks whether the cheaper Latin-1 conversion will do. One byte at or above 0x80 makes
        // it false for the rest of the string, and the whole text is then decoded as UTF-8.
        bool ascii = true;
        while (m_p < m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20) {
            ascii = ascii && static_cast<unsigned char>(*m_p) < 0x80;
            ++m_p;
        }
        if (m_p < m_end && *m_p == '"') {
            // The eight-byte steps only passed ASCII.
            out = ascii ? QString::fromLatin1(start, m_p - start) : QString::fromUtf8(start, m_p - start);
            ++m_p;
            return true;
        }
        // The scan stopped at a backslash, a raw control character or the end of input. What it
        // passed is copied once, and the loop below adds to it. The buffer stays UTF-8 until the
        // closing quote, so multi-byte characters copied bytewise are decoded whole.
        QByteArray bytes(start, m_p - start);
        while (m_p < m_end) {
            const char c = *m_p++;
            if (c == '"') {
                out = QString::fromUtf8(bytes);
                return true;
            }
            // JSON requires control characters in strings to be escaped, so a raw newline inside a
            // text fails the document.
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

    // Scans the extent of the number first and converts it afterwards. A fraction or an exponent
    // decides the type: 5 becomes a qint64, while 5.0 and 5e0 become doubles. Leading zeros are
    // accepted, but at least one digit must stand before the point, after it and in an exponent.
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
        if (integral) {
            qint64 value = 0;
            const auto result = std::from_chars(start, m_p, value);
            if (result.ec == std::errc() && result.ptr == m_p)
                out = PreferenceValue(value);
            return true; // beyond 64 bits: not a value the store writes, skipped
        }
        double value = 0;
        // from_chars ignores the locale, so the decimal point is read the same everywhere. A
        // magnitude that a double cannot hold, such as 1e999, leaves out empty and the entry is
        // skipped.
        const auto result = std::from_chars(start, m_p, value);
        if (result.ec == std::errc() && result.ptr == m_p && std::isfinite(value))
            out = PreferenceValue(value);
        return true;
    }

    // Picks the parser from the first character, which m_p still points at; the array and object
    // readers step over their bracket themselves. Out is left untouched for null and for objects,
    // which is how the caller learns there is nothing to store.
    bool readValue(std::optional<PreferenceValue> &out, int depth)
    {
        // The end test must precede the switch, which dereferences m_p.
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
        // An empty array counts as an empty list of texts, so a stored empty list survives a round
        // trip.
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
                // Once a non-text item turns up, the rest is still parsed, because the reader has
                // to find the matching bracket and check the syntax on the way. The list is then
                // dropped as a whole: ["a", 1] stores nothing, not a shortened list.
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

    // Parses an object only to get past it. Keys and values are fully checked, so an error inside
    // a nested object fails the whole document even though its content would be dropped anyway.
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

// Appends into a buffer grown ahead of each piece and cut to length at the
// end: the file is written in one pass over the texts' UTF-16, without a
// UTF-8 copy of every key and value.
class Writer {
public:
    explicit Writer(qsizetype expected) { m_out.resize(expected); }

    // Cuts off the unused tail and moves the buffer out. Call it once, last: m_size is not reset,
    // so the writer is not ready for another document.
    QByteArray take()
    {
        m_out.truncate(m_size);
        return std::move(m_out);
    }

    void put(char c)
    {
        reserve(1);
        m_out.data()[m_size++] = c;
    }

    void put(const char *text, qsizetype length)
    {
        reserve(length);
        std::memcpy(m_out.data() + m_size, text, std::size_t(length));
        m_size += length;
    }

    // Reserves the worst case up front so that the loop can write through a raw pointer without
    // checks. That pointer is taken after reserve, because growing may move the buffer, and
    // nothing in the loop may resize it. Other characters need less than the bound: three bytes
    // for one unit, or four for a surrogate pair.
    void putString(const QString &text)
    {
        // At most six bytes per UTF-16 unit (an escaped control character), plus the quotes.
        reserve(text.size() * 6 + 2);
        char *p = m_out.data() + m_size;
        *p++ = '"';
        const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
        const char16_t *end = u + text.size();
        while (u < end) {
            const char16_t c = *u++;
            if (c < 0x80) {
                if (c >= 0x20 && c != '"' && c != '\\') {
                    *p++ = char(c);
                    continue;
                }
                *p++ = '\\';
                switch (c) {
                case '"': *p++ = '"'; break;
                case '\\': *p++ = '\\'; break;
                case '\n': *p++ = 'n'; break;
                case '\r': *p++ = 'r'; break;
                case '\t': *p++ = 't'; break;
                default: {
                    static const char hex[] = "0123456789abcdef";
                    *p++ = 'u';
                    *p++ = '0';
                    *p++ = '0';
                    *p++ = hex[c >> 4];
                    *p++ = hex[c & 0xF];
                }
                }
            } else if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && u < end && QChar::isLowSurrogate(*u)) {
                const char32_t cp = QChar::surrogateToUcs4(c, *u++);
                *p++ = char(0xF0 | (cp >> 18));
                *p++ = char(0x80 | ((cp >> 12) & 0x3F));
                *p++ = char(0x80 | ((cp >> 6) & 0x3F));
                *p++ = char(0x80 | (cp & 0x3F));
            } else {
                // A lone surrogate is written as U+FFFD, as Qt's own conversion does.
                const char16_t bmp = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;
                *p++ = char(0xE0 | (bmp >> 12));
                *p++ = char(0x80 | ((bmp >> 6) & 0x3F));
                *p++ = char(0x80 | (bmp & 0x3F));
            }
        }
        *p++ = '"';
        // Publishes the bytes written through p. Until this line m_size still marks the start of
        // the string.
        m_size = p - m_out.constData();
    }

    void putValue(const PreferenceValue &value)
    {
        // The branch is chosen at compile time by exact type. The last one has no test and takes
        // the list of texts, so an alternative added to PreferenceValue needs its own branch
        // before it.
        std::visit(
            [this](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>) {
                    if (v)
                        put("true", 4);
                    else
                        put("false", 5);
                } else if constexpr (std::is_same_v<V, qint64>) {
                    // The longest qint64 has 20 characters, sign included. to_chars adds no
                    // terminator, so the length comes from result.ptr.
                    char digits[24];
                    const auto result = std::to_chars(digits, digits + sizeof digits, v);
                    put(digits, result.ptr - digits);
                } else if constexpr (std::is_same_v<V, double>) {
                    // Shortest form means the fewest digits that read back as the same double. The
                    // value 5.0 prints as 5 and gets .0 appended, whereas 0.1 and 1e+20 stay as
                    // they are.
                    QByteArray number = QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
                    // A real number keeps a fraction or exponent so it reads back as one.
                    if (!number.contains('.') && !number.contains('e') && !number.contains("inf")
                        && !number.contains("nan"))
                        number.append(".0");
                    put(number.constData(), number.size());
                } else if constexpr (std::is_same_v<V, QString>) {
                    putString(v);
                } else {
                    put('[');
                    for (qsizetype i = 0; i < v.size(); ++i) {
                        if (i > 0)
                            put(',');
                        putString(v.at(i));
                    }
                    put(']');
                }
            },
            value);
    }

private:
    // Makes room for extra bytes past m_size. At least doubling the size keeps the number of
    // reallocations small, and the other operand of max covers a single piece larger than that, as
    // well as a buffer of size zero.
    void reserve(qsizetype extra)
    {
        if (m_size + extra > m_out.size())
            m_out.resize(std::max(m_out.size() * 2, m_size + extra));
    }

    // The size of m_out is the room available, not the length of the text; m_size is the length
    // written so far and never exceeds it between calls.
    QByteArray m_out;
    qsizetype m_size = 0;
};

} // namespace

// Decodes without touching the disk. A syntax error gives no values and a fixed warning; skipped
// entries give a warning alongside the values that were usable.
LoadedPreferences decodePreferenceValues(const QByteArray &bytes)
{
    LoadedPreferences loaded;
    // A rough guess of 24 bytes per entry to avoid rehashing, so 2400 bytes reserve 100 places. A
    // wrong guess affects only speed.
    loaded.values.reserve(bytes.size() / 24);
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

// A missing file is the normal first start and gives empty values without a warning. An existing
// file of zero bytes is different: it has no opening brace, so it is treated as unreadable and set
// aside.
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
    // Closed before the rename below, since Windows can refuse to rename a file that is open.
    file.close();
    LoadedPreferences loaded = decodePreferenceValues(bytes);
    // The text is the only mark of a syntax error, so it must match the one set in
    // decodePreferenceValues exactly. If just one of them changed, an unreadable file would stay
    // in place and be reported by the other branch.
    if (loaded.warning == QLatin1String("not a JSON object")) {
        // Keep the unreadable file for inspection instead of overwriting it.
        const QString aside = path + QStringLiteral(".corrupt");
        // QFile::rename does not replace an existing file, so an older set-aside copy has to go
        // first. At most one such copy is kept.
        QFile::remove(aside);
        QFile::rename(path, aside);
        loaded.warning = QStringLiteral("Preferences file %1 is unreadable; moved it to %2 and started empty")
                             .arg(path, aside);
    } else if (!loaded.warning.isEmpty()) {
        loaded.warning = QStringLiteral("Preferences file %1: %2").arg(path, loaded.warning);
    }
    return loaded;
}

// Entries come out in the hash's iteration order, which is not sorted and can differ between runs,
// so equal values need not give equal bytes.
QByteArray encodePreferenceValues(const QHash<QString, PreferenceValue> &values)
{
    // An estimate of 48 bytes per entry plus the two braces; longer entries simply make the writer
    // grow.
    Writer out(qsizetype(values.size()) * 48 + 2);
    out.put('{');
    bool first = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!first)
            out.put(',');
        first = false;
        out.putString(it.key());
        out.put(':');
        out.putValue(it.value());
    }
    out.put('}');
    return out.take();
}

// Returns an empty string on success and the error text otherwise. The folder is created first
// because QSaveFile does not create it.
QString writePreferenceFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("cannot create folder %1").arg(info.absolutePath());
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failure before
    // that leaves the previous preferences intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // The error text is taken before cancelWriting, so that it describes the failed write.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // The new content takes effect only here, and a full disk may show up only now, so this result
    // matters as much as that of write.
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace tarvo
