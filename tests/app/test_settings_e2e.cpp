// The settings panel as main composes it, against the loopback fake server,
// after a sign-in by keys: the navigation bar's settings entry (the bottom
// bar's hub on the phone layout) opens it on its categories, typed words
// find a setting whose screen then opens inside the panel, back walks back
// and closes the panel with focus on the entry again, and kids mode goes on
// and off behind its PIN through the PIN dialog. TARVO_SETTINGS_FORM picks
// the layout (tv, desktop or phone); with TARVO_SETTINGS_SHOTS naming a
// folder, the window is saved at each step.

#include "app/tarvo_application.h"
#include "auth/store/authentication_preferences.h"
#include "design/app_color_scheme.h"
#include "design/app_theme.h"
#include "design/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_tag.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "application_start.h"
#include "focus_frames.h"
#include "frame_counter.h"
#include "preference/home_section_config.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "util/services/service_registry.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include "fakes/await_task.h"
#include "fakes/fake_content_plugin.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QRegularExpression>
#include <QWheelEvent>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class SettingsEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;
    QPointer<QObject> m_sheet;

    bool phone() const { return m_form == QLatin1String("phone"); }
    bool tv() const { return m_form == QLatin1String("tv"); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    void press(Qt::Key key) { QTest::keyClick(m_window, key); }
    SettingsPanelModel *panelModel() const
    {
        QQuickItem *page = named(QStringLiteral("settingsPanelPage"));
        return page ? page->findChild<SettingsPanelModel *>() : nullptr;
    }
    bool sheetOpen() const { return named(QStringLiteral("settingsPanelPage")) != nullptr; }
    void shot(const QString &name)
    {
        saveSettledWindow(m_window, qEnvironmentVariable("TARVO_SETTINGS_SHOTS"),
                          QStringLiteral("settings_") + m_form + QLatin1Char('_') + name + QStringLiteral(".png"));
    }
    QString entryName() const { return QStringLiteral("toolbar_settings"); }
    bool focusSettingsEntry() { return focusToolbarEntry(m_window, entryName()); }
    QStringList openPopups() const
    {
        QStringList out;
        for (QObject *object : m_window->findChildren<QObject *>())
            if (object->inherits("QQuickPopup") && object->property("visible").toBool())
                out << QString::fromLatin1(object->metaObject()->className()) + u':' + object->objectName()
                           + (object->property("opened").toBool() ? QStringLiteral(" opened") : QStringLiteral(" opening"));
        return out;
    }
    // The phone layout: the bottom bar's avatar opens the hub, whose
    // settings row opens the panel.
    bool openFromHub()
    {
        QQuickItem *avatar = nullptr;
        if (!QTest::qWaitFor([&] { return (avatar = named(QStringLiteral("bottomNavAvatar"))); }, 5000)) {
            qWarning() << "no bottom bar avatar";
            return false;
        }
        QQuickItem *row = nullptr;
        // Found by its name: the hub reads in whatever language is chosen.
        const auto hubRow = [&] {
            row = named(QStringLiteral("hubRow_settings"));
            return row && row->isVisible() && row->height() > 0;
        };
        // A hub an earlier try opened is used as it is (a tap on the avatar
        // would close it).
        // A tap that opened nothing (the bar still moving into place) is
        // tapped again, as a user would.
        QElapsedTimer clock;
        clock.start();
        for (int tap = 0; tap < 3 && !hubRow(); ++tap) {
            const QPoint at = avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2)).toPoint();
            QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
            if (!QTest::qWaitFor(hubRow, 6000))
                qWarning() << "the avatar's tap at" << at << "opened no hub after" << clock.elapsed()
                           << "ms; the avatar is now at"
                           << avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2)).toPoint()
                           << "; popups open:" << openPopups();
        }
        if (!hubRow()) {
            qWarning() << "no settings row in the hub";
            return false;
        }
        // The hub has opened and laid its rows out.
        if (!tapPopupRowWhenStill(m_window, row))
            return false;
        clock.restart();
        if (QTest::qWaitFor([this] { return sheetOpen() && sheetSettled(); }, 5000))
            return true;
        qWarning() << "the settings panel did not settle within" << clock.elapsed() << "ms after the hub's row; open:"
                   << sheetOpen() << "; popups open:" << openPopups();
        return false;
    }
    // The settings panel's popup (found once).
    QObject *sheet()
    {
        if (!m_sheet)
            m_sheet = m_window->findChild<QObject *>(QStringLiteral("settingsSheet"));
        return m_sheet;
    }
    // The panel has slid in and its page stack stands still.
    bool sheetSettled()
    {
        QObject *popup = sheet();
        QObject *navigator = popup ? popup->property("navigator").value<QObject *>() : nullptr;
        return popup && popup->property("opened").toBool() && navigator && !navigator->property("busy").toBool();
    }
    // The panel has slid out and finished closing.
    bool sheetClosed()
    {
        QObject *popup = sheet();
        return !sheetOpen() && popup && !popup->property("visible").toBool();
    }
    static QQuickItem *findVisibleText(QQuickItem *item, const QString &text)
    {
        if (!item->isVisible())
            return nullptr;
        if (item->inherits("QQuickText") && item->property("text").toString() == text)
            return item;
        const auto children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = findVisibleText(child, text))
                return found;
        }
        return nullptr;
    }
    bool openPanelOnce()
    {
        if (phone())
            return openFromHub();
        if (!focusSettingsEntry())
            return false;
        press(Qt::Key_Return);
        return QTest::qWaitFor([this] { return sheetOpen(); }, 5000);
    }
    // Home may still be placing its first focus on a loaded machine: a
    // second try once it has settled.
    bool openPanel()
    {
        if (openPanelOnce())
            return true;
        // A panel still on its way (its first opening builds it, slow on a
        // loaded machine) is waited for: opening it again would tap through
        // it at what lies below.
        if (QTest::qWaitFor([this] { return sheetOpen() && sheetSettled(); }, 10000))
            return true;
        QTest::qWait(1000);
        return openPanelOnce();
    }
    // Puts the language back, and the layout direction with it, when it
    // goes out of scope.
    auto keepLanguage()
    {
        auto preferences = m_app->registry().get<UserPreferences>();
        return qScopeGuard([preferences, before = preferences->get(UserPreferences::languageOverride)] {
            awaitTask(preferences->set(UserPreferences::languageOverride, before));
            QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        });
    }
    // Opens the panel and settles it, then switches to the right-to-left
    // `language` when one is given (empty: the language stays).
    bool openPanelIn(const QString &language)
    {
        if (!openPanel() || !QTest::qWaitFor([this] { return sheetSettled(); }, 5000))
            return false;
        if (language.isEmpty())
            return true;
        awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::languageOverride, language));
        return QTest::qWaitFor([] { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }, 5000);
    }
    // Opens the panel on the section's screen and the picker of its tile by
    // keys; the picker's list, or null when a step did not come (the tile in
    // `tileOut`).
    QQuickItem *openPickerOf(const QString &section, const QString &tileName, QQuickItem **tileOut = nullptr)
    {
        if (!openPanel())
            return nullptr;
        QQuickItem *page = nullptr;
        if (!QTest::qWaitFor([&] { return (page = named(QStringLiteral("settingsPanelPage"))); }, 5000))
            return nullptr;
        QMetaObject::invokeMethod(page, "openSection", Q_ARG(QVariant, section), Q_ARG(QVariant, section));
        QQuickItem *tile = nullptr;
        // The page has slid in before the tile takes the keys.
        if (!QTest::qWaitFor([&] { return (tile = named(tileName)) && sheetSettled(); }, 5000))
            return nullptr;
        if (tileOut)
            *tileOut = tile;
        tile->forceActiveFocus();
        if (!QTest::qWaitFor([&] { return tile->hasActiveFocus(); }, 5000))
            return nullptr;
        press(Qt::Key_Return);
        QQuickItem *list = nullptr;
        (void)QTest::qWaitFor([&] { return (list = named(QStringLiteral("settingsPickerList"))); }, 5000);
        return list;
    }
    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }
    bool searchFieldFocused() const { return focusedName().startsWith(QLatin1String("settingsSearch")); }
    // From the panel's first page to its search field: by a tap on the
    // phone, else Up from the first category, where the keys start.
    bool focusSearchField()
    {
        if (phone()) {
            named(QStringLiteral("settingsSearchInput"))->forceActiveFocus();
        } else {
            if (!QTest::qWaitFor([this] { return focusedName() == QLatin1String("settingsCategory_1"); }, 5000))
                return false;
            press(Qt::Key_Up);
        }
        return QTest::qWaitFor([this] { return searchFieldFocused(); }, 5000);
    }
    void typeQuery(const QString &text)
    {
        if (tv()) {
            press(Qt::Key_Return); // opens the field's input
            QTest::qWait(300);
        }
        typeText(text);
        if (tv()) {
            QTest::qWait(200);
            press(Qt::Key_Escape); // closes the input, focus stays on the field
        }
    }
    // Digits typed into the PIN dialog by keys.
    void typePin(const QString &pin)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("pinKey_")), qPrintable(focusedName()), 5000);
        for (const QChar c : pin) {
            QTest::keyClick(m_window, Qt::Key(Qt::Key_0 + (c.unicode() - '0')), {}, 20);
            QTest::qWait(60);
        }
    }
    bool pinDialogShown() const { return named(QStringLiteral("pinKey_1")) != nullptr; }
    // Home's cards of played items or of series with unplayed episodes, and
    // those of them that carry the watched mark or the unplayed count.
    static void countPlayedCards(QQuickItem *item, int &played, int &marked)
    {
        if (!item->isVisible())
            return;
        if (item->inherits("tarvo::MediaCardItem")
            && (item->property("isPlayed").toBool() || item->property("unplayedCount").toInt() > 0)) {
            ++played;
            const int mark = item->property("cornerMark").toInt();
            if (mark == 2 || mark == 3)
                ++marked;
        }
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            countPlayedCards(child, played, marked);
    }
    std::pair<int, int> playedCards() const
    {
        int played = 0;
        int marked = 0;
        countPlayedCards(m_window->contentItem(), played, marked);
        return {played, marked};
    }
    static bool isInside(QQuickItem *item, QQuickItem *ancestor)
    {
        for (QQuickItem *p = item; p; p = p->parentItem()) {
            if (p == ancestor)
                return true;
        }
        return false;
    }
    static int custom_rows_count(const UserPreferences &preferences)
    {
        int count = 0;
        for (const HomeSectionConfig &s : preferences.homeSectionsConfig())
            count += s.pluginSource == pref::HomeSectionPluginSource::custom ? 1 : 0;
        return count;
    }
    // The picker's rows drawn inside its list: shown, of some size, within
    // the list's area, with a text that stands out from the dialog.
    static int pickerRowsShown(QQuickItem *list, QString *report)
    {
        const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
        int shown = 0;
        QStringList seen;
        const auto rows = content ? content->childItems() : QList<QQuickItem *>();
        for (QQuickItem *row : rows) {
            if (!row->objectName().startsWith(QLatin1String("pickerOption_")))
                continue;
            const QRectF rect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            QQuickItem *text = findFirstText(row);
            const QString label = text ? text->property("text").toString() : QString();
            seen << QStringLiteral("%1 %2x%3 in %4 '%5'")
                        .arg(row->objectName())
                        .arg(rect.width())
                        .arg(rect.height())
                        .arg(area.contains(rect.center()))
                        .arg(label);
            if (row->isVisible() && row->opacity() > 0.5 && rect.height() >= 20 && area.contains(rect.center())
                && !label.isEmpty() && text->isVisible() && text->opacity() > 0.5)
                ++shown;
        }
        *report = QStringLiteral("list %1x%2: ").arg(area.width()).arg(area.height()) + seen.join(QStringLiteral("; "));
        return shown;
    }
    bool pressDownUntil(const QString &name, int limit)
    {
        for (int i = 0; i < limit && focusedName() != name; ++i) {
            press(Qt::Key_Down);
            QTest::qWait(60);
        }
        return focusedName() == name;
    }

    // A row per look of the tests that compare looks.
    static void threeLooks()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("velkora") << int(pref::VisualThemeId::velkora);
        QTest::newRow("neon pulse") << int(pref::VisualThemeId::neonPulse);
        QTest::newRow("8-bit hero") << int(pref::VisualThemeId::eightbitHero);
    }
    // The look worn until the returned guard goes, then the one before.
    [[nodiscard]] QScopeGuard<std::function<void()>> wearLook(int theme)
    {
        auto preferences = m_app->registry().get<UserPreferences>();
        const auto before = preferences->get(UserPreferences::visualTheme);
        awaitTask(preferences->set(UserPreferences::visualTheme, pref::VisualThemeId(theme)));
        return QScopeGuard<std::function<void()>>([preferences, before] { awaitTask(preferences->set(UserPreferences::visualTheme, before)); });
    }
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        const QString form = qEnvironmentVariable("TARVO_SETTINGS_FORM");
        m_form = form == QLatin1String("tv") || form == QLatin1String("phone") ? form : QStringLiteral("desktop");
        const QString preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        if (m_form != QLatin1String("desktop"))
            presetInterfaceLayout(preferenceFile, m_form);
        // The phone opens the panel from the bottom bar's hub.
        if (phone())
            presetBottomNavigationBar(preferenceFile);
        m_app = std::make_unique<TarvoApplication>(applicationOptions(m_dir, m_server->origin()));
        m_window = openAtHomeInLayout(*m_app, m_form);
        QVERIFY(m_window);
        QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // A failed step can leave a picker or the panel open: back out of them,
    // so the next function starts where the others do instead of failing
    // with it, each after its waits ran out.
    void cleanup()
    {
        if (!QTest::currentTestFailed())
            return;
        for (int i = 0; i < 6 && !sheetClosed(); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return sheetClosed(); }, 1000);
        }
    }

    // No settings page may log a binding loop while it opens or follows a
    // change of language (a value bubble sized by the room its own width
    // takes in a mirrored row).
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop"))); }

    void panelOpensSearchesAndCloses()
    {
        QTest::qWait(500);
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        // The guest administers nothing: Account & Security comes first.
        if (!phone())
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_1"), 5000);
        QVERIFY(named(QStringLiteral("settingsCategory_5")));
        QVERIFY(findVisibleText(named(QStringLiteral("settingsCategory_5")), QStringLiteral("About")));
        QVERIFY(!named(QStringLiteral("settingsCategory_0")));
        shot(QStringLiteral("categories"));

        if (phone()) {
            QQuickItem *input = named(QStringLiteral("settingsSearchInput"));
            QVERIFY(input);
            input->forceActiveFocus();
        } else {
            press(Qt::Key_Up);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(searchFieldFocused(), qPrintable(focusedName()), 5000);
        typeQuery(QStringLiteral("ssl"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("settingsResult_account.pref_allow_self_signed_certs")), 5000);
        // The tile shows the setting and where it lives.
        QQuickItem *found = named(QStringLiteral("settingsResult_account.pref_allow_self_signed_certs"));
        QVERIFY(findVisibleText(found, QStringLiteral("Allow self-signed certificates")));
        QVERIFY(findVisibleText(found, QStringLiteral("Account & Security")));
        QTRY_VERIFY2_WITH_TIMEOUT(searchFieldFocused(), qPrintable(focusedName()), 5000);
        shot(QStringLiteral("results"));
        if (phone()) {
            QQuickItem *tile = named(QStringLiteral("settingsResult_account.pref_allow_self_signed_certs"));
            // The list lays the new tile out a frame later.
            QTRY_VERIFY_WITH_TIMEOUT(QRectF(QPointF(0, 0), m_window->size()).contains(tile->mapToScene(QPointF(40, tile->height() / 2))), 5000);
            QTest::qWait(200);
            QTest::mouseClick(m_window, Qt::LeftButton, {}, tile->mapToScene(QPointF(40, tile->height() / 2)).toPoint());
        } else {
            press(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsResult_account.pref_allow_self_signed_certs"), 5000);
            press(Qt::Key_Return);
        }
        // The setting's screen opens inside the panel, its first focus on
        // the row that was searched for.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("accountSecurityScreen")), 5000);
        QVERIFY(named(QStringLiteral("selfSignedTile")));
        if (!phone())
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("selfSignedTile"), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("accountSecurityScreen")), 5000);
        if (!phone())
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsResult_account.pref_allow_self_signed_certs"), 5000);
        QVERIFY(sheetOpen());

        // Markup typed as a query is shown as typed.
        if (!phone()) {
            press(Qt::Key_Up);
            QTRY_VERIFY2_WITH_TIMEOUT(searchFieldFocused(), qPrintable(focusedName()), 5000);
        }
        if (!tv()) {
            QQuickItem *clear = named(QStringLiteral("settingsSearchClear"));
            QVERIFY(clear);
            if (phone())
                QMetaObject::invokeMethod(named(QStringLiteral("settingsSearchField")), "clear");
            else
                QTest::mouseClick(m_window, Qt::LeftButton, {}, clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2)).toPoint());
            QTRY_COMPARE_WITH_TIMEOUT(panelModel()->query(), QString(), 5000);
            if (phone())
                named(QStringLiteral("settingsSearchInput"))->forceActiveFocus();
            QTRY_VERIFY2_WITH_TIMEOUT(searchFieldFocused(), qPrintable(focusedName()), 5000);
            QTest::qWait(100);
            typeText(QStringLiteral("<b>x</b>"));
            QQuickItem *none = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((none = named(QStringLiteral("settingsNoResults"))), 5000);
            QCOMPARE(none->property("text").toString(), QStringLiteral("No results for \"<b>x</b>\""));
            QCOMPARE(none->property("textFormat").toInt(), int(Qt::PlainText));
            shot(QStringLiteral("no_results"));
        }

        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheetOpen(), 5000);
        if (!phone())
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), entryName(), 5000);
    }

    // "sort servers" finds Sort Servers By; its row on Account & Security
    // shows the stored order and its picker stores another one.
    void searchFindsTheServerOrder()
    {
        PreferenceStore &store = *m_app->registry().get<PreferenceStore>();
        QCOMPARE(store.get(AuthenticationPreferences::sortBy), pref::UserSortBy::lastUsed);
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        QVERIFY2(focusSearchField(), qPrintable(focusedName()));
        typeQuery(QStringLiteral("sort servers"));
        const QString result = QStringLiteral("settingsResult_account.pref_user_sort_by");
        QTRY_VERIFY_WITH_TIMEOUT(named(result), 5000);
        QVERIFY(findVisibleText(named(result), QStringLiteral("Sort Servers By")));
        if (phone()) {
            named(result)->forceActiveFocus();
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), result, 5000);
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(searchFieldFocused(), qPrintable(focusedName()), 5000);
            press(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), result, 5000);
        }
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("accountSecurityScreen")), 5000);
        // The screen opens with the keys on the row searched for.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("serverSortTile"), 5000);
        QQuickItem *tile = named(QStringLiteral("serverSortTile"));
        QVERIFY(findVisibleText(tile, QStringLiteral("Last Used")));
        shot(QStringLiteral("account_security"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_lastUsed"), 5000);
        QVERIFY(named(QStringLiteral("pickerOption_alphabetical")));
        QTest::qWait(300); // the picker's opening is over
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_alphabetical"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(store.get(AuthenticationPreferences::sortBy), pref::UserSortBy::alphabetical, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(named(QStringLiteral("serverSortTile")), QStringLiteral("Alphabetical")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("serverSortTile"), 5000);
        // Back through the results and out of the panel.
        for (int i = 0; i < 6 && !sheetClosed(); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return sheetClosed(); }, 1500);
        }
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // "trickplay" typed as one word finds the Trick Play setting; it opens
    // the video playback screen on that row, where the simulated player
    // stands under it with its hint: Down reaches its slider, Right moves
    // the simulated frame one step, and trick play switched off takes the
    // preview away.
    void trickplaySearchedShowsItsPreview()
    {
        UserPreferences &preferences = *m_app->registry().get<UserPreferences>();
        const auto restore = qScopeGuard([&preferences] {
            awaitTask(preferences.set(UserPreferences::trickPlayMode, pref::TrickplayMode::single));
        });
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        QVERIFY2(focusSearchField(), qPrintable(focusedName()));
        typeQuery(QStringLiteral("trickplay"));
        const QString result = QStringLiteral("settingsResult_video.trickplay_mode");
        QTRY_VERIFY_WITH_TIMEOUT(named(result), 5000);
        QVERIFY(findVisibleText(named(result), QStringLiteral("Trick Play")));
        if (phone()) {
            named(result)->forceActiveFocus();
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), result, 5000);
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(searchFieldFocused(), qPrintable(focusedName()), 5000);
            press(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), result, 5000);
        }
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("trickplayModeTile"), 5000);
        QQuickItem *preview = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((preview = named(QStringLiteral("trickplaySettingsPreview"))), 5000);
        QVERIFY(findVisibleText(preview, QStringLiteral("Drag the slider to preview scrubbing")));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(preview, QStringLiteral("trickplayPreviewCurrent")), 5000);
        auto *model = preview->property("preview").value<QObject *>();
        QVERIFY(model);
        QCOMPARE(model->property("frame").toDouble(), 60.0);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("trickplaySettingsPreview"), 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(model->property("frame").toDouble(), 61.0, 5000);
        shot(QStringLiteral("trickplay_preview"));
        // Down goes on to the next row; Up comes back.
        press(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() != u"trickplaySettingsPreview", 5000);
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("trickplaySettingsPreview"), 5000);
        awaitTask(preferences.set(UserPreferences::trickPlayMode, pref::TrickplayMode::disabled));
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("trickplaySettingsPreview")), 5000);
        for (int i = 0; i < 6 && !sheetClosed(); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return sheetClosed(); }, 1500);
        }
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // A setting found by the search opens its screen with the keys on its
    // own row, scrolled into view, not on the screen's first row; in a
    // right-to-left language too (searched by its title there).
    void searchResultFocusesItsRow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("title");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("row");
        const QString language = QStringLiteral("account.pref_language_override");
        const QString clearCache = QStringLiteral("advanced.clear_image_cache");
        const QString selfSigned = QStringLiteral("account.pref_allow_self_signed_certs");
        QTest::newRow("interface language") << "" << 0 << language << "interfaceLanguageTile";
        QTest::newRow("interface language, arabic") << "ar" << 0 << language << "interfaceLanguageTile";
        QTest::newRow("clear image cache") << "" << 1 << clearCache << "clearImageCacheTile";
        QTest::newRow("clear image cache, arabic") << "ar" << 1 << clearCache << "clearImageCacheTile";
        QTest::newRow("self-signed, the last row") << "" << 2 << selfSigned << "selfSignedTile";
    }
    void searchResultFocusesItsRow()
    {
        QFETCH(QString, language);
        QFETCH(int, title);
        QFETCH(QString, result);
        QFETCH(QString, row);
        using Title = QString (AppLocalizations::*)() const;
        const Title titles[] = {&AppLocalizations::interfaceLanguage, &AppLocalizations::clearImageCache,
                                &AppLocalizations::settingsAllowSelfSignedCerts};
        const AppLocalizations catalogue = lookupAppLocalizations(LocaleTag::parse(language.isEmpty() ? QStringLiteral("en") : language));
        auto restore = keepLanguage();
        QVERIFY2(openPanelIn(language), qPrintable(focusedName()));
        panelModel()->setSearchText((catalogue.*titles[title])());
        const QString resultName = QStringLiteral("settingsResult_") + result;
        QQuickItem *found = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((found = named(resultName)), 5000);
        found->forceActiveFocus();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), resultName, 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(row) && sheetSettled(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), row, 5000);
        // It stays there once the screen has placed its first focus.
        QTest::qWait(400);
        QCOMPARE(focusedName(), row);
        // Scrolled into view: wholly inside the screen's list.
        QQuickItem *tile = named(row);
        QQuickItem *list = tile->parentItem();
        while (list && !list->inherits("QQuickFlickable"))
            list = list->parentItem();
        QVERIFY(list);
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const auto tileBox = [&] { return tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height())); };
        QTRY_VERIFY2_WITH_TIMEOUT(shown.contains(tileBox()),
                                  qPrintable(QStringLiteral("row at %1..%2, list %3..%4 (scrolled %5 of %6)")
                                                 .arg(tileBox().top()).arg(tileBox().bottom()).arg(shown.top())
                                                 .arg(shown.bottom()).arg(list->property("contentY").toDouble())
                                                 .arg(list->property("contentHeight").toDouble())),
                                  5000);
        shot(QStringLiteral("search_focus_") + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_').remove(u','));
        for (int i = 0; i < 6 && !sheetClosed(); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return sheetClosed(); }, 1500);
        }
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // The panel as the page of "/settings": its screens open in the page's
    // own stack, back walks back through them, then leaves the page.
    void settingsRoute()
    {
        if (m_form != QLatin1String("desktop"))
            QSKIP("the page is the same on every layout");
        AppRouter &router = m_app->navigation().router();
        router.push(QStringLiteral("/settings"));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("settingsSidePanelPage")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_1"), 5000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_2"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("personalizationScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("generalStyleEntry"), 5000);
        shot(QStringLiteral("route_personalization"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("personalizationScreen")), 5000);
        QCOMPARE(router.path(), QStringLiteral("/settings"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_2"), 5000);
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 5000);
    }

    // Kids mode on with a new PIN, then off with the same PIN, through the
    // PIN dialog by keys; in between the panel offers only its exit.
    void kidsModeOnAndOffWithItsPin()
    {
        if (phone())
            QSKIP("the PIN dialog is driven by keys on TV and desktop");
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(panelModel(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_1"), 5000);
        // Account & Security, its first focus on the PIN code row, then down
        // to kids mode.
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pinCodeTile"), 5000);
        shot(QStringLiteral("account"));
        for (int i = 0; i < 6 && focusedName() != QLatin1String("kidsModeTile"); ++i) {
            press(Qt::Key_Down);
            QTest::qWait(120);
        }
        QCOMPARE(focusedName(), QStringLiteral("kidsModeTile"));
        QTest::qWait(400); // the screen's slide-in and first focus are over
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pinDialogShown(), 5000);
        typePin(QStringLiteral("4321"));
        QTest::qWait(300);
        typePin(QStringLiteral("4321"));
        QTRY_VERIFY_WITH_TIMEOUT(panelModel() && panelModel()->kidsMode(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("settingsCategory_6")), 5000);
        QVERIFY(!named(QStringLiteral("settingsCategory_1")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_6"), 5000);
        shot(QStringLiteral("kids_mode"));

        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pinDialogShown(), 5000);
        typePin(QStringLiteral("1111"));
        QTest::qWait(300);
        QVERIFY(panelModel()->kidsMode());
        typePin(QStringLiteral("4321"));
        QTRY_VERIFY_WITH_TIMEOUT(!panelModel()->kidsMode(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("settingsCategory_1")), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheetOpen(), 5000);
    }

    // Personalization, General Style by keys: Watched Indicators "Never"
    // takes the watched mark off home's played cards.
    void watchedIndicatorsNeverRemovesHomeMarks()
    {
        if (phone())
            QSKIP("driven by keys on TV and desktop");
        // Down through home's rows until the latest films and series show.
        for (int i = 0; i < 8 && playedCards().second == 0; ++i) {
            press(Qt::Key_Down);
            QTest::qWait(400);
        }
        QTRY_VERIFY_WITH_TIMEOUT(playedCards().second > 0, 15000);
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_1"), 5000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_2"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("generalStyleEntry"), 5000);
        QTest::qWait(300);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("interfaceStyleTile"), 5000);
        QTest::qWait(300);
        QVERIFY2(pressDownUntil(QStringLiteral("watchedIndicatorsTile"), 30), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("pickerOption_never")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_always"), 5000);
        QVERIFY2(pressDownUntil(QStringLiteral("pickerOption_never"), 5), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("pickerOption_never")), 5000);
        QCOMPARE(m_app->registry().get<UserPreferences>()->get(UserPreferences::watchedIndicatorBehavior),
                 pref::WatchedIndicatorBehavior::never);
        // Back out of the style screen, the personalization hub and the panel.
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("generalStyleScreen")), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("personalizationScreen")), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheetOpen(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), entryName(), 5000);
        shot(QStringLiteral("home_after_never"));
        // Focus went back to the toolbar: down to those rows again.
        for (int i = 0; i < 10 && playedCards().first == 0; ++i) {
            press(Qt::Key_Down);
            QTest::qWait(400);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(playedCards().first > 0 && playedCards().second == 0,
                                  qPrintable(QStringLiteral("%1 cards, %2 marked").arg(playedCards().first).arg(playedCards().second)), 5000);
    }

    // Personalization, General Style by keys: the Page Transitions choice
    // sets how the next page comes. A page opened from the toolbar fades in
    // from nothing as it grows from the speed's size, over the speed's time,
    // with home under it whole and still; back, it fades out as it shrinks
    // over home. "None" brings it and takes it away at once. After each
    // arrival and each return one focus frame shows, on the control with the
    // keys, and every page at rest is whole.
    void pageTransitionsFollowTheChosenSpeed_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<int>("duration");
        QTest::addColumn<double>("startScale");
        QTest::newRow("fade long") << QStringLiteral("slow") << 450 << 0.9;
        QTest::newRow("fade short") << QStringLiteral("fast") << 150 << 0.97;
        QTest::newRow("none") << QStringLiteral("off") << 0 << 1.0;
        QTest::newRow("fade medium") << QStringLiteral("medium") << 300 << 0.94;
    }
    void pageTransitionsFollowTheChosenSpeed()
    {
        QFETCH(QString, speed);
        QFETCH(int, duration);
        QFETCH(double, startScale);
        // The phone offers no such setting: its pages come at the default speed.
        if (phone() && speed != QLatin1String("medium"))
            QSKIP("the phone offers no page transitions setting");
        const auto preferences = m_app->registry().get<UserPreferences>();
        // Home again for the next function, also after a failed step.
        const auto restore = qScopeGuard([&] {
            awaitTask(preferences->set(UserPreferences::pageTransitionSpeed, pref::PageTransitionSpeed::medium));
            AppRouter &router = m_app->navigation().router();
            if (router.path() != QLatin1String("/home"))
                router.go(QStringLiteral("/home"));
        });
        if (!phone()) {
            QVERIFY2(openPanel(), qPrintable(focusedName()));
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_1"), 5000);
            press(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("settingsCategory_2"), 5000);
            press(Qt::Key_Return);
            QTRY_VERIFY2_WITH_TIMEOUT(focusedName() == QLatin1String("generalStyleEntry") && sheetSettled(),
                                      qPrintable(focusedName()), 5000);
            press(Qt::Key_Return);
            QTRY_VERIFY2_WITH_TIMEOUT(focusedName() == QLatin1String("interfaceStyleTile") && sheetSettled(),
                                      qPrintable(focusedName()), 5000);
            QVERIFY2(pressDownUntil(QStringLiteral("pageTransitionsTile"), 40), qPrintable(focusedName()));
            press(Qt::Key_Return);
            const QString option = QStringLiteral("pickerOption_") + speed;
            QTRY_VERIFY_WITH_TIMEOUT(named(option) && focusedName().startsWith(QLatin1String("pickerOption_")), 5000);
            QVERIFY2(pressEitherWayUntilFocused(m_window, Qt::Key_Down, Qt::Key_Up, option, 5), qPrintable(focusedName()));
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!named(option), 5000);
            QCOMPARE(preferences->value(QStringLiteral("pref_page_transition_speed")).toString(), speed);
            press(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("generalStyleScreen")), 5000);
            press(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("personalizationScreen")), 5000);
            press(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
        }

        AppRouter &router = m_app->navigation().router();
        QQuickItem *home = router.currentPage() ? router.currentPage()->item() : nullptr;
        QVERIFY(home);
        QQuickItem *stack = home->parentItem();
        QVERIFY(stack && stack->inherits("QQuickStackView"));
        const auto busy = [stack] { return stack->property("busy").toBool(); };
        const auto whole = [](const QQuickItem *page) { return page->opacity() == 1 && page->scale() == 1; };
        // The speed the pages come at, as the running stack reads it.
        const QObject *look = stack->property("look").value<QObject *>();
        QVERIFY(look);
        QCOMPARE(look->property("duration").toInt(), duration);
        QCOMPARE(look->property("startScale").toDouble(), startScale);

        QTRY_VERIFY_WITH_TIMEOUT(!busy(), 5000);
        // The page on top as the stack starts to move it.
        QQmlComponent probe(m_app->engine());
        probe.setData("import QtQuick\n"
                      "Connections {\n"
                      "    property Item home\n"
                      "    property real opacityAtStart: -1\n"
                      "    property real scaleAtStart: -1\n"
                      "    function seen() {\n"
                      "        const top = target.currentItem\n"
                      "        if (target.busy && top && top !== home && opacityAtStart < 0) {\n"
                      "            opacityAtStart = top.opacity\n"
                      "            scaleAtStart = top.scale\n"
                      "        }\n"
                      "    }\n"
                      "    function onBusyChanged() { seen() }\n"
                      "    function onCurrentItemChanged() { seen() }\n"
                      "}\n",
                      QUrl());
        const std::unique_ptr<QObject> start(probe.createWithInitialProperties(
            {{QStringLiteral("target"), QVariant::fromValue(stack)}, {QStringLiteral("home"), QVariant::fromValue(home)}}));
        QVERIFY2(start, qPrintable(probe.errorString()));
        // By the toolbar's entry; on the phone by its link.
        if (!phone())
            QVERIFY2(focusToolbarEntry(m_window, QStringLiteral("toolbar_favorites")), qPrintable(focusedName()));
        QElapsedTimer clock;
        clock.start();
        if (phone())
            router.push(QStringLiteral("/favorites"));
        else
            press(Qt::Key_Return);
        QCOMPARE(router.path(), QStringLiteral("/favorites"));
        QQuickItem *arriving = router.currentPage()->item();
        QVERIFY(arriving && arriving != home);
        if (duration == 0) {
            QVERIFY(!busy());
            QVERIFY(whole(arriving));
        } else {
            QVERIFY(busy());
            QCOMPARE(start->property("opacityAtStart").toDouble(), 0.0);
            QCOMPARE(start->property("scaleAtStart").toDouble(), startScale);
            QVERIFY(whole(home));
            QTRY_VERIFY_WITH_TIMEOUT(!busy(), 5000);
            // Never sooner than its time (the frames come on the clock).
            QVERIFY2(clock.elapsed() >= duration, qPrintable(QString::number(clock.elapsed())));
            QVERIFY(whole(arriving));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        shot(QStringLiteral("arrived_") + speed);

        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 5000);
        QCOMPARE(router.currentPage()->item(), home);
        if (duration == 0) {
            QVERIFY(!busy());
        } else if (busy()) {
            // Home uncovered is whole under the page on its way out.
            QVERIFY(whole(home));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!busy(), 5000);
        QVERIFY(whole(home));
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        shot(QStringLiteral("back_") + speed);
    }

    // IMDb Lists by keys: a chart the plugin does not deliver stays off with
    // its failure said; one it delivers is switched on in home's sections.
    void imdbChartSwitchesOnlyWhenDelivered()
    {
        if (phone())
            QSKIP("driven by keys on TV and desktop");
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        m_server->contentPlugin().customRows = {{"success", true}, {"items", nlohmann::json::array()}};
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        QQuickItem *page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = named(QStringLiteral("settingsPanelPage"))), 5000);
        QMetaObject::invokeMethod(page, "openSection", Q_ARG(QVariant, QStringLiteral("imdb")), Q_ARG(QVariant, QStringLiteral("IMDb Lists")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("imdb_imdbTop250Movies"), 5000);
        QTest::qWait(300);
        press(Qt::Key_Return);
        // What the window shows when the failure's text is not there.
        const auto chartState = [&] {
            const SnackBarQueue &snacks = m_app->registry().get<ChromeSystem>()->snackBars();
            int asks = 0;
            for (const FakeRequest &request : m_server->http().requests())
                asks += request.path.endsWith(QLatin1String("/Velkora/CustomRows/Items")) ? 1 : 0;
            return QStringLiteral("focused %1; snack bar %2 \"%3\", %4 waiting; chart asks %5; popups open: %6")
                .arg(focusedName(), snacks.showing() ? QStringLiteral("showing") : QStringLiteral("hidden"), snacks.text())
                .arg(snacks.pending())
                .arg(asks)
                .arg(openPopups().join(QStringLiteral(", ")));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(test::findVisibleText(m_window->contentItem(),
                                                        QStringLiteral("Failed to fetch IMDb Top 250 Movies from Quorvane: Server returned no items."), true),
                                  qPrintable(chartState()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!preferences->get(UserPreferences::imdbTop250MoviesEnabled), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("imdb_imdbTop250Movies"), 5000);
        shot(QStringLiteral("imdb_failed"));

        m_server->contentPlugin().customRows = {
            {"success", true}, {"items", nlohmann::json::array({{{"providerIds", {{"Imdb", "tt1"}}}, {"name", "One"}}})}};
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(preferences->get(UserPreferences::imdbTop250MoviesEnabled), 5000);
        const auto chartOn = [&] {
            for (const HomeSectionConfig &section : preferences->homeSectionsConfig()) {
                if (section.type == pref::HomeSectionType::imdbTop250Movies)
                    return section.enabled;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(chartOn(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("imdb_imdbTop250Movies"), 5000);
        // Off again asks nothing of the plugin.
        const int asked = m_server->http().requests().size();
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!chartOn(), 5000);
        int listAsks = 0;
        const QList<FakeRequest> all = m_server->http().requests();
        for (qsizetype i = asked; i < all.size(); ++i)
            listAsks += all.at(i).path.endsWith(QLatin1String("/Velkora/CustomRows/Items")) ? 1 : 0;
        QCOMPARE(listAsks, 0);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("imdbListsScreen")), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // A saved custom row named with markup shows its name as typed; the
    // add dialog opens by keys and back asks before it leaves.
    void customRowsByKeys()
    {
        if (phone())
            QSKIP("driven by keys on TV and desktop");
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        QList<HomeSectionConfig> sections = preferences->homeSectionsConfig();
        sections.append(HomeSectionConfig::pluginDynamic(
            pref::HomeSectionPluginSource::custom, QStringLiteral("custom"), QStringLiteral("custom_row_1"),
            QStringLiteral(R"({"source":"mdblist","type":"user_list","params":{"username":"a","listname":"b"}})"),
            QStringLiteral("<b>Evil</b>"), false, int(sections.size())));
        awaitTask(preferences->setHomeSectionsConfig(sections));
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        QQuickItem *page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = named(QStringLiteral("settingsPanelPage"))), 5000);
        QMetaObject::invokeMethod(page, "openSection", Q_ARG(QVariant, QStringLiteral("custom-rows")),
                                  Q_ARG(QVariant, QStringLiteral("Custom Home Rows Wizard")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("customRowAddTile"), 5000);
        QQuickItem *evil = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((evil = findVisibleText(named(QStringLiteral("customRowsScreen")), QStringLiteral("<b>Evil</b>"))), 5000);
        QCOMPARE(evil->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(findVisibleText(named(QStringLiteral("customRowsScreen")), QStringLiteral("Source: MDBList | Type: List from User ID")));
        // Select on the saved row switches it on.
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("customRow_0"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(preferences->homeSectionsConfig().last().enabled, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("customRow_0"), 5000);
        shot(QStringLiteral("custom_rows"));
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("customRowAddTile"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("customRowDialogBody")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("customRowSource"), 5000);
        QVERIFY(named(QStringLiteral("tmdb_id_field")));
        QVERIFY(!named(QStringLiteral("letterboxd_user_field")));
        shot(QStringLiteral("custom_row_dialog"));
        // Back asks; "No" stays, "Yes" leaves without storing anything.
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("customRowDiscardNo"), 5000);
        shot(QStringLiteral("custom_row_discard"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("customRowDiscardNo")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("customRowSource"), 5000);
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("customRowDiscardNo"), 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("customRowDiscardYes"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("customRowDialogBody")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("customRowAddTile"), 5000);
        QCOMPARE(custom_rows_count(*preferences), 1);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("customRowsScreen")), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // Each category screen built so far opens in the panel by its section
    // id; with TARVO_SETTINGS_SHOTS set, one picture each.
    // The pickers of the settings tiles open on their choices: each a
    // visible row with its text inside the dialog's list, the chosen one
    // focused (screenshots of each go to TARVO_SETTINGS_SHOTS).
    // The panel draws its own opaque surface under every theme that is not
    // glass, Neon Pulse's translucent one included: nothing of home shows
    // through its rows.
    void panelSurfaceIsOpaque_data()
    {
        threeLooks();
    }
    void panelSurfaceIsOpaque()
    {
        QFETCH(int, theme);
        const auto restoreTheme = wearLook(theme);
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        QQuickItem *surface = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((surface = named(QStringLiteral("settingsPanelSurface"))), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(sheetSettled(), 5000);
        const ThemeTokens *tokens = qmlSingleton<ThemeTokens>(qmlEngine(surface));
        QVERIFY(tokens);
        const QColor drawn = surface->property("color").value<QColor>();
        QCOMPARE(drawn.alpha(), 255);
        QCOMPARE(drawn.rgb(), tokens->colors()->surface().rgb());
        shot(QStringLiteral("panel_") + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_'));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // Focus Border Color chosen by keys in General Style: the ring of the
    // card the keys reach on home and the lit toolbar button take it.
    void focusBorderColorReachesTheFrames()
    {
        if (m_form != QLatin1String("desktop"))
            QSKIP("the frames are the same on every layout");
        auto preferences = m_app->registry().get<UserPreferences>();
        const auto before = preferences->get(UserPreferences::focusColor);
        auto restore = qScopeGuard([&] { awaitTask(preferences->set(UserPreferences::focusColor, before)); });
        QVERIFY2(openPickerOf(QStringLiteral("style"), QStringLiteral("EnumPreferenceTile_focus_color")),
                 qPrintable(focusedName()));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_white"), 5000);
        for (int i = 0; i < 6 && focusedName() != QLatin1String("pickerOption_purple"); ++i) {
            press(Qt::Key_Down);
            const QString was = focusedName();
            (void)QTest::qWaitFor([&] { return focusedName() != was; }, 1000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_purple"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(preferences->get(UserPreferences::focusColor), pref::AppTheme::purple, 5000);
        const QColor purple = QColor::fromRgba(AppTheme::color(AppTheme::Purple));
        // The key-focused tile's frame is drawn in it.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("EnumPreferenceTile_focus_color"), 5000);
        QQuickItem *tileFill = named(QStringLiteral("EnumPreferenceTile_focus_color"))
                                   ? findNamedItem(named(QStringLiteral("EnumPreferenceTile_focus_color")),
                                                   QStringLiteral("settingsTileFill"))
                                   : nullptr;
        QVERIFY(tileFill);
        QObject *tileBorder = tileFill->property("border").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(tileBorder->property("width").toDouble() > 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(tileBorder->property("color").value<QColor>(), purple, 5000);
        for (int i = 0; i < 4 && !sheetClosed(); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return sheetClosed(); }, 1500);
        }
        QVERIFY(sheetClosed());
        // Down from the bar into the rows: the focused card's ring.
        QQuickItem *ring = nullptr;
        const auto ringShown = [&] {
            ring = named(QStringLiteral("cardFocusRing"));
            return ring != nullptr;
        };
        for (int i = 0; i < 6 && !ringShown(); ++i) {
            press(Qt::Key_Down);
            (void)QTest::qWaitFor(ringShown, 1500);
        }
        QVERIFY2(ringShown(), qPrintable(focusedName()));
        QCOMPARE(ring->property("border").value<QObject *>()->property("color").value<QColor>(), purple);
        // A toolbar button under the pointer is lit in the same colour.
        QQuickItem *button = named(QStringLiteral("toolbar_search"));
        QVERIFY(button);
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseMove(m_window, centre.toPoint());
        QQuickItem *fill = nullptr;
        const auto lit = [&] {
            fill = nullptr;
            for (QQuickItem *child : button->childItems())
                if (child->inherits("QQuickRectangle"))
                    fill = child;
            const QColor colour = fill ? fill->property("color").value<QColor>() : QColor();
            return colour.alpha() > 0 && colour.red() == purple.red() && colour.green() == purple.green()
                && colour.blue() == purple.blue();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(lit(), qPrintable(fill ? fill->property("color").value<QColor>().name(QColor::HexArgb)
                                                          : QStringLiteral("no fill")),
                                  5000);
        QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));
        // Up from the rows to the bar: the key-focused pill is ringed in it.
        for (int i = 0; i < 8 && !focusedName().startsWith(u"toolbar_"); ++i) {
            press(Qt::Key_Up);
            const QString was = focusedName();
            (void)QTest::qWaitFor([&] { return focusedName() != was; }, 1000);
        }
        QVERIFY2(focusedName().startsWith(u"toolbar_"), qPrintable(focusedName()));
        QQuickItem *pill = m_window->activeFocusItem();
        QQuickItem *pillFill = nullptr;
        QObject *pillBorder = nullptr;
        const auto ringed = [&] {
            pillFill = nullptr;
            for (QQuickItem *child : pill->childItems())
                if (child->inherits("QQuickRectangle"))
                    pillFill = child;
            pillBorder = pillFill ? pillFill->property("border").value<QObject *>() : nullptr;
            return pillBorder && pillBorder->property("width").toDouble() > 0
                && pillBorder->property("color").value<QColor>() == purple;
        };
        QTRY_VERIFY_WITH_TIMEOUT(ringed(), 5000);
    }

    // The language changes while Account & Security is open: the chip of
    // Auto Login and of Sort Servers By, the tiles' titles and Kids Mode's
    // subtitle read the new language at once, without opening the section again.
    void languageChangeRereadsTheOpenSection()
    {
        auto preferences = m_app->registry().get<UserPreferences>();
        auto restore = keepLanguage();
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        QQuickItem *page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = named(QStringLiteral("settingsPanelPage"))), 5000);
        QMetaObject::invokeMethod(page, "openSection", Q_ARG(QVariant, QStringLiteral("account")),
                                  Q_ARG(QVariant, QStringLiteral("account")));
        QQuickItem *autoLogin = nullptr;
        QQuickItem *kids = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((autoLogin = named(QStringLiteral("autoLoginTile")))
                                     && (kids = named(QStringLiteral("kidsModeTile"))),
                                 5000);
        QTRY_VERIFY_WITH_TIMEOUT(sheetSettled(), 5000);
        const AppLocalizations english = lookupAppLocalizations(LocaleTag::parse(u"en"));
        const AppLocalizations hebrew = lookupAppLocalizations(LocaleTag::parse(u"he"));
        QVERIFY(hebrew.lastUser() != english.lastUser());
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(autoLogin, english.lastUser()), 5000);
        QCOMPARE(kids->property("subtitle").toString(), english.kidsModeSubtitle());
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("he")));
        QTRY_VERIFY2_WITH_TIMEOUT(findVisibleText(autoLogin, hebrew.lastUser()),
                                  qPrintable(QStringLiteral("the chip reads English")), 5000);
        QVERIFY(!findVisibleText(autoLogin, english.lastUser()));
        QTRY_COMPARE_WITH_TIMEOUT(kids->property("subtitle").toString(), hebrew.kidsModeSubtitle(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(kids->property("title").toString(), hebrew.kidsMode(), 5000);
        QVERIFY(findVisibleText(kids, hebrew.kidsModeSubtitle()));
        // The Sort Servers By chip names the order in Hebrew too, not a
        // language behind.
        QQuickItem *serverSort = named(QStringLiteral("serverSortTile"));
        QVERIFY(serverSort);
        QTRY_VERIFY2_WITH_TIMEOUT(findVisibleText(serverSort, hebrew.settingsLastUsed())
                                      || findVisibleText(serverSort, hebrew.settingsAlphabetical()),
                                  qPrintable(QStringLiteral("the order's chip reads another language")), 5000);
        shot(QStringLiteral("account_hebrew"));
        // Back in the panel's list, its categories read Hebrew too.
        press(Qt::Key_Escape);
        QQuickItem *account = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((account = named(QStringLiteral("settingsCategory_1"))), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(account, hebrew.settingsAccountSecurity()), 5000);
        QVERIFY(findVisibleText(account, hebrew.settingsAccountSecuritySubtitle()));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // The language picker opens over the panel: the mouse wheel scrolls its
    // long list (the panel under it is modal too, which kept the wheel from
    // every popup above it), and Escape closes the picker and then the panel.
    void pickerListScrollsByTheWheel()
    {
        QQuickItem *list = openPickerOf(QStringLiteral("account"), QStringLiteral("interfaceLanguageTile"));
        QVERIFY2(list, qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() > 20, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(list->property("contentHeight").toDouble() > list->height(), 5000);
        QTest::qWait(300); // the picker's opening is over
        const double before = list->property("contentY").toDouble();
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_window, &wheel);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(list->property("contentY").toDouble() > before + 40,
                                  qPrintable(QStringLiteral("contentY %1").arg(list->property("contentY").toDouble())), 5000);
        shot(QStringLiteral("language_picker_wheel"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("settingsPickerList")), 5000);
        // The panel is modal again: a wheel over the page beside it moves nothing there.
        QTRY_VERIFY_WITH_TIMEOUT(sheet()->property("modal").toBool(), 5000);
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // From German back to the system's language by the Interface Language
    // picker, by keys: the tile's chip names the choice in the language now
    // shown, not in German.
    void languageChipFollowsTheLanguageChosen()
    {
        auto preferences = m_app->registry().get<UserPreferences>();
        auto restore = keepLanguage();
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("de")));
        QTRY_COMPARE_WITH_TIMEOUT(currentAppLocalizations().localeName(), QStringLiteral("de"), 5000);
        const AppLocalizations german = currentAppLocalizations();
        QQuickItem *tile = nullptr;
        QQuickItem *list = openPickerOf(QStringLiteral("account"), QStringLiteral("interfaceLanguageTile"), &tile);
        QVERIFY2(list, qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(tile, QStringLiteral("Deutsch")), 5000);
        // The system's entry is the first.
        QTRY_VERIFY_WITH_TIMEOUT(list->property("currentIndex").toInt() > 0, 5000);
        for (int i = 0; i < 80 && list->property("currentIndex").toInt() > 0; ++i)
            press(Qt::Key_Up);
        QCOMPARE(list->property("currentIndex").toInt(), 0);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("settingsPickerList")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(currentAppLocalizations().localeName() != QLatin1String("de"), 5000);
        const AppLocalizations shown = currentAppLocalizations();
        QVERIFY(shown.systemLanguageDefault() != german.systemLanguageDefault());
        QTRY_VERIFY2_WITH_TIMEOUT(findVisibleText(tile, shown.systemLanguageDefault()),
                                  qPrintable(QStringLiteral("the chip does not read %1").arg(shown.systemLanguageDefault())),
                                  5000);
        QVERIFY(!findVisibleText(tile, german.systemLanguageDefault()));
        shot(QStringLiteral("language_chip"));
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // Typing in the panel's search field shows the text and finds the
    // setting in a left-to-right and in a right-to-left language (where the
    // field's parts are mirrored: the input keeps its room beside the glyph).
    void searchFieldTakesTypingInEveryDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QString();
        QTest::newRow("Arabic") << QStringLiteral("ar");
    }
    void searchFieldTakesTypingInEveryDirection()
    {
        QFETCH(QString, language);
        auto restore = keepLanguage();
        QVERIFY2(openPanelIn(language), qPrintable(focusedName()));
        QQuickItem *field = named(QStringLiteral("settingsSearchField"));
        QVERIFY(field);
        QVERIFY2(focusSearchField(), qPrintable(focusedName()));
        if (!tv()) {
            // The hint stands inside the field, beside the glyph.
            QQuickItem *input = named(QStringLiteral("settingsSearchInput"));
            QVERIFY(input);
            const QRectF box = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
            const QRectF room = input->mapRectToScene(QRectF(0, 0, input->width(), input->height()));
            QVERIFY2(room.width() > box.width() / 2, qPrintable(QStringLiteral("the input is %1 wide").arg(room.width())));
            QVERIFY(box.contains(room));
            QVERIFY(named(QStringLiteral("settingsSearchHint")));
        }
        typeQuery(QStringLiteral("ssl"));
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("ssl"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(panelModel()->query(), QStringLiteral("ssl"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("settingsResult_account.pref_allow_self_signed_certs")), 5000);
        if (!tv()) {
            // What was typed shows: its drawn text lies inside the field.
            QQuickItem *input = named(QStringLiteral("settingsSearchInput"));
            QVERIFY(input->property("contentWidth").toDouble() > 0);
            QVERIFY(!named(QStringLiteral("settingsSearchHint")));
        }
        shot(QStringLiteral("search_typed_") + QString::fromUtf8(QTest::currentDataTag()));
        for (int i = 0; i < 6 && !sheetClosed(); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return sheetClosed(); }, 1500);
        }
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // A row that opens a page ends in a chevron pointing away from the
    // reading side, at the row's end: in Arabic at the left, pointing left,
    // whether the panel opens in Arabic or Arabic is chosen with it open.
    void rowChevronsPointOutward_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("languageFirst");
        QTest::newRow("English") << QString() << false;
        QTest::newRow("Arabic, then the panel") << QStringLiteral("ar") << true;
        QTest::newRow("the panel, then Arabic") << QStringLiteral("ar") << false;
    }
    void rowChevronsPointOutward()
    {
        QFETCH(QString, language);
        QFETCH(bool, languageFirst);
        auto restore = keepLanguage();
        const bool rightToLeft = !language.isEmpty();
        if (languageFirst) {
            awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::languageOverride, language));
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 5000);
            QVERIFY2(openPanelIn(QString()), qPrintable(focusedName()));
        } else {
            QVERIFY2(openPanelIn(language), qPrintable(focusedName()));
        }
        QQuickItem *tile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tile = named(QStringLiteral("settingsCategory_5"))), 5000);
        const auto chevron = [tile] {
            const QList<QQuickItem *> items = tile->findChildren<QQuickItem *>();
            for (QQuickItem *item : items) {
                if (item->isVisible() && item->property("icon").toString().startsWith(QLatin1String("chevron")))
                    return item;
            }
            return static_cast<QQuickItem *>(nullptr);
        };
        QTRY_VERIFY_WITH_TIMEOUT(chevron(), 5000);
        const QString wanted = rightToLeft ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right");
        QTRY_COMPARE_WITH_TIMEOUT(chevron()->property("icon").toString(), wanted, 5000);
        const QRectF box = tile->mapRectFromItem(chevron(), QRectF(0, 0, chevron()->width(), chevron()->height()));
        QVERIFY2(rightToLeft ? box.right() < tile->width() / 2 : box.left() > tile->width() / 2,
                 qPrintable(QStringLiteral("the chevron at x %1 of %2").arg(box.left()).arg(tile->width())));
        shot(QStringLiteral("chevrons_") + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_').remove(u','));
        for (int i = 0; i < 6 && !sheetClosed(); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return sheetClosed(); }, 1500);
        }
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    // A snack bar raised while the panel is open shows over the panel (the
    // panel is a popup above the window's content, where the window's bar
    // stands), looking as the window's bar does: the same opaque surface and
    // text colours, standing off the panel and readable, in each look (Neon
    // Pulse's raised surface is its panel's own colour). A tap where it
    // shows still reaches the tile beneath.
    void snackBarShowsOverThePanel_data()
    {
        threeLooks();
    }
    void snackBarShowsOverThePanel()
    {
        QFETCH(int, theme);
        const auto restoreTheme = wearLook(theme);
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(sheetSettled(), 5000);
        SnackBarQueue &snackBars = m_app->registry().get<ChromeSystem>()->snackBars();
        const int id = snackBars.show(QStringLiteral("Saved for later"), 60000, false);
        auto hide = qScopeGuard([&] { snackBars.hide(id); });
        QQuickItem *trap = named(QStringLiteral("SettingsPanelTrap"));
        QVERIFY(trap);
        QQuickItem *bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("snackBar")))
                                     && bar->opacity() == 1.0,
                                 5000);
        // The one bar that shows is the panel's own, inside the panel.
        QVERIFY2(trap->isAncestorOf(bar), "the snack bar shows under the panel");
        const QRectF panelBox = trap->mapRectToScene(trap->boundingRect());
        const QRectF barBox = bar->mapRectToScene(bar->boundingRect());
        QVERIFY(panelBox.contains(barBox));
        // The window's own bar (hidden while the panel shows its own) and
        // the panel's take the same colours.
        QQuickItem *windowBar = nullptr;
        std::function<void(QQuickItem *)> seek = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("snackBar") && !trap->isAncestorOf(item))
                windowBar = item;
            for (QQuickItem *child : item->childItems())
                seek(child);
        };
        seek(m_window->contentItem());
        QVERIFY(windowBar);
        const QColor surface = bar->property("color").value<QColor>();
        const QColor text = bar->property("textColor").value<QColor>();
        QCOMPARE(surface, windowBar->property("color").value<QColor>());
        QCOMPARE(text, windowBar->property("textColor").value<QColor>());
        QCOMPARE(surface.alphaF(), 1.0);
        QQuickItem *panelSurface = findNamedItem(m_window->contentItem(), QStringLiteral("settingsPanelSurface"));
        QVERIFY(panelSurface);
        const QColor behind = panelSurface->property("color").value<QColor>();
        const double apart = std::max({std::abs(surface.redF() - behind.redF()), std::abs(surface.greenF() - behind.greenF()),
                                       std::abs(surface.blueF() - behind.blueF())});
        QVERIFY2(apart >= 0.04, qPrintable(QStringLiteral("bar %1 over panel %2").arg(surface.name(QColor::HexArgb),
                                                                                       behind.name(QColor::HexArgb))));
        QVERIFY(bar->property("border").value<QObject *>()->property("width").toDouble() >= 1);
        QVERIFY2(contrastRatio(text, surface) >= 4.5,
                 qPrintable(QStringLiteral("text %1 on %2").arg(text.name(), surface.name())));
        shot(QStringLiteral("snack_bar_over_panel_") + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_'));
        // The bar takes no pointer: a tap where it shows reaches the page
        // beneath it (the phone's tiles, the panel's buttons).
        std::function<bool(QQuickItem *)> takesPointer = [&](QQuickItem *item) {
            if (item->acceptedMouseButtons() != Qt::NoButton || item->acceptTouchEvents())
                return true;
            const auto children = item->childItems();
            return std::any_of(children.begin(), children.end(), takesPointer);
        };
        QVERIFY(!takesPointer(bar));
        if (phone()) {
            // A tap on a tile still opens it while the bar shows.
            QQuickItem *tile = named(QStringLiteral("settingsCategory_1"));
            QVERIFY(tile);
            QTest::mouseClick(m_window, Qt::LeftButton, {}, tile->mapToScene(QPointF(40, tile->height() / 2)).toPoint());
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("accountSecurityScreen")), 5000);
        }
        hide.dismiss();
        snackBars.hide(id);
        for (int i = 0; i < 6 && !sheetClosed(); ++i) {
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return sheetClosed(); }, 1500);
        }
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
        // With the panel closed the window's bar shows again.
        const int again = snackBars.show(QStringLiteral("Back on the page"), 60000, false);
        QTRY_VERIFY_WITH_TIMEOUT((bar = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("snackBar")))
                                     && !trap->isAncestorOf(bar),
                                 5000);
        snackBars.hide(again);
    }

    void pickersShowTheirChoices_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<int>("theme");
        QTest::newRow("details screen style") << "details" << "detailStyleTile" << int(pref::VisualThemeId::velkora);
        QTest::newRow("watched indicators") << "style" << "watchedIndicatorsTile" << int(pref::VisualThemeId::velkora);
        QTest::newRow("language") << "account" << "interfaceLanguageTile" << int(pref::VisualThemeId::velkora);
        QTest::newRow("neon pulse") << "style" << "watchedIndicatorsTile" << int(pref::VisualThemeId::neonPulse);
        QTest::newRow("8-bit hero") << "details" << "detailStyleTile" << int(pref::VisualThemeId::eightbitHero);
    }
    void pickersShowTheirChoices()
    {
        QFETCH(QString, section);
        QFETCH(QString, tile);
        QFETCH(int, theme);
        const auto restoreTheme = wearLook(theme);
        QQuickItem *tileItem = nullptr;
        QQuickItem *list = openPickerOf(section, tile, &tileItem);
        QVERIFY2(list, qPrintable(focusedName()));
        const QString chosen = QStringLiteral("pickerOption_")
                               + tileItem->property("binding").value<QObject *>()->property("value").toString();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), chosen, 5000);
        QString shown;
        QTRY_VERIFY2_WITH_TIMEOUT(pickerRowsShown(list, &shown) >= std::min(3, list->property("count").toInt()),
                                  qPrintable(shown), 5000);
        shot(QStringLiteral("picker_") + tile + QStringLiteral("_") + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_'));
        // The dialog wears the active theme: its surface, its text colour,
        // its accent on the check mark of an unfocused current choice and
        // its focus border on the focused row.
        const ThemeTokens *tokens = qmlSingleton<ThemeTokens>(qmlEngine(list));
        QVERIFY(tokens);
        QQuickItem *ground = named(QStringLiteral("settingsPickerGround"));
        QVERIFY(ground);
        const QColor surface = tokens->colors()->surface();
        QCOMPARE(ground->property("color").value<QColor>().rgb(), surface.rgb());
        QQuickItem *title = named(QStringLiteral("settingsPickerTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("color").value<QColor>(), tokens->colors()->onSurface());
        QQuickItem *focusedRow = findNamedItem(named(chosen), QStringLiteral("settingsTileFill"));
        QVERIFY(focusedRow);
        QCOMPARE(focusedRow->property("border").value<QObject *>()->property("color").value<QColor>(),
                 tokens->borders()->focusBorder()->color());
        // To another choice (up from the last): the current one's mark is the accent.
        press(Qt::Key_Down);
        if (!QTest::qWaitFor([&] { return focusedName() != chosen; }, 1500))
            press(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() != chosen, 5000);
        QQuickItem *mark = findNamedItem(named(chosen), QStringLiteral("pickerCheck"));
        QVERIFY(mark);
        QTRY_COMPARE_WITH_TIMEOUT(mark->property("color").value<QColor>(), tokens->colors()->accent(), 5000);
        // The languages' names stand in one column: the Arabic one, written
        // right to left, starts where the Latin ones do.
        if (tile == u"interfaceLanguageTile") {
            QQuickItem *arabic = nullptr;
            const int count = list->property("count").toInt();
            for (int i = 0; i < count && !arabic; i += 4) {
                QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 0));
                QQuickItem *row = findNamedItem(list, QStringLiteral("pickerOption_ar"));
                arabic = row && row->isVisible() ? findNamedItem(row, QStringLiteral("settingsTileTitle")) : nullptr;
            }
            QVERIFY(arabic);
            QQuickItem *row = findNamedItem(list, QStringLiteral("pickerOption_ar"));
            QQuickItem *latin = nullptr;
            QList<QQuickItem *> rows;
            std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                if (item->objectName().startsWith(u"pickerOption_"))
                    rows << item;
                for (QQuickItem *child : item->childItems())
                    collect(child);
            };
            collect(list);
            for (QQuickItem *option : std::as_const(rows)) {
                if (option != row && option->objectName().startsWith(u"pickerOption_") && option->isVisible()
                    && !option->objectName().endsWith(u"_fa") && !option->objectName().endsWith(u"_he")
                    && !option->objectName().endsWith(u"_ug"))
                    latin = findNamedItem(option, QStringLiteral("settingsTileTitle"));
                if (latin)
                    break;
            }
            QVERIFY(latin);
            const auto leftOfText = [](QQuickItem *label) {
                const QPointF origin = label->mapToScene(QPointF(0, 0));
                const double inside = label->width() - label->property("contentWidth").toDouble();
                const int alignment = label->property("effectiveHorizontalAlignment").toInt();
                return origin.x() + (alignment == Qt::AlignRight ? inside : 0);
            };
            QVERIFY2(qAbs(leftOfText(arabic) - leftOfText(latin)) <= 2,
                     qPrintable(QStringLiteral("Arabic at %1, Latin at %2").arg(leftOfText(arabic)).arg(leftOfText(latin))));
        }
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("settingsPickerList")), 5000);
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }

    void categoryScreensOpen_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("screen");
        QTest::newRow("personalization") << "personalization" << "personalizationScreen";
        QTest::newRow("style") << "style" << "generalStyleScreen";
        QTest::newRow("navigation") << "navigation" << "navigationScreen";
        QTest::newRow("home") << "home" << "homeSettingsScreen";
        QTest::newRow("bottom tabs") << "bottom-nav-tabs" << "bottomNavTabsScreen";
        QTest::newRow("playback") << "playback" << "playbackCategoryScreen";
        QTest::newRow("video") << "video" << "videoPlaybackScreen";
        QTest::newRow("audio") << "audio" << "audioPreferencesScreen";
        QTest::newRow("time layout") << "playback-time" << "playbackTimeLayoutScreen";
        QTest::newRow("player buttons") << "osd-buttons" << "osdButtonsScreen";
        QTest::newRow("automation") << "automation" << "automationQueueScreen";
        QTest::newRow("syncplay") << "syncplay" << "syncPlaySettingsScreen";
        QTest::newRow("tmdb") << "tmdb" << "tmdbListsScreen";
        QTest::newRow("calendars") << "calendars" << "upcomingCalendarsScreen";
        QTest::newRow("seasonal-row") << "seasonal-row" << "seasonalRowScreen";
        QTest::newRow("seasonal") << "seasonal" << "seasonalEffectsScreen";
        QTest::newRow("libraries") << "libraries" << "librariesSettingsScreen";
        QTest::newRow("metadata") << "metadata" << "metadataRatingsScreen";
        QTest::newRow("integrations") << "integrations" << "integrationsScreen";
        QTest::newRow("external-lists") << "external-lists" << "externalListsScreen";
        QTest::newRow("details") << "details" << "detailsSettingsScreen";
        QTest::newRow("about") << "about" << "aboutScreen";
        QTest::newRow("keyboard shortcuts") << "keyboard_shortcuts" << "keyboardShortcutsScreen";
        QTest::newRow("advanced") << "advanced" << "advancedOptionsScreen";
        QTest::newRow("theme music") << "theme-music" << "themeMusicScreen";
        QTest::newRow("loading animation") << "loading-animation" << "loadingAnimationScreen";
        QTest::newRow("plugin") << "plugin" << "pluginScreen";
        QTest::newRow("imdb") << "imdb" << "imdbListsScreen";
        QTest::newRow("seerr lists") << "seerr-lists" << "seerrListsScreen";
        QTest::newRow("custom rows") << "custom-rows" << "customRowsScreen";
        QTest::newRow("detail buttons") << "detail-buttons" << "detailButtonsScreen";
        QTest::newRow("detail metadata") << "detail-metadata" << "detailMetadataScreen";
        QTest::newRow("detail sections") << "detail-sections" << "detailSectionsScreen";
        QTest::newRow("row images") << "row-images" << "rowImageTypesScreen";
    }
    void categoryScreensOpen()
    {
        QFETCH(QString, section);
        QFETCH(QString, screen);
        QVERIFY2(openPanel(), qPrintable(focusedName()));
        QQuickItem *page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((page = named(QStringLiteral("settingsPanelPage"))), 5000);
        QMetaObject::invokeMethod(page, "openSection", Q_ARG(QVariant, section), Q_ARG(QVariant, section));
        QTRY_VERIFY_WITH_TIMEOUT(named(screen), 5000);
        if (!phone())
            QTRY_VERIFY2_WITH_TIMEOUT(isInside(m_window->activeFocusItem(), named(screen)), qPrintable(focusedName()), 5000);
        shot(QStringLiteral("screen_") + section);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(screen), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(sheetClosed(), 5000);
    }
};

TARVO_TEST_MAIN(SettingsEndToEndTest)
#include "test_settings_e2e.moc"
