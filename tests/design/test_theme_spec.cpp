/*
 * Pins down how ThemeSpec reads and writes its JSON form, down to key order and the wording of
 * errors. Most tests start from velkora's written document, change a few fields and parse the
 * result, so an outcome can be traced to that change. The error table goes through a data
 * function, which QtTest runs first, and then each row is applied to a fresh document and its
 * failure is turned into text for comparison. The remaining tests cover reading back what was
 * written, the accepted limits and defaults, and how missing borders and uneven radii are written.
 */
#include "design/builtin_themes.h"
#include "design/theme_spec.h"

#include "compare_eq.h"
#include "test_registry.h"
#include <nlohmann/json.hpp>

#include <functional>

using namespace tarvo;
using Json = nlohmann::ordered_json;

namespace {

// Returns a new document by value each time, so a mutation in one row cannot leak into the next.
Json baseDoc()
{
    Json doc = BuiltinThemes::velkora()->toJson();
    return doc;
}

// Gives the keys in the order they were inserted, which works because Json is ordered_json. With
// plain nlohmann::json the keys would come out sorted and the order checks would prove nothing
// about the writer.
std::vector<std::string> keysOf(const Json &o)
{
    std::vector<std::string> keys;
    for (auto it = o.begin(); it != o.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Runs the parser for its failure only and returns the message, or an empty string when the
// document was accepted. No row of the table expects an empty message, so a wrongly accepted
// document fails its row. Exceptions of other kinds pass through.
std::string parseError(const Json &doc)
{
    try {
        ThemeSpec::fromJson(doc);
    } catch (const ThemeSpecTypeError &e) {
        // The prefix lets one string hold both the exception class and the message. With isGlass
        // set to 1 the result is TYPE:Field "isGlass" must be a boolean.
        return "TYPE:" + e.message().toStdString();
    } catch (const ThemeSpecParseException &e) {
        return e.message().toStdString();
    }
    return "";
}

using Mutation = std::function<void(Json &)>;

// One row of the error table: a change that spoils a valid document and the exact text that
// parseError must then give.
struct ErrorCase
{
    // Holds string literals, which live as long as the program, so copying a row leaves the
    // pointer valid.
    const char *name;
    Mutation mutate;
    std::string message;
};

std::vector<ErrorCase> errorCases()
{
    // Limits are tested just past their edge: 17 cycle colours for 16, 9 shadows for 8, blur 65
    // for 64, spread -33 for -32, radius 10000 for 9999, width 16.5 for 16.
    // acceptedEdgesAndDefaults holds the matching accepted values, so change both together. One
    // row removes two colours to show that "scrim" is reported before "accent". "#GG00A4DC" has a
    // valid length, so its message lacks the list of forms that "#1234" gets. Version 2.5 is
    // reported as 2.
    return {
        {"version 2", [](Json &d) { d["schemaVersion"] = 2; },
         "Unsupported theme schemaVersion: 2. This client supports up to 1."},
        {"version 2.5", [](Json &d) { d["schemaVersion"] = 2.5; },
         "Unsupported theme schemaVersion: 2. This client supports up to 1."},
        {"version 1e40", [](Json &d) { d["schemaVersion"] = 1e40; },
         "Unsupported theme schemaVersion: 10000000000000000303786028427003666890752. This client supports up to 1."},
        {"no id", [](Json &d) { d.erase("id"); }, "Theme \"id\" must be a non-empty string."},
        {"empty id", [](Json &d) { d["id"] = ""; }, "Theme \"id\" must be a non-empty string."},
        {"numeric name", [](Json &d) { d["displayName"] = 3; }, "Theme \"displayName\" must be a non-empty string."},
        {"no borders", [](Json &d) { d.erase("borders"); }, "Theme must contain \"colors\" and \"borders\" objects."},
        {"colors list", [](Json &d) { d["colors"] = Json::array(); },
         "Theme must contain \"colors\" and \"borders\" objects."},
        {"first missing colour wins", [](Json &d) { d["colors"].erase("scrim"); d["colors"].erase("accent"); },
         "Field \"scrim\" must be a hex color string."},
        {"colour null", [](Json &d) { d["colors"]["background"] = nullptr; },
         "Field \"background\" must be a hex color string."},
        {"short colour", [](Json &d) { d["colors"]["accent"] = "#1234"; },
         "Field \"accent\" has invalid color \"#1234\" (expected #RGB, #RRGGBB or #AARRGGBB)."},
        {"not hex", [](Json &d) { d["colors"]["accent"] = "#GG00A4DC"; },
         "Field \"accent\" has invalid color \"#GG00A4DC\"."},
        {"cycle not list", [](Json &d) { d["navColorCycle"] = "#fff"; }, "\"navColorCycle\" must be a list."},
        {"cycle 17", [](Json &d) { d["navColorCycle"] = Json::array(); for (int i = 0; i < 17; ++i) d["navColorCycle"].push_back("#fff"); },
         "\"navColorCycle\" allows at most 16 colours."},
        {"cycle entry", [](Json &d) { d["navColorCycle"] = Json::array({"#fff", "#12"}); },
         "Field \"navColorCycle[1]\" has invalid color \"#12\" (expected #RGB, #RRGGBB or #AARRGGBB)."},
        {"glow not list", [](Json &d) { d["textGlow"] = Json::object(); }, "\"textGlow\" must be a list."},
        {"glow 9", [](Json &d) { d["textGlow"] = Json::array(); for (int i = 0; i < 9; ++i) d["textGlow"].push_back({{"color", "#fff"}}); },
         "\"textGlow\" allows at most 8 shadows."},
        {"glow entry", [](Json &d) { d["textGlow"] = Json::array({1}); }, "Each \"textGlow\" entry must be an object."},
        {"glow colour", [](Json &d) { d["textGlow"] = Json::array({Json::object()}); },
         "Field \"textGlow.color\" must be a hex color string."},
        {"glow blur", [](Json &d) { d["textGlow"] = Json::array({{{"color", "#fff"}, {"blurRadius", 65}}}); },
         "\"textGlow.blurRadius\" out of range."},
        {"focus glow not list", [](Json &d) { d["borders"]["focusGlow"] = 1; }, "\"focusGlow\" must be a list."},
        {"focus glow 9", [](Json &d) { d["borders"]["focusGlow"] = Json::array(); for (int i = 0; i < 9; ++i) d["borders"]["focusGlow"].push_back({{"color", "#fff"}}); },
         "\"focusGlow\" allows at most 8 shadows."},
        {"focus glow entry", [](Json &d) { d["borders"]["focusGlow"] = Json::array({"x"}); },
         "Each \"focusGlow\" entry must be an object."},
        {"focus glow spread", [](Json &d) { d["borders"]["focusGlow"] = Json::array({{{"color", "#fff"}, {"spreadRadius", -33}}}); },
         "\"focusGlow\" values out of range."},
        {"focus glow colour", [](Json &d) { d["borders"]["focusGlow"] = Json::array({{{"blurRadius", 2}}}); },
         "Field \"focusGlow.color\" must be a hex color string."},
        {"radius range", [](Json &d) { d["borders"]["cardRadius"] = 10000; }, "Field \"cardRadius\" out of range."},
        {"radius missing", [](Json &d) { d["borders"].erase("chipRadius"); },
         "Field \"chipRadius\" must be a number or an object with corner radii."},
        {"radius text", [](Json &d) { d["borders"]["cardRadius"] = "8"; },
         "Field \"cardRadius\" must be a number or an object with corner radii."},
        {"border width", [](Json &d) { d["borders"]["cardBorder"] = {{"width", 16.5}}; },
         "Field \"cardBorder.width\" must be between 0 and 16."},
        {"border type", [](Json &d) { d["borders"]["navBorder"] = 2; }, "Field \"navBorder\" must be an object."},
        {"border colour", [](Json &d) { d["borders"]["focusBorder"] = {{"color", "#12345"}}; },
         "Field \"focusBorder.color\" has invalid color \"#12345\" (expected #RGB, #RRGGBB or #AARRGGBB)."},
        {"chip background", [](Json &d) { d["borders"].erase("chipBackground"); },
         "Field \"chipBackground\" must be a hex color string."},
        {"semantic key", [](Json &d) { d["semantic"].erase("statusPending"); },
         "Field \"semantic.statusPending\" must be a hex color string."},
        {"book key", [](Json &d) { d["book"]["divider"] = 5; }, "Field \"book.divider\" must be a hex color string."},
        {"palette type", [](Json &d) { d["book"]["placeholderPalette"] = "x"; },
         "\"book.placeholderPalette\" must be a list."},
        {"palette empty", [](Json &d) { d["book"]["placeholderPalette"] = Json::array(); },
         "\"book.placeholderPalette\" must have 1 to 16 colors."},
        {"palette entry", [](Json &d) { d["book"]["placeholderPalette"] = Json::array({"#fff", "nope"}); },
         "Field \"book.placeholderPalette[1]\" has invalid color \"nope\" (expected #RGB, #RRGGBB or #AARRGGBB)."},
        {"flag type", [](Json &d) { d["isGlass"] = 1; }, "TYPE:Field \"isGlass\" must be a boolean."},
        {"width type", [](Json &d) { d["borders"]["cardBorder"] = {{"width", "2"}}; },
         "TYPE:Field \"cardBorder.width\" must be a number."},
        {"version type", [](Json &d) { d["schemaVersion"] = "1"; }, "TYPE:Field \"schemaVersion\" must be a number."},
    };
}

} // namespace

// Lets QtTest carry a Mutation as a column value. It must stand at global scope and before the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Mutation)

class ThemeSpecTest : public QObject {
    Q_OBJECT

private slots:
    void everyBuiltinSurvivesWriteAndRead();
    void writerKeyOrder();
    // QtTest pairs a test with its rows by the _data suffix, so the two names have to be changed
    // together.
    void colourForms_data();
    void colourForms();
    void exactErrorMessages_data();
    void exactErrorMessages();
    void parseExceptionText();
    void acceptedEdgesAndDefaults();
    void missingBorderSideWritesBlackZeroWidth();
    void radiiWrittenAsNumberOrObject();
    void invalidJsonTextIsAParseFailure();
};

void ThemeSpecTest::everyBuiltinSurvivesWriteAndRead()
{
    for (const ThemeSpecPtr &spec : BuiltinThemes::all()) {
        const Json written = spec->toJson();
        const ThemeSpec reread = ThemeSpec::fromJson(written);
        TARVO_COMPARE_EQ(reread, *spec);
        // Equality alone would let 8 pass for 8.0. Comparing the dumps also fixes how numbers are
        // written and the order of the keys.
        TARVO_COMPARE_EQ(reread.toJson().dump(), written.dump());
        // Text form too, as the store service saves it.
        TARVO_COMPARE_EQ(ThemeSpec::fromJsonText(spec->toJsonText()), *spec);
    }
}

void ThemeSpecTest::writerKeyOrder()
{
    const Json velkora = BuiltinThemes::velkora()->toJson();
    // velkora's document shows that unused optional keys such as fontFamily and navColorCycle are
    // left out and not written as null.
    TARVO_COMPARE_EQ(keysOf(velkora), (std::vector<std::string>{"schemaVersion", "id", "displayName", "colors", "borders",
                                                         "semantic", "book"}));
    const Json neon = BuiltinThemes::neonPulse()->toJson();
    // The optional keys go between displayName and colors, so a new one has to be added to this
    // list at its exact place.
    TARVO_COMPARE_EQ(keysOf(neon), (std::vector<std::string>{"schemaVersion", "id", "displayName", "fontFamily", "textGlow",
                                                      "navColorCycle", "transparentNavbarSurface", "colors",
                                                      "borders", "semantic", "book"}));
    TARVO_COMPARE_EQ(keysOf(neon["borders"]), (std::vector<std::string>{"cardBorder", "chipBorder", "focusBorder", "cardRadius", "chipRadius",
                                        "chipBackground", "focusGlow", "navBorder"}));
    TARVO_COMPARE_EQ(keysOf(neon["textGlow"][0]), (std::vector<std::string>{"color", "blurRadius", "offsetX", "offsetY"}));
    TARVO_COMPARE_EQ(keysOf(neon["borders"]["focusGlow"][0]), (std::vector<std::string>{"color", "blurRadius", "spreadRadius", "offsetX", "offsetY"}));
    const auto colorKeys = keysOf(neon["colors"]);
    TARVO_COMPARE_EQ(colorKeys.size(), 30u); // 29 required + error
    TARVO_COMPARE_EQ(colorKeys.front(), "background");
    // Index 28 is the 29th key, the last required colour, so the optional "error" comes after it
    // at index 29.
    TARVO_COMPARE_EQ(colorKeys[28], "recordingScheduled");
    TARVO_COMPARE_EQ(colorKeys.back(), "error");
    TARVO_COMPARE_EQ(keysOf(velkora["book"]).back(), "placeholderPalette");
    // velkora has an empty glow: always written as a list; no navBorder key.
    QVERIFY(velkora["borders"]["focusGlow"].is_array());
    // Absence is asked with contains(), because indexing a const document with a missing key is
    // undefined in nlohmann::json.
    QVERIFY(!(velkora["borders"].contains("navBorder")));
    // An unset flag is left out instead of being written as false. Reading a document without it
    // gives false again.
    QVERIFY(!(velkora.contains("isGlass")));
    TARVO_COMPARE_EQ(BuiltinThemes::glass()->toJson()["isGlass"], true);
    // Colours are written in one form, with a hash, the alpha first and capital digits, whichever
    // form was read.
    TARVO_COMPARE_EQ(velkora["colors"]["accent"], "#FF00A4DC");
    TARVO_COMPARE_EQ(velkora["borders"]["cardRadius"], 8.0);
}

void ThemeSpecTest::colourForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("argb");
    // Each digit is doubled and full alpha is added: a, b, c become AA, BB, CC, then 0xFFAABBCC.
    QTest::newRow("#RGB") << "#abc" << quint32(0xFFAABBCC);
    // Spaces around the text are ignored, and six digits get full alpha.
    QTest::newRow("padded") << "  #00A4DC  " << quint32(0xFF00A4DC);
    // With eight digits the first two are the alpha, here 0x80, and the hash may be missing.
    QTest::newRow("no hash, alpha") << "80ffffff" << quint32(0x80FFFFFF);
    QTest::newRow("mixed case") << "#AaBbCc" << quint32(0xFFAABBCC);
}

void ThemeSpecTest::colourForms()
{
    QFETCH(QString, text);
    QFETCH(quint32, argb);
    Json doc = baseDoc();
    // Only the accent changes, so a parse failure here can only come from the form under test.
    doc["colors"]["accent"] = text.toStdString();
    QCOMPARE(ThemeSpec::fromJson(doc).colors.accent.toArgb(), argb);
}

void ThemeSpecTest::exactErrorMessages_data()
{
    QTest::addColumn<Mutation>("mutate");
    QTest::addColumn<QString>("message");
    // Each row takes its own copy of the mutation and message, which it needs because the table is
    // a temporary that is gone before the tests run.
    for (const ErrorCase &c : errorCases())
        QTest::newRow(c.name) << c.mutate << QString::fromStdString(c.message);
}

void ThemeSpecTest::exactErrorMessages()
{
    QFETCH(Mutation, mutate);
    QFETCH(QString, message);
    Json doc = baseDoc();
    mutate(doc);
    // Compares the whole text, so quotes, field paths and the final full stop are all part of what
    // the parser must keep.
    QCOMPARE(QString::fromStdString(parseError(doc)), message);
}

void ThemeSpecTest::parseExceptionText()
{
    try {
        Json doc = baseDoc();
        doc.erase("id");
        ThemeSpec::fromJson(doc);
        QFAIL("a theme without id was accepted");
    } catch (const ThemeSpecParseException &e) {
        // what() puts the class name in front, while message(), used by parseError, gives the bare
        // text. QCOMPARE compares the characters of C strings, not their addresses.
        QCOMPARE(e.what(), "ThemeSpecParseException: Theme \"id\" must be a non-empty string.");
    }
}

// Puts many accepted oddities into one document, so a single parse has to take them all. The
// smaller documents after it cover cases that need an otherwise normal theme.
void ThemeSpecTest::acceptedEdgesAndDefaults()
{
    Json doc = baseDoc();
    // The fraction is dropped before the check, so 1.9 counts as 1 and passes, while 2.5 counts as
    // 2 and fails.
    doc["schemaVersion"] = 1.9;
    // Blanks are a valid id and are kept as they are, but a blank description below is read as
    // none.
    doc["id"] = "   ";
    doc["description"] = "   ";
    doc["fontFamily"] = "  Inter ";
    // Null means absent for this optional colour. For a required one, such as background, the
    // error table shows that it fails.
    doc["colors"]["card"] = nullptr;
    // A semantic value that is not an object gives the defaults without an error, as does a
    // missing book. An object that lacks a required key does fail.
    doc["semantic"] = Json::array({1, 2});
    doc.erase("book");
    doc["navColorCycle"] = Json::array();
    for (int i = 0; i < 16; ++i)
        doc["navColorCycle"].push_back("#123");
    doc["borders"]["cardBorder"] = {{"width", 16}};
    doc["borders"].erase("chipBorder");
    // Corners that are not named become 0, so this reads as 12, 0, 0, 0.
    doc["borders"]["cardRadius"] = {{"topLeft", 12}};
    doc["borders"]["chipRadius"] = 9999;
    // Both values sit exactly on their limits, which are inclusive.
    doc["borders"]["focusGlow"] = Json::array({{{"color", "#fff"}, {"spreadRadius", -32}, {"blurRadius", 64}}});
    doc["borders"]["navBorder"] = nullptr;
    const ThemeSpec spec = ThemeSpec::fromJson(doc);
    TARVO_COMPARE_EQ(spec.id, QStringLiteral("   "));
    QVERIFY(!spec.description.has_value());
    TARVO_COMPARE_EQ(spec.fontFamily, QStringLiteral("Inter"));
    QVERIFY(!spec.colors.card.has_value());
    TARVO_COMPARE_EQ(spec.semantic, ThemeSemanticTokens{});
    TARVO_COMPARE_EQ(spec.book, ThemeBookTokens{});
    TARVO_COMPARE_EQ(spec.navColorCycle.size(), 16);
    // A side with a width but no colour gets fully transparent black and stays solid.
    TARVO_COMPARE_EQ(spec.borders.cardBorder, (BorderSide{ThemeColor::fromArgb(0x00000000), 16, BorderSide::Style::Solid}));
    QVERIFY(spec.borders.chipBorder.isNone());
    TARVO_COMPARE_EQ(spec.borders.cardRadius, (CornerRadii{12, 0, 0, 0}));
    TARVO_COMPARE_EQ(spec.borders.chipRadius, CornerRadii::circular(9999));
    // A null navBorder is present but holds an empty side. A missing key, checked with noNav
    // below, leaves the optional unset.
    QVERIFY(spec.borders.navBorder.has_value());
    QVERIFY(spec.borders.navBorder->isNone());
    QVERIFY(!spec.isGlass);

    Json noNav = baseDoc();
    QVERIFY(!(ThemeSpec::fromJson(noNav).borders.navBorder.has_value()));

    Json noVersion = baseDoc();
    // The version may be left out altogether; only a present one is checked for type and range.
    noVersion.erase("schemaVersion");
    QVERIFY_THROWS_NO_EXCEPTION(ThemeSpec::fromJson(noVersion));

    Json semanticNoError = baseDoc();
    // statusError may be missing and gets its default, unlike statusPending, whose absence is in
    // the error table.
    semanticNoError["semantic"].erase("statusError");
    semanticNoError["semantic"]["statusAvailable"] = "#010203";
    const ThemeSpec s2 = ThemeSpec::fromJson(semanticNoError);
    TARVO_COMPARE_EQ(s2.semantic.statusError.toArgb(), 0xFFEF4444u);
    TARVO_COMPARE_EQ(s2.semantic.statusAvailable.toArgb(), 0xFF010203u);

    Json paletteNull = baseDoc();
    // Null gives a palette of ten colours, whereas an empty list is refused.
    paletteNull["book"]["placeholderPalette"] = nullptr;
    TARVO_COMPARE_EQ(ThemeSpec::fromJson(paletteNull).book.placeholderPalette.size(), 10);
}

// Shows that an absent side does not survive writing. It is written as opaque black with width 0
// and read back as a real solid side, so isNone() changes from true to false.
void ThemeSpecTest::missingBorderSideWritesBlackZeroWidth()
{
    Json doc = baseDoc();
    doc["borders"].erase("cardBorder");
    doc["borders"]["navBorder"] = nullptr;
    const ThemeSpec spec = ThemeSpec::fromJson(doc);
    const Json written = spec.toJson();
    TARVO_COMPARE_EQ(written["borders"]["cardBorder"]["color"], "#FF000000");
    TARVO_COMPARE_EQ(written["borders"]["cardBorder"]["width"], 0.0);
    TARVO_COMPARE_EQ(written["borders"]["navBorder"]["width"], 0.0);
    const ThemeSpec back = ThemeSpec::fromJson(written);
    TARVO_COMPARE_EQ(back.borders.cardBorder, (BorderSide{ThemeColor::fromArgb(0xFF000000), 0, BorderSide::Style::Solid}));
    QVERIFY(!back.borders.cardBorder.isNone());
}

void ThemeSpecTest::radiiWrittenAsNumberOrObject()
{
    ThemeSpec spec = *BuiltinThemes::velkora();
    // Corners that differ force the object form; a uniform radius such as velkora's 8 is written
    // as a bare number.
    spec.borders.cardRadius = {4, 4, 0, 0};
    const Json written = spec.toJson();
    QVERIFY(written["borders"]["cardRadius"].is_object());
    TARVO_COMPARE_EQ(keysOf(written["borders"]["cardRadius"]), (std::vector<std::string>{"topLeft", "topRight", "bottomLeft", "bottomRight"}));
    TARVO_COMPARE_EQ(ThemeSpec::fromJson(written).borders.cardRadius, spec.borders.cardRadius);
}

void ThemeSpecTest::invalidJsonTextIsAParseFailure()
{
    // Broken syntax has to arrive as the theme's own exception, so a caller needs no handler for
    // the JSON library's errors.
    QVERIFY_THROWS_EXCEPTION(ThemeSpecParseException, ThemeSpec::fromJsonText("{not json"));
    // This text is valid JSON, but its root is a list and not an object.
    QVERIFY_THROWS_EXCEPTION(ThemeSpecParseException, ThemeSpec::fromJsonText("[1,2]"));
}

TARVO_TEST_MAIN(ThemeSpecTest)
#include "test_theme_spec.moc"
