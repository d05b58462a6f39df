#include "app/static_qml_plugins.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "ui/components/settings/button_layout_list_model.h"
#include "ui/components/settings/preference_binding.h"
#include "ui/components/settings/preferences_qml.h"
#include "ui/components/settings/settings_tiles.h"
#include "util/focus/focus_system.h"
#include <qml_singletons/qml_singletons.h>
#include "util/focus/global_key_filter.h"
#include "util/focus/input_mode_tracker.h"
#include "util/device/platform_detection.h"

#include <design/app_theme.h>
#include <design/theme_registry.h>
#include <design/theme_system.h>
#include <design/ui_idiom.h>

#include "preference_fixture.h"

#include <QAbstractItemModelTester>
#include <QFontInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlEngine>
#include <QQuickItem>
#include <QFontMetricsF>
#include <QQuickView>
#include "test_registry.h"
#include <QSignalSpy>


using namespace tarvo;
using tarvo::test::StoreFixture;

// The settings tiles: their rules without a window, then a settings page in
// the side panel operated with keys only on a real display.
class SettingsTilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<UserPreferences> m_prefs;
    std::unique_ptr<FocusSystem> m_focus;
    // A theme of the test's own, when it sets one; outlives the view.
    std::unique_ptr<ThemeSystem> m_theme;
    std::unique_ptr<PreferencesQml> m_prefsQml;
    std::unique_ptr<QQuickView> m_view;

    void openPreferences(const QByteArray &json = "{}")
    {
        m_prefs.reset();
        m_fixture = std::make_unique<StoreFixture>(json);
        m_prefs = std::make_unique<UserPreferences>(m_fixture->store(), std::make_shared<MemorySecretStore>());
    }
    QString stored(const QString &key) const
    {
        const auto value = m_fixture->store().value(key);
        return value ? preferenceValueToVariant(*value).toString() : QStringLiteral("<absent>");
    }
    static QQuickItem *find(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        const auto children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QString focusedTile() const
    {
        for (QQuickItem *item = m_view->activeFocusItem(); item; item = item->parentItem()) {
            if (!item->objectName().isEmpty() && item->objectName() != QLatin1String("SettingsPanelTrap"))
                return item->objectName();
        }
        return {};
    }
    static QQuickItem *findText(QQuickItem *item, const QString &text)
    {
        if (item->inherits("QQuickText") && item->property("text").toString() == text)
            return item;
        const auto children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = findText(child, text))
                return found;
        }
        return nullptr;
    }
    // The family a text item asks for, and the one it is really drawn in.
    static QString families(QQuickItem *text)
    {
        if (!text)
            return QStringLiteral("<no text>");
        const QFont font = text->property("font").value<QFont>();
        return font.family() + QLatin1Char('/') + QFontInfo(font).family();
    }
    bool showScene(QSize size)
    {
        m_view = std::make_unique<QQuickView>();
        m_focus->provideTo(m_view->engine());
        m_prefsQml = std::make_unique<PreferencesQml>(m_prefs.get());
        provideQmlSingleton(m_view->engine(), m_prefsQml.get());
        if (m_theme)
            m_theme->provideTo(m_view->engine());
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(size);
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(PREFERENCE_TEST_DATA "/SettingsTilesScene.qml")));
        if (m_view->status() != QQuickView::Ready) {
            qWarning() << m_view->errors();
            return false;
        }
        m_view->show();
        m_view->requestActivate();
        return QTest::qWaitForWindowExposed(m_view.get());
    }
    void key(Qt::Key k)
    {
        QTest::keyClick(m_view.get(), k);
    }
    void screenshot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("XDG_CACHE_HOME", QDir::tempPath());
        QDir().mkpath(dir);
        m_view->grabWindow().save(QDir(dir).filePath(name));
    }

    // A category page made from `rows` (its tiles) in the scene, with its
    // first focus placement; false, with the reason, when either is missing.
    bool showCategoryPage(const QByteArray &pageProperties, const QByteArray &rows, std::unique_ptr<QObject> &page,
                          QObject *&placement)
    {
        openPreferences();
        if (!showScene({1280, 800}) || !QTest::qWaitFor([this] { return m_view->isActive(); }, 5000))
            return false;
        QQmlComponent component(m_view->engine());
        component.setData("import QtQuick\nimport TarvoTV\nSettingsCategoryPage { width: 600; height: 400; focus: true; "
                              + pageProperties + "\n" + rows + " }",
                          QUrl(QStringLiteral("category_page.qml")));
        page.reset(component.create());
        auto *item = qobject_cast<QQuickItem *>(page.get());
        if (!item) {
            qWarning() << "no page:" << component.errorString();
            return false;
        }
        item->setParentItem(m_view->rootObject());
        placement = item->findChild<QObject *>(QStringLiteral("firstFocusPlacement"));
        return placement != nullptr;
    }

private slots:
    // Directional traversal between tiles comes from the application's key
    // filter, as in the running application.
    void initTestCase() { m_focus = std::make_unique<FocusSystem>(QCoreApplication::instance()); }

    void cleanup()
    {
        PlatformDetection::setInterfaceLayout(InterfaceLayout::desktop);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        m_view.reset();
        m_prefsQml.reset();
        m_theme.reset();
        m_prefs.reset();
        m_fixture.reset();
    }

    // ---- rules ---------------------------------------------------------------

    void sliderSteps()
    {
        QCOMPARE(SettingsTiles::sliderStep(0, 100, 20), 5);
        QCOMPARE(SettingsTiles::sliderStep(0, 100, 0), 1);
        QCOMPARE(SettingsTiles::sliderStep(0, 3, 10), 1);
        QCOMPARE(SettingsTiles::sliderKeyValue(100, 0, 100, 20, 1), 100);
        QCOMPARE(SettingsTiles::sliderKeyValue(50, 0, 100, 20, -1), 45);
        QCOMPARE(SettingsTiles::sliderKeyValue(2, 0, 100, 20, -1), 0);
    }

    void panelGeometry()
    {
        QVERIFY(SettingsTiles::panelTakesFullWidth(700, true, false));
        QCOMPARE(SettingsTiles::panelCornerRadius(700, true, false), 0.0);
        QCOMPARE(SettingsTiles::panelWidth(1280, true, false), 560.0);
        QCOMPARE(SettingsTiles::panelWidth(1280, false, false), 420.0);
        QCOMPARE(SettingsTiles::panelWidth(300, false, false), 320.0);
        QCOMPARE(SettingsTiles::panelWidth(390, false, true), 390.0);
        QCOMPARE(SettingsTiles::panelCornerRadius(1280, false, false), 16.0);
        QCOMPARE(SettingsTiles::selectionBubbleWidth(1920), 280.0);
        QCOMPARE(SettingsTiles::selectionBubbleWidth(100), 120.0);
        QCOMPARE(SettingsTiles::shownValue(QStringLiteral("c"), {QStringLiteral("a"), QStringLiteral("b")}),
                 QVariant(QStringLiteral("a")));
        QCOMPARE(SettingsTiles::initialIndex({1, 2, 3}, 3), 2);
        QCOMPARE(SettingsTiles::initialIndex({1, 2, 3}, 9), 0);
    }

    void bindingFollowsAndWritesAtOnce()
    {
        openPreferences("{\"pref_subtitle_mode\":\"forced\"}");
        PreferenceBinding binding(m_prefs.get());
        QSignalSpy spy(&binding, &PreferenceBinding::valueChanged);
        binding.setKey(QStringLiteral("pref_subtitle_mode"));
        QCOMPARE(binding.value(), QVariant(QStringLiteral("forced")));
        QCOMPARE(binding.enumNames().size(), 5);
        binding.setValue(QStringLiteral("none"));
        QCOMPARE(stored(QStringLiteral("pref_subtitle_mode")), QStringLiteral("none"));
        binding.setValue(QStringLiteral("none")); // unchanged: nothing
        binding.setValue(QStringLiteral("sometimes")); // not a value of the setting
        QCOMPARE(binding.value(), QVariant(QStringLiteral("none")));
        QCOMPARE(spy.count(), 2);
        // A change made elsewhere (the companion plugin's settings) shows at once, in a batch too.
        QCoro::waitFor(m_prefs->set(UserPreferences::subtitleMode, pref::SubtitleMode::always));
        QCOMPARE(binding.value(), QVariant(QStringLiteral("always")));
        QCOMPARE(spy.count(), 3);
        const std::function<QCoro::Task<void>()> writes = [this]() -> QCoro::Task<void> {
            co_await m_prefs->set(UserPreferences::use24HourClock, true);
            co_await m_prefs->set(UserPreferences::subtitleMode, pref::SubtitleMode::foreign);
        };
        QCoro::waitFor(m_prefs->batchNotifications(writes));
        QCOMPARE(binding.value(), QVariant(QStringLiteral("foreign")));
        QCOMPARE(spy.count(), 4);
        // Another setting's change leaves it alone.
        QCoro::waitFor(m_prefs->set(UserPreferences::use24HourClock, false));
        QCOMPARE(spy.count(), 4);

        PreferenceBinding integer(m_prefs.get());
        integer.setKey(QStringLiteral("skipForwardLength"));
        integer.setValue(15000.0);
        QCOMPARE(m_fixture->store().getInt(QStringLiteral("skipForwardLength")), std::optional<qint64>(15000));
    }

    void buttonLayoutRows()
    {
        openPreferences("{\"hiddenDetailMetadataDesktop\":\"b\"}");
        ButtonLayoutListModel model(m_prefs.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLayoutName(QStringLiteral("detailMetadata"));
        model.setEntries({QVariantMap{{"id", "a"}, {"title", "A"}}, QVariantMap{{"id", "b"}, {"title", "B"}},
                          QVariantMap{{"id", "c"}, {"title", "C"}}});
        auto rows = [&model] {
            QStringList out;
            for (int i = 0; i < model.rowCount(); ++i) {
                const QModelIndex index = model.index(i);
                out.append(index.data(ButtonLayoutListModel::IdRole).toString()
                           + (index.data(ButtonLayoutListModel::FirstRole).toBool() ? "^" : "")
                           + (index.data(ButtonLayoutListModel::LastRole).toBool() ? "$" : ""));
            }
            return out.join(QLatin1Char(' '));
        };
        QCOMPARE(rows(), QStringLiteral("a^ c$ b^$"));
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setShown(QStringLiteral("a"), false);
        QCoro::waitFor(m_prefs->flushPendingWrites());
        QCOMPARE(stored(QStringLiteral("hiddenDetailMetadataDesktop")), QStringLiteral("b,a"));
        QCOMPARE(rows(), QStringLiteral("c^$ a^ b$"));
        QVERIFY(moved.count() > 0);
        QCOMPARE(reset.count(), 0); // rows move, delegates stay

        model.setShown(QStringLiteral("b"), true);
        QCoro::waitFor(m_prefs->flushPendingWrites());
        QCOMPARE(rows(), QStringLiteral("b^ c$ a^$"));
        model.move(1, 0); // c above b
        QCoro::waitFor(m_prefs->flushPendingWrites());
        QCOMPARE(stored(QStringLiteral("detailMetadataOrderDesktop")), QStringLiteral("c,b,a"));
        QCOMPARE(rows(), QStringLiteral("c^ b$ a^$"));
        model.move(0, 7); // outside the rows: nothing
        QCoro::waitFor(m_prefs->flushPendingWrites());
        QCOMPARE(stored(QStringLiteral("detailMetadataOrderDesktop")), QStringLiteral("c,b,a"));

        // A drag's drop counts positions before the row is taken out and
        // keeps the row within its group: "c" past "b" lands after it, and
        // a drop below the hidden "a" stops at the shown group's end.
        model.drop(0, 3);
        QCoro::waitFor(m_prefs->flushPendingWrites());
        QCOMPARE(rows(), QStringLiteral("b^ c$ a^$"));
        model.drop(1, 0);
        QCoro::waitFor(m_prefs->flushPendingWrites());
        QCOMPARE(rows(), QStringLiteral("c^ b$ a^$"));
    }

    void hidingDownloadsOnTvAlsoStopsOfflineDownloads()
    {
        PreferencePlatform tv;
        tv.isTvLayout = [] { return true; };
        PreferencePlatform::install(tv);
        openPreferences();
        ButtonLayoutListModel model(m_prefs.get());
        model.setLayoutName(QStringLiteral("detailSections"));
        model.setEntries({QVariantMap{{"id", "download"}}, QVariantMap{{"id", "cast"}}});
        model.setShown(QStringLiteral("download"), false);
        QCoro::waitFor(m_prefs->flushPendingWrites());
        QCOMPARE(stored(QStringLiteral("tv_offline_downloads")), QStringLiteral("false"));
        QCOMPARE(stored(QStringLiteral("hiddenDetailSectionsTv")), QStringLiteral("download"));
        PreferencePlatform::install({});
        model.setShown(QStringLiteral("cast"), false);
        QCoro::waitFor(m_prefs->flushPendingWrites());
        QCOMPARE(stored(QStringLiteral("hiddenDetailSectionsDesktop")), QStringLiteral("cast"));
    }

    // ---- a settings page driven by keys ------------------------------------

    // A category page that shows only after its first tries to place the
    // focus (a slow machine still bringing it in) gives its first row the
    // focus once it shows.
    void aCategoryPageShownLateTakesItsFirstFocus()
    {
        std::unique_ptr<QObject> page;
        QObject *placement = nullptr;
        QVERIFY(showCategoryPage("visible: false",
                                 "SwitchPreferenceTile { objectName: \"lateFirstRow\"; key: \"hardware_decoding\"; title: \"Hardware decoding\" }",
                                 page, placement));
        // Hidden through ten tries, more than a frame's time each.
        QTRY_VERIFY(placement->property("attempt").toInt() >= 10);
        qobject_cast<QQuickItem *>(page.get())->setVisible(true);
        QTRY_COMPARE(focusedTile(), QStringLiteral("lateFirstRow"));
    }
    // A picker opened from a row before the page's first focus was placed
    // keeps the keys: the placement's next try leaves them in the dialog.
    void aPickerOpenedBeforeThePagesFirstFocusKeepsIt()
    {
        std::unique_ptr<QObject> page;
        QObject *placement = nullptr;
        QVERIFY(showCategoryPage("",
                                 "EnumPreferenceTile { objectName: \"lateRow\"; visible: false; key: \"pref_subtitle_mode\"; title: \"Subtitles\" }",
                                 page, placement));
        // No row to focus through ten tries; then the row shows and opens
        // its picker by keys before the placement tries again.
        QTRY_VERIFY(placement->property("attempt").toInt() >= 10);
        auto *row = page->findChild<QQuickItem *>(QStringLiteral("lateRow"));
        QVERIFY(row);
        row->setVisible(true);
        row->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedTile(), QStringLiteral("pickerOption_flagged"));
        QTRY_VERIFY(!placement->property("running").toBool());
        QCOMPARE(focusedTile(), QStringLiteral("pickerOption_flagged"));
        key(Qt::Key_Escape);
        QTRY_COMPARE(focusedTile(), QStringLiteral("lateRow"));
    }
    void aSettingsPageIsOperatedWithKeysOnly()
    {
        openPreferences();
        QVERIFY(showScene({1280, 800}));
        QTRY_VERIFY(m_view->isActive());
        m_focus->inputMode().attach();
        m_focus->inputMode().keyUsed();

        QMetaObject::invokeMethod(m_view->rootObject(), "openSettings");
        QTRY_VERIFY(qmlSingleton<SettingsTiles>(m_view->engine())->panelOpen());
        QTRY_COMPARE(focusedTile(), QStringLiteral("hardwareDecodingTile"));

        key(Qt::Key_Return);
        QCOMPARE(stored(QStringLiteral("hardware_decoding")), QStringLiteral("true"));

        key(Qt::Key_Down);
        QTRY_COMPARE(focusedTile(), QStringLiteral("EnumPreferenceTile_pref_subtitle_mode"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedTile(), QStringLiteral("pickerOption_flagged"));
        // The page's settings font reaches its texts and the dialogs its tiles open.
        QCOMPARE(families(findText(m_view->contentItem(), QStringLiteral("Hardware decoding"))),
                 QStringLiteral("Noto Sans/Noto Sans"));
        QCOMPARE(families(findText(m_view->contentItem(), QStringLiteral("Forced only"))),
                 QStringLiteral("Noto Sans/Noto Sans"));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedTile(), QStringLiteral("pickerOption_foreign"));
        screenshot(QStringLiteral("settings_picker.png"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedTile(), QStringLiteral("EnumPreferenceTile_pref_subtitle_mode"));
        QCOMPARE(stored(QStringLiteral("pref_subtitle_mode")), QStringLiteral("foreign"));

        // A picker dismissed with a back key writes nothing.
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedTile(), QStringLiteral("pickerOption_foreign"));
        key(Qt::Key_Down);
        key(Qt::Key_Escape);
        QTRY_COMPARE(focusedTile(), QStringLiteral("EnumPreferenceTile_pref_subtitle_mode"));
        QCOMPARE(stored(QStringLiteral("pref_subtitle_mode")), QStringLiteral("foreign"));
        QVERIFY(qmlSingleton<SettingsTiles>(m_view->engine())->panelOpen()); // the back key closed only the picker

        key(Qt::Key_Down);
        QTRY_COMPARE(focusedTile(), QStringLiteral("volumeTile"));
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(stored(QStringLiteral("themeMusicVolume")), QStringLiteral("60"));

        key(Qt::Key_Down);
        QTRY_COMPARE(focusedTile(), QStringLiteral("mediaBarTile"));
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedTile(), QStringLiteral("mediaBarTile"));
        QCOMPARE(stored(QStringLiteral("mediaBarMode")), QStringLiteral("banner"));

        key(Qt::Key_Down);
        QTRY_COMPARE(focusedTile(), QStringLiteral("skipTile"));
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedTile(), QStringLiteral("skipTile"));
        QCOMPARE(stored(QStringLiteral("skipForwardLength")), QStringLiteral("60000"));
        screenshot(QStringLiteral("settings_page.png"));

        // A second page: its first tile takes focus, back returns to the
        // first page (and to the tile that had focus), the panel stays open.
        QVERIFY(QMetaObject::invokeMethod(m_view->rootObject(), "openSecondPage"));
        QTRY_COMPARE(focusedTile(), QStringLiteral("cropTile"));
        // Inverted: a stored false shows the switch on; turning it off stores true.
        key(Qt::Key_Return);
        QCOMPARE(stored(QStringLiteral("crop_black_bars")), QStringLiteral("true"));
        key(Qt::Key_Escape);
        QTRY_COMPARE(focusedTile(), QStringLiteral("skipTile"));
        QVERIFY(qmlSingleton<SettingsTiles>(m_view->engine())->panelOpen());

        // The first page's back key closes the panel, once.
        key(Qt::Key_Escape);
        QTRY_VERIFY(!qmlSingleton<SettingsTiles>(m_view->engine())->panelOpen());
    }

    // A title too long for its line takes a second one beside the value
    // (the bubble as wide as its short label), and a slider tile grows so
    // that its texts (two lines of title, two of subtitle) end above the
    // slider.
    // Each kind of tile in either direction, on TV and desktop in the side
    // panel (a popup outside the window's mirrored page) and on the phone in
    // the window's page: the icon or check box at the start, the switch,
    // swatch or chevron at the end (the chevron pointing that way), an on
    // switch's knob at the end, a slider
    // filled from its start, and Left and Right moving a slider's knob toward
    // that side of the screen.
    void tilesFollowTheDirection_data()
    {
        QTest::addColumn<InterfaceLayout>("layout");
        QTest::addColumn<bool>("rightToLeft");
        for (const auto &[name, layout] : {std::pair{"tv", InterfaceLayout::tv}, std::pair{"desktop", InterfaceLayout::desktop},
                                           std::pair{"phone", InterfaceLayout::phone}}) {
            QTest::addRow("%s right to left", name) << layout << true;
            QTest::addRow("%s left to right", name) << layout << false;
        }
    }
    void tilesFollowTheDirection()
    {
        QFETCH(InterfaceLayout, layout);
        QFETCH(bool, rightToLeft);
        PlatformDetection::setInterfaceLayout(layout);
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        openPreferences(R"({"hardware_decoding": true, "themeMusicVolume": 0, "player_volume": 0.0})");
        const bool phone = layout == InterfaceLayout::phone;
        QVERIFY(showScene(phone ? QSize(412, 915) : QSize(1280, 800)));
        QTRY_VERIFY(m_view->isActive());
        m_focus->inputMode().attach();
        m_focus->inputMode().keyUsed();
        QMetaObject::invokeMethod(m_view->rootObject(), "openTileKinds", Q_ARG(QVariant, !phone));
        QObject *panel = m_view->rootObject()->property("panel").value<QObject *>();
        if (!phone)
            QTRY_VERIFY(panel->property("opened").toBool());
        QTRY_VERIFY(find(m_view->contentItem(), QStringLiteral("kindSwitch")));

        const auto middle = [](QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, 0)).x(); };
        for (const QString &name : {QStringLiteral("kindSwitch"), QStringLiteral("kindSlider"),
                                    QStringLiteral("kindDoubleSlider"), QStringLiteral("navbarColorTile"),
                                    QStringLiteral("parentalRating_PG-13"), QStringLiteral("kindOpener")}) {
            QQuickItem *tile = find(m_view->contentItem(), name);
            QVERIFY2(tile, qPrintable(name));
            QQuickItem *icon = find(tile, QStringLiteral("settingsTileIcon"));
            QVERIFY2(icon && icon->isVisible(), qPrintable(name));
            QVERIFY2((middle(icon) > middle(tile)) == rightToLeft, qPrintable(name));
            QQuickItem *trailing = find(tile, QStringLiteral("settingsTileTrailing"));
            if (trailing->width() > 0)
                QVERIFY2((middle(trailing) < middle(tile)) == rightToLeft, qPrintable(name));
        }
        // The chevron points on, toward the end.
        QQuickItem *chevron = find(find(m_view->contentItem(), QStringLiteral("kindOpener")), QStringLiteral("settingsTileTrailing"));
        QCOMPARE(chevron->childItems().value(0)->childItems().value(0)->property("icon").toString(),
                 rightToLeft ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"));
        QQuickItem *thumb = find(find(m_view->contentItem(), QStringLiteral("kindSwitch")), QStringLiteral("settingsSwitchThumb"));
        QVERIFY(thumb);
        QTRY_COMPARE(middle(thumb) < middle(thumb->parentItem()), rightToLeft);

        // Both sliders stand at their minimum: the knob at the start. Every
        // press moves the knob toward the key's side, or leaves it at that end.
        const QList<std::pair<QString, QString>> sliders{
            {QStringLiteral("kindSlider"), QStringLiteral("SliderPrefTileInner")},
            {QStringLiteral("kindDoubleSlider"), QStringLiteral("DoubleSliderInner_Delay")}};
        for (const auto &[tileName, sliderName] : sliders) {
            QQuickItem *tile = find(m_view->contentItem(), tileName);
            QQuickItem *slider = find(tile, sliderName);
            QVERIFY2(slider, qPrintable(sliderName));
            QQuickItem *handle = slider->property("handle").value<QQuickItem *>();
            QVERIFY(handle);
            QCOMPARE(middle(handle) > middle(slider), rightToLeft);
            tile->forceActiveFocus();
            QTRY_COMPARE(focusedTile(), tileName);
            const QString prefKey = tileName == QLatin1String("kindSlider") ? QStringLiteral("themeMusicVolume")
                                                                         : QStringLiteral("player_volume");
            // Toward the start: the minimum stays. Toward the end: one step up.
            // Back toward the start: the minimum again.
            const Qt::Key towardStart = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
            const Qt::Key towardEnd = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
            const double atStart = middle(handle);
            key(towardStart);
            QCOMPARE(stored(prefKey).toDouble(), 0.0);
            key(towardEnd);
            QTRY_VERIFY2(stored(prefKey).toDouble() > 0, qPrintable(stored(prefKey)));
            QTRY_VERIFY((middle(handle) < atStart) == rightToLeft && middle(handle) != atStart);
            key(towardStart);
            QTRY_COMPARE(stored(prefKey).toDouble(), 0.0);
        }
        screenshot(QStringLiteral("settings_tile_kinds_%1.png")
                       .arg(QTest::currentDataTag() ? QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')
                                                    : QString()));
    }

    void longTitlesWrapBesideTheirValues()
    {
        openPreferences("{\"pref_subtitle_mode\":\"foreign\"}");
        QVERIFY(showScene({1280, 800}));
        QMetaObject::invokeMethod(m_view->rootObject(), "openSettings");
        QQuickItem *picker = nullptr;
        QTRY_VERIFY((picker = find(m_view->contentItem(), QStringLiteral("EnumPreferenceTile_pref_subtitle_mode"))));
        QQuickItem *volume = find(m_view->contentItem(), QStringLiteral("volumeTile"));
        QVERIFY(volume);
        const QString longTitle = QStringLiteral("Untertitelmodus für erzwungene Untertitel bei fremdsprachigem Ton");
        picker->setProperty("title", longTitle);
        volume->setProperty("title", QStringLiteral("Lautstärke der Titelmusik auf den Zeilen der Startseite und in Details"));
        volume->setProperty("subtitle", QStringLiteral("Wie laut die Titelmusik im Hintergrund der Startseite und der Detailseiten spielt, solange sie läuft"));

        QQuickItem *title = find(picker, QStringLiteral("settingsTileTitle"));
        QVERIFY(title);
        QTRY_COMPARE(title->property("lineCount").toInt(), 2);
        QVERIFY(!title->property("truncated").toBool());
        QQuickItem *label = find(picker, QStringLiteral("settingsBubbleLabel"));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), QStringLiteral("Foreign audio"));
        QVERIFY(!label->property("truncated").toBool());
        QCOMPARE(label->property("lineCount").toInt(), 1);
        // The short value leaves the rest of the row to the title.
        QVERIFY2(label->parentItem()->width() < SettingsTiles::selectionBubbleWidth(m_view->width()) - 40,
                 qPrintable(QString::number(label->parentItem()->width())));
        QVERIFY(title->mapToScene(QPointF(title->width(), 0)).x() <= label->parentItem()->mapToScene(QPointF()).x());

        QQuickItem *volumeTitle = find(volume, QStringLiteral("settingsTileTitle"));
        QQuickItem *slider = find(volume, QStringLiteral("SliderPrefTileInner"));
        QVERIFY(volumeTitle && slider);
        QTRY_COMPARE(volumeTitle->property("lineCount").toInt(), 2);
        // The column of texts is laid out a frame after the title wrapped.
        QQuickItem *texts = volumeTitle->parentItem();
        const auto gap = [&] {
            const qreal textsBottom = texts->mapToScene(QPointF(0, texts->height())).y();
            return slider->mapToScene(QPointF(0, slider->height() / 2)).y() - textsBottom;
        };
        QTRY_VERIFY2(texts->height() > volumeTitle->height() && gap() >= 8, qPrintable(QString::number(gap())));
    }

    // A slider's filled track is drawn in the active theme's slider colour,
    // not in the style's own highlight.
    void sliderTrackTakesTheThemeColour_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("default") << QStringLiteral("velkora");
        QTest::newRow("neon") << QStringLiteral("neon_pulse");
        QTest::newRow("8 bit") << QStringLiteral("8bit_hero");
    }
    void sliderTrackTakesTheThemeColour()
    {
        QFETCH(QString, theme);
        m_theme = std::make_unique<ThemeSystem>();
        m_theme->registry().setActiveById(theme);
        const QColor expected = tarvo::AppTheme::buildTheme(*m_theme->registry().active()).sliderActive;
        openPreferences();
        QVERIFY(showScene({1280, 800}));
        QMetaObject::invokeMethod(m_view->rootObject(), "openSettings");
        QQuickItem *volume = nullptr;
        QTRY_VERIFY((volume = find(m_view->contentItem(), QStringLiteral("volumeTile"))));
        QQuickItem *slider = find(volume, QStringLiteral("SliderPrefTileInner"));
        QVERIFY(slider);
        QQmlExpression highlight(qmlContext(slider), slider, QStringLiteral("palette.highlight"));
        const QColor drawn = highlight.evaluate().value<QColor>();
        QVERIFY2(!highlight.hasError(), qPrintable(highlight.error().toString()));
        QCOMPARE(drawn, expected);
    }

    void fittedBubbleWidths_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("label");
        QTest::addColumn<double>("room");
        QTest::addColumn<double>("width");
        QTest::newRow("short label: a pill") << 1920.0 << 20.0 << 1000.0 << 72.0;
        QTest::newRow("label and padding") << 1920.0 << 100.2 << 1000.0 << 125.0;
        QTest::newRow("long label: the widest") << 1920.0 << 400.0 << 1000.0 << 280.0;
        QTest::newRow("long label: the tile's room") << 1920.0 << 400.0 << 160.0 << 160.0;
        QTest::newRow("small screen") << 200.0 << 400.0 << 1000.0 << 120.0;
    }
    void fittedBubbleWidths()
    {
        QFETCH(double, screen);
        QFETCH(double, label);
        QFETCH(double, room);
        QFETCH(double, width);
        QCOMPARE(SettingsTiles::fittedSelectionBubbleWidth(screen, label, room), width);
    }

    // Beside a title that would need a third line the bubble narrows (its
    // label wrapping) until the title keeps to two, never below a pill nor
    // past the label's three lines; a title that fits keeps the fitted bubble.
    void bubblesYieldToLongTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("room");
        QTest::addColumn<bool>("yields");
        QTest::newRow("short title") << "Auto Login" << "Last User" << 300.0 << false;
        QTest::newRow("long title") << "Art der persönlichen Bewertung" << "Gefällt mir / Gefällt mir nicht" << 302.0
                                    << true;
        QTest::newRow("no shared room given") << "Art der persönlichen Bewertung" << "Gefällt mir / Gefällt mir nicht"
                                              << 0.0 << false;
        QTest::newRow("label at its three lines")
            << "Eine Überschrift, die auf keiner Zeile Platz findet, wie schmal die Blase auch wird"
            << "Ein langer Wert über mehrere Zeilen in der Blase" << 260.0 << true;
    }
    void bubblesYieldToLongTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(double, room);
        QFETCH(bool, yields);
        QFont titleFont(SettingsTiles::fontFamily());
        titleFont.setPixelSize(14);
        titleFont.setWeight(QFont::DemiBold);
        QFont labelFont(SettingsTiles::fontFamily());
        labelFont.setPixelSize(11);
        labelFont.setBold(true);
        const double screen = 400;
        const double maxWidth = 160;
        const double fitted = SettingsTiles::fittedSelectionBubbleWidth(
            screen, QFontMetricsF(labelFont).horizontalAdvance(label), maxWidth);
        const double width =
            SettingsTiles::selectionBubbleWidthBesideTitle(screen, label, labelFont, maxWidth, title, titleFont, room);
        QCOMPARE(width < fitted, yields);
        QVERIFY(width >= 72);
        QVERIFY(SettingsTiles::wrappedLineCount(label, labelFont, width - 20) <= 3);
        // Unless the next step would have broken the label or the pill, the title fits.
        if (room > 0 && width - 4 >= 72 && SettingsTiles::wrappedLineCount(label, labelFont, width - 25) <= 3)
            QVERIFY2(SettingsTiles::wrappedLineCount(title, titleFont, room - 12 - width) <= 2, qPrintable(QString::number(width)));
    }

    // The panel's background: see-through and blurred under the Apple TV
    // idiom and under a glass theme (with blurring glass), an opaque surface
    // on the desktop.
    void panelBackground_data()
    {
        QTest::addColumn<bool>("appleTv");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("seeThrough");
        QTest::newRow("apple tv") << true << QStringLiteral("velkora") << QSize(1920, 1080) << true;
        QTest::newRow("desktop") << false << QStringLiteral("velkora") << QSize(1280, 800) << false;
        QTest::newRow("glass theme") << false << QStringLiteral("glass") << QSize(1280, 800) << true;
    }

    void panelBackground()
    {
        QFETCH(bool, appleTv);
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        QFETCH(bool, seeThrough);
        m_theme = std::make_unique<ThemeSystem>();
        m_theme->look().setPlatformProbe([appleTv] { return appleTv; }, [] { return false; });
        m_theme->look().setOverride(appleTv ? tarvo::InterfaceStyle::Apple : tarvo::InterfaceStyle::Automatic);
        m_theme->look().applyGlass(seeThrough ? tarvo::GlassQualityMode::Full : tarvo::GlassQualityMode::Auto);
        m_theme->registry().setActiveById(theme);
        openPreferences();
        QVERIFY(showScene(size));
        QTRY_VERIFY(m_view->isActive());
        QMetaObject::invokeMethod(m_view->rootObject(), "openSettings");
        QTRY_VERIFY(qmlSingleton<SettingsTiles>(m_view->engine())->panelOpen());
        QTRY_COMPARE(focusedTile(), QStringLiteral("hardwareDecodingTile"));
        // Slid in: the panel's enter transition has ended.
        QObject *panel = m_view->rootObject()->findChild<QObject *>(QStringLiteral("settingsPanel"));
        QVERIFY(panel);
        QTRY_VERIFY(panel->property("opened").toBool());
        const QImage shot = m_view->grabWindow();
        screenshot(QStringLiteral("settings_panel_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_')));

        // Two points of the empty lower part of the panel over different
        // bands of the screen behind, in the shot's pixels (the entry draws
        // at a share of the window's size, SCALE of its ctest entry).
        const qreal scale = qreal(shot.width()) / size.width();
        const int y = size.height() - 12;
        const int band = size.width() / 16;
        const QPoint left = (QPointF(size.width() - band * 3 - band / 2, y) * scale).toPoint();
        const QPoint right = (QPointF(size.width() - band * 2 - band / 2, y) * scale).toPoint();
        QVERIFY(shot.valid(left) && shot.valid(right));
        const QColor a = shot.pixelColor(left);
        const QColor b = shot.pixelColor(right);
        if (seeThrough)
            QVERIFY2(a != b, qPrintable(a.name() + QLatin1Char(' ') + b.name()));
        else
            QCOMPARE(a, b);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!qmlSingleton<SettingsTiles>(m_view->engine())->panelOpen());
    }
};

TARVO_TEST_MAIN(SettingsTilesTest)
#include "test_settings_tiles.moc"
