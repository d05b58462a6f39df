// The target that compiles the shared precompiled header, and the one copy of
// the JSON types' member functions that unoptimised files call (see
// tarvo_pch.h).
#include "tarvo_pch.h"

#if __has_include(<nlohmann/json.hpp>) && !defined(__OPTIMIZE__)
TARVO_JSON_TEMPLATES(template)
#endif

#ifdef TARVO_JSON_LITERALS_OUT_OF_LINE
// The JSON library's string literal operators, declared only by the tree's
// copy of its header (cmake/TarvoJsonHeader.cmake).
NLOHMANN_JSON_NAMESPACE_BEGIN
inline namespace literals {
inline namespace json_literals {
nlohmann::json operator"" _json(const char *s, std::size_t n)
{
    return nlohmann::json::parse(s, s + n);
}
nlohmann::json::json_pointer operator"" _json_pointer(const char *s, std::size_t n)
{
    return nlohmann::json::json_pointer(std::string(s, n));
}
} // namespace json_literals
} // namespace literals
NLOHMANN_JSON_NAMESPACE_END
#endif
