/*
 * Converts themes between JSON text and ThemeSpec, and holds the colour arithmetic both directions
 * rely on. fromJsonText parses the text and passes it to fromJson, which checks the header fields
 * and gives each section to its own parser; the first bad value throws, so no half-filled spec is
 * returned. toJson walks the same field tables as the parsers, which keeps keys and members paired
 * in both directions. Colours are real channels from 0 to 1 in memory and are rounded to 8 bits
 * only when written.
 */
#include "design/theme_spec.h"

#include <QColor>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tarvo {

using Json = nlohmann::ordered_json;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }
std::string s(const QString &q) { return q.toStdString(); }

[[noreturn]] void fail(const QString &message) { throw ThemeSpecParseException(message); }

// Used for numbers and booleans of the wrong JSON type; other malformed values go through fail().
[[noreturn]] void typeError(const QString &field, const char *expected)
{
    throw ThemeSpecTypeError(QStringLiteral("Field \"%1\" must be %2.").arg(field, QLatin1String(expected)));
}

// Returns nullptr only when the key is missing; a key set to null gives a pointer to a null value,
// and some callers treat the two differently. The pointer refers into the document and must not
// outlive it.
const Json *member(const Json &object, const char *key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool absent(const Json *v) { return v == nullptr || v->is_null(); }

// Missing and null both take the fallback, while any other non-number throws instead of being
// converted. Ranges are left to the caller.
double readNumber(const Json *v, const QString &field, double fallback)
{
    if (absent(v))
        return fallback;
    if (!v->is_number())
        typeError(field, "a number");
    return v->get<double>();
}

bool readFlag(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    if (absent(v))
        return false;
    if (!v->is_boolean())
        typeError(QLatin1String(key), "a boolean");
    return v->get<bool>();
}

// True for empty text, so the caller has to check the length first.
bool isHex(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

ThemeColor parseColor(const Json *v, const QString &field)
{
    // A null value fails here just like a missing one, so callers with optional colours test
    // absent() first.
    if (v == nullptr || !v->is_string())
        fail(QStringLiteral("Field \"%1\" must be a hex color string.").arg(field));
    const QString original = q(v->get<std::string>());
    QString hex = original.trimmed();
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    // Brings the short forms to eight digits, alpha first, with full opacity: "#1AF" becomes
    // "FF11AAFF" and "#1A5C9A" becomes "FF1A5C9A". Eight digits pass through with their own alpha.
    if (hex.size() == 3) {
        QString expanded = QStringLiteral("FF");
        for (QChar c : hex)
            expanded += QString(2, c);
        hex = expanded;
    } else if (hex.size() == 6) {
        hex.prepend(QStringLiteral("FF"));
    }
    if (hex.size() != 8)
        fail(QStringLiteral("Field \"%1\" has invalid color \"%2\" (expected #RGB, #RRGGBB or #AARRGGBB).")
                 .arg(field, original));
    // Needed before toUInt, which accepts a "0x" prefix in base 16: "0x123456" has eight
    // characters and would otherwise pass as a colour. The check also rules out a failed
    // conversion, which would silently give 0, transparent black.
    if (!isHex(hex))
        fail(QStringLiteral("Field \"%1\" has invalid color \"%2\".").arg(field, original));
    return ThemeColor::fromArgb(hex.toUInt(nullptr, 16));
}

// Lenient, unlike the other readers: a wrong type or blank text counts as not given and does not
// throw.
std::optional<QString> readTrimmedText(const Json &object, const char *key)
{
    const Json *v = member(object, key);
    if (v == nullptr || !v->is_string())
        return std::nullopt;
    const QString t = q(v->get<std::string>()).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// Null means no border, but an empty object is a solid, fully transparent side of width 1. Width
// may be 0 to 16 inclusive.
BorderSide parseSide(const Json &v, const QString &field)
{
    if (v.is_null())
        return BorderSide::none();
    if (!v.is_object())
        fail(QStringLiteral("Field \"%1\" must be an object.").arg(field));
    BorderSide side;
    side.style = BorderSide::Style::Solid;
    const Json *c = member(v, "color");
    side.color = absent(c) ? ThemeColor::fromArgb(0x00000000) : parseColor(c, field + QStringLiteral(".color"));
    side.width = readNumber(member(v, "width"), field + QStringLiteral(".width"), 1.0);
    if (side.width < 0 || side.width > 16)
        fail(QStringLiteral("Field \"%1.width\" must be between 0 and 16.").arg(field));
    return side;
}

CornerRadii parseRadii(const Json *v, const QString &field)
{
    // A single number applies to all four corners.
    if (v != nullptr && v->is_number()) {
        const double r = v->get<double>();
        if (r < 0 || r > 9999)
            fail(QStringLiteral("Field \"%1\" out of range.").arg(field));
        return CornerRadii::circular(r);
    }
    if (v != nullptr && v->is_object()) {
        CornerRadii radii;
        // Corners left out of the object are square, so {"topLeft": 8} rounds one corner only.
        radii.topLeft = readNumber(member(*v, "topLeft"), field + QStringLiteral(".topLeft"), 0);
        radii.topRight = readNumber(member(*v, "topRight"), field + QStringLiteral(".topRight"), 0);
        radii.bottomLeft = readNumber(member(*v, "bottomLeft"), field + QStringLiteral(".bottomLeft"), 0);
        radii.bottomRight = readNumber(member(*v, "bottomRight"), field + QStringLiteral(".bottomRight"), 0);
        return radii;
    }
    // Missing and null values end up here too, as radii have no default. fail() does not return,
    // so the function needs no return value on this path.
    fail(QStringLiteral("Field \"%1\" must be a number or an object with corner radii.").arg(field));
}

QList<TextShadow> parseTextGlow(const Json &object)
{
    const Json *v = member(object, "textGlow");
    if (absent(v))
        return {};
    if (!v->is_array())
        fail(QStringLiteral("\"textGlow\" must be a list."));
    // Checked before the loop, so an oversized list is refused without parsing its entries.
    if (v->size() > 8)
        fail(QStringLiteral("\"textGlow\" allows at most 8 shadows."));
    QList<TextShadow> out;
    for (const Json &e : *v) {
        if (!e.is_object())
            fail(QStringLiteral("Each \"textGlow\" entry must be an object."));
        TextShadow shadow;
        // The colour is the one required part of an entry; blur and offsets default to 0.
        shadow.color = parseColor(member(e, "color"), QStringLiteral("textGlow.color"));
        shadow.blurRadius = readNumber(member(e, "blurRadius"), QStringLiteral("textGlow.blurRadius"), 0);
        shadow.offsetX = readNumber(member(e, "offsetX"), QStringLiteral("textGlow.offsetX"), 0);
        shadow.offsetY = readNumber(member(e, "offsetY"), QStringLiteral("textGlow.offsetY"), 0);
        if (shadow.blurRadius < 0 || shadow.blurRadius > 64)
            fail(QStringLiteral("\"textGlow.blurRadius\" out of range."));
        out.append(shadow);
    }
    return out;
}

// Takes the value itself, where parseTextGlow looks up its own key, because this list sits inside
// "borders" and parseBorders has already found it.
QList<BoxShadow> parseFocusGlow(const Json *v)
{
    if (absent(v))
        return {};
    if (!v->is_array())
        fail(QStringLiteral("\"focusGlow\" must be a list."));
    if (v->size() > 8)
        fail(QStringLiteral("\"focusGlow\" allows at most 8 shadows."));
    QList<BoxShadow> out;
    for (const Json &e : *v) {
        if (!e.is_object())
            fail(QStringLiteral("Each \"focusGlow\" entry must be an object."));
        BoxShadow shadow;
        shadow.color = parseColor(member(e, "color"), QStringLiteral("focusGlow.color"));
        shadow.blurRadius = readNumber(member(e, "blurRadius"), QStringLiteral("focusGlow.blurRadius"), 0);
        shadow.spreadRadius = readNumber(member(e, "spreadRadius"), QStringLiteral("focusGlow.spreadRadius"), 0);
        shadow.offsetX = readNumber(member(e, "offsetX"), QStringLiteral("focusGlow.offsetX"), 0);
        shadow.offsetY = readNumber(member(e, "offsetY"), QStringLiteral("focusGlow.offsetY"), 0);
        // Spread may be negative, down to -32, while blur must be 0 to 64. Offsets have no limit.
        if (shadow.blurRadius < 0 || shadow.blurRadius > 64 || shadow.spreadRadius < -32 || shadow.spreadRadius > 32)
            fail(QStringLiteral("\"focusGlow\" values out of range."));
        out.append(shadow);
    }
    return out;
}

QList<ThemeColor> parseNavCycle(const Json &object)
{
    const Json *v = member(object, "navColorCycle");
    if (absent(v))
        return {};
    if (!v->is_array())
        fail(QStringLiteral("\"navColorCycle\" must be a list."));
    if (v->size() > 16)
        fail(QStringLiteral("\"navColorCycle\" allows at most 16 colours."));
    QList<ThemeColor> out;
    int i = 0;
    for (const Json &e : *v)
        out.append(parseColor(&e, QStringLiteral("navColorCycle[%1]").arg(i++)));
    return out;
}

ThemeColorTokens parseColors(const Json &object)
{
    ThemeColorTokens tokens;
    // Each table entry pairs a JSON key with a pointer to member, so one loop fills all required
    // colours; a missing key throws in parseColor.
    for (const auto &f : ThemeColorTokens::requiredFields())
        tokens.*f.member = parseColor(member(object, f.key), QLatin1String(f.key));
    // The two optional colours stay unset when missing or null, and toJson then leaves them out. A
    // value that is present must still be a valid colour.
    if (const Json *v = member(object, "error"); !absent(v))
        tokens.error = parseColor(v, QStringLiteral("error"));
    if (const Json *v = member(object, "card"); !absent(v))
        tokens.card = parseColor(v, QStringLiteral("card"));
    return tokens;
}

ThemeBorderTokens parseBorders(const Json &object)
{
    ThemeBorderTokens tokens;
    // Treats a missing key like null, so both give BorderSide::none().
    auto side = [&](const char *key) {
        const Json *v = member(object, key);
        return v == nullptr ? BorderSide::none() : parseSide(*v, QLatin1String(key));
    };
    tokens.cardBorder = side("cardBorder");
    tokens.chipBorder = side("chipBorder");
    tokens.focusBorder = side("focusBorder");
    tokens.cardRadius = parseRadii(member(object, "cardRadius"), QStringLiteral("cardRadius"));
    tokens.chipRadius = parseRadii(member(object, "chipRadius"), QStringLiteral("chipRadius"));
    tokens.chipBackground = parseColor(member(object, "chipBackground"), QStringLiteral("chipBackground"));
    tokens.focusGlow = parseFocusGlow(member(object, "focusGlow"));
    // Unlike the three sides above, a missing navBorder stays unset. An explicit null sets it to
    // none(), and toJson then writes it out as a side of width 0.
    if (const Json *v = member(object, "navBorder"))
        tokens.navBorder = parseSide(*v, QStringLiteral("navBorder"));
    return tokens;
}

ThemeSemanticTokens parseSemantic(const Json *v)
{
    ThemeSemanticTokens tokens;
    // Without a "semantic" object the defaults stand as a whole. Once the object exists, each
    // colour must be given, except for a missing statusError.
    if (v == nullptr || !v->is_object())
        return tokens;
    for (const auto &f : ThemeSemanticTokens::fields()) {
        const Json *c = member(*v, f.key);
        // The string_view makes this a comparison of text, not of addresses. Only a missing key is
        // excused; null goes on to parseColor and throws.
        if (c == nullptr && std::string_view(f.key) == "statusError")
            continue; // keeps its default
        tokens.*f.member = parseColor(c, QStringLiteral("semantic.") + QLatin1String(f.key));
    }
    return tokens;
}

ThemeBookTokens parseBook(const Json *v)
{
    ThemeBookTokens tokens;
    // All or nothing for the single colours: no "book" object keeps every default, while a present
    // one must define each field in the table.
    if (v == nullptr || !v->is_object())
        return tokens;
    for (const auto &f : ThemeBookTokens::fields())
        tokens.*f.member = parseColor(member(*v, f.key), QStringLiteral("book.") + QLatin1String(f.key));
    const Json *palette = member(*v, "placeholderPalette");
    // The palette may be left out even when the other book colours are given.
    if (absent(palette))
        return tokens;
    if (!palette->is_array())
        fail(QStringLiteral("\"book.placeholderPalette\" must be a list."));
    if (palette->empty() || palette->size() > 16)
        fail(QStringLiteral("\"book.placeholderPalette\" must have 1 to 16 colors."));
    // Empties the initial palette first, so the document's colours replace it and are not appended
    // to it.
    tokens.placeholderPalette.clear();
    int i = 0;
    for (const Json &e : *palette)
        tokens.placeholderPalette.append(parseColor(&e, QStringLiteral("book.placeholderPalette[%1]").arg(i++)));
    return tokens;
}

// Pads to eight digits because parseColor goes by length: transparent white is written as
// "#00FFFFFF", and without the zeros it would be read back as opaque "#FFFFFF".
std::string colorText(const ThemeColor &c)
{
    return s(QStringLiteral("#%1").arg(c.toArgb(), 8, 16, QLatin1Char('0')).toUpper());
}

Json sideJson(const BorderSide &side)
{
    // A missing side is written as opaque black of width 0.
    Json o = Json::object();
    // parseSide reads this form back as a Solid side of width 0, not as none().
    o["color"] = side.isNone() ? std::string("#FF000000") : colorText(side.color);
    o["width"] = side.isNone() ? 0.0 : side.width;
    return o;
}

Json radiiJson(const CornerRadii &r)
{
    // Equal corners collapse to one number, a form parseRadii also accepts.
    if (r.isUniform())
        return r.topLeft;
    Json o = Json::object();
    o["topLeft"] = r.topLeft;
    o["topRight"] = r.topRight;
    o["bottomLeft"] = r.bottomLeft;
    o["bottomRight"] = r.bottomRight;
    return o;
}

} // namespace

// Dividing by 255 maps 0xFF to exactly 1.0; in 0xFF1A5C9A, red is 0x1A, or 26 / 255, about 0.102.
ThemeColor ThemeColor::fromArgb(quint32 argb)
{
    return {((argb >> 24) & 0xFF) / 255.0, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
            (argb & 0xFF) / 255.0};
}

quint32 ThemeColor::toArgb() const
{
    // Rounds because 26 / 255 * 255 may land just under 26, and truncating would then lose a step.
    // Channels must already lie in 0 to 1: the mask wraps larger values and does not clamp them.
    auto ch = [](double v) { return quint32(std::lround(v * 255.0)) & 0xFFu; };
    return (ch(a) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

QColor ThemeColor::toQColor() const
{
    // Qt takes alpha last, whereas ThemeColor lists it first.
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

ThemeColor ThemeColor::lerpTo(const ThemeColor &to, double t) const
{
    auto mix = [t](double x, double y) { return std::clamp(x + (y - x) * t, 0.0, 1.0); };
    return {mix(a, to.a), mix(r, to.r), mix(g, to.g), mix(b, to.b)};
}

// An unset override means keep the current value, so this can set a card colour but cannot remove
// one. Tokens not listed here pass through unchanged.
ThemeColorTokens ThemeColorTokens::copyWith(const ThemeColorOverrides &o) const
{
    ThemeColorTokens t = *this;
    if (o.background) t.background = *o.background;
    if (o.buttonDisabled) t.buttonDisabled = *o.buttonDisabled;
    if (o.buttonNormal) t.buttonNormal = *o.buttonNormal;
    if (o.card) t.card = *o.card;
    if (o.inputBackground) t.inputBackground = *o.inputBackground;
    if (o.inputBorder) t.inputBorder = *o.inputBorder;
    if (o.surface) t.surface = *o.surface;
    if (o.surfaceVariant) t.surfaceVariant = *o.surfaceVariant;
    return t;
}

const std::array<ThemeColorTokens::Field, ThemeColorTokens::kRequiredCount> &ThemeColorTokens::requiredFields()
{
// Turns each name in the token list into its key text and member pointer. The JSON key is
// therefore the member's own name, and renaming a member changes the document format.
#define TARVO_THEME_COLOR_FIELD(name) {#name, &ThemeColorTokens::name},
    static const std::array<Field, kRequiredCount> fields{{TARVO_THEME_COLOR_TOKENS(TARVO_THEME_COLOR_FIELD)}};
#undef TARVO_THEME_COLOR_FIELD
    return fields;
}

const std::array<ThemeSemanticTokens::Field, ThemeSemanticTokens::kCount> &ThemeSemanticTokens::fields()
{
// The list macro supplies a colour with each name; the table needs only the name, so argb is
// ignored.
#define TARVO_THEME_SEMANTIC_FIELD(name, argb) {#name, &ThemeSemanticTokens::name},
    static const std::array<Field, kCount> fields{{TARVO_THEME_SEMANTIC_TOKENS(TARVO_THEME_SEMANTIC_FIELD)}};
#undef TARVO_THEME_SEMANTIC_FIELD
    return fields;
}

// Ten opaque colours, within the 1 to 16 that parseBook accepts.
QList<ThemeColor> ThemeBookTokens::defaultPalette()
{
    QList<ThemeColor> out;
    for (quint32 c : {0xFF1A5C9Au, 0xFF2E7D32u, 0xFF6A1B9Au, 0xFF00695Cu, 0xFFC62828u, 0xFF4527A0u, 0xFF558B2Fu,
                      0xFF283593u, 0xFF4E342Eu, 0xFF00838Fu})
        out.append(ThemeColor::fromArgb(c));
    return out;
}

const std::array<ThemeBookTokens::Field, ThemeBookTokens::kCount> &ThemeBookTokens::fields()
{
// Covers single colours only; placeholderPalette is a list, so parseBook and toJson handle it
// separately.
#define TARVO_THEME_BOOK_FIELD(name, argb) {#name, &ThemeBookTokens::name},
    static const std::array<Field, kCount> fields{{TARVO_THEME_BOOK_TOKENS(TARVO_THEME_BOOK_FIELD)}};
#undef TARVO_THEME_BOOK_FIELD
    return fields;
}

// what() carries the prefixed text, while m_message keeps the bare message so that toString() adds
// the prefix just once.
ThemeSpecParseException::ThemeSpecParseException(const QString &message)
    : std::runtime_error(("ThemeSpecParseException: " + message).toStdString())
    , m_message(message)
{
}

QString ThemeSpecParseException::toString() const
{
    return QStringLiteral("ThemeSpecParseException: ") + m_message;
}

ThemeSpec ThemeSpec::fromJson(const Json &object)
{
    if (!object.is_object())
        fail(QStringLiteral("Theme document must be a JSON object."));

    // A missing or null version is accepted without a check.
    if (const Json *v = member(object, "schemaVersion"); !absent(v)) {
        if (!v->is_number())
            typeError(QStringLiteral("schemaVersion"), "a number");
        // Compared and written as a real: a version such as 1e40 has no
        // integer form.
        const double version = std::trunc(v->get<double>());
        // The fraction is dropped first, so 2.7 is compared and reported as 2. Older versions
        // pass.
        if (version > kSchemaVersion)
            fail(QStringLiteral("Unsupported theme schemaVersion: %1. This client supports up to 1.")
                     .arg(QString::number(version, 'f', 0)));
    }

    ThemeSpec spec;
    const Json *id = member(object, "id");
    // The order of the tests matters: get_ref needs an existing string value, which the first two
    // conditions establish.
    if (id == nullptr || !id->is_string() || id->get_ref<const std::string &>().empty())
        fail(QStringLiteral("Theme \"id\" must be a non-empty string."));
    spec.id = q(id->get<std::string>());
    const Json *name = member(object, "displayName");
    if (name == nullptr || !name->is_string() || name->get_ref<const std::string &>().empty())
        fail(QStringLiteral("Theme \"displayName\" must be a non-empty string."));
    spec.displayName = q(name->get<std::string>());

    const Json *colors = member(object, "colors");
    const Json *borders = member(object, "borders");
    // Both objects are dereferenced below, so they must exist. "semantic" and "book" are optional
    // and are passed on as pointers.
    if (colors == nullptr || !colors->is_object() || borders == nullptr || !borders->is_object())
        fail(QStringLiteral("Theme must contain \"colors\" and \"borders\" objects."));

    spec.fontFamily = readTrimmedText(object, "fontFamily");
    spec.description = readTrimmedText(object, "description");
    spec.colors = parseColors(*colors);
    spec.borders = parseBorders(*borders);
    spec.semantic = parseSemantic(member(object, "semantic"));
    spec.book = parseBook(member(object, "book"));
    spec.textGlow = parseTextGlow(object);
    spec.navColorCycle = parseNavCycle(object);
    spec.transparentNavbarSurface = readFlag(object, "transparentNavbarSurface");
    spec.isGlass = readFlag(object, "isGlass");
    spec.isPixel = readFlag(object, "isPixel");
    return spec;
}

ThemeSpec ThemeSpec::fromJsonText(const QByteArray &utf8)
{
    // The last argument turns off nlohmann's exceptions, so a syntax error gives a discarded
    // value. Callers then see ThemeSpecParseException for bad text, including empty input.
    Json doc = Json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (doc.is_discarded())
        fail(QStringLiteral("Theme document is not valid JSON."));
    return fromJson(doc);
}

// ordered_json keeps insertion order, so the sequence of assignments here is the key order of the
// output. Optional parts are skipped when unset, empty or false, because fromJson arrives at the
// same state without them.
Json ThemeSpec::toJson() const
{
    Json o = Json::object();
    o["schemaVersion"] = kSchemaVersion;
    o["id"] = s(id);
    o["displayName"] = s(displayName);
    if (description)
        o["description"] = s(*description);
    if (fontFamily)
        o["fontFamily"] = s(*fontFamily);
    if (!textGlow.isEmpty()) {
        Json list = Json::array();
        for (const TextShadow &t : textGlow) {
            Json e = Json::object();
            e["color"] = colorText(t.color);
            e["blurRadius"] = t.blurRadius;
            e["offsetX"] = t.offsetX;
            e["offsetY"] = t.offsetY;
            list.push_back(std::move(e));
        }
        o["textGlow"] = std::move(list);
    }
    if (!navColorCycle.isEmpty()) {
        Json list = Json::array();
        for (const ThemeColor &c : navColorCycle)
            list.push_back(colorText(c));
        o["navColorCycle"] = std::move(list);
    }
    if (transparentNavbarSurface)
        o["transparentNavbarSurface"] = true;
    if (isGlass)
        o["isGlass"] = true;
    if (isPixel)
        o["isPixel"] = true;

    Json c = Json::object();
    // Writes under the keys parseColors reads. Colours produced by lerpTo are rounded to 8 bits
    // here, so a reloaded theme can differ slightly from the one in memory.
    for (const auto &f : ThemeColorTokens::requiredFields())
        c[f.key] = colorText(colors.*f.member);
    if (colors.error)
        c["error"] = colorText(*colors.error);
    if (colors.card)
        c["card"] = colorText(*colors.card);
    o["colors"] = std::move(c);

    Json b = Json::object();
    b["cardBorder"] = sideJson(borders.cardBorder);
    b["chipBorder"] = sideJson(borders.chipBorder);
    b["focusBorder"] = sideJson(borders.focusBorder);
    b["cardRadius"] = radiiJson(borders.cardRadius);
    b["chipRadius"] = radiiJson(borders.chipRadius);
    b["chipBackground"] = colorText(borders.chipBackground);
    Json glow = Json::array();
    for (const BoxShadow &g : borders.focusGlow) {
        Json e = Json::object();
        e["color"] = colorText(g.color);
        e["blurRadius"] = g.blurRadius;
        e["spreadRadius"] = g.spreadRadius;
        e["offsetX"] = g.offsetX;
        e["offsetY"] = g.offsetY;
        glow.push_back(std::move(e));
    }
    // Written even when empty, unlike textGlow; parseFocusGlow reads an empty list and a missing
    // one alike.
    b["focusGlow"] = std::move(glow);
    if (borders.navBorder)
        b["navBorder"] = sideJson(*borders.navBorder);
    o["borders"] = std::move(b);

    Json sem = Json::object();
    // Writes the full set, since parseSemantic rejects an object that lacks any colour but
    // statusError.
    for (const auto &f : ThemeSemanticTokens::fields())
        sem[f.key] = colorText(semantic.*f.member);
    o["semantic"] = std::move(sem);

    Json bk = Json::object();
    for (const auto &f : ThemeBookTokens::fields())
        bk[f.key] = colorText(book.*f.member);
    Json palette = Json::array();
    for (const ThemeColor &p : book.placeholderPalette)
        palette.push_back(colorText(p));
    // parseBook refuses an empty palette, so a spec needs at least one colour here for its output
    // to load again.
    bk["placeholderPalette"] = std::move(palette);
    o["book"] = std::move(bk);
    return o;
}

QByteArray ThemeSpec::toJsonText() const
{
    return QByteArray::fromStdString(toJson().dump(2));
}

// Leaves the original untouched, which matters because the registry shares specs as pointers to
// const. ThemeRegistry::applyOled uses this to derive the darkened theme with the same id, borders
// and flags.
ThemeSpec ThemeSpec::withColors(const ThemeColorTokens &newColors) const
{
    ThemeSpec copy = *this;
    copy.colors = newColors;
    return copy;
}

} // namespace tarvo
