// The answer parser against nlohmann::json::parse: both must accept the same
// texts with the same trees (values of the same kinds) and refuse the same
// texts, over hand-picked edge cases and many mutated answers.
#include <server_core/http_client.h>
#include <server_core/answer_document.h>
#include <server_core/answer_json.h>
#include <server_core/json_release.h>

#include "await_task.h"
#include "json_kinds.h"
#include "split_mix.h"

#include <QCoreApplication>

#include "case_label.h"
#include "compare_eq.h"
#include "test_registry.h"
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;

using tarvo::test::sameJsonKinds;

// The tree of a kept document's value read through its members and
// elements (and their count), each member's value also read by its key (the
// later of two equal keys, as in the tree); raises at the first that differs.
json viaValues(const tarvo::AnswerValue &value)
{
    if (value.isArray()) {
        json out = json::array();
        for (const tarvo::AnswerValue &element : value.elements())
            out.push_back(viaValues(element));
        if (value.elementCount() != out.size())
            throw std::runtime_error("an array's element count differs from its elements");
        return out;
    }
    if (!value.isObject())
        return value.toJson();
    json out = json::object();
    value.forEachMember([&](std::string_view key, const tarvo::AnswerValue &member) { out[std::string(key)] = viaValues(member); });
    for (const auto &[key, member] : out.items()) {
        const std::optional<tarvo::AnswerValue> byKey = value.member(key);
        if (!byKey || !sameJsonKinds(byKey->toJson(), member))
            throw std::runtime_error("member \"" + key + "\" read by its key differs");
    }
    return out;
}

// Empty when the text kept as a document is read as parseAnswerJson read it
// (error, ours), else what differs: the same refusal, else the same tree from
// the document, its values and its members, or the tree itself for text
// that only nlohmann reads alike.
std::string keptDisagreement(const std::string &text, const std::optional<std::string> &error, const json &ours)
{
    std::shared_ptr<const tarvo::AnswerDocument> document;
    json tree = 1;
    const auto keptError = tarvo::parseAnswerDocument(text.data(), text.data() + text.size(), document, tree);
    if (keptError != error)
        return "kept: " + keptError.value_or("accepts") + ", tree: " + error.value_or("accepts");
    if (error)
        return document || !tree.is_null() ? "kept: a refused text left a value behind" : "";
    if (!document)
        return sameJsonKinds(tree, ours) ? "" : "kept: a different tree without a document: " + tree.dump();
    if (!tree.is_null())
        return "kept: a tree beside the document";
    if (!sameJsonKinds(document->toJson(), ours))
        return "kept: the document's tree differs: " + document->toJson().dump();
    try {
        if (!sameJsonKinds(viaValues(document->root()), ours))
            return "kept: the document's values differ";
    } catch (const std::runtime_error &e) {
        return std::string("kept: ") + e.what();
    }
    return {};
}

// Empty when both parsers agree on the text, else what differs (also when
// the text is kept as a document).
std::string disagreement(const std::string &text)
{
    json reference;
    bool referenceOk = true;
    try {
        reference = json::parse(text);
    } catch (const json::exception &) {
        referenceOk = false;
    }
    json ours;
    const auto error = tarvo::parseAnswerJson(text.data(), text.data() + text.size(), ours);
    if (referenceOk != !error)
        return std::string("nlohmann ") + (referenceOk ? "accepts" : "refuses") + ", ours "
            + (error ? "refuses: " + *error : std::string("accepts"));
    if (error && error->empty())
        return "a refusal without a reason";
    if (error && !ours.is_null())
        return "a refused text left a value behind";
    if (referenceOk && !sameJsonKinds(ours, reference))
        return "different trees: " + ours.dump() + " vs " + reference.dump();
    return keptDisagreement(text, error, ours);
}

std::string printable(const std::string &text)
{
    const std::string shown = text.size() > 200 ? text.substr(0, 100) + "…" + text.substr(text.size() - 100) : text;
    return json(shown).dump(-1, ' ', true, json::error_handler_t::replace);
}

// The "Items" array of a list answer, about size bytes, closed by close.
std::string listItems(std::size_t size, char close = ']')
{
    std::string text = "[";
    for (int i = 0; text.size() < size; ++i)
        text += std::string(i ? "," : "") + R"({"Name":"Item )" + std::to_string(i) + R"(","Id":")" + std::to_string(i)
            + R"(","Ticks":)" + std::to_string(i * 7919) + R"(,"Rating":)" + std::to_string(i % 10) + R"(.5,"Tags":["a",{"b":null}]})";
    return text + close;
}

std::string listAnswer(std::size_t size, char close = ']')
{
    return R"({"Items":)" + listItems(size, close) + R"(,"TotalRecordCount":1})";
}

// An object of count members with keys in no order (some alike in their
// first eight bytes), about one in eight a repeat of an earlier key, every
// fifth holding an object whose keys are in no order either.
std::string shuffledMembers(int count)
{
    std::string text = "{";
    std::uint32_t state = 12345;
    const auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 8) % 100000u; };
    std::vector<std::uint32_t> keys;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t key = i % 8 == 7 ? keys[std::size_t(i / 2)] : next();
        keys.push_back(key);
        text += std::string(i ? "," : "") + "\"PrefixKey" + std::to_string(key % 1000) + "_" + std::to_string(key) + "\":";
        if (i % 5 == 0)
            text += "{\"q" + std::to_string(next()) + "\":1,\"b" + std::to_string(next()) + "\":[2],\"q\":3}";
        else
            text += std::to_string(i);
    }
    return text + "}";
}

class AnswerJsonTest : public QObject {
    Q_OBJECT

private slots:
    void edgeCasesAgreeWithNlohmann();
    void mutatedAnswersAgreeWithNlohmann();
    void errorsNameTheByteAndNestingIsBounded();
    void answersFreeTreesOfAnyDepth();
    void sharedTreesAreFreedInTheBackground();
    void decoderOnBothPaths();
};

void AnswerJsonTest::edgeCasesAgreeWithNlohmann()
{
    static const char *const cases[] = {
        "{}", " [ ] ", "\xEF\xBB\xBF{\"a\":1}", "\xEF\xBB{}", "\xEF\xBB\xBF\xEF\xBB\xBF-0", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "[0,-0,1,-1,1.5,-2.5e-3,1E2,1e+2,0.0e0,-0.0]",
        "[18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809]",
        "[123456789012345678901234567890,4.9e-324,2.2250738585072014e-308,1.7976931348623157e308]",
        "[1e400]", "[-1e400]", "[1e-400]", "[-1e-400]", "[01]", "[-01]", "[1.]", "[.5]", "[-]", "[+1]", "[1e]", "[1e+]",
        "[0x10]", "[1.5e3.2]", "[Infinity]", "[NaN]",
        "\"\\u00e9\\ud83d\\ude00\\n\\t\\/\\\\\\\"\\b\\f\\r\"", "\"\\uD83D\\uDE00\"", "\"\\ud800\"", "\"\\udc00\\ud800\"",
        "\"\\ud800\\u0041\"", "\"\\ud800\\\"", "\"\\x\"", "\"\\u12g4\"", "\"\\u12\"", "\"\\'\"",
        "\"caf\xC3\xA9 \xF0\x9F\x98\x80 \xE6\x9D\xB1\"", "\"\xC0\xAF\"", "\"\xC1\xBF\"", "\"\xE0\x80\xAF\"",
        "\"\xED\xA0\x80\"", "\"\xEF\xBF\xBF\"", "\"\xF4\x8F\xBF\xBF\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"",
        "\"\xC3\"", "\"\xC3\xC3\"", "\"\x80\"", "\"\xFF\"", "\"a\x01b\"", "\"a\x7F\"", "\"tab\there\"",
        "{\"a\":1,\"a\":2}", "{\"a\":{\"b\":1},\"a\":[2]}", "{\"\\u0061\":1,\"a\":2}", "{\"\xC3\xA9\":1}",
        "{\"a\":1,}", "[1,]", "[,1]", "{,}", "{\"a\" 1}", "{\"a\":}", "{1:2}", "{\"a\":1 \"b\":2}", "[1 2]",
        "[1] x", "[1]]", "tru", "nul", "fals", "truex", "true false", "[", "{\"a\":", "\"open", "", "   ", "\n\r\t 7 \n",
        "[\"\\u0000\"]", "\"\\u0000\"", "{\"\":\"\"}", "[[[[[[[[]]]]]]]]", "[{}, [], \"\", 0, null, true, false]",
        // members out of key order, and a repeat after a later key
        "{\"b\":1,\"a\":2,\"c\":{\"z\":1,\"y\":2},\"a\":3,\"ab\":4,\"\":5}",
        // keys alike in their first eight bytes or more, a key before its extensions, bytes above 127 and
        // NUL in keys, and objects nested in members that come before and after them in key order
        "{\"ParentIndexNumber\":1,\"ParentBackdropImageTags\":2,\"ParentBackdropItemId\":3,\"Parent\":4,\"ParentI\":5,"
        "\"ParentIndexNumber\":6,\"ParentIndexNumbe\":7}",
        "{\"\xC3\xA9t\xC3\xA9\":1,\"zz\":2,\"\\u0000\":3,\"\":4,\"a\\u0000\":5,\"a\":6,\"a\\u0000b\":7,\"\xC3\xBF\":8,\"\\u00e9t\\u00e9\":9}",
        "{\"z\":{\"y\":{\"x\":1,\"w\":2},\"v\":{\"u\":3}},\"b\":{\"d\":1,\"c\":{\"f\":1,\"e\":2}},\"a\":[{\"k\":1,\"j\":2}],\"b\":{\"g\":{\"i\":1,\"h\":2}}}",
        // strings scanned 16 bytes at a time: a byte to stop at just before, on and after a block's end
        "\"0123456789abcd\\n0123456789abcdef\"", "\"0123456789abcde\\n\"", "\"0123456789abcdef\\n\"",
        "\"0123456789abcde\xC3\xA9xyz\"", "\"0123456789abcdef\xC3\xA9" "0123456789abcdef\"", "\"0123456789abcdef\x1F\"",
        "\"0123456789abcdef0123456789abcdef\"", "\"0123456789abcdef0123456789abcde", "\"0123456789abcdef\x80\"",
        "{\"0123456789abcdefg\":1,\"0123456789abcdef\\u0067h\":2,\"0123456789abcdef\xC3\xA9\":3}",
    };
    for (const char *text : cases) {
        const tarvo::test::CaseLabel label(printable(text));
        TARVO_COMPARE_EQ(disagreement(text), "");
    }

    // Texts that need more room than a literal: mismatched brackets in large
    // answers, numbers with hundreds of digits, integer zero with a sign, NUL
    // bytes (the end of the text to nlohmann).
    const std::string zeros(400, '0');
    const std::string longCases[] = {
        listAnswer(1 << 20, '}'), listAnswer(3 << 20, '}'), "[1,2}", "{\"a\":[1,2}}",
        "[{\"a\":1]]", "1" + zeros + "e-1", "0." + zeros + "1", "-0." + zeros + "1", "1" + zeros,
        "-1" + zeros, "1" + zeros + "e-390", "0." + zeros + "1e400", "[-0]", "{\"a\":-0,\"b\":[-0 ,-0.0]}", "-0",
        "[\"2024-01-02\",-0e0,-01]",
        // "-0" runs inside strings (BlurHashes hold them) beside and without a "-0" number
        "[\"R-0]S\",\"a-0,b\",\"c-0}\",\"-0 \",\":-0,\",\"[-0]\",0]", "[\"R-0]S\", -0]", "{\"h\":\"x-0}\",\"n\":-0}",
        "{\"h\":{\"p\":\"\\\"-0]\"},\"n\":0}", "\xEF\xBB\xBF[\"-0\",\"a-0]\",-0]", std::string("7\0{x", 4), std::string("[1,\0]", 5), std::string("\"a\0\"", 4),
        std::string("{\"a\":1}\0\0", 9),
        // Large enough for the largest array to be built on several threads:
        // as the root, among other members, twice under one key.
        listAnswer(3 << 20), listItems(2 << 20), R"({"Small":[1,2,3],"Items":)" + listItems(2 << 20) + R"(,"Last":[4]})",
        R"({"Items":[1],"Items":)" + listItems(2 << 20) + R"(,"Items":[0,1]})",
        R"({"Items":)" + listItems(2 << 20) + R"(,"Items":"later"})",
        // large texts with a "-0" number at either end, or "-0" runs in strings only
        R"({"Items":)" + listItems(2 << 20) + R"(,"Zero":-0})", "[-0," + listItems(2 << 20).substr(1),
        R"({"Hash":"R-0]S,x-0}","Items":)" + listItems(2 << 20) + R"(,"Last":"a-0,"})",
        // objects of many members in no order, some repeated, some holding objects of their own; the
        // larger one more than the builders keep room for afterwards
        shuffledMembers(600), shuffledMembers(5000), "[" + shuffledMembers(5000) + "," + shuffledMembers(30) + "]",
    };
    for (const std::string &text : longCases) {
        const tarvo::test::CaseLabel label(printable(text));
        TARVO_COMPARE_EQ(disagreement(text), "");
    }
}

// The same mutations on every run.
class Rng : public tarvo::test::SplitMix64 {
public:
    using SplitMix64::SplitMix64;
    std::size_t below(std::size_t n) { return std::size_t(next() % n); }
};

// A server-like answer with the texts parsers tend to get wrong.
const char kSeed[] = R"({"Items":[{"Id":"first","Tags":["a","b,c","d\"]"]},{"Name":"Caf\u00e9 \"Noir\" \ud83c\udfac","Id":"a1b2c3","RunTimeTicks":72000000000,)"
                     R"("CommunityRating":7.25,"Played":false,"UserData":{"PlaybackPositionTicks":0,"IsFavorite":true,)"
                     R"("PlayedPercentage":12.5e-1},"Tags":[],"Genres":["Drama","Sci\/Fi"],"Overview":"line\nnext\ttab",)"
                     R"("ProviderIds":{"Tmdb":"603"},"Big":18446744073709551616,"Neg":-9223372036854775808,)"
                     R"("Small":4.9e-324,"Zero":-0,"Null":null,"Studio":"東京 Ærø"}, 7 ,[1,[2,3]],"x]\\",{}],"TotalRecordCount":1,"StartIndex":0})";

const char *const kFragments[] = {
    "\"", "\\", "{", "}", "[", "]", ":", ",", " ", "\n", "0", "-", ".", "e", "E", "+", "1e400", "1e-400",
    "18446744073709551616", "-9223372036854775809", "\\u", "\\ud83d", "\\ude00", "\\u00e9", "\\uDC00", "\\n", "\\x",
    "\xC3", "\xA9", "\xED\xA0\x80", "\xF0\x9F\x98\x80", "\xF4\x90\x80\x80", "\xC0\xAF", "\x01", "\x7F", "\xEF\xBB\xBF",
    "true", "false", "null", "tru", "\"a\":1", "{\"a\":1}", "[1,2]", "\"\"",
};

std::string mutate(Rng &rng, std::string text)
{
    const int edits = 1 + int(rng.below(3));
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = text.empty() ? 0 : rng.below(text.size() + 1);
        switch (rng.below(6)) {
        case 0: // one byte replaced by any byte
            if (at < text.size())
                text[at] = char(rng.below(256));
            break;
        case 1: // a fragment inserted
            text.insert(at, kFragments[rng.below(std::size(kFragments))]);
            break;
        case 2: // a run removed
            if (at < text.size())
                text.erase(at, 1 + rng.below(8));
            break;
        case 3: // cut short
            text.resize(at);
            break;
        case 4: { // a piece of the text repeated elsewhere
            const std::size_t from = rng.below(text.size() + 1);
            const std::string piece = text.substr(from, 1 + rng.below(24));
            text.insert(at, piece);
            break;
        }
        default: // a fragment in place of a byte
            if (at < text.size())
                text.replace(at, 1, kFragments[rng.below(std::size(kFragments))]);
            break;
        }
    }
    return text;
}

void AnswerJsonTest::mutatedAnswersAgreeWithNlohmann()
{
    TARVO_COMPARE_EQ(disagreement(kSeed), "");
    Rng rng(0x5eed0f15ULL);
#if defined(__OPTIMIZE__)
    constexpr int kMutants = 20000;
#else
    constexpr int kMutants = 5000;
#endif
    int accepted = 0;
    int failures = 0;
    std::string report;
    for (int i = 0; i < kMutants && failures < 5; ++i) {
        const std::string text = mutate(rng, kSeed);
        const std::string problem = disagreement(text);
        if (!problem.empty()) {
            ++failures;
            report += problem + "\n  text: " + printable(text) + "\n";
        }
        json ignored;
        if (!tarvo::parseAnswerJson(text.data(), text.data() + text.size(), ignored))
            ++accepted;
    }
    QVERIFY2(failures == 0, report.c_str());
    // The mutations must reach both sides of the decision.
    QCOMPARE_GT(accepted, kMutants / 20);
    QCOMPARE_LT(accepted, kMutants - kMutants / 20);
}

void AnswerJsonTest::errorsNameTheByteAndNestingIsBounded()
{
    json out = 5;
    const std::string bad = R"({"Items":[1,2,}])";
    const auto error = tarvo::parseAnswerJson(bad.data(), bad.data() + bad.size(), out);
    QVERIFY(error);
    TARVO_COMPARE_EQ(*error, "syntax error at byte 14: unexpected '}'; expected '[', '{', or a literal");
    QVERIFY(out.is_null());

    // Both ways through the parser (texts with "-0" or integers beyond 64
    // bits take nlohmann's) keep the same limit.
    for (const std::string lead : {"", "[-0,", "[18446744073709551616,"}) {
        const std::string tail = lead.empty() ? "" : "]";
        const int inner = tarvo::kAnswerJsonMaxDepth - (lead.empty() ? 0 : 1);
        const std::string deepest = lead + std::string(inner, '[') + std::string(inner, ']') + tail;
        QVERIFY2(!tarvo::parseAnswerJson(deepest.data(), deepest.data() + deepest.size(), out), lead.c_str());
        for (const int depth : {inner + 1, 100000}) {
            const std::string tooDeep = lead + std::string(depth, '[') + std::string(depth, ']') + tail;
            const auto deepError = tarvo::parseAnswerJson(tooDeep.data(), tooDeep.data() + tooDeep.size(), out);
            QVERIFY2(deepError, (lead + " at depth " + std::to_string(depth)).c_str());
            QVERIFY2(deepError->find("nested too deeply") != std::string::npos, deepError->c_str());
            QVERIFY(out.is_null());
        }
    }
}

// An answer frees its tree at any depth, mixed objects and arrays included,
// on its own thread and on the background thread that frees worker-built trees.
void AnswerJsonTest::answersFreeTreesOfAnyDepth()
{
    for (const auto built : {tarvo::HttpResponse::Built::here, tarvo::HttpResponse::Built::inBackground}) {
        for (const int depth : {1, 63, 64, 65, 20000}) {
            json tree = "leaf";
            for (int i = 0; i < depth; ++i)
                tree = i % 2 ? json::object({{"k", std::move(tree)}, {"s", "a string longer than sixteen"}})
                             : json::array({std::move(tree), 1, "x"});
            tarvo::HttpResponse response;
            response.setData(std::move(tree), built);
            tarvo::HttpResponse moved = std::move(response);
            QVERIFY2(moved.data().is_array() == (depth % 2 == 1), std::to_string(depth).c_str());
        }
    }
    tarvo::waitForBackgroundReleases();
}

// Shared trees let go of from several threads at once are all freed, each
// holder reads its own until then, and waiting returns whether the background
// thread was asleep or busy when the trees came.
void AnswerJsonTest::sharedTreesAreFreedInTheBackground()
{
    constexpr int kThreads = 4;
    constexpr int kTrees = 3000;
    std::atomic<int> intact{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &intact] {
            std::vector<std::shared_ptr<const json>> trees;
            for (int i = 0; i < kTrees; ++i)
                trees.push_back(tarvo::shareReleasedInBackground(
                    json{{"Id", std::to_string(t * kTrees + i)}, {"Tags", json::array({"a string longer than sixteen"})}}));
            std::vector<std::shared_ptr<const json>> kept(trees.begin(), trees.begin() + kTrees / 2);
            trees.clear();
            if (t % 2)
                tarvo::waitForBackgroundReleases();
            for (int i = 0; i < int(kept.size()); ++i) {
                if ((*kept[std::size_t(i)])["Id"] == std::to_string(t * kTrees + i))
                    ++intact;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(intact.load(), kThreads * kTrees / 2);
    tarvo::waitForBackgroundReleases();
}

// The decoder fills the answer on both paths (worker and calling thread) and
// reports malformed text.
void AnswerJsonTest::decoderOnBothPaths()
{
    std::string big = R"({"Items":[)";
    for (int i = 0; i < 2000; ++i)
        big += std::string(i ? "," : "") + R"({"Name":"Caf\u00e9","Id":")" + std::to_string(i) + R"(","Ticks":72000000000})";
    big += "]}";
    QCOMPARE_GE(big.size(), std::size_t(tarvo::ResponseDecoder::kBackgroundThreshold));
    // The seed holds "-0" and an integer beyond 64 bits: nlohmann's tree, no document, where one is asked for.
    const std::string plain = R"({"Items":[{"Name":"Caf\u00e9","Big":18446744073709551615}],"TotalRecordCount":1})";
    for (const std::string &text : {big, std::string(kSeed), plain}) {
        for (const bool keep : {false, true}) {
            const tarvo::test::CaseLabel label(std::to_string(text.size()) + (keep ? " bytes, kept" : " bytes"));
            tarvo::ResponseDecoder decoder;
            bool background = false;
            decoder.setObserver([&background](bool b) { background = b; });
            tarvo::HttpResponse response;
            response.rawBody = QByteArray::fromStdString(text);
            response.request.keepAnswerDocument = keep;
            const auto error = tarvo::test::awaitTask(decoder.decode(response, response.rawBody.size()), 10000);
            QVERIFY(!error);
            TARVO_COMPARE_EQ(background, text.size() >= std::size_t(tarvo::ResponseDecoder::kBackgroundThreshold));
            TARVO_COMPARE_EQ(bool(response.document()), keep && text != kSeed);
            // A copy shares the document and builds a tree of its own.
            const tarvo::HttpResponse copy = response;
            QVERIFY(sameJsonKinds(response.data(), json::parse(text)));
            QVERIFY(sameJsonKinds(copy.data(), json::parse(text)));
        }
    }
    tarvo::ResponseDecoder decoder;
    tarvo::HttpResponse response;
    response.rawBody = QByteArray(R"({"a":tru})");
    const auto error = tarvo::test::awaitTask(decoder.decode(response, response.rawBody.size()), 10000);
    QVERIFY(error);
    TARVO_COMPARE_EQ(*error, QStringLiteral("syntax error at byte 8: invalid literal"));
}

} // namespace

TARVO_TEST_GUILESS_MAIN(AnswerJsonTest)
#include "test_answer_json.moc"
