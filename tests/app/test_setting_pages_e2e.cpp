// The subtitle, subtitle style and parental pages as the whole application
// runs them against the loopback fake server, reached by keys through the
// settings panel: a subtitle colour chosen in its picker reaches the stored
// style, and blocking a rating takes an item of that rating out of home's
// rows and the media bar. TARVO_E2E_LAYOUT picks the layout (desktop by default); TARVO_SHOTS
// names a folder for screenshots of the pages and their pickers, and
// TARVO_E2E_LOCALE a language stored before start (right to left, the
// slider keys follow the mirrored rows).
#include "app/tarvo_application.h"
#include "application_start.h"
#include "auth/services/log_service.h"
#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "util/services/service_registry.h"

#include "fakes/fake_http_server.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"

#include <QColor>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;

class SettingPagesEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;
    QString m_ratedId;
    bool m_rightToLeft = false;

    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    void press(Qt::Key key) { QTest::keyClick(m_window, key); }
    bool pressDownUntil(const QString &name, int limit)
    {
        for (int i = 0; i < limit && focusedName() != name; ++i) {
            press(Qt::Key_Down);
            QTest::qWait(80);
        }
        return focusedName() == name;
    }
    void shot(const QString &name) { saveShot(m_window, "TARVO_SHOTS", m_form + QStringLiteral("_setting_pages_") + name); }
    UserPreferences &preferences() const { return *m_app->registry().get<UserPreferences>(); }
    QString snackText() const { return snackBarText(m_window); }
    // Whether `part` of `tile` stands right of the tile's middle.
    bool standsRight(QQuickItem *tile, const QString &part) const
    {
        QQuickItem *item = findVisibleNamedItem(tile, part);
        const auto middle = [](QQuickItem *i) { return i->mapToScene(QPointF(i->width() / 2, 0)).x(); };
        return item && middle(item) > middle(tile);
    }

    bool homeShows(const QString &id) const
    {
        const auto home = m_app->registry().get<HomeViewModel>();
        for (const HomeRowPtr &row : home->rows()) {
            for (const AggregatedItem &item : row->items) {
                if (item.id() == id)
                    return true;
            }
        }
        return false;
    }

    // The media bar's slide ids now; empty while it has none.
    QStringList barSlides() const
    {
        QStringList ids;
        for (const MediaBarSlideItem &slide : m_app->registry().get<MediaBarViewModel>()->slides())
            ids << slide.id;
        return ids;
    }

    // The settings panel's category `category` (its Category value), by keys.
    bool openCategory(int category)
    {
        if (m_form == QLatin1String("phone")) {
            m_app->navigation().router().push(QStringLiteral("/settings"));
            QQuickItem *first = nullptr;
            if (!QTest::qWaitFor([&] { return (first = named(QStringLiteral("settingsCategory_1"))); }, 10000))
                return false;
            QTest::qWait(400);
            first->forceActiveFocus();
        } else {
            if (!focusToolbarEntry(m_window, QStringLiteral("toolbar_settings"))) {
                QTest::qWait(1000);
                if (!focusToolbarEntry(m_window, QStringLiteral("toolbar_settings")))
                    return false;
            }
            press(Qt::Key_Return);
        }
        if (!QTest::qWaitFor([this] { return focusedName() == QLatin1String("settingsCategory_1"); }, 10000))
            return false;
        const QString wanted = QStringLiteral("settingsCategory_") + QString::number(category);
        if (!pressDownUntil(wanted, 6))
            return false;
        press(Qt::Key_Return);
        return true;
    }
    // Back out of the settings to home.
    // Each Back is pressed while the keys are still in the settings, once the
    // one before it has moved them: a panel sliding out still stands on the
    // screen while the keys are already home's, and a Back then asks to exit.
    void leaveSettings()
    {
        const auto inSettings = [this] {
            return named(QStringLiteral("SettingsPanelTrap")) || named(QStringLiteral("settingsSidePanelPage"));
        };
        const auto keysInSettings = [this] {
            for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
                if (item->objectName() == QLatin1String("SettingsPanelTrap")
                    || item->objectName() == QLatin1String("settingsSidePanelPage"))
                    return true;
            }
            return false;
        };
        for (int i = 0; i < 8 && keysInSettings(); ++i) {
            const QPointer<QQuickItem> before = m_window->activeFocusItem();
            press(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return m_window->activeFocusItem() != before.data() || !keysInSettings(); }, 5000);
        }
        (void)QTest::qWaitFor([&] { return !inSettings(); }, 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        // One film carries the rating R.
        const QStringList movies = m_server->itemIds(QStringLiteral("Movie"));
        QVERIFY(!movies.isEmpty());
        m_ratedId = movies.first();
        nlohmann::json rated = m_server->storedItem(m_ratedId);
        rated["OfficialRating"] = "R";
        m_server->putItems(nlohmann::json::array({rated}));

        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        // TARVO_E2E_LOCALE: the pages in that language (right to left for ar, he, fa and ug).
        const QString locale = qEnvironmentVariable("TARVO_E2E_LOCALE");
        presetLanguage(options.dependencies.preferenceFile, locale);
        m_rightToLeft = !locale.isEmpty() && QLocale(locale).textDirection() == Qt::RightToLeft;
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, m_form));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
        QCOMPARE(QGuiApplication::layoutDirection() == Qt::RightToLeft, m_rightToLeft);
        QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Playback, Subtitle Preferences, Subtitle Customization, Text Fill
    // Color: the picker lists 14 colours with White checked; Yellow is stored
    // and drawn by the preview.
    void keysSetASubtitleColour()
    {
        QVERIFY2(openCategory(3), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("subtitlePreferencesEntry")), 10000);
        QTest::qWait(300);
        QVERIFY2(pressDownUntil(QStringLiteral("subtitlePreferencesEntry"), 8), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("subtitleModeTile"), 10000);
        shot(QStringLiteral("subtitles"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_flagged"), 5000);
        QTest::qWait(300); // the picker's opening is over
        shot(QStringLiteral("subtitle_mode_picker"));
        // Choosing the mode already set closes the picker and writes nothing.
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("settingsPickerList")), 5000);
        QVERIFY(preferences().get(D::subtitleMode) == pref::SubtitleMode::flagged);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("subtitleModeTile"), 5000);
        QVERIFY2(pressDownUntil(QStringLiteral("subtitleCustomizationTile"), 8), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("subtitleCustomizationScreen")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("subtitleColorTile_subtitles_text_color"), 10000);
        // The preview shows the sample sentence; the focused row's white
        // swatch keeps a ring in the row's focused ink.
        QCOMPARE(named(QStringLiteral("subtitlePreviewLine"))->property("text").toString(),
                 currentAppLocalizations().subtitlePreviewText());
        {
            QQuickItem *fill = named(QStringLiteral("subtitleColorTile_subtitles_text_color"));
            QQuickItem *swatch = findVisibleNamedItem(fill, QStringLiteral("subtitleColorSwatch"));
            QVERIFY(swatch);
            QQuickItem *rowLook = nullptr;
            for (QQuickItem *item : fill->findChildren<QQuickItem *>()) {
                if (item->property("inverted").isValid() && item->property("textColor").isValid())
                    rowLook = item;
            }
            QVERIFY(rowLook);
            QTRY_VERIFY_WITH_TIMEOUT(rowLook->property("inverted").toBool(), 5000);
            QCOMPARE(swatch->property("color").value<QColor>(), QColor(Qt::white));
            QCOMPARE(swatch->property("border").value<QObject *>()->property("color").value<QColor>(),
                     rowLook->property("textColor").value<QColor>());
        }
        shot(QStringLiteral("subtitle_style"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("settingsPickerList")), 5000);
        const QString yellow = QStringLiteral("pickerOption_") + QString::number(double(0xFFFFFF00u), 'g', 12);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("pickerOption_") + QString::number(double(0xFFFFFFFFu), 'g', 12), 5000);
        QVERIFY(!named(QStringLiteral("pickerOption_0"))); // no fully transparent fill
        shot(QStringLiteral("text_colour_picker"));
        QVERIFY2(pressDownUntil(yellow, 8), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(quint32(preferences().get(D::subtitlesTextColor)), 0xFFFFFF00u, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("subtitlePreviewLine"))->property("color").value<QColor>(),
                                  QColor(Qt::yellow), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("subtitleColorTile_subtitles_text_color"), 5000);
        // The size slider steps by keys, each toward its side of the slider
        // as drawn: right to left the row is mirrored, its low end at the right.
        QVERIFY2(pressDownUntil(QStringLiteral("subtitleSliderTile_subtitles_text_size"), 4), qPrintable(focusedName()));
        QQuickItem *sizeTile = named(QStringLiteral("subtitleSliderTile_subtitles_text_size"));
        QCOMPARE(standsRight(sizeTile, QStringLiteral("settingsTileIcon")), m_rightToLeft);
        QCOMPARE(standsRight(sizeTile, QStringLiteral("settingsTileTrailing")), !m_rightToLeft);
        const Qt::Key towardHigh = m_rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key towardLow = m_rightToLeft ? Qt::Key_Right : Qt::Key_Left;
        press(towardLow);
        QTRY_COMPARE_WITH_TIMEOUT(preferences().get(D::subtitlesTextSize), 18.0, 5000);
        press(towardHigh);
        press(towardHigh);
        QTRY_COMPARE_WITH_TIMEOUT(preferences().get(D::subtitlesTextSize), 22.0, 5000);
        shot(QStringLiteral("subtitle_style_changed"));
        // The HDR set shows with its own preview once it is separate.
        QVERIFY2(pressDownUntil(QStringLiteral("subtitleHdrSeparateTile"), 4), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("subtitleHdrPreview")), 5000);
        // The switch stands at the row's end, its knob at the switch's end.
        QQuickItem *hdrTile = named(QStringLiteral("subtitleHdrSeparateTile"));
        QVERIFY(preferences().get(D::subtitlesHdrSeparate));
        QCOMPARE(standsRight(hdrTile, QStringLiteral("settingsTileTrailing")), !m_rightToLeft);
        QQuickItem *knob = findVisibleNamedItem(hdrTile, QStringLiteral("settingsSwitchThumb"));
        QVERIFY(knob);
        QTRY_COMPARE_WITH_TIMEOUT(standsRight(knob->parentItem(), QStringLiteral("settingsSwitchThumb")), !m_rightToLeft, 5000);
        QVERIFY2(pressDownUntil(QStringLiteral("subtitleSliderTile_subtitles_hdr_offset_position"), 8),
                 qPrintable(focusedName()));
        press(Qt::Key_Down); // the last row keeps the focus
        QTest::qWait(100);
        QCOMPARE(focusedName(), QStringLiteral("subtitleSliderTile_subtitles_hdr_offset_position"));
        shot(QStringLiteral("hdr_preview"));
        leaveSettings();
    }

    // Account & Security, Blocked Ratings: R offered among the server's
    // ratings; choosing it stores "R", the rated film leaves home's rows and
    // a slide of the media bar rated R on the server leaves the bar.
    void keysBlockARatingAndHomeDropsIt()
    {
        QTRY_VERIFY_WITH_TIMEOUT(homeShows(m_ratedId), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!barSlides().isEmpty(), 30000);
        const QString barRated = barSlides().first();
        nlohmann::json rated = m_server->storedItem(barRated);
        rated["OfficialRating"] = "R";
        m_server->putItems(nlohmann::json::array({rated}));
        QVERIFY2(openCategory(1), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("blockedRatingsTile")), 10000);
        QTest::qWait(300);
        QVERIFY2(pressDownUntil(QStringLiteral("blockedRatingsTile"), 10), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("parentalSettingsScreen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("parentalRating_R")), 15000);
        QTest::qWait(300);
        QVERIFY2(pressDownUntil(QStringLiteral("parentalRating_R"), 10), qPrintable(focusedName()));
        shot(QStringLiteral("parental"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(preferences().get(D::blockedParentalRatings), QStringLiteral("R"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("parentalRating_R"))->property("blocked").toBool(), 5000);
        leaveSettings();
        QTRY_VERIFY_WITH_TIMEOUT(!homeShows(m_ratedId), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!barSlides().isEmpty() && !barSlides().contains(barRated), 30000);
        for (const MediaBarSlideItem &slide : m_app->registry().get<MediaBarViewModel>()->slides())
            QVERIFY2(slide.officialRating != QStringLiteral("R"), qPrintable(slide.name));
    }

    // The download, PIN and diagnostics pages by keys, each picker opened
    // once (and closed by choosing the current value); the diagnostic log
    // cleared while its upload is on its way.
    void otherPagesOpenByKeys()
    {
        const auto openPickerAndKeep = [this](const QString &tile, const QString &name) {
            if (!pressDownUntil(tile, 16))
                return false;
            press(Qt::Key_Return);
            if (!QTest::qWaitFor([this] { return focusedName().startsWith(QLatin1String("pickerOption_")); }, 5000))
                return false;
            QTest::qWait(300);
            shot(name);
            press(Qt::Key_Return);
            return QTest::qWaitFor([this] { return !named(QStringLiteral("settingsPickerList")); }, 5000);
        };
        QVERIFY2(openCategory(3), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("subtitlePreferencesEntry")), 10000);
        QTest::qWait(300);
        if (pressDownUntil(QStringLiteral("offlineDownloadsEntry"), 10)) {
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("downloadSettingsScreen")), 10000);
            QTest::qWait(500);
            shot(QStringLiteral("downloads"));
            QVERIFY(openPickerAndKeep(QStringLiteral("downloadQualityTile"), QStringLiteral("quality_picker")));
            QVERIFY(openPickerAndKeep(QStringLiteral("concurrentDownloadsTile"), QStringLiteral("concurrent_picker")));
            QVERIFY(openPickerAndKeep(QStringLiteral("storageLimitTile"), QStringLiteral("storage_limit_picker")));
            QVERIFY(openPickerAndKeep(QStringLiteral("imageCacheLimitTile"), QStringLiteral("image_cache_picker")));
            QCOMPARE(preferences().get(D::imageCacheLimitMb), qint64(350));
        }
        leaveSettings();

        QVERIFY2(openCategory(1), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("pinCodeTile")), 10000);
        QTest::qWait(300);
        QVERIFY2(pressDownUntil(QStringLiteral("pinCodeTile"), 10), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("enablePinTile"), 10000);
        shot(QStringLiteral("pin"));
        leaveSettings();

        QVERIFY2(openCategory(5), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("diagnosticsEntry")), 10000);
        QTest::qWait(300);
        QVERIFY2(pressDownUntil(QStringLiteral("diagnosticsEntry"), 16), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("diagnosticLoggingTile"), 10000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(preferences().get(D::diagnosticLoggingEnabled), 5000);
        QTest::qWait(500);
        shot(QStringLiteral("diagnostics"));
        // The report goes to the server as a client-log document. The
        // buffer is cleared while the server holds its answer: the report
        // sent is the one taken before, the buffer is empty, and the upload's
        // end is said once the answer comes.
        const std::shared_ptr<FakeHold> upload = m_server->http().hold("POST", QStringLiteral("/ClientLog/Document$"));
        QVERIFY2(pressDownUntil(QStringLiteral("sendReportTile"), 4), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(upload->arrived(), 1, 15000);
        QVERIFY(named(QStringLiteral("sendReportTile"))->property("busy").toBool());
        QVERIFY2(pressDownUntil(QStringLiteral("clearLogsTile"), 4), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(snackText(), QStringLiteral("Logs cleared"), 5000);
        const auto log = m_app->registry().get<LogService>();
        QVERIFY(log);
        const auto holds = [&log](const QString &text) {
            const QList<LogEntry> entries = log->entries();
            return std::any_of(entries.begin(), entries.end(),
                               [&text](const LogEntry &entry) { return entry.format().contains(text); });
        };
        QVERIFY(!holds(QStringLiteral("Diagnostic logging enabled")));
        QVERIFY(named(QStringLiteral("sendReportTile"))->property("busy").toBool());
        upload->release(0);
        QTRY_COMPARE_WITH_TIMEOUT(snackText(), QStringLiteral("Report sent to server: client_log_1.log"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("sendReportTile"))->property("busy").toBool(), 5000);
        QCOMPARE(m_server->clientLogDocuments().size(), 1);
        QVERIFY(m_server->clientLogDocuments().first().contains("Diagnostic logging enabled"));
        QVERIFY(holds(QStringLiteral("Diagnostic report uploaded: client_log_1.log")));
        QVERIFY(!holds(QStringLiteral("Diagnostic logging enabled")));
        QVERIFY(openPickerAndKeep(QStringLiteral("logFilterTile"), QStringLiteral("log_filter_picker")));
        leaveSettings();
    }
};

TARVO_TEST_MAIN(SettingPagesEndToEndTest)
#include "test_setting_pages_e2e.moc"
