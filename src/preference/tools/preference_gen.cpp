// Build-time generator of the settings tables. Reads the data file (every
// preference enum with its stored value names, every setting with its key,
// kind, default and scope) and writes the enum types with their name tables,
// the declarations and their definitions with the catalogue rows. Given the
// table of the settings that travel to the companion plugin, it checks each
// entry against those declarations and writes the table's entries too. A
// faulty entry stops the build with the file, the entry and the fault. Files
// are rewritten only when their content changes.

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;

std::string g_file;

[[noreturn]] void fail(const std::string &where, const std::string &fault)
{
    std::fprintf(stderr, "%s: %s: %s\n", g_file.c_str(), where.c_str(), fault.c_str());
    std::exit(1);
}

bool isIdentifier(const std::string &text)
{
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    for (char c : text) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

bool isCppKeyword(const std::string &text)
{
    static const std::set<std::string> keywords{
        "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class", "const",
        "continue", "default", "delete", "do", "double", "else", "enum", "explicit", "export", "extern", "false",
        "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "not",
        "operator", "or", "private", "protected", "public", "register", "return", "short", "signed", "sizeof",
        "static", "struct", "switch", "template", "this", "throw", "true", "try", "typedef", "typename", "union",
        "unsigned", "using", "virtual", "void", "volatile", "while", "xor"};
    return keywords.count(text) > 0;
}

// Only checked texts reach here (see plainText): a quote or backslash is escaped.
std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// Keys and stored names are read back as Latin-1 (PreferenceInfo::key, the enum
// name tables): only printable ASCII keeps them equal to what the store holds.
void plainText(const std::string &text, const std::string &where, const std::string &what)
{
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e || c == '"' || c == '\\')
            fail(where, what + " holds a quote, backslash, control or non-ASCII character");
    }
}

void writeIfChanged(const std::string &path, const std::string &content)
{
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream old;
        old << in.rdbuf();
        if (old.str() == content)
            return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        fail(path, "cannot write");
}

struct EnumValue {
    std::string id;     // the enumerator
    std::string stored; // the name settings store
};

struct EnumType {
    std::string section;
    std::string name;
    std::vector<EnumValue> values;
};

enum class Kind { Bool, Int, Real, Text, Enum };

struct Setting {
    std::string section;
    std::string name;
    std::string key;
    Kind kind = Kind::Bool;
    const EnumType *enumType = nullptr;
    bool scoped = false;
    // A default fixed at first use by the form factor: "tv" or "phone".
    std::string formFactor;
    std::string defaultValue;      // C++ expression
    std::string otherwiseValue;    // C++ expression, form-factor defaults only
};

const ordered_json &field(const ordered_json &entry, const char *name, const std::string &where)
{
    if (!entry.is_object())
        fail(where, "expected an object");
    auto it = entry.find(name);
    if (it == entry.end())
        fail(where, std::string("missing \"") + name + "\"");
    return *it;
}

std::string text(const ordered_json &value, const std::string &where, const char *what)
{
    if (!value.is_string() || value.get<std::string>().empty())
        fail(where, std::string(what) + " is not a text");
    for (char c : value.get<std::string>()) {
        if (static_cast<unsigned char>(c) < 0x20)
            fail(where, std::string(what) + " holds a control character");
    }
    return value.get<std::string>();
}

void onlyFields(const ordered_json &entry, std::initializer_list<const char *> names, const std::string &where)
{
    if (!entry.is_object())
        fail(where, "expected an object");
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        bool known = false;
        for (const char *name : names)
            known = known || it.key() == name;
        if (!known)
            fail(where, "unknown field \"" + it.key() + "\"");
    }
}

std::vector<EnumType> readEnums(const ordered_json &list)
{
    if (!list.is_array())
        fail("enums", "expected a list");
    std::vector<EnumType> out;
    std::set<std::string> names;
    for (const ordered_json &entry : list) {
        EnumType type;
        type.name = text(field(entry, "name", "enum"), "enum", "the name");
        const std::string where = "enum " + type.name;
        onlyFields(entry, {"section", "name", "values"}, where);
        type.section = text(field(entry, "section", where), where, "the section");
        if (!isIdentifier(type.name))
            fail(where, "the name is not an identifier");
        if (!names.insert(type.name).second)
            fail(where, "defined twice");
        const ordered_json &values = field(entry, "values", where);
        if (!values.is_array() || values.empty())
            fail(where, "expected a non-empty list of values");
        std::set<std::string> ids, stored;
        for (const ordered_json &value : values) {
            EnumValue v;
            if (value.is_string()) {
                v.id = v.stored = value.get<std::string>();
            } else {
                onlyFields(value, {"id", "stored"}, where);
                v.id = text(field(value, "id", where), where, "a value's id");
                v.stored = text(field(value, "stored", where), where, "a value's stored name");
            }
            plainText(v.stored, where, "stored name \"" + v.stored + "\"");
            if (!isIdentifier(v.id) || isCppKeyword(v.id))
                fail(where, "value \"" + v.id + "\" is not an identifier (keywords take a trailing underscore)");
            if (!ids.insert(v.id).second)
                fail(where, "value \"" + v.id + "\" given twice");
            if (!stored.insert(v.stored).second)
                fail(where, "stored name \"" + v.stored + "\" given twice");
            type.values.push_back(v);
        }
        out.push_back(std::move(type));
    }
    return out;
}

std::string realLiteral(const ordered_json &value)
{
    std::string out = value.dump();
    if (out.find_first_of(".eE") == std::string::npos)
        out += ".0";
    return out;
}

// The C++ expression of a default of the setting's kind.
std::string defaultExpression(const Setting &s, const ordered_json &value, const std::string &where)
{
    switch (s.kind) {
    case Kind::Bool:
        if (!value.is_boolean())
            fail(where, "the default is not true or false");
        return value.get<bool>() ? "true" : "false";
    case Kind::Int:
        if (value.is_number_integer())
            return value.dump();
        if (value.is_string()) {
            const std::string hex = value.get<std::string>();
            if (hex.size() > 2 && hex.size() <= 18 && hex.rfind("0x", 0) == 0
                && hex.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos)
                return hex + "LL";
        }
        fail(where, "the default is not an integer (or a 0x hexadecimal text)");
    case Kind::Real:
        if (!value.is_number())
            fail(where, "the default is not a number");
        return realLiteral(value);
    case Kind::Text:
        if (!value.is_string())
            fail(where, "the default is not a text");
        for (char c : value.get<std::string>()) {
            if (static_cast<unsigned char>(c) < 0x20)
                fail(where, "the default holds a control character");
        }
        return value.get<std::string>().empty() ? "QString()" : "QStringLiteral(" + quoted(value.get<std::string>()) + ")";
    case Kind::Enum: {
        if (!value.is_string())
            fail(where, "the default is not a value name");
        const std::string id = value.get<std::string>();
        for (const EnumValue &v : s.enumType->values) {
            if (v.id == id)
                return "pref::" + s.enumType->name + "::" + id;
        }
        fail(where, "the default \"" + id + "\" is no value of " + s.enumType->name);
    }
    }
    return {};
}

std::vector<Setting> readSettings(const ordered_json &sections, const std::vector<EnumType> &enums)
{
    if (!sections.is_array())
        fail("settings", "expected a list of sections");
    std::map<std::string, const EnumType *> enumByName;
    for (const EnumType &type : enums)
        enumByName[type.name] = &type;
    std::vector<Setting> out;
    std::set<std::string> names, keys;
    for (const ordered_json &section : sections) {
        const std::string title = text(field(section, "section", "settings"), "settings", "the section");
        onlyFields(section, {"section", "entries"}, "section " + title);
        const ordered_json &entries = field(section, "entries", "section " + title);
        if (!entries.is_array())
            fail("section " + title, "expected a list of entries");
        for (const ordered_json &entry : entries) {
            Setting s;
            s.section = title;
            s.name = text(field(entry, "name", "setting"), "setting", "the name");
            std::string where = "setting " + s.name;
            onlyFields(entry, {"name", "key", "type", "default", "scoped"}, where);
            if (!isIdentifier(s.name) || isCppKeyword(s.name))
                fail(where, "the name is not an identifier");
            s.key = text(field(entry, "key", where), where, "the key");
            where += " (key \"" + s.key + "\")";
            if (!names.insert(s.name).second)
                fail(where, "the name is given twice");
            if (!keys.insert(s.key).second)
                fail(where, "the key \"" + s.key + "\" is used twice");
            plainText(s.key, where, "the key");
            const std::string type = text(field(entry, "type", where), where, "the type");
            if (type == "bool")
                s.kind = Kind::Bool;
            else if (type == "int")
                s.kind = Kind::Int;
            else if (type == "real")
                s.kind = Kind::Real;
            else if (type == "text")
                s.kind = Kind::Text;
            else if (auto it = enumByName.find(type); it != enumByName.end()) {
                s.kind = Kind::Enum;
                s.enumType = it->second;
            } else
                fail(where, "unknown type \"" + type + "\" (bool, int, real, text or an enum's name)");
            const ordered_json &scoped = field(entry, "scoped", where);
            if (!scoped.is_boolean())
                fail(where, "\"scoped\" is not true or false");
            s.scoped = scoped.get<bool>();
            const ordered_json &value = field(entry, "default", where);
            if (value.is_object()) {
                // {"tv"|"phone": value, "otherwise": value}
                if (value.size() != 2 || !value.contains("otherwise"))
                    fail(where, "a form-factor default names \"tv\" or \"phone\", and \"otherwise\"");
                for (auto it = value.begin(); it != value.end(); ++it) {
                    if (it.key() == "otherwise")
                        s.otherwiseValue = defaultExpression(s, *it, where);
                    else if (it.key() == "tv" || it.key() == "phone") {
                        s.formFactor = it.key();
                        s.defaultValue = defaultExpression(s, *it, where);
                    } else
                        fail(where, "unknown form factor \"" + it.key() + "\" (tv or phone)");
                }
            } else {
                s.defaultValue = defaultExpression(s, value, where);
            }
            out.push_back(std::move(s));
        }
    }
    return out;
}

std::string declarationType(const Setting &s)
{
    switch (s.kind) {
    case Kind::Bool: return "Preference<bool>";
    case Kind::Int: return "Preference<qint64>";
    case Kind::Real: return "Preference<double>";
    case Kind::Text: return "Preference<QString>";
    case Kind::Enum: return "EnumPreference<pref::" + s.enumType->name + ">";
    }
    return {};
}

// Wraps "a, b, c" items into lines of at most about 116 columns.
std::string wrapped(const std::vector<std::string> &items, const std::string &indent)
{
    std::string out, line = indent;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string piece = items[i] + (i + 1 < items.size() ? "," : "");
        if (line.size() > indent.size() && line.size() + 1 + piece.size() > 116) {
            out += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + piece;
    }
    return out + line + "\n";
}

std::string enumHeader(const std::vector<EnumType> &enums)
{
    std::string out =
        "// Generated from src/preference/preferences.json by src/preference/tools/preference_gen.cpp; do not edit.\n"
        "#pragma once\n\n"
        "// Every closed set of choices a setting can take. Values keep their position:\n"
        "// a value's index is its underlying number, and settings store its name.\n"
        "// They live in their own namespace because several screens' helpers declare\n"
        "// look-alike enums of their own in tarvo.\n\n"
        "#include <typed_preference_store/preference.h>\n\n"
        "namespace tarvo::pref {\n";
    std::string section;
    for (const EnumType &type : enums) {
        if (type.section != section) {
            section = type.section;
            out += "\n// ---- " + section + " ----\n\n";
        }
        std::vector<std::string> ids;
        for (const EnumValue &v : type.values)
            ids.push_back(v.id);
        std::string oneLine = "enum class " + type.name + " { ";
        for (std::size_t i = 0; i < ids.size(); ++i)
            oneLine += ids[i] + (i + 1 < ids.size() ? ", " : " };\n");
        out += oneLine.size() <= 117 ? oneLine : "enum class " + type.name + " {\n" + wrapped(ids, "    ") + "};\n";
    }
    out += "\n} // namespace tarvo::pref\n\nnamespace tarvo {\n";
    for (const EnumType &type : enums) {
        std::vector<std::string> stored;
        for (const EnumValue &v : type.values)
            stored.push_back(quoted(v.stored));
        out += "\ntemplate <>\nstruct EnumTraits<pref::" + type.name + "> {\n"
               "    static constexpr const char *typeName = " + quoted(type.name) + ";\n"
               "    static constexpr std::array<const char *, " + std::to_string(type.values.size()) + "> names{\n"
               + wrapped(stored, "        ") + "    };\n};\n";
    }
    return out + "\n} // namespace tarvo\n";
}

std::string declarationsHeader(const std::vector<Setting> &settings)
{
    std::string out =
        "// Generated from src/preference/preferences.json by src/preference/tools/preference_gen.cpp; do not edit.\n"
        "#pragma once\n\n"
        "// Every setting: one static declaration with its key and default. Those\n"
        "// whose default depends on the form factor are functions that fix the\n"
        "// default at their first use.\n\n"
        "#include \"preference/preference_enum_types.h\"\n\n"
        "namespace tarvo {\n\n"
        "struct PreferenceDeclarations {\n";
    std::string section;
    for (const Setting &s : settings) {
        if (s.section != section) {
            section = s.section;
            out += "\n    // ---- " + section + " ----\n";
        }
        if (s.formFactor.empty())
            out += "    static const " + declarationType(s) + " " + s.name + ";\n";
        else
            out += "    static const " + declarationType(s) + " &" + s.name + "();\n";
    }
    return out + "};\n\n} // namespace tarvo\n";
}

std::string declarationsSource(const std::vector<Setting> &settings)
{
    std::string out =
        "// Generated from src/preference/preferences.json by src/preference/tools/preference_gen.cpp; do not edit.\n"
        "#include \"preference/preference_declarations.h\"\n"
        "#include \"preference/preference_catalog.h\"\n"
        "#include \"preference/preference_platform.h\"\n\n"
        "namespace tarvo {\n\n";
    for (const Setting &s : settings) {
        const std::string type = declarationType(s);
        if (s.formFactor.empty()) {
            out += "const " + type + " PreferenceDeclarations::" + s.name + "{QStringLiteral(" + quoted(s.key) + "), "
                   + s.defaultValue + "};\n";
        } else {
            const std::string test = "PreferencePlatform::current()." + std::string(s.formFactor == "tv" ? "isTv()" : "isPhoneLayout()");
            std::string value = test + " ? " + s.defaultValue + " : " + s.otherwiseValue;
            if (s.defaultValue == "true" && s.otherwiseValue == "false")
                value = test;
            else if (s.defaultValue == "false" && s.otherwiseValue == "true")
                value = "!" + test;
            out += "const " + type + " &PreferenceDeclarations::" + s.name + "()\n{\n"
                   "    static const " + type + " declaration(QStringLiteral(" + quoted(s.key) + "),\n"
                   "        " + value + ");\n    return declaration;\n}\n";
        }
    }
    out += R"(
namespace {

// Get is a captureless lambda returning the declaration; C++20 lets it be
// default-constructed, so the entry keeps plain function pointers.
template <class Get>
PreferenceInfo describe(const char *name, const char *key, Get, bool scoped)
{
    using Declaration = std::remove_cvref_t<decltype(Get{}())>;
    using T = typename Declaration::ValueType;
    PreferenceInfo info;
    info.name = name;
    info.keyText = key;
    info.declaration = []() -> const PreferenceBase & { return Get{}(); };
    info.kind = preferenceKindOf<T>();
    info.scoped = scoped;
    if constexpr (PreferenceEnum<T>) {
        info.enumTypeName = EnumTraits<T>::typeName;
        info.enumNames = EnumTraits<T>::names.data();
        info.enumCount = int(EnumTraits<T>::names.size());
        info.enumDefaultIndex = []() { return enumIndex(Get{}().defaultValue()); };
    }
    return info;
}

} // namespace

const QList<PreferenceInfo> &allPreferenceDeclarations()
{
    using D = PreferenceDeclarations;
    static const QList<PreferenceInfo> infos{
)";
    for (const Setting &s : settings) {
        out += "        describe(" + quoted(s.name) + ", " + quoted(s.key) + ", []() -> const auto & { return D::" + s.name
               + (s.formFactor.empty() ? "" : "()") + "; }, " + (s.scoped ? "true" : "false") + "),\n";
    }
    out += R"(    };
    return infos;
}

} // namespace tarvo
)";
    return out;
}


// ---- the settings that travel to the companion plugin ----

struct SyncedEntry {
    std::string key;
    std::string expression; // the declaration, as C++
    std::string codec;
    std::string extras;     // designated initialisers of SyncedFieldExtras
};

std::vector<SyncedEntry> readSyncedFields(const ordered_json &data, const std::vector<Setting> &settings,
                                          const std::vector<EnumType> &enums)
{
    onlyFields(data, {"fields"}, "file");
    const ordered_json &list = field(data, "fields", "file");
    if (!list.is_array())
        fail("fields", "expected a list");
    std::map<std::string, const Setting *> byName;
    for (const Setting &s : settings)
        byName[s.name] = &s;
    const EnumType *sectionTypes = nullptr;
    const EnumType *imageTypes = nullptr;
    for (const EnumType &type : enums) {
        if (type.name == "HomeSectionType")
            sectionTypes = &type;
        if (type.name == "ImageType")
            imageTypes = &type;
    }
    static const std::set<std::string> normalizers{"parseSeasonalSurprise", "parseSeasonalDensity",
                                                    "parseSeasonalRowCountry"};
    std::vector<SyncedEntry> out;
    std::set<std::string> keys;
    for (const ordered_json &item : list) {
        const ordered_json entry = item.is_string() ? ordered_json{{"key", item}} : item;
        SyncedEntry e;
        e.key = text(field(entry, "key", "field"), "field", "the key");
        const std::string where = "field " + e.key;
        onlyFields(entry, {"key", "preference", "codec", "enumValues", "fallbackInt", "normalize", "receiveOnly"},
                   where);
        plainText(e.key, where, "the key");
        if (!keys.insert(e.key).second)
            fail(where, "the key is given twice");
        const std::string name = entry.contains("preference") ? text(entry["preference"], where, "the preference")
                                                               : e.key;
        Kind kind = Kind::Bool;
        const EnumType *enumType = nullptr;
        const std::string keyed = "homeRowImageType(";
        if (name.rfind(keyed, 0) == 0 && name.back() == ')') {
            const std::string section = name.substr(keyed.size(), name.size() - keyed.size() - 1);
            bool known = false;
            for (const EnumValue &v : sectionTypes ? sectionTypes->values : std::vector<EnumValue>{})
                known = known || v.id == section;
            if (!known || !imageTypes)
                fail(where, "\"" + section + "\" is no value of HomeSectionType");
            kind = Kind::Enum;
            enumType = imageTypes;
            e.expression = "UserPreferences::homeRowImageType(pref::HomeSectionType::" + section + ")";
        } else {
            const auto it = byName.find(name);
            if (it == byName.end())
                fail(where, "names no setting \"" + name + "\"");
            kind = it->second->kind;
            enumType = it->second->enumType;
            e.expression = "D::" + name + (it->second->formFactor.empty() ? "" : "()");
        }
        std::set<std::string> allowed;
        switch (kind) {
        case Kind::Bool: allowed = {"boolean"}; break;
        case Kind::Int: allowed = {"integer", "intAsText", "colorAsText"}; break;
        case Kind::Real: allowed = {"decimal"}; break;
        case Kind::Text: allowed = {"text", "csvList", "textAsInt"}; break;
        case Kind::Enum: allowed = {"enumName"}; break;
        }
        e.codec = entry.contains("codec") ? text(entry["codec"], where, "the codec") : *allowed.begin();
        if (kind == Kind::Int && !entry.contains("codec"))
            e.codec = "integer";
        if (kind == Kind::Text && !entry.contains("codec"))
            e.codec = "text";
        if (!allowed.count(e.codec))
            fail(where, "the codec \"" + e.codec + "\" does not fit the setting's type");
        if (entry.contains("enumValues")) {
            if (kind != Kind::Enum)
                fail(where, "\"enumValues\" belongs to an enum setting");
            const ordered_json &values = entry["enumValues"];
            if (values == "availableNavbarPositions" && enumType->name == "NavbarPosition") {
                e.extras += ".enumValues = availableNavbarPositionNames(), ";
            } else if (values.is_array() && !values.empty()) {
                std::string names;
                for (const ordered_json &value : values) {
                    const std::string id = text(value, where, "an enum value");
                    const EnumValue *found = nullptr;
                    for (const EnumValue &v : enumType->values)
                        found = v.id == id ? &v : found;
                    if (!found)
                        fail(where, "\"" + id + "\" is no value of " + enumType->name);
                    names += (names.empty() ? "" : ", ") + std::string("QStringLiteral(") + quoted(found->stored) + ")";
                }
                e.extras += ".enumValues = QStringList{" + names + "}, ";
            } else {
                fail(where, "\"enumValues\" is a list of values or \"availableNavbarPositions\"");
            }
        }
        if (entry.contains("fallbackInt")) {
            if (e.codec != "textAsInt" || !entry["fallbackInt"].is_number_integer())
                fail(where, "\"fallbackInt\" is an integer of a textAsInt field");
            e.extras += ".fallbackInt = " + entry["fallbackInt"].dump() + ", ";
        }
        if (entry.contains("normalize")) {
            const std::string normalize = text(entry["normalize"], where, "the normaliser");
            if (e.codec != "text" || !normalizers.count(normalize))
                fail(where, "\"normalize\" names a text field's parser of PreferenceTextReaders");
            e.extras += ".normalize = &PreferenceTextReaders::" + normalize + ", ";
        }
        if (entry.contains("receiveOnly")) {
            if (!entry["receiveOnly"].is_boolean())
                fail(where, "\"receiveOnly\" is not true or false");
            if (entry["receiveOnly"].get<bool>())
                e.extras += ".receiveOnly = true, ";
        }
        if (!e.extras.empty())
            e.extras.resize(e.extras.size() - 2);
        out.push_back(std::move(e));
    }
    return out;
}

std::string syncedFieldTable(const std::vector<SyncedEntry> &fields)
{
    std::string out =
        "// Generated from src/preference/synced_fields.json by src/preference/tools/preference_gen.cpp; do not edit.\n"
        "// The entries of the synced-field table, in order, for an initialiser list of\n"
        "// syncedField(key, declaration, codec, extras) calls (" + std::to_string(fields.size()) + " entries).\n";
    for (const SyncedEntry &e : fields)
        out += "syncedField(" + quoted(e.key) + ", " + e.expression + ", SyncCodec::" + e.codec + ", {" + e.extras + "}),\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: preference_gen DATA_FILE OUT_DIR [SYNCED_FIELDS_FILE]\n");
        return 2;
    }
    g_file = argv[1];
    const std::string outDir = argv[2];
    std::ifstream in(g_file, std::ios::binary);
    if (!in)
        fail("file", "cannot read");
    ordered_json data;
    try {
        data = ordered_json::parse(in);
    } catch (const std::exception &e) {
        fail("file", e.what());
    }
    onlyFields(data, {"enums", "settings"}, "file");
    const std::vector<EnumType> enums = readEnums(field(data, "enums", "file"));
    const std::vector<Setting> settings = readSettings(field(data, "settings", "file"), enums);
    std::error_code error;
    std::filesystem::create_directories(outDir + "/include/preference", error);
    if (error)
        fail(outDir, "cannot create the output folder: " + error.message());
    writeIfChanged(outDir + "/include/preference/preference_enum_types.h", enumHeader(enums));
    writeIfChanged(outDir + "/include/preference/preference_declarations.h", declarationsHeader(settings));
    writeIfChanged(outDir + "/preference_declarations.cpp", declarationsSource(settings));
    if (argc == 4) {
        g_file = argv[3];
        std::ifstream syncedIn(g_file, std::ios::binary);
        if (!syncedIn)
            fail("file", "cannot read");
        ordered_json synced;
        try {
            synced = ordered_json::parse(syncedIn);
        } catch (const std::exception &e) {
            fail("file", e.what());
        }
        writeIfChanged(outDir + "/include/preference/synced_field_table.inc",
                       syncedFieldTable(readSyncedFields(synced, settings, enums)));
    }
    return 0;
}
