#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tarvo {

class AnswerDocument;

// A value of a kept answer document (below). It stays valid as long as its
// document does; reading it from several threads at once is safe.
class AnswerValue {
public:
    AnswerValue() = default;

    bool isObject() const;
    bool isArray() const;
    // The elements of an array in order (none for anything else).
    std::vector<AnswerValue> elements() const;
    // Their count, without making the list (0 for anything else).
    std::size_t elementCount() const;
    // The value of the last member named key, as in the tree, where the
    // later of two equal keys wins; none when absent or not an object.
    std::optional<AnswerValue> member(std::string_view key) const;
    // Calls visit(key, value) for each member of an object in the text's
    // order, equal keys included.
    template <typename Visit>
    void forEachMember(Visit &&visit) const
    {
        using Visitor = std::remove_reference_t<Visit>;
        visitMembers(this, [](const void *context, std::string_view key, const AnswerValue &value) {
            (*static_cast<Visitor *>(const_cast<void *>(context)))(key, value);
        }, &visit);
    }
    // The value as parseAnswerJson builds it.
    nlohmann::json toJson() const;

private:
    friend class AnswerDocument;
    friend struct AnswerValueAccess;
    using MemberVisit = void (*)(const void *context, std::string_view key, const AnswerValue &value);
    static void visitMembers(const AnswerValue *self, MemberVisit visit, const void *context);

    // simdjson's element: its document and its place on the document's tape.
    const void *m_document = nullptr;
    std::size_t m_index = 0;
};

// A server answer as simdjson's parser left it, kept instead of a JSON tree:
// large item lists are read into records straight from it, and the tree of an
// item (or of the whole answer) is built only when something asks for it.
class AnswerDocument {
public:
    ~AnswerDocument();
    AnswerDocument(const AnswerDocument &) = delete;
    AnswerDocument &operator=(const AnswerDocument &) = delete;

    AnswerValue root() const;
    // The whole answer's tree, built as parseAnswerJson builds it (large
    // answers on the tree builders).
    nlohmann::json toJson() const;

private:
    AnswerDocument();
    friend std::optional<std::string> parseAnswerDocument(const char *, const char *,
                                                          std::shared_ptr<const AnswerDocument> &, nlohmann::json &);
    struct Kept;
    std::unique_ptr<Kept> m_kept;
};

// Parses text as parseAnswerJson does. Where simdjson reads the text as
// nlohmann does, the parsed document is kept in document and tree stays
// null; text only nlohmann reads alike ("-0", integers beyond 64 bits) gives
// its tree in tree and no document. Returns the error text for malformed text
// (both are then empty).
std::optional<std::string> parseAnswerDocument(const char *begin, const char *end,
                                               std::shared_ptr<const AnswerDocument> &document, nlohmann::json &tree);

} // namespace tarvo
