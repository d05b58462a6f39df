/*
 * Exercises ThemeRegistry, which merges builtin, store and custom themes into one list and tracks
 * which is active. The tests feed it copies of the velkora builtin with a new id and accent, then
 * read back the order of the ids, the spec that an id resolves to, and how often its signals
 * fired. Every test builds its own registry, so nothing carries over between them. The
 * black-background derivation is checked first as a static function and then through the
 * registry's own setting.
 */
#include "design/builtin_themes.h"
#include "design/store_themes.h"
#include "design/theme_registry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "compare_eq.h"
#include "test_registry.h"

using namespace tarvo;

namespace {

ThemeSpecPtr themed(const QString &id, quint32 accent = 0xFF112233)
{
    // Dereferencing copies the builtin, so the edits below never reach the spec that other tests
    // compare against.
    ThemeSpec s = *BuiltinThemes::velkora();
    s.id = id;
    s.displayName = id;
    s.colors.accent = ThemeColor::fromArgb(accent);
    return std::make_shared<const ThemeSpec>(s);
}

QStringList ids(const ThemeRegistry &r)
{
    QStringList out;
    // Keeps the registry's own order, because the tests compare whole lists and not sets.
    for (const auto &e : r.availableThemes())
        out.append(e.first);
    return out;
}

} // namespace

class ThemeRegistryTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnVelkora();
    void reservedStoreIdIsRefusedWithMessage();
    void storeAndCustomOrderingAndReplacement();
    void switchingNotifiesAndRemovalKeepsActive();
    void oledDerivation();
    void bundledThemesRegisterAndReservedIdsAreSkipped();
};

void ThemeRegistryTest::startsOnVelkora()
{
    ThemeRegistry r;
    TARVO_COMPARE_EQ(r.active(), BuiltinThemes::velkora());
    TARVO_COMPARE_EQ(r.base(), BuiltinThemes::velkora());
    TARVO_COMPARE_EQ(ids(r), (QStringList{"velkora", "neon_pulse", "glass", "8bit_hero"}));
}

void ThemeRegistryTest::reservedStoreIdIsRefusedWithMessage()
{
    ThemeRegistry r;
    for (const QString &id : BuiltinThemes::reservedIds()) {
        try {
            r.registerStoreTheme(themed(id));
            // Reached only when no exception came. Without it an accepted id would show up only in
            // the emptiness check at the end, with no hint which id it was.
            QFAIL(qPrintable(QStringLiteral("reserved id %1 was registered").arg(id)));
        } catch (const std::invalid_argument &e) {
            // Wrapping what() in a std::string makes this a comparison of text and not of
            // pointers.
            TARVO_COMPARE_EQ(std::string(e.what()), "Cannot register store theme with reserved id \"" + id.toStdString() + "\".");
        }
    }
    QVERIFY(r.storeThemes().isEmpty());
}

void ThemeRegistryTest::storeAndCustomOrderingAndReplacement()
{
    ThemeRegistry r;
    // A spy counts from its construction on, so it has to exist before the first registration.
    QSignalSpy themesChanged(&r, &ThemeRegistry::themesChanged);
    r.registerStoreTheme(themed("a"));
    r.registerStoreTheme(themed("b"));
    r.registerStoreTheme(themed("a", 0xFF445566)); // replaces in place
    TARVO_COMPARE_EQ(r.storeThemes().size(), 2);
    TARVO_COMPARE_EQ(r.storeThemes().first()->colors.accent.toArgb(), 0xFF445566u);

    // Covers three collisions at once: "b" is also a store theme, "glass" is a builtin id, and "c"
    // comes twice with different accents.
    r.replaceCustomThemes({themed("b", 0xFF000001), themed("glass"), themed("c"), themed("c", 0xFF000002)});
    // "glass" stays listed once, in its builtin place, and the doubled "c" gives one entry, whose
    // accent below is that of the later copy.
    TARVO_COMPARE_EQ(ids(r), (QStringList{"velkora", "neon_pulse", "glass", "8bit_hero", "a", "b", "c"}));
    TARVO_COMPARE_EQ(r.resolveById("b")->colors.accent.toArgb(), 0xFF000001u); // custom wins, store position
    TARVO_COMPARE_EQ(r.resolveById("c")->colors.accent.toArgb(), 0xFF000002u);
    TARVO_COMPARE_EQ(r.resolveById("glass"), BuiltinThemes::glass());
    // An empty id and an unknown one both fall back to velkora instead of giving null or throwing.
    TARVO_COMPARE_EQ(r.resolveById(""), BuiltinThemes::velkora());
    TARVO_COMPARE_EQ(r.resolveById("nope"), BuiltinThemes::velkora());

    r.removeCustom("c");
    r.removeStoreTheme("a");
    TARVO_COMPARE_EQ(ids(r), (QStringList{"velkora", "neon_pulse", "glass", "8bit_hero", "b"}));
    // Six calls above change the lists: three registrations, one replacement and two removals. The
    // bound of five leaves room for one that does not signal.
    QCOMPARE_GE(themesChanged.count(), 5);
}

void ThemeRegistryTest::switchingNotifiesAndRemovalKeepsActive()
{
    ThemeRegistry r;
    QSignalSpy active(&r, &ThemeRegistry::activeChanged);
    r.registerStoreTheme(themed("shop"));
    r.setActiveById("shop");
    TARVO_COMPARE_EQ(active.count(), 1);
    TARVO_COMPARE_EQ(r.active()->id, QStringLiteral("shop"));
    r.removeStoreTheme("shop");
    TARVO_COMPARE_EQ(r.active()->id, QStringLiteral("shop")); // until the next selection
    r.setActiveById("shop");
    TARVO_COMPARE_EQ(r.active(), BuiltinThemes::velkora());
    // One signal came from the first selection. The removal and the failed reselection together
    // add just one more.
    TARVO_COMPARE_EQ(active.count(), 2);
}

void ThemeRegistryTest::oledDerivation()
{
    const OledTuning subtle{0.8, 1.1, 1.03};
    // Neutral tuning must hand back the theme it was given.
    TARVO_COMPARE_EQ(ThemeRegistry::applyOled(BuiltinThemes::velkora(), OledTuning::neutral()), BuiltinThemes::velkora());

    const ThemeSpecPtr v = ThemeRegistry::applyOled(BuiltinThemes::velkora(), subtle);
    TARVO_COMPARE_EQ(v->colors.background.toArgb(), 0xFF030303u);
    TARVO_COMPARE_EQ(v->colors.card->toArgb(), 0xFF060606u);
    TARVO_COMPARE_EQ(v->colors.surface.toArgb(), 0xFF050505u); // 0x1A * 0.2
    // Starts at 0x40 (64) and goes 0.4 of the way to 0x6A (106), so 64 + 16.8 = 80.8 before
    // rounding. Using lerpTo here keeps the rounding the same on both sides.
    TARVO_COMPARE_EQ(v->colors.inputBorder.toArgb(), ThemeColor::fromArgb(0xFF404040).lerpTo(ThemeColor::fromArgb(0xFF6A6A6A), 0.4).toArgb());
    TARVO_COMPARE_EQ(v->colors.accent, BuiltinThemes::velkora()->colors.accent);
    TARVO_COMPARE_EQ(v->borders, BuiltinThemes::velkora()->borders);

    const OledTuning vivid{1.0, 1.25, 1.08};
    const ThemeSpecPtr g = ThemeRegistry::applyOled(BuiltinThemes::glass(), vivid);
    TARVO_COMPARE_EQ(g->colors.background.toArgb(), 0xFF000000u);
    // The alpha stays at 0xD9, so a translucent surface is still translucent after the tuning.
    TARVO_COMPARE_EQ(g->colors.surface.toArgb(), 0xD90E1117u);
    // surfaceVariant 0x29FFFFFF halfway to opaque black
    TARVO_COMPARE_EQ(g->colors.surfaceVariant.toArgb(), ThemeColor::fromArgb(0x29FFFFFF).lerpTo(ThemeColor::fromArgb(0xFF000000), 0.5).toArgb());

    ThemeRegistry r;
    QSignalSpy active(&r, &ThemeRegistry::activeChanged);
    r.setOledTuning(subtle);
    // Setting the same tuning again must not signal, hence the count of one.
    r.setOledTuning(subtle);
    TARVO_COMPARE_EQ(active.count(), 1);
    TARVO_COMPARE_EQ(r.active()->colors.background.toArgb(), 0xFF030303u);
    // The tuning shows in active() only; base() still gives the untouched builtin.
    TARVO_COMPARE_EQ(r.base(), BuiltinThemes::velkora());
}

void ThemeRegistryTest::bundledThemesRegisterAndReservedIdsAreSkipped()
{
    ThemeRegistry r;
    const QStringList registered = registerBundledStoreThemes(r);
    TARVO_COMPARE_EQ(registered, bundledStoreThemeIds());
    for (const ThemeSpecPtr &spec : r.storeThemes()) {
        // The bundled documents are already in the writer's form.
        QFile f(bundledStoreThemePath(spec->id));
        QVERIFY(f.open(QIODevice::ReadOnly));
        TARVO_COMPARE_EQ(ThemeSpec::fromJsonText(f.readAll()), *spec);
    }

    // A reserved id does not stop the others.
    ThemeRegistry other;
    other.registerStoreTheme(themed("x"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, other.registerStoreTheme(themed("velkora")));
    // The refused id leaves the earlier "x" in place and adds nothing.
    TARVO_COMPARE_EQ(other.storeThemes().size(), 1);
}

TARVO_TEST_MAIN(ThemeRegistryTest)
#include "test_theme_registry.moc"
