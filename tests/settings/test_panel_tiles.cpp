// The settings panel's own tiles: their rules without a window, then the
// tiles on a page driven by keys.
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "ui/components/settings/preferences_qml.h"
#include "ui/components/settings/settings_panel_tiles.h"
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "compare_eq.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <cmath>

using namespace tarvo;

namespace {

// Walks the visual children depth first and stops at the first exact match. The type is tested by
// class name, which needs no private Qt header. Hidden texts match too.
bool hasText(QQuickItem *item, const QString &text)
{
    if (item->inherits("QQuickText") && item->property("text").toString() == text)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return hasText(child, text); });
}

// Counts the item itself and everything below it. isVisible() is false as soon as an ancestor is
// hidden, so items in a hidden part of the scene are left out.
int countNamed(QQuickItem *item, const QString &name)
{
    int count = item->objectName() == name && item->isVisible() ? 1 : 0;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        count += countNamed(child, name);
    return count;
}

// The rows a picker draws: shown, of some size, inside its list's area,
// with their label's text in a colour that stands out from the dialog's.
double luminance(const QColor &c)
{
    // Turns an sRGB channel from 0..1 into linear light; dark values use the straight part of the
    // curve.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
// The order of the colours does not matter. Equal colours give 1 and black on white gives 1.05 /
// 0.05 = 21; the added 0.05 also keeps black from causing a division by zero.
double contrast(const QColor &a, const QColor &b)
{
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
} // namespace

// Each test gets a fresh preference store from init(), puts its starting values in, and only then
// calls showScene(), which loads the QML page on top of them. Keys go to the window, and results
// are read back from the store, from the focused item's name and from change counters on the
// scene's root. The focus system is the one object shared by all tests.
class TestPanelTiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the view goes first and the store last, matching
    // closePreferences().
    std::unique_ptr<PreferenceStore> m_store;
    std::unique_ptr<UserPreferences> m_prefs;
    std::unique_ptr<FocusSystem> m_focus;
    std::unique_ptr<PreferencesQml> m_prefsQml;
    std::unique_ptr<QQuickView> m_view;

    // Numbers the preference files, so values stored by one test never show up in the next.
    int m_files = 0;

    // Takes things down from the top: the view, whose engine was given m_prefsQml, then that
    // object, which was built on the raw m_prefs pointer. Pending writes are flushed while the
    // store still exists. Nothing has to be open, since reset() accepts empty pointers and the
    // store is checked first.
    void closePreferences()
    {
        m_view.reset();
        m_prefsQml.reset();
        if (m_store)
            test::awaitTask(m_store->flushPendingWrites());
        m_prefs.reset();
        m_store.reset();
    }
    // Closes whatever is open, then builds the store before the preferences that take a reference
    // to it. The counter is raised first, so the first file is prefs1.json.
    void openPreferences()
    {
        closePreferences();
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath(QStringLiteral("prefs%1.json").arg(++m_files)));
        m_store->initBlocking();
        m_prefs = std::make_unique<UserPreferences>(*m_store, std::make_shared<MemorySecretStore>());
    }
    // Call it after the starting values are set, because the page may repair stored values as it
    // loads. It returns false if the QML fails to load or the window is not exposed in time.
    bool showScene()
    {
        m_view = std::make_unique<QQuickView>();
        // The focus system, the preferences singleton and the import path must all be in the
        // engine before setSource(), which loads a local file and creates its items at once.
        m_focus->provideTo(m_view->engine());
        m_prefsQml = std::make_unique<PreferencesQml>(m_prefs.get());
        provideQmlSingleton(m_view->engine(), m_prefsQml.get());
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->resize(1280, 800);
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(SETTINGS_TEST_DATA "/PanelTilesScene.qml")));
        if (m_view->status() != QQuickView::Ready) {
            // The caller's QVERIFY would only report a false result, so the QML errors are printed
            // here.
            qWarning() << m_view->errors();
            return false;
        }
        m_view->show();
        m_view->requestActivate();
        m_focus->inputMode().attach();
        m_focus->inputMode().keyUsed();
        return QTest::qWaitForWindowExposed(m_view.get());
    }
    // Gives null while no such item exists, for example before a dialog opens, so callers that
    // wait for one must check for it.
    QQuickItem *named(const QString &name) const { return test::findNamedItem(m_view->contentItem(), name); }
    // Focus may sit on an unnamed inner item, so this climbs to the nearest ancestor with an
    // object name. The result is empty if nothing has focus or no ancestor is named.
    QString focused() const
    {
        for (QQuickItem *item = m_view->activeFocusItem(); item; item = item->parentItem()) {
            if (!item->objectName().isEmpty())
                return item->objectName();
        }
        return {};
    }
    void key(Qt::Key k, bool repeat = false)
    {
        if (repeat) {
            QTest::sendKeyEvent(QTest::Press, m_view.get(), k, QString(), Qt::NoModifier, -1);
            // The QTest helpers offer no auto-repeat flag, so the second press is built by hand
            // with it set and delivered directly, between a normal press and the release. One call
            // thus makes two presses.
            QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(m_view.get(), &event);
            QTest::sendKeyEvent(QTest::Release, m_view.get(), k, QString(), Qt::NoModifier, -1);
        } else {
            QTest::keyClick(m_view.get(), k);
        }
    }
    // The marker tells a key that was never written from one holding an empty string, which
    // editableText() stores on purpose.
    QString stored(const QString &k) const { return m_prefs->store().getString(k).value_or(QStringLiteral("<absent>")); }
    // An absent key gives -1, a value the slider test never expects.
    double storedReal(const QString &k) const
    {
        const auto value = m_prefs->store().value(k);
        return value ? preferenceValueToVariant(*value).toDouble() : -1;
    }

private slots:
    // Made here rather than in the constructor's member list, and only once, since it is bound to
    // the application object and not to a single view.
    void initTestCase() { m_focus = std::make_unique<FocusSystem>(QCoreApplication::instance()); }
    // Qt Test calls init() and cleanup() around every data row too, so each row starts from an
    // empty store.
    void init() { openPreferences(); }
    void cleanup() { closePreferences(); }

    // One step is a fortieth of the range: 5000 / 40 = 125 and 4000 / 40 = 100. The result is then
    // held inside the range, so 4950 + 125 = 5075 becomes 5000.
    void doubleSliderSteps_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("expected");
        QTest::newRow("0..5000 right") << 0.0 << 5000.0 << 0.0 << 1 << 125.0;
        QTest::newRow("0..5000 right at the end") << 0.0 << 5000.0 << 5000.0 << 1 << 5000.0;
        QTest::newRow("0..5000 right near the end") << 0.0 << 5000.0 << 4950.0 << 1 << 5000.0;
        QTest::newRow("-2000..2000 left") << -2000.0 << 2000.0 << 0.0 << -1 << -100.0;
        QTest::newRow("-2000..2000 left at the start") << -2000.0 << 2000.0 << -2000.0 << -1 << -2000.0;
        QTest::newRow("empty range steps by one") << 5.0 << 5.0 << 5.0 << 1 << 5.0;
        // The step is taken from the stored value and clamped afterwards: 400 - 2.5 = 397.5, which
        // becomes 100. Clamping first would have given 97.5.
        QTest::newRow("stored outside the range") << 0.0 << 100.0 << 400.0 << -1 << 100.0;
    }
    void doubleSliderSteps()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, current);
        QFETCH(int, direction);
        QFETCH(double, expected);
        TARVO_COMPARE_EQ(SettingsPanelTiles::doubleSliderValue(current, minimum, maximum, direction), expected);
    }

    void rules()
    {
        TARVO_COMPARE_EQ(SettingsPanelTiles::doubleSliderStep(0, 5000), 125.0);
        // An empty range would make a step of 0, so 1 is used instead.
        TARVO_COMPARE_EQ(SettingsPanelTiles::doubleSliderStep(3, 3), 1.0);
        TARVO_COMPARE_EQ(SettingsPanelTiles::millisecondsLabel(1234.6), QString("1235 ms"));
        TARVO_COMPARE_EQ(SettingsPanelTiles::navbarColorKeys().size(), qsizetype(14));
        // Case and surrounding blanks are ignored, "grey" is accepted as another spelling, and an
        // empty or unknown name becomes gray. Keys with inner capitals come back in their own
        // spelling, not in lower case.
        const QList<std::pair<QString, QString>> colours{
            {"Dark_Blue", "dark_blue"}, {"grey", "gray"}, {"mauve", "gray"}, {"", "gray"},
            {" velkora_cyan ", "velkoraCyan"}, {"NEONPULSEMAGENTA", "neonPulseMagenta"}, {"teal", "teal"}};
        for (const auto &[stored, key] : colours)
            TARVO_COMPARE_EQ(SettingsPanelTiles::normalizeNavbarColor(stored), key);
        TARVO_COMPARE_EQ(SettingsPanelTiles::navbarSwatchColor("dark_blue"), QColor::fromRgba(0xFF1E3A8A));
        // An unknown name gets a swatch as well, through the same fallback as above.
        TARVO_COMPARE_EQ(SettingsPanelTiles::navbarSwatchColor("mauve"), QColor::fromRgba(0xFF6B7280));
        TARVO_COMPARE_EQ(SettingsPanelTiles::navbarColorLabel("velkoraCyan"), QString("Velkora Cyan"));
        // Alpha runs from 0 to 255, so 97 is about 38 percent opaque.
        TARVO_COMPARE_EQ(SettingsPanelTiles::swatchBorderColor(Qt::white, Qt::white).alpha(), 97);
        TARVO_COMPARE_EQ(SettingsPanelTiles::normalizeShuffleContentType("series"), QString("both"));
        TARVO_COMPARE_EQ(SettingsPanelTiles::shuffleContentTypeLabel("series"), QString("Both"));
        TARVO_COMPARE_EQ(SettingsPanelTiles::shuffleContentTypeLabel("tvshows"), QString("TV Shows"));
        // Text made only of blanks counts as not set.
        TARVO_COMPARE_EQ(SettingsPanelTiles::editableValueLabel("  "), QString("Not set"));
        TARVO_COMPARE_EQ(SettingsPanelTiles::formatCamelCaseLabel("a"), QString("A"));
        TARVO_COMPARE_EQ(SettingsPanelTiles::formatCamelCaseLabel("neonPulseMagenta"), QString("Neon Pulse Magenta"));
        // Only a capital letter starts a new word; digits do not split the label.
        TARVO_COMPARE_EQ(SettingsPanelTiles::formatCamelCaseLabel("top250x"), QString("Top250x"));
    }

    void doubleSliderKeys()
    {
        // Starts less than one step of 125 from the end: 4900 + 125 = 5025 is held at 5000.
        test::awaitTask(m_prefs->set(UserPreferences::playerVolume, 4900.0));
        QVERIFY(showScene());
        named("delayTile")->forceActiveFocus();
        // Focus can settle a little later, so the check is retried while events are processed.
        QTRY_COMPARE(focused(), QString("delayTile"));
        key(Qt::Key_Right);
        TARVO_COMPARE_EQ(storedReal("player_volume"), 5000.0);
        // At the end a press is still taken and changes nothing.
        key(Qt::Key_Right);
        // Had the tile passed the key on at the end of its range, focus could have moved away.
        TARVO_COMPARE_EQ(focused(), QString("delayTile"));
        TARVO_COMPARE_EQ(storedReal("player_volume"), 5000.0);
        // A press and its repeat: two steps.
        key(Qt::Key_Left, true);
        // Two steps down from the end: 5000 - 2 * 125 = 4750.
        TARVO_COMPARE_EQ(storedReal("player_volume"), 4750.0);
        // Up and down move focus and leave the value.
        key(Qt::Key_Down);
        QTRY_COMPARE(focused(), QString("offsetTile"));
        TARVO_COMPARE_EQ(storedReal("player_volume"), 4750.0);
        key(Qt::Key_Up);
        QTRY_COMPARE(focused(), QString("delayTile"));
        QVERIFY(test::findNamedItem(named("delayTile"), "DoubleSliderInner_Delay"));
    }

    // Every picker tile opens on its choices: each a row drawn in the list
    // with its label readable on the dialog, the stored one focused.
    void everyPickerShowsItsChoices_data()
    {
        // An empty label list means only that the rows are drawn and readable, not what they say.
        // The store is fresh, so "chosen" is the option for the value in force when nothing has
        // been set; option names end in the value itself, as in pickerOption_30000.
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("enum") << "enumTile" << QStringList{"Always", "Hide unwatched", "Episodes only", "Never"}
                              << "pickerOption_always";
        QTest::newRow("text") << "stringTile" << QStringList{"Velkora", "Gallery", "Banner", "Off"}
                              << "pickerOption_velkora";
        QTest::newRow("number") << "intTile" << QStringList{"10 s", "30 s", "One minute"} << "pickerOption_30000";
        QTest::newRow("navigation bar colour") << "navbarColorTile" << QStringList{} << "pickerOption_gray";
        QTest::newRow("shuffle content") << "shuffleContentTypeTile" << QStringList{} << "pickerOption_both";
    }
    void everyPickerShowsItsChoices()
    {
        QFETCH(QString, tile);
        QFETCH(QStringList, labels);
        QFETCH(QString, chosen);
        QVERIFY(showScene());
        QQuickItem *tileItem = named(tile);
        QVERIFY(tileItem);
        tileItem->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(focused(), chosen);
        QQuickItem *list = named("settingsPickerList");
        QVERIFY(list);
        // The dialog's own background colour.
        QQuickItem *popupItem = list;
        // The list sits somewhere inside the popup's own item, so the search climbs until it meets
        // that type by name, or runs out of parents and fails the check below.
        while (popupItem && !popupItem->inherits("QQuickPopupItem"))
            popupItem = popupItem->parentItem();
        QVERIFY(popupItem);
        const QColor background = popupItem->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        // The list's area and each row are mapped to scene coordinates so that they can be
        // compared.
        const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const int count = list->property("count").toInt();
        // Without this, an empty list would pass at once, as the rule below would then ask for
        // zero rows.
        QVERIFY(count >= 2);
        QStringList shown;
        QString report;
        // Runs again on every retry, so both results are cleared first and the report describes
        // the latest attempt.
        const auto drawnRows = [&] {
            shown.clear();
            report = QStringLiteral("list %1x%2:").arg(area.width()).arg(area.height());
            for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems()) {
                // The content item can hold other children besides the option rows.
                if (!row->objectName().startsWith(QLatin1String("pickerOption_")))
                    continue;
                const QRectF rect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
                QQuickItem *label = tarvo::test::findFirstText(row);
                // A row without a label gets ratio 0, which also shows in the report.
                const double ratio = label ? contrast(label->property("color").value<QColor>(), background) : 0;
                report += QStringLiteral(" %1 %2 at %3 contrast %4;")
                              .arg(row->objectName())
                              .arg(rect.height())
                              .arg(rect.y())
                              .arg(ratio);
                // Testing the centre lets a row that is slightly cut off at the list's edge count
                // as shown.
                if (!row->isVisible() || rect.height() < 40 || !area.contains(rect.center()) || !label
                    || !label->isVisible())
                    continue;
                // (The focused row is drawn inverted: the same two colours.)
                if (!row->hasActiveFocus() && ratio < 4.5)
                    continue;
                shown << label->property("text").toString();
            }
            // A long list need not have all its rows in view, so three are enough; a list of two
            // must show both.
            return shown.size() >= std::min(count, 3);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(drawnRows(), qPrintable(report), 5000);
        for (const QString &label : labels)
            QVERIFY2(shown.contains(label), qPrintable(shown.join(u',')));
        key(Qt::Key_Escape);
        QTRY_COMPARE(focused(), tile);
    }

    // Seeds a colour in the wrong spelling and follows the change counter: one for the repair on
    // loading, still one after choosing the same colour again, two after a real change.
    void navbarColorRepairAndPicker()
    {
        test::awaitTask(m_prefs->set(UserPreferences::navbarColor, QStringLiteral("Dark_Blue")));
        QVERIFY(showScene());
        QQuickItem *root = m_view->rootObject();
        QTRY_COMPARE(stored("navbarColor"), QString("dark_blue"));
        TARVO_COMPARE_EQ(root->property("colorChanges").toInt(), 1);
        named("navbarColorTile")->forceActiveFocus();
        // Chosen twice before the picker shows: one picker.
        QMetaObject::invokeMethod(named("navbarColorTile"), "invokeTap");
        // Both taps run before the event loop does, so the second arrives while the first picker
        // is still on its way.
        QMetaObject::invokeMethod(named("navbarColorTile"), "invokeTap");
        QTRY_COMPARE(focused(), QString("pickerOption_dark_blue"));
        TARVO_COMPARE_EQ(countNamed(m_view->contentItem(), "settingsPickerList"), 1);
        // The colour already stored writes nothing.
        key(Qt::Key_Return);
        QTRY_COMPARE(focused(), QString("navbarColorTile"));
        TARVO_COMPARE_EQ(root->property("colorChanges").toInt(), 1);
        key(Qt::Key_Return);
        QTRY_COMPARE(focused(), QString("pickerOption_dark_blue"));
        key(Qt::Key_Down);
        QTRY_COMPARE(focused(), QString("pickerOption_purple"));
        key(Qt::Key_Return);
        QTRY_COMPARE(stored("navbarColor"), QString("purple"));
        // Exactly one more than before: moving through the list with Down stores nothing, only
        // Return does.
        TARVO_COMPARE_EQ(root->property("colorChanges").toInt(), 2);
    }

    // Both values are unknown, so loading the page replaces them with the fallbacks "gray" and
    // "both". The counter must stop at 1, so the repair's own write must not set off another.
    void unknownValuesAreRepairedOnce()
    {
        test::awaitTask(m_prefs->set(UserPreferences::navbarColor, QStringLiteral("mauve")));
        test::awaitTask(m_prefs->set(UserPreferences::shuffleContentType, QStringLiteral("series")));
        QVERIFY(showScene());
        QTRY_COMPARE(stored("navbarColor"), QString("gray"));
        QTRY_COMPARE(stored("pref_shuffle_content_type"), QString("both"));
        TARVO_COMPARE_EQ(m_view->rootObject()->property("shuffleChanges").toInt(), 1);
        // The picker of an unknown colour starts on the first one.
        named("navbarColorTile")->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(focused(), QString("pickerOption_gray"));
        key(Qt::Key_Escape);
        QTRY_COMPARE(focused(), QString("navbarColorTile"));
    }

    // The last column is what the store holds afterwards. Saving an empty text has to leave an
    // empty string there, not remove the key, and cancelling keeps the old path.
    void editableText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks around are dropped") << "  /tmp/a.conf  " << true << "/tmp/a.conf";
        QTest::newRow("empty stores empty") << "" << true << "";
        QTest::newRow("cancel stores nothing") << "/tmp/b.conf" << false << "/old.conf";
    }
    void editableText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, save);
        QFETCH(QString, stored);
        test::awaitTask(m_prefs->set(UserPreferences::customMpvConfPath, QStringLiteral("/old.conf")));
        QVERIFY(showScene());
        named("confPathTile")->forceActiveFocus();
        key(Qt::Key_Return);
        // The field is looked up anew on each retry, since it does not exist until the dialog
        // opens.
        QTRY_VERIFY(named("editableStringField") && named("editableStringField")->hasActiveFocus());
        QQuickItem *field = named("editableStringField");
        // The text is set as a property instead of typed, which replaces the old path in one go.
        field->setProperty("text", typed);
        QQuickItem *button = named(save ? "editableStringSave" : "editableStringCancel");
        QVERIFY(button);
        QMetaObject::invokeMethod(button, "activate");
        // The dialog may either destroy its field or just hide it on closing; both count as
        // closed.
        QTRY_VERIFY(!named("editableStringField") || !named("editableStringField")->isVisible());
        // The fetched local hides the member function of the same name, hence this->.
        TARVO_COMPARE_EQ(this->stored("custom_mpv_conf_path"), stored);
        // The tile must follow the store as well, showing "Not set" for an empty path.
        QVERIFY(hasText(named("confPathTile"), stored.isEmpty() ? QStringLiteral("Not set") : stored));
    }

    // A row without an action shows no chevron, and select is still taken.
    void plainRowTakesSelect()
    {
        QVERIFY(showScene());
        named("plainTile")->forceActiveFocus();
        // The event is built here because keyClick() does not report whether it was accepted.
        // sendEvent() returns after delivery, so the flag can be read right away.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &press);
        QVERIFY(press.isAccepted());
        TARVO_COMPARE_EQ(focused(), QString("plainTile"));
    }
};

// These tests open a real view, so this file uses the main macro without GUILESS.
TARVO_TEST_MAIN(TestPanelTiles)
#include "test_panel_tiles.moc"
