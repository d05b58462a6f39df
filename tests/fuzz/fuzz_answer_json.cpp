// Server answers: the answer parser against nlohmann::json::parse. Both
// accept the same texts with the same trees (values of the same kinds) and
// refuse the same texts, every refusal with a reason; only text nested deeper
// than the parser's limit may be refused where nlohmann accepts it. The text
// kept as a parsed document is refused alike or gives the same tree.
#include <server_core/answer_document.h>
#include <server_core/answer_json.h>

#include "json_kinds.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void disagree(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "answer parser and nlohmann disagree: %s %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    nlohmann::json ours;
    const auto error = tarvo::parseAnswerJson(text, text + size, ours);
    if (error && (error->empty() || !ours.is_null()))
        disagree("a refusal without a reason or with a value left behind", *error);
    const bool tooDeep = error && error->find("nested too deeply") != std::string::npos;

    std::shared_ptr<const tarvo::AnswerDocument> document;
    nlohmann::json tree;
    const auto keptError = tarvo::parseAnswerDocument(text, text + size, document, tree);
    if (keptError != error)
        disagree("the kept document's parse and the tree's:", keptError.value_or("accepts"));
    if (!error && !tarvo::test::sameJsonKinds(document ? document->toJson() : tree, ours))
        disagree("the kept document's tree and the tree:", document ? "with a document" : "without a document");

    nlohmann::json reference;
    bool referenceOk = true;
    try {
        reference = nlohmann::json::parse(text, text + size);
    } catch (const nlohmann::json::exception &) {
        referenceOk = false;
    }
    if (tooDeep)
        return 0;
    if (referenceOk == bool(error))
        disagree(referenceOk ? "nlohmann accepts, ours refuses:" : "nlohmann refuses, ours accepts", error.value_or(""));
    if (referenceOk && !tarvo::test::sameJsonKinds(ours, reference))
        disagree("different trees", "");
    return 0;
}
