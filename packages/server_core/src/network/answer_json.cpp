#include "server_core/answer_json.h"
#include "server_core/answer_document.h"

#include "tree_builders.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tarvo {

namespace {

using json = nlohmann::json;

void convert(simdjson::dom::element element, json &out);

// A member while an object's members are put in key order.
struct SortedMember {
    std::uint64_t prefix; // the key's first eight bytes, big-endian, zero after its end
    std::string_view key;
    std::uint32_t position; // in the text
    simdjson::dom::element value;
};

std::uint64_t keyPrefix(std::string_view key)
{
    std::uint64_t prefix = 0;
    const std::size_t n = std::min<std::size_t>(key.size(), 8);
    for (std::size_t i = 0; i < n; ++i)
        prefix |= std::uint64_t(static_cast<unsigned char>(key[i])) << (56 - 8 * i);
    return prefix;
}

// The map's order (bytes compared unsigned, a key before its extensions),
// then the text's among equal keys.
bool memberBefore(const SortedMember &a, const SortedMember &b)
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    if (const int c = a.key.compare(b.key); c != 0)
        return c < 0;
    return a.position < b.position;
}

// The members are put in key order first and each added at the map's end:
// one key comparison each instead of about log2(n), and the map's nodes then
// lie in memory in key order, so the walks over the map that follow (each
// item record's pass over its members, the release of the tree) read them in
// order instead of jumping about the heap. Of two equal keys the later wins,
// as in nlohmann's parse.
void convertMembers(simdjson::dom::object object, json::object_t &members)
{
    // One buffer per thread, the members of nested objects after those of the
    // objects holding them; the room an object of very many members took is
    // given back once the outermost object is done.
    constexpr std::size_t kKeptMembers = 4096;
    thread_local std::vector<SortedMember> pending;
    const std::size_t base = pending.size();
    struct Restore {
        std::vector<SortedMember> &list;
        std::size_t size;
        ~Restore()
        {
            list.resize(size);
            if (size == 0 && list.capacity() > kKeptMembers)
                std::vector<SortedMember>().swap(list);
        }
    } restore{pending, base};
    std::uint32_t position = 0;
    for (const simdjson::dom::key_value_pair member : object)
        pending.push_back({keyPrefix(member.key), member.key, position++, member.value});
    std::sort(pending.begin() + std::ptrdiff_t(base), pending.end(), memberBefore);
    const std::size_t end = pending.size();
    for (std::size_t i = base; i < end; ++i) {
        if (i + 1 < end && pending[i].key == pending[i + 1].key)
            continue; // a later member has the same key
        const SortedMember m = pending[i]; // nested objects may move the buffer
        auto it = members.emplace_hint(members.end(), std::piecewise_construct, std::forward_as_tuple(m.key),
                                       std::forward_as_tuple());
        convert(m.value, it->second);
    }
}

// The tree is built from simdjson's DOM: its parser runs on the machine's
// best kernel, chosen at run time ("icelake" here), whereas the on-demand
// front end is compiled into the caller for the build's baseline x86-64,
// which gives simdjson's generic "fallback" kernel.
void convert(simdjson::dom::element element, json &out)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        out = json::object();
        convertMembers(simdjson::dom::object(element), out.get_ref<json::object_t &>());
        return;
    }
    case Type::ARRAY: {
        const simdjson::dom::array array(element);
        out = json::array();
        auto &elements = out.get_ref<json::array_t &>();
        elements.reserve(array.size());
        for (const simdjson::dom::element item : array)
            convert(item, elements.emplace_back());
        return;
    }
    case Type::STRING:
        out = std::string(std::string_view(element));
        return;
    case Type::INT64: {
        const std::int64_t value(element);
        if (value >= 0)
            out = std::uint64_t(value);
        else
            out = value;
        return;
    }
    case Type::UINT64:
        out = std::uint64_t(element);
        return;
    case Type::DOUBLE:
        out = double(element);
        return;
    case Type::BOOL:
        out = bool(element);
        return;
    case Type::NULL_VALUE:
        out = nullptr;
        return;
    }
}

// Building the tree costs far more than simdjson's parse, and list answers
// keep nearly all of it in one array. So in texts of kSplitFrom bytes or
// more, the elements of the largest array in the first two levels are built
// by the tree builder threads side by side (tree_builders.h), while this
// thread waits. The parsed document is only read meanwhile. The builders are
// long-lived and free the trees they built themselves: with builders started
// for each answer and trees freed on one other thread, more than half of the
// building was the allocator walking the blocks that thread had freed.
constexpr std::size_t kSplitFrom = 1024 * 1024;

void convertInParallel(simdjson::dom::array array, json &out)
{
    const std::vector<simdjson::dom::element> items(array.begin(), array.end());
    out = json::array();
    auto &elements = out.get_ref<json::array_t &>();
    elements.resize(items.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    detail::runOnTreeBuilders([&] {
        constexpr std::size_t kBlock = 32;
        try {
            for (std::size_t from = next.fetch_add(kBlock); from < items.size() && !failed;
                 from = next.fetch_add(kBlock)) {
                const std::size_t to = std::min(items.size(), from + kBlock);
                for (std::size_t i = from; i < to; ++i)
                    convert(items[i], elements[i]);
            }
        } catch (...) {
            failed = true;
            throw;
        }
    });
}

void convertRoot(simdjson::dom::element root, std::size_t textSize, json &out)
{
    const unsigned threads = textSize >= kSplitFrom ? detail::treeBuilderCount() : 1;
    if (threads > 1 && root.is_array()) {
        convertInParallel(simdjson::dom::array(root), out);
        return;
    }
    if (threads == 1 || !root.is_object()) {
        convert(root, out);
        return;
    }
    // The position of the object's largest array among its members.
    const simdjson::dom::object object(root);
    std::size_t largest = 0, largestCount = 0, index = 0;
    for (const simdjson::dom::key_value_pair member : object) {
        if (member.value.is_array()) {
            const std::size_t count = simdjson::dom::array(member.value).size();
            if (count > largestCount) {
                largestCount = count;
                largest = index;
            }
        }
        ++index;
    }
    if (largestCount < 2 * threads) {
        convert(root, out);
        return;
    }
    out = json::object();
    auto &members = out.get_ref<json::object_t &>();
    index = 0;
    for (const simdjson::dom::key_value_pair member : object) {
        auto [it, inserted] = members.try_emplace(std::string(member.key));
        if (!inserted)
            it->second = nullptr;
        if (index++ == largest)
            convertInParallel(simdjson::dom::array(member.value), it->second);
        else
            convert(member.value, it->second);
    }
}

// "-0" is a signed integer to nlohmann, but simdjson's DOM keeps no sign for
// an integer zero. Text alone cannot tell a number from the same bytes in a
// string, and BlurHash strings hold such runs ("...R-0]S,...": three in the
// 28 MB answer of bench/items_decode): taking every such answer for a "-0"
// sent it through nlohmann's parse, two to three times slower here. So the
// text's "-0" runs that end where a number may end are its candidates, and
// simdjson's first stage, which records where every token starts and nothing
// inside a string, tells which of them are numbers (read through the parser's
// public implementation member; the differential tests hold "-0" runs in
// strings beside "-0" numbers).
std::vector<std::uint32_t> negativeZeroCandidates(std::string_view text)
{
    std::vector<std::uint32_t> out;
    for (std::size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
        if (at + 2 < text.size()) {
            switch (text[at + 2]) {
            case ',': case ']': case '}': case ' ': case '\t': case '\n': case '\r':
                break;
            default:
                continue;
            }
        }
        out.push_back(std::uint32_t(at));
    }
    return out;
}

// True when one of the candidates of the text just parsed by parser is a number.
bool holdsNegativeZero(const std::vector<std::uint32_t> &candidates, const simdjson::dom::parser &parser)
{
    const std::uint32_t *tokens = parser.implementation->structural_indexes.get();
    const std::uint32_t *tokensEnd = tokens + parser.implementation->n_structural_indexes;
    for (const std::uint32_t at : candidates) {
        if (std::binary_search(tokens, tokensEnd, at))
            return true;
    }
    return false;
}

// A parser's buffers are taken fresh from the system for every large text
// unless the parser is kept: with new buffers each time, parsing a 17 MB
// answer took 600 ms here against 8 ms with a kept parser (page faults). Each
// thread keeps one; the worker threads end after a while without work, and
// buffers for texts above kKeptCapacity are given back at once.
constexpr std::size_t kKeptCapacity = 64u << 20;

simdjson::dom::parser &threadParser()
{
    thread_local simdjson::dom::parser parser;
    return parser;
}

simdjson::error_code prepare(simdjson::dom::parser &parser, std::size_t size)
{
    if (parser.max_depth() == std::size_t(kAnswerJsonMaxDepth) && parser.capacity() >= size)
        return simdjson::SUCCESS;
    return parser.allocate(std::max(size, parser.capacity()), kAnswerJsonMaxDepth);
}

void releaseIfLarge(simdjson::dom::parser &parser)
{
    if (parser.capacity() > kKeptCapacity && parser.allocate(0, kAnswerJsonMaxDepth) != simdjson::SUCCESS)
        parser = simdjson::dom::parser();
}

struct TooDeep {};

// nlohmann's tree builder, refusing text nested deeper than the limit. Not
// Json::parse with a callback for the limit: that builder looks through the
// whole enclosing array or object at the end of each object or array in it
// (for a value the callback discarded): quadratic in the length of a list.
// A list answer with a "-0" (g++ -O2, same tree): 1 MB 137 ms against 17 ms
// with this builder, 2 MB 490 ms against 33 ms.
template <typename Json>
struct DepthLimitedBuilder : nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    using Base::Base;
    int depth = 0; // the arrays and objects around the next value
    void enter()
    {
        if (depth >= kAnswerJsonMaxDepth)
            throw TooDeep{};
        ++depth;
    }
    bool start_object(std::size_t size)
    {
        enter();
        return Base::start_object(size);
    }
    bool end_object()
    {
        --depth;
        return Base::end_object();
    }
    bool start_array(std::size_t size)
    {
        enter();
        return Base::start_array(size);
    }
    bool end_array()
    {
        --depth;
        return Base::end_array();
    }
};

// nlohmann's own parse with the depth limit. Its parser keeps its own stack,
// so deep text cannot overflow ours; the tree never gets deeper than the
// limit.
template <typename Json>
void parseWithNlohmann(std::string_view text, Json &out)
{
    Json tree;
    DepthLimitedBuilder<Json> builder(tree);
    Json::sax_parse(text, &builder);
    out = std::move(tree);
}

std::string tooDeepText()
{
    return "syntax error: nested too deeply (more than " + std::to_string(kAnswerJsonMaxDepth) + " levels)";
}

// "syntax error at byte N: <nlohmann's reason>", without the text it last
// read (server bytes have no place in an error message). Numbers out of range
// are refused with an out_of_range exception, which has no byte position.
std::string describe(const nlohmann::detail::exception &e)
{
    std::string_view what = e.what();
    if (const auto *parseError = dynamic_cast<const json::parse_error *>(&e)) {
        if (const auto dash = what.find(" - "); dash != std::string_view::npos)
            what.remove_prefix(dash + 3);
        else if (const auto colon = what.find(": "); colon != std::string_view::npos)
            what.remove_prefix(colon + 2);
        if (const auto lastRead = what.find("; last read"); lastRead != std::string_view::npos)
            what = what.substr(0, lastRead);
        return "syntax error at byte " + std::to_string(parseError->byte > 0 ? parseError->byte - 1 : 0) + ": "
            + std::string(what);
    }
    if (const auto bracket = what.find("] "); bracket != std::string_view::npos)
        what.remove_prefix(bracket + 2);
    return "syntax error: " + std::string(what);
}

// Reads the text through nlohmann without building anything, to learn
// where and why it is refused.
struct Refusal : nlohmann::json_sax<json> {
    std::optional<std::string> reason;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t &) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override
    {
        reason = describe(e);
        return false;
    }
};

// The error message of a text simdjson refused.
std::string refusalText(std::string_view text, simdjson::error_code code)
{
    if (code == simdjson::DEPTH_ERROR)
        return tooDeepText();
    Refusal refusal;
    json::sax_parse(text, &refusal);
    if (refusal.reason)
        return *refusal.reason;
    return std::string("syntax error: ") + simdjson::error_message(code);
}

// The text's reading by simdjson, or why the text goes to nlohmann (or is
// refused).
struct SimdRead {
    std::string_view text;     // without a leading byte order mark
    std::string_view withMark; // as nlohmann is given it
    simdjson::error_code code = simdjson::SUCCESS;
    bool negativeZero = false; // a "-0" number: nlohmann reads it as a signed integer
    simdjson::dom::element root;
};

// The buffers of a kept document that went, for the next text kept as a
// document on the thread that parsed it: with new buffers for each, the parse
// of the 28 MB answer of bench/items_decode took about 63 ms instead of 22
// (the pages of its tape and strings faulted in each time). Each thread keeps
// one, for texts up to kKeptCapacity bytes, and lets it go when it ends, as
// its parser does its own buffers.
struct SpareDocument {
    std::mutex lock;
    simdjson::dom::document document;
};

const std::shared_ptr<SpareDocument> &threadSpare()
{
    thread_local const auto spare = std::make_shared<SpareDocument>();
    return spare;
}

void giveBack(SpareDocument &spare, simdjson::dom::document &&document)
{
    if (document.capacity() == 0 || document.capacity() > kKeptCapacity)
        return;
    simdjson::dom::document older; // freed after the lock is let go
    const std::lock_guard<std::mutex> hold(spare.lock);
    if (spare.document.capacity() < document.capacity()) {
        older = std::move(spare.document);
        spare.document = std::move(document);
    }
}

// Puts this thread's spare buffers into the parser when its own are too
// small for size bytes of text.
void takeSpare(simdjson::dom::parser &parser, std::size_t size)
{
    if (parser.doc.capacity() >= size)
        return;
    SpareDocument &spare = *threadSpare();
    simdjson::dom::document taken;
    {
        const std::lock_guard<std::mutex> hold(spare.lock);
        if (spare.document.capacity() < size)
            return;
        taken = std::move(spare.document);
        spare.document = simdjson::dom::document(); // a moved-from document keeps its capacity figure
    }
    std::swap(parser.doc, taken);
    giveBack(spare, std::move(taken));
}

// Parses text into the thread's parser (its document holds the result); with
// forKeeping, into the spare buffers of a kept document where they fit.
SimdRead readWithSimdjson(const char *begin, const char *end, bool forKeeping = false)
{
    SimdRead read;
    std::string_view text(begin, std::size_t(end - begin));
    // nlohmann's reader takes a NUL byte for the end of the text.
    text = text.substr(0, text.find('\0'));
    // nlohmann skips one byte-order mark itself: it gets the text with the
    // mark, so a second mark is refused on both paths.
    read.withMark = text;
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
        text.remove_prefix(3);
    read.text = text;

    simdjson::dom::parser &parser = threadParser();
    if (forKeeping)
        takeSpare(parser, text.size());
    simdjson::error_code &code = read.code;
    code = prepare(parser, text.size());
    // A large text's candidates are looked for on a builder thread while
    // this one parses: a pass over all of the text that the parse does not
    // wait for.
    std::vector<std::uint32_t> candidates;
    const auto findCandidates = [&] { candidates = negativeZeroCandidates(text); };
    const auto parse = [&] {
        if (!code)
            code = parser.parse(text.data(), text.size()).get(read.root);
    };
    if (!code && text.size() >= kSplitFrom && detail::treeBuilderCount() > 1) {
        detail::runBesideOnTreeBuilder(findCandidates, parse);
    } else {
        parse();
        if (!code)
            findCandidates();
    }
    read.negativeZero = !code && holdsNegativeZero(candidates, parser);
    return read;
}

// What is left when simdjson's reading is not nlohmann's: the error text of
// refused text, else nlohmann's tree.
std::optional<std::string> readOtherwise(const SimdRead &read, json &out)
{
    const simdjson::error_code code = read.code;
    if (code == simdjson::DEPTH_ERROR)
        return tooDeepText();
    if (code && code != simdjson::NUMBER_ERROR && code != simdjson::NUMBER_OUT_OF_RANGE)
        return refusalText(read.text, code);
    // The numbers simdjson does not read as nlohmann does (integers beyond 64
    // bits, "-0") are left to nlohmann.
    try {
        parseWithNlohmann(read.withMark, out);
        return std::nullopt;
    } catch (const TooDeep &) {
        out = nullptr;
        return tooDeepText();
    } catch (const json::exception &e) {
        out = nullptr;
        return describe(e);
    }
}

} // namespace

std::optional<std::string> parseAnswerJson(const char *begin, const char *end, json &out)
{
    out = nullptr;
    const SimdRead read = readWithSimdjson(begin, end);
    simdjson::dom::parser &parser = threadParser();
    if (!read.code && !read.negativeZero) {
        convertRoot(read.root, read.text.size(), out);
        releaseIfLarge(parser);
        return std::nullopt;
    }
    releaseIfLarge(parser);
    return readOtherwise(read, out);
}

// ---- kept documents ----

struct AnswerDocument::Kept {
    simdjson::dom::document document;
    std::size_t textSize = 0;
    std::weak_ptr<SpareDocument> home; // the spare of the thread that parsed it
};

// An AnswerValue is simdjson's element in the same two words: its document
// and its place on the tape.
struct AnswerValueAccess {
    static_assert(sizeof(simdjson::dom::element) == sizeof(const void *) + sizeof(std::size_t)
                  && std::is_trivially_copyable_v<simdjson::dom::element>);

    static simdjson::dom::element element(const AnswerValue &value)
    {
        struct Words {
            const void *document;
            std::size_t index;
        } words{value.m_document, value.m_index};
        simdjson::dom::element out;
        std::memcpy(static_cast<void *>(&out), &words, sizeof out);
        return out;
    }

    static AnswerValue value(simdjson::dom::element element)
    {
        struct Words {
            const void *document;
            std::size_t index;
        } words;
        std::memcpy(&words, static_cast<const void *>(&element), sizeof words);
        AnswerValue out;
        out.m_document = words.document;
        out.m_index = words.index;
        return out;
    }
};

bool AnswerValue::isObject() const { return m_document && AnswerValueAccess::element(*this).is_object(); }
bool AnswerValue::isArray() const { return m_document && AnswerValueAccess::element(*this).is_array(); }

std::vector<AnswerValue> AnswerValue::elements() const
{
    std::vector<AnswerValue> out;
    if (!isArray())
        return out;
    const simdjson::dom::array array(AnswerValueAccess::element(*this));
    out.reserve(array.size());
    for (const simdjson::dom::element item : array)
        out.push_back(AnswerValueAccess::value(item));
    return out;
}

std::size_t AnswerValue::elementCount() const
{
    if (!isArray())
        return 0;
    const simdjson::dom::array array(AnswerValueAccess::element(*this));
    // The tape holds the count up to 0xFFFFFF; a longer array is counted.
    const std::size_t count = array.size();
    return count < 0xFFFFFF ? count : std::size_t(std::distance(array.begin(), array.end()));
}

std::optional<AnswerValue> AnswerValue::member(std::string_view key) const
{
    if (!isObject())
        return std::nullopt;
    std::optional<AnswerValue> found;
    for (const simdjson::dom::key_value_pair m : simdjson::dom::object(AnswerValueAccess::element(*this))) {
        if (m.key == key)
            found = AnswerValueAccess::value(m.value);
    }
    return found;
}

void AnswerValue::visitMembers(const AnswerValue *self, MemberVisit visit, const void *context)
{
    if (!self->isObject())
        return;
    for (const simdjson::dom::key_value_pair m : simdjson::dom::object(AnswerValueAccess::element(*self)))
        visit(context, m.key, AnswerValueAccess::value(m.value));
}

json AnswerValue::toJson() const
{
    json out;
    if (m_document)
        convert(AnswerValueAccess::element(*this), out);
    return out;
}

AnswerDocument::AnswerDocument() : m_kept(std::make_unique<Kept>()) {}
AnswerDocument::~AnswerDocument()
{
    if (const std::shared_ptr<SpareDocument> home = m_kept->home.lock())
        giveBack(*home, std::move(m_kept->document));
}

AnswerValue AnswerDocument::root() const { return AnswerValueAccess::value(m_kept->document.root()); }

json AnswerDocument::toJson() const
{
    json out;
    convertRoot(m_kept->document.root(), m_kept->textSize, out);
    return out;
}

std::optional<std::string> parseAnswerDocument(const char *begin, const char *end,
                                               std::shared_ptr<const AnswerDocument> &document, json &tree)
{
    document.reset();
    tree = nullptr;
    const SimdRead read = readWithSimdjson(begin, end, true);
    simdjson::dom::parser &parser = threadParser();
    if (!read.code && !read.negativeZero) {
        // The document's buffers leave the parser with it; the parser takes
        // the spare ones or new ones for its next text.
        std::shared_ptr<AnswerDocument> kept(new AnswerDocument());
        kept->m_kept->document = std::move(parser.doc);
        parser.doc = simdjson::dom::document(); // a moved-from document keeps its capacity figure
        kept->m_kept->textSize = read.text.size();
        kept->m_kept->home = threadSpare();
        document = std::move(kept);
        releaseIfLarge(parser);
        return std::nullopt;
    }
    releaseIfLarge(parser);
    return readOtherwise(read, tree);
}

std::optional<std::string> parseOrderedJson(const char *begin, const char *end, nlohmann::ordered_json &out,
                                            bool *tooDeep)
{
    if (tooDeep)
        *tooDeep = false;
    try {
        parseWithNlohmann(std::string_view(begin, std::size_t(end - begin)), out);
        return std::nullopt;
    } catch (const TooDeep &) {
        out = nullptr;
        if (tooDeep)
            *tooDeep = true;
        return tooDeepText();
    } catch (const nlohmann::ordered_json::exception &e) {
        out = nullptr;
        return describe(e);
    }
}

} // namespace tarvo
