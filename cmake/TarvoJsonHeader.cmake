# The JSON library's main header defines its two string literal operators
# ("..."_json, "..."_json_pointer) inline. Although no file calls them, their
# bodies make gcc instantiate the parser, the lexer and the JSON pointer at the
# end of every file that includes the header, whether those are compiled
# elsewhere or not: about 0.6 s of each compile step, over half of what an
# empty file with the precompiled header costs.
#
# The tree therefore includes a copy of that header, made here from the
# installed one, in which both operators are declared only; tarvo_pch.cpp
# defines them, with the same bodies. Every other header of the library is the
# installed one. When the installed header does not hold those two definitions
# word for word (another version), the copy is not made and the installed
# header is used as it is.
set(tarvo_json_dir ${CMAKE_BINARY_DIR}/tarvo-json)
get_target_property(tarvo_json_includes nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
find_file(TARVO_JSON_HEADER nlohmann/json.hpp HINTS ${tarvo_json_includes} NO_CACHE)
set(tarvo_json_literals [=[
JSON_HEDLEY_NON_NULL(1)
inline nlohmann::json operator "" _json(const char* s, std::size_t n)
{
    return nlohmann::json::parse(s, s + n);
}

/// @brief user-defined string literal for JSON pointer
/// @sa https://json.nlohmann.me/api/basic_json/operator_literal_json_pointer/
JSON_HEDLEY_NON_NULL(1)
inline nlohmann::json::json_pointer operator "" _json_pointer(const char* s, std::size_t n)
{
    return nlohmann::json::json_pointer(std::string(s, n));
}
]=])
set(tarvo_json_declarations [=[
// Defined in tarvo_pch.cpp (see cmake/TarvoJsonHeader.cmake).
#define TARVO_JSON_LITERALS_OUT_OF_LINE 1
nlohmann::json operator "" _json(const char* s, std::size_t n);
nlohmann::json::json_pointer operator "" _json_pointer(const char* s, std::size_t n);
]=])
set(tarvo_json_copied OFF)
if(TARVO_JSON_HEADER)
  file(READ ${TARVO_JSON_HEADER} tarvo_json_text)
  string(FIND "${tarvo_json_text}" "${tarvo_json_literals}" tarvo_json_at)
  if(NOT tarvo_json_at EQUAL -1)
    string(REPLACE "${tarvo_json_literals}" "${tarvo_json_declarations}" tarvo_json_text "${tarvo_json_text}")
    # Written only when its content changes, so a new configure rebuilds nothing.
    file(WRITE ${tarvo_json_dir}/json.hpp.new "${tarvo_json_text}")
    configure_file(${tarvo_json_dir}/json.hpp.new ${tarvo_json_dir}/nlohmann/json.hpp COPYONLY)
    # Searched before the installed headers, by every target of the tree.
    include_directories(BEFORE SYSTEM ${tarvo_json_dir})
    set(tarvo_json_copied ON)
  endif()
endif()
if(NOT tarvo_json_copied)
  file(REMOVE ${tarvo_json_dir}/nlohmann/json.hpp)
endif()
message(STATUS "JSON string literals compiled once: ${tarvo_json_copied}")
