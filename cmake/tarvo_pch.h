// Most used headers across the tree, compiled once and shared by every target.
#pragma once
#ifdef __cplusplus
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
// Included by most libraries and tests; targets without them on their include
// path compile without them.
#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
// The JSON types and the parser behind json::parse of a string or a character
// range. Unoptimised files call their member functions instead of each
// compiling a copy of them (a fifth of the code the tree's objects repeated):
// they are compiled once, in tarvo_pch.cpp, which every user of this header
// links. An optimised build inlines them as usual.
#define TARVO_JSON_TEMPLATES(kind)                                                                                   \
    kind class nlohmann::basic_json<>;                                                                                \
    kind class nlohmann::basic_json<nlohmann::ordered_map>;                                                           \
    kind class nlohmann::detail::json_sax_dom_parser<nlohmann::json>;                                                 \
    kind class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::json>;                                        \
    kind class nlohmann::detail::lexer<nlohmann::json, nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>; \
    kind class nlohmann::detail::parser<nlohmann::json, nlohmann::detail::iterator_input_adapter<std::string::const_iterator>>; \
    kind class nlohmann::detail::lexer<nlohmann::json, nlohmann::detail::iterator_input_adapter<const char *>>;       \
    kind class nlohmann::detail::parser<nlohmann::json, nlohmann::detail::iterator_input_adapter<const char *>>;
#ifndef __OPTIMIZE__
TARVO_JSON_TEMPLATES(extern template)
#endif
#endif
#if __has_include(<QCoroTask>)
#include <QCoroTask>
#endif
#endif
