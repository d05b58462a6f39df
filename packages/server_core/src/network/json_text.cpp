#include "server_core/json_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvo {

namespace {

using json = nlohmann::json;

// Deeper nesting would risk the worker's stack; servers nest a few levels.
constexpr int kJsonTextMaxDepth = 1000;

// The elements of one large array, parsed ahead in parts, and where that
// array stands in the text.
struct JsonTextSplice {
    const char *open = nullptr;  // its '['
    const char *close = nullptr; // its ']'
    std::vector<json> elements;
};

struct JsonTextFailure {
    const char *what;
    std::size_t at;
};

// The first byte at or after p that a string scan must look at: '"', '\\', a
// control character or a byte of a multi-byte UTF-8 sequence (end if none).
const char *skipPlainStringBytes(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // The compare is signed: bytes of 0x80 and above count as negative,
        // so one compare finds control characters and non-ASCII bytes alike.
        const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                          _mm_cmplt_epi8(v, space));
        const int mask = _mm_movemask_epi8(stop);
        if (mask)
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            return p;
    }
    return end;
}

// Recursive descent straight into the nlohmann tree: strings are copied in
// runs rather than byte by byte, numbers read with from_chars, object members
// placed without a temporary key where the key has no escapes.
class JsonTextParser {
public:
    JsonTextParser(const char *begin, const char *end) : m_begin(begin), m_p(begin), m_end(end) {}
    // A parser of the part [from, end) of the text that starts at begin.
    JsonTextParser(const char *begin, const char *from, const char *end) : m_begin(begin), m_p(from), m_end(end) {}

    // Uses the splice when the parse reaches its array.
    void setSplice(JsonTextSplice *splice) { m_splice = splice; }

    // A run of array elements separated by commas, up to the end of the part,
    // inside depth open containers.
    void elements(std::vector<json> &out, int depth)
    {
        m_depth = depth;
        for (;;) {
            value(AppendTo{out});
            ws();
            if (m_p == m_end)
                return;
            if (*m_p != ',')
                fail("',' or ']' expected");
            ++m_p;
        }
    }

    void document(json &out)
    {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        value(Replace{out});
        ws();
        if (m_p != m_end)
            fail("unexpected content after the value");
    }

private:
    // Where a value goes. Each value is constructed where it stays (a member,
    // an element), with its type from the start: no temporary trees, no
    // reassignment.
    struct Replace {
        json &target;
        template <typename... Args>
        json &operator()(Args &&...args) const
        {
            target = json(std::forward<Args>(args)...);
            return target;
        }
    };
    struct AppendTo {
        std::vector<json> &elements;
        template <typename... Args>
        json &operator()(Args &&...args) const
        {
            return elements.emplace_back(std::forward<Args>(args)...);
        }
    };
    struct InsertMember {
        json::object_t &members;
        json::object_t::iterator hint;
        std::string_view key;
        template <typename... Args>
        json &operator()(Args &&...args) const
        {
            return members
                .emplace_hint(hint, std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...))
                ->second;
        }
    };

    [[noreturn]] void fail(const char *what) { throw JsonTextFailure{what, std::size_t(m_p - m_begin)}; }

    void ws()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    template <typename Place>
    void value(const Place &place)
    {
        ws();
        if (m_p >= m_end)
            fail("unexpected end of input");
        switch (*m_p) {
        case '{': object(*place(json::value_t::object).template get_ptr<json::object_t *>()); return;
        case '[': array(place); return;
        case '"': {
            json::string_t text;
            string(text);
            place(std::move(text));
            return;
        }
        case 't': literal("true", 4); place(true); return;
        case 'f': literal("false", 5); place(false); return;
        case 'n': literal("null", 4); place(nullptr); return;
        default: number(place); return;
        }
    }

    void literal(const char *text, std::size_t n)
    {
        if (std::size_t(m_end - m_p) < n || std::memcmp(m_p, text, n) != 0)
            fail("invalid literal");
        m_p += n;
    }

    void enter()
    {
        if (++m_depth > kJsonTextMaxDepth)
            fail("nested too deeply");
        ++m_p;
        ws();
    }

    // After a member or element: true when another one follows.
    bool next(char close, const char *expected)
    {
        ws();
        if (m_p >= m_end)
            fail("unexpected end of input");
        if (*m_p == ',') {
            ++m_p;
            return true;
        }
        if (*m_p != close)
            fail(expected);
        ++m_p;
        --m_depth;
        return false;
    }

    // Byte order, as std::string compares keys; keys mostly differ early.
    static bool keyLess(std::string_view a, std::string_view b)
    {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        }
        return a.size() < b.size();
    }

    void object(json::object_t &members)
    {
        enter();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            --m_depth;
            return;
        }
        std::string escapedKey;
        do {
            ws();
            if (m_p >= m_end || *m_p != '"')
                fail("object key expected");
            std::string_view key = plainKey();
            if (!key.data()) {
                escapedKey.clear();
                string(escapedKey);
                key = escapedKey;
            }
            ws();
            if (m_p >= m_end || *m_p != ':')
                fail("':' expected");
            ++m_p;
            // Many servers write members in key order: a key after the last
            // one goes to the end without a search.
            if (members.empty() || keyLess(members.rbegin()->first, key)) {
                value(InsertMember{members, members.end(), key});
                continue;
            }
            const auto it = members.lower_bound(key);
            if (it != members.end() && it->first == key)
                value(Replace{it->second}); // the later value wins
            else
                value(InsertMember{members, it, key});
        } while (next('}', "',' or '}' expected"));
    }

    template <typename Place>
    void array(const Place &place)
    {
        auto &elements = *place(json::value_t::array).template get_ptr<json::array_t *>();
        if (m_splice && m_p == m_splice->open) {
            elements = std::move(m_splice->elements);
            m_p = m_splice->close + 1;
            m_splice = nullptr;
            return;
        }
        enter();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            --m_depth;
            return;
        }
        do {
            value(AppendTo{elements});
        } while (next(']', "',' or ']' expected"));
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void digits()
    {
        if (m_p >= m_end || !isDigit(*m_p))
            fail("invalid number");
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
    }

    template <typename Place>
    void number(const Place &place)
    {
        const char *start = m_p;
        const bool negative = *m_p == '-';
        if (negative)
            ++m_p;
        if (m_p < m_end && *m_p == '0')
            ++m_p;
        else if (m_p < m_end && isDigit(*m_p))
            digits();
        else
            fail(negative ? "invalid number" : "invalid literal");
        bool real = false;
        if (m_p < m_end && *m_p == '.') {
            real = true;
            ++m_p;
            digits();
        }
        bool negativeExponent = false;
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            real = true;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                negativeExponent = *m_p++ == '-';
            digits();
        }
        if (!real) {
            // As nlohmann: non-negative integers unsigned, negative ones signed,
            // integers too large for either real.
            if (negative) {
                std::int64_t v = 0;
                if (std::from_chars(start, m_p, v).ec == std::errc()) {
                    place(v);
                    return;
                }
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(start, m_p, v).ec == std::errc()) {
                    place(v);
                    return;
                }
            }
        }
        double d = 0;
        const auto result = std::from_chars(start, m_p, d);
        if (result.ec == std::errc::result_out_of_range && negativeExponent) {
            place(negative ? -0.0 : 0.0); // below the smallest subnormal, as strtod gives
            return;
        }
        if (result.ec != std::errc() || !std::isfinite(d))
            fail("number out of range");
        place(d);
    }

    static unsigned hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return unsigned(c - '0');
        if (c >= 'a' && c <= 'f')
            return unsigned(c - 'a' + 10);
        if (c >= 'A' && c <= 'F')
            return unsigned(c - 'A' + 10);
        return 16;
    }

    unsigned hex4()
    {
        if (m_end - m_p < 4)
            fail("invalid \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned h = hexDigit(m_p[i]);
            if (h > 15)
                fail("invalid \\u escape");
            v = v * 16 + h;
        }
        m_p += 4;
        return v;
    }

    static void appendUtf8(std::string &out, unsigned cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    void escape(std::string &out)
    {
        ++m_p; // the backslash
        if (m_p >= m_end)
            fail("unterminated string");
        switch (*m_p++) {
        case '"': out += '"'; return;
        case '\\': out += '\\'; return;
        case '/': out += '/'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'u': break;
        default: --m_p; fail("invalid escape");
        }
        unsigned cp = hex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                fail("lone surrogate");
            m_p += 2;
            const unsigned low = hex4();
            if (low < 0xDC00 || low > 0xDFFF)
                fail("lone surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            fail("lone surrogate");
        }
        appendUtf8(out, cp);
    }

    // One UTF-8 sequence, checked as RFC 3629 demands (no overlong forms, no
    // surrogates, nothing above U+10FFFF).
    void utf8(std::string &out)
    {
        const auto byte = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(m_p[i]); };
        const unsigned char lead = byte(0);
        int tail = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            tail = 1;
        } else if (lead == 0xE0) {
            tail = 2;
            lo = 0xA0;
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            tail = 2;
        } else if (lead == 0xED) {
            tail = 2;
            hi = 0x9F;
        } else if (lead == 0xF0) {
            tail = 3;
            lo = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            tail = 3;
        } else if (lead == 0xF4) {
            tail = 3;
            hi = 0x8F;
        } else {
            fail("invalid UTF-8");
        }
        if (m_end - m_p <= tail || byte(1) < lo || byte(1) > hi)
            fail("invalid UTF-8");
        for (int i = 2; i <= tail; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF)
                fail("invalid UTF-8");
        out.append(m_p, std::size_t(tail + 1));
        m_p += tail + 1;
    }

    // A key of plain ASCII without escapes, viewed in place; a null view (with
    // nothing consumed) for any other key.
    std::string_view plainKey()
    {
        const char *q = skipPlainStringBytes(m_p + 1, m_end);
        if (q == m_end || *q != '"')
            return {};
        const std::string_view key(m_p + 1, std::size_t(q - m_p - 1));
        m_p = q + 1;
        return key;
    }

    void string(std::string &out)
    {
        ++m_p; // the opening quote
        for (;;) {
            const char *run = m_p;
            m_p = skipPlainStringBytes(m_p, m_end);
            out.append(run, std::size_t(m_p - run));
            if (m_p >= m_end)
                fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return;
            }
            if (c == '\\')
                escape(out);
            else if (c < 0x20)
                fail("control character in string");
            else
                utf8(out);
        }
    }

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    int m_depth = 0;
    JsonTextSplice *m_splice = nullptr;
};

// The largest array of the first two levels and the commas between its
// elements, found by a quick pass that only follows strings and brackets.
struct JsonTextSplitPlan {
    std::size_t open = 0;
    std::size_t close = 0;
    int depth = 0; // open containers inside it, itself included
    std::vector<std::size_t> commas;
};

std::optional<JsonTextSplitPlan> planJsonTextSplit(const char *begin, const char *end, std::size_t splitFrom)
{
    struct Open {
        char kind;
        std::size_t at;
        std::vector<std::size_t> commas;
    };
    std::vector<Open> open; // the containers of the first two levels
    int depth = 0;
    std::optional<JsonTextSplitPlan> best;
    for (const char *p = begin; p < end; ++p) {
        switch (*p) {
        case '"': {
            // To the closing quote: the first one not escaped by an odd run of backslashes.
            const char *q = p + 1;
            for (;;) {
                q = static_cast<const char *>(std::memchr(q, '"', std::size_t(end - q)));
                if (!q)
                    return std::nullopt;
                const char *b = q;
                while (b > p + 1 && b[-1] == '\\')
                    --b;
                if ((q - b) % 2 == 0)
                    break;
                ++q;
            }
            p = q;
            break;
        }
        case '[':
        case '{':
            if (++depth <= 2)
                open.push_back(Open{*p, std::size_t(p - begin), {}});
            break;
        case ']':
        case '}':
            if (depth <= 0)
                return std::nullopt;
            if (depth-- <= 2) {
                Open &o = open.back();
                const std::size_t at = std::size_t(p - begin);
                if (o.kind == '[' && !o.commas.empty() && at - o.at >= splitFrom
                    && (!best || at - o.at > best->close - best->open))
                    best = JsonTextSplitPlan{o.at, at, depth + 1, std::move(o.commas)};
                open.pop_back();
            }
            break;
        case ',':
            if (depth >= 1 && depth <= 2 && open.back().kind == '[')
                open.back().commas.push_back(std::size_t(p - begin));
            break;
        default:
            break;
        }
    }
    return best;
}

// Parses the planned array's elements in parts on several threads. False when
// a part failed (the text is then parsed in one piece, which reports the error).
bool parseJsonTextParts(const char *begin, const JsonTextSplitPlan &plan, unsigned threads, JsonTextSplice &splice)
{
    // Parts of about equal size, cut at element boundaries.
    std::vector<std::pair<const char *, const char *>> parts;
    const std::size_t share = (plan.close - plan.open) / threads + 1;
    std::size_t from = plan.open + 1;
    for (std::size_t i = 0; i < plan.commas.size(); ++i) {
        if (plan.commas[i] - from >= share) {
            parts.emplace_back(begin + from, begin + plan.commas[i]);
            from = plan.commas[i] + 1;
        }
    }
    parts.emplace_back(begin + from, begin + plan.close);

    std::vector<std::vector<json>> results(parts.size());
    std::vector<char> ok(parts.size(), 0);
    const auto parsePart = [&](std::size_t i) {
        try {
            JsonTextParser(begin, parts[i].first, parts[i].second).elements(results[i], plan.depth);
            ok[i] = 1;
        } catch (...) {
        }
    };
    std::vector<std::thread> helpers;
    std::size_t next = 1;
    try {
        for (; next < parts.size(); ++next)
            helpers.emplace_back(parsePart, next);
    } catch (const std::system_error &) {
        // No more threads: the rest is parsed here.
    }
    parsePart(0);
    for (std::size_t i = next; i < parts.size(); ++i)
        parsePart(i);
    for (auto &t : helpers)
        t.join();
    std::size_t count = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!ok[i])
            return false;
        count += results[i].size();
    }
    splice.open = begin + plan.open;
    splice.close = begin + plan.close;
    splice.elements.reserve(count);
    for (auto &part : results)
        for (auto &element : part)
            splice.elements.push_back(std::move(element));
    return true;
}

} // namespace

std::optional<std::string> parseJsonText(const char *begin, const char *end, nlohmann::json &out, std::size_t splitFrom)
{
    try {
        JsonTextSplice splice;
        bool spliced = false;
        if (std::size_t(end - begin) >= splitFrom) {
            // One core is left to the UI thread.
            const unsigned cores = std::thread::hardware_concurrency();
            const unsigned threads = std::min(8u, cores > 1 ? cores - 1 : 1u);
            const auto plan = threads >= 2 ? planJsonTextSplit(begin, end, splitFrom) : std::nullopt;
            if (plan)
                spliced = parseJsonTextParts(begin, *plan, threads, splice);
        }
        JsonTextParser parser(begin, end);
        if (spliced)
            parser.setSplice(&splice);
        parser.document(out);
        return std::nullopt;
    } catch (const JsonTextFailure &f) {
        out = nullptr;
        return "syntax error at byte " + std::to_string(f.at) + ": " + f.what;
    }
}

} // namespace tarvo
