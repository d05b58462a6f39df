// Live TV as main composes it, against the loopback fake server with a live
// TV library, after a sign-in by keys: the navigation bar's Live TV entry
// opens the guide, the keys move through the grid, Select on a programme
// opens its dialog and Record reaches the server (the programme on air opens
// its dialog on Watch), the control bar's return
// button goes home; the recordings, schedule
// and series recordings screens list the server's recordings and timers.
// The channel facets show as each form offers them (TV: selectors with a
// picker dialog; phone: the "Filters" button and its sheet). The TV run
// takes the search field's and the facets' walks only (the other walks lead
// the keys as the desktop and the phone do). With TARVO_LIVETV_SHOTS naming a
// folder (and TARVO_LIVETV_SHOT_FORM "tv", "desktop" or "phone") the guide,
// the dialog, the search field and the recordings are saved. The guide reads
// in the language chosen (French, Arabic, English).

#include "app/tarvo_application.h"
#include "application_start.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "data/livetv/live_tv_guide_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/screens/livetv/live_tv_guide_screen_model.h"
#include "ui/screens/livetv/recordings_screen_model.h"

#include "fakes/fake_media_server.h"
#include "fakes/fake_server_frames.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QAccessible>
#include <QDir>
#include <QInputMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QGuiApplication>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

class LiveTvEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *top() const
    {
        RoutePage *page = const_cast<LiveTvEndToEndTest *>(this)->router().currentPage();
        return page ? page->item() : nullptr;
    }
    template <class Model>
    Model *model(const char *pageName) const
    {
        QQuickItem *page = findNamedItem(top(), QString::fromLatin1(pageName));
        return page ? page->findChild<Model *>() : nullptr;
    }
    LiveTvGuideScreenModel *guide() const { return model<LiveTvGuideScreenModel>("liveTvGuideScreen"); }
    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_window, key);
    }
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_window, *c);
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_LIVETV_SHOTS");
        if (!folder.isEmpty())
            saveSettledShot(m_window, folder, QStringLiteral("livetv_") + m_form + QLatin1Char('_') + name + QStringLiteral(".png"));
    }
    int timerPosts() const
    {
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == "POST" && r.path == QLatin1String("/LiveTv/Timers"))
                ++n;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_server->installLiveTvLibrary(40);
        // Markup in a channel name and a title shows as it is.
        m_server->liveTv().channels[0]["Name"] = "<b>Bold</b> News";
        m_server->liveTv().programs[0]["Overview"] = "<i>not italic</i>";
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        m_form = formFromEnvironment("TARVO_LIVETV_SHOT_FORM");
        const ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = openAtHomeInLayout(*m_app, m_form);
        QVERIFY(m_window);
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::showLiveTvButton, true));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Live TV in the bar, by keys, opens the guide; Down reaches the first
    // channel, Right the programme on now, Select its dialog, Record posts
    // the timer.
    void guideByKeys()
    {
        const QString entry = QStringLiteral("toolbar_liveTv");
        if (m_form == QLatin1String("phone")) {
            // The phone's bottom bar reaches live TV through its hub: the link opens the guide.
            router().push(QStringLiteral("/live-tv/guide"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(m_window->contentItem(), entry), 20000);
            for (int i = 0; i < 8 && !focusedName().startsWith(QLatin1String("toolbar_")); ++i) {
                press(Qt::Key_Up);
                QTest::qWait(150);
            }
            for (int i = 0; i < 12 && focusedName() != entry; ++i) {
                press(i < 6 ? Qt::Key_Right : Qt::Key_Left);
                QTest::qWait(120);
            }
            QCOMPARE(focusedName(), entry);
            press(Qt::Key_Return);
        }
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/live-tv/guide"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(guide() && guide()->body() == LiveTvGuideScreenModel::Body::Grid, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideCategory_0"), 10000);
        // The first rows' programmes arrive without any key.
        QTRY_VERIFY_WITH_TIMEOUT(guide()->grid()->cellCount(0) > 0, 20000);
        press(Qt::Key_Down); // the search field
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearch"), 5000);
        if (m_form != QLatin1String("tv")) {
            // The facets' band: the first drop-down, or the Filters button
            // of a narrow window.
            press(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), m_form == QLatin1String("phone") ? QStringLiteral("guideFilters")
                                                                                       : QStringLiteral("guideFacet_0"),
                                      5000);
        }
        press(Qt::Key_Down); // the first channel
        if (m_form == QLatin1String("phone")) {
            // The phone lists the channels with their programme now and next.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideNowNext_0"), 5000);
            QVERIFY(guide()->listView());
            QTRY_VERIFY_WITH_TIMEOUT(guide()->nowNextList().first().remainingLabel.size() > 0, 10000);
            QVERIFY(findVisibleText(top(), QStringLiteral("<b>Bold</b> News")));
            shot(QStringLiteral("list"));
            press(Qt::Key_Up);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearch"), 5000);
            guide()->toggleMobileView(); // the header's view button: the grid
            QVERIFY(!guide()->listView());
            press(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideFilters"), 5000);
            press(Qt::Key_Down);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideGrid"), 5000);
        QCOMPARE(guide()->focus()->area(), GuideFocusController::Area::Channels);
        press(Qt::Key_Down, 2);
        QTRY_COMPARE_WITH_TIMEOUT(guide()->focus()->row(), 2, 5000);
        press(Qt::Key_Up, 2);
        QTRY_COMPARE_WITH_TIMEOUT(guide()->focus()->row(), 0, 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(guide()->focus()->area(), GuideFocusController::Area::Programs, 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(guide()->focus()->cell() >= 1, true, 5000);
        const int cell = guide()->focus()->cell();
        press(Qt::Key_Down);
        // The next row's programme at the same time column takes the focus.
        QTRY_COMPARE_WITH_TIMEOUT(guide()->focus()->row(), 1, 5000);
        QVERIFY(!guide()->heroTitle().isEmpty());
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(guide()->focus()->row(), 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(guide()->focus()->cell(), cell, 5000);
        shot(QStringLiteral("guide"));

        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(guide()->dialog()->isOpen(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideProgramAction_0"), 5000);
        shot(QStringLiteral("dialog"));
        const int before = timerPosts();
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(timerPosts(), before + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!guide()->dialog()->isOpen(), 10000);
        // The grid shows the new timer once the programmes reloaded.
        QTRY_VERIFY_WITH_TIMEOUT(guide()->grid()->placed(0).at(cell).program.hasTimer, 10000);

        // The programme on air opens its dialog on Watch: Select watches it.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideGrid"), 5000);
        const int airing = guide()->grid()->cellAt(0, QDateTime::currentDateTime());
        QVERIFY(airing >= 0);
        guide()->focus()->focusProgram(0, airing);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(guide()->dialog()->isOpen(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(),
                                  QStringLiteral("guideProgramAction_%1").arg(int(GuideProgramDialogState::Action::Watch)),
                                  5000);
        // Back closes the dialog only: the guide stays, its grid focused.
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!guide()->dialog()->isOpen(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideGrid"), 5000);
        QCOMPARE(router().path(), QStringLiteral("/live-tv/guide"));
        // A programme that the next one overlaps, focused: drawn over it.
        for (int row = 0; guide()->grid()->channelAt(row); ++row) {
            const QList<guide_geometry::PlacedProgram> &cells = guide()->grid()->placed(row);
            for (int i = 0; i + 1 < cells.size(); ++i) {
                const GuideCellRow &at = cells[i].cell;
                if (at.width <= 0 || cells[i + 1].cell.left >= at.left + at.width - 1)
                    continue;
                guide()->focus()->focusProgram(row, i);
                QTRY_VERIFY_WITH_TIMEOUT(guide()->focus()->row() == row && guide()->focus()->cell() == i, 5000);
                shot(QStringLiteral("guide_overlap"));
                guide()->focus()->focusProgram(0, cell);
                QTRY_VERIFY_WITH_TIMEOUT(guide()->focus()->row() == 0 && guide()->focus()->cell() == cell, 5000);
                return;
            }
        }
    }

    // By keys from the grid to the toolbar's calendar: the date picker
    // opens on today, Right and Select pick tomorrow, and the window moves
    // there; Now brings it back.
    void dayFromThePicker()
    {
        LiveTvGuideScreenModel *screen = guide();
        QVERIFY(screen);
        const QDate today = QDate::currentDate();
        for (int i = 0; i < 6 && !focusedName().startsWith(QLatin1String("guideCategory_")); ++i) {
            press(Qt::Key_Up);
            QTest::qWait(100);
        }
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("guideCategory_")), 5000);
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideNow"), 5000);
        press(Qt::Key_Right, 3); // later, sort, the day
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideDate"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(screen->datePicker()->isOpen(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideMonthGrid"), 5000);
        QCOMPARE(screen->datePicker()->highlighted(), today);
        shot(QStringLiteral("date_picker"));
        press(Qt::Key_Right);
        QTRY_COMPARE(screen->datePicker()->highlighted(), today.addDays(1));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->datePicker()->isOpen(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->viewModel()->selectedDate().date(), today.addDays(1), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideDate"), 5000); // the focus came back
        press(Qt::Key_Left, 3);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideNow"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screen->viewModel()->selectedDate().date(), today, 10000);
    }

    // The control bar by keys: Left from the empty search field reaches the
    // return button, whose "TarvoTV" goes back to home.
    void returnButton()
    {
        press(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("guideCategory_")), 5000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearch"), 5000);
        press(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideReturn"), 5000);
        QVERIFY(findVisibleText(top(), QStringLiteral("TarvoTV")));
        QVERIFY(findVisibleNamedItem(top(), QStringLiteral("guidePreview")));
        shot(QStringLiteral("controls"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // The channel search by keys: typed text narrows the channels; on TV
    // Right leaves the field for the number field wherever the cursor is,
    // elsewhere Right at the text's end reaches the clear button (on TV the
    // next stop of the reading order), whose Select empties the field and
    // the query at once; Back from a field with text and no on-screen
    // keyboard goes home, also when the live TV menu opened the guide.
    void searchFieldByKeys()
    {
        const bool tv = m_form == QLatin1String("tv");
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        router().push(QStringLiteral("/live-tv"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/live-tv"), 10000);
        router().push(QStringLiteral("/live-tv/guide"));
        QTRY_VERIFY_WITH_TIMEOUT(guide() && guide()->body() == LiveTvGuideScreenModel::Body::Grid, 20000);
        LiveTvGuideScreenModel *screen = guide();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideCategory_0"), 10000);
        press(Qt::Key_Down); // the search field; on TV the control bar's band, at its first control
        if (tv) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideReturn"), 5000);
            press(Qt::Key_Right);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearch"), 5000);
        const int all = screen->grid()->count();
        type("sports");
        QTRY_COMPARE_WITH_TIMEOUT(screen->viewModel()->channelQuery(), QStringLiteral("sports"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->grid()->count() > 0 && screen->grid()->count() < all, 5000);
        shot(QStringLiteral("search"));

        QQuickItem *field = findVisibleNamedItem(top(), QStringLiteral("guideSearch"));
        QVERIFY(field);
        if (tv) {
            field->setProperty("cursorPosition", 1);
            press(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideChannelNumber"), 5000);
            press(Qt::Key_Left);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearch"), 5000);
            press(Qt::Key_Tab);
        } else {
            press(Qt::Key_Left);
            QCOMPARE(focusedName(), QStringLiteral("guideSearch")); // the cursor moved
            QCOMPARE(field->property("cursorPosition").toInt(), 5);
            press(Qt::Key_Right, 2); // to the text's end, then out of the field
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearchClear"), 5000);
        QQuickItem *clear = m_window->activeFocusItem();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(clear);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Clear channel search"));
        // Inside the field's end, which keeps its text clear of it.
        const QRectF fieldBox = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        const QRectF clearBox = clear->mapRectToScene(QRectF(0, 0, clear->width(), clear->height()));
        QVERIFY(fieldBox.contains(clearBox));
        QVERIFY(field->mapRectFromScene(clearBox).left() >= field->width() - field->property("rightPadding").toReal());
        shot(QStringLiteral("search_clear"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QString(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->viewModel()->channelQuery(), QString(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->grid()->count(), all, 5000);
        QCOMPARE(focusedName(), QStringLiteral("guideSearchClear"));
        // Right goes on to the control after the field: the number field, or
        // in the phone's bar, below 720 px, where the field follows the
        // number, the preview.
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), m_form == QLatin1String("phone") ? QStringLiteral("guidePreview")
                                                                                   : QStringLiteral("guideChannelNumber"), 5000);

        field->forceActiveFocus();
        type("news");
        QTRY_COMPARE_WITH_TIMEOUT(screen->viewModel()->channelQuery(), QStringLiteral("news"), 5000);
        QCOMPARE(QGuiApplication::inputMethod()->keyboardRectangle().height(), 0.0); // no input panel here
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QVERIFY(!router().canPop()); // home in place of the stack, as the return button leaves it
    }

    // The channel facets as each form offers them: on TV a selector whose
    // picker lists "All" and the values with their counts, focused on the
    // choice, and closes with a choice or with Back (nothing changes), focus
    // back on the selector; on the phone the bar folds into "Filters", whose
    // sheet holds the selectors and the count; on the desktop drop-downs.
    void facetSelectors()
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        router().push(QStringLiteral("/live-tv/guide"));
        QTRY_VERIFY_WITH_TIMEOUT(guide() && guide()->body() == LiveTvGuideScreenModel::Body::Grid, 20000);
        LiveTvGuideScreenModel *screen = guide();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideCategory_0"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->filters()->countryChoices().size() > 1, 10000);
        QVERIFY(!screen->filters()->filtersActive());
        const QString country = screen->filters()->countryChoices().at(1);
        if (m_form == QLatin1String("tv")) {
            press(Qt::Key_Down); // the control bar's band
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideReturn"), 5000);
            press(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearch"), 5000);
            press(Qt::Key_Down); // the facets' band
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideFacet_0"), 5000);
            QAccessibleInterface *selector = QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
            QVERIFY(selector);
            QCOMPARE(selector->text(QAccessible::Name), QStringLiteral("Country: All"));
            press(Qt::Key_Return);
            // The choice ("All") has the focus.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideFacetOption_0"), 5000);
            QQuickItem *list = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("guideFacetPickerList"));
            QVERIFY(list);
            QCOMPARE(list->property("count").toInt(), int(screen->filters()->countryChoices().size()));
            QAccessibleInterface *option = QAccessible::queryAccessibleInterface(m_window->activeFocusItem());
            QVERIFY(option);
            QCOMPARE(option->text(QAccessible::Name), QStringLiteral("All"));
            press(Qt::Key_Down);
            QTRY_COMPARE(focusedName(), QStringLiteral("guideFacetOption_1"));
            shot(QStringLiteral("facet_picker"));
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(screen->filters()->filtersActive(), 5000);
            QCOMPARE(screen->filters()->countryIndex(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideFacet_0"), 5000);
            QTRY_VERIFY(findVisibleText(top(), country.section(QStringLiteral(" ("), 0, 0)));
            // Open again, on the choice; Back closes it and changes nothing.
            press(Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideFacetOption_1"), 5000);
            press(Qt::Key_Escape);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideFacet_0"), 5000);
            QCOMPARE(screen->filters()->countryIndex(), 1);
            QCOMPARE(router().path(), QStringLiteral("/live-tv/guide"));
        } else if (m_form == QLatin1String("phone")) {
            QVERIFY(!findVisibleNamedItem(top(), QStringLiteral("guideFacet_0")));
            QQuickItem *filters = findVisibleNamedItem(top(), QStringLiteral("guideFilters"));
            QVERIFY(filters);
            QCOMPARE(filters->property("label").toString(), QStringLiteral("Filters"));
            // Below the search field by keys.
            findVisibleNamedItem(top(), QStringLiteral("guideSearch"))->forceActiveFocus();
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearch"), 5000);
            press(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideFilters"), 5000);
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("guideFilterSheetSurface")), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSheetFacet_0"), 5000);
            QVERIFY(findVisibleText(m_window->contentItem(), QStringLiteral("Channel filters")));
            // The drop-down: opened by Return, the first value, chosen.
            QObject *dropDown = m_window->activeFocusItem();
            QObject *list = dropDown->property("popup").value<QObject *>();
            QVERIFY(list);
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(list->property("opened").toBool(), 5000);
            shot(QStringLiteral("filter_sheet_list"));
            press(Qt::Key_Down);
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(screen->filters()->filtersActive(), 5000);
            QCOMPARE(screen->filters()->countryIndex(), 1);
            QTRY_COMPARE(filters->property("label").toString(), QStringLiteral("Filters (1)"));
            QQuickItem *count = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("guideFilterSheetCount"));
            QVERIFY(count);
            QCOMPARE(count->property("text").toString(), screen->filters()->countText());
            shot(QStringLiteral("filter_sheet"));
            QQuickItem *close = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("guideFilterSheetClose"));
            QVERIFY(close);
            close->forceActiveFocus();
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("guideFilterSheetSurface")), 5000);
            QQuickItem *summary = findVisibleNamedItem(top(), QStringLiteral("guideFilterSummary"));
            QVERIFY(summary);
            QCOMPARE(summary->property("text").toString(), country.section(QStringLiteral(" ("), 0, 0));
        } else {
            QVERIFY(findVisibleNamedItem(top(), QStringLiteral("guideFacet_0")));
            QVERIFY(!findVisibleNamedItem(top(), QStringLiteral("guideFilters")));
            // The drop-downs stand between the search field and the grid.
            findVisibleNamedItem(top(), QStringLiteral("guideSearch"))->forceActiveFocus();
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearch"), 5000);
            press(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideFacet_0"), 5000);
            press(Qt::Key_Up);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("guideSearch"), 5000);
            screen->filters()->chooseFacet(int(GuideChannelFilters::Facet::Country), 1);
            QTRY_VERIFY(screen->filters()->filtersActive());
        }
        QQuickItem *clear = findVisibleNamedItem(top(), QStringLiteral("guideClearFilters"));
        QVERIFY(clear);
        clear->forceActiveFocus();
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->filters()->filtersActive(), 5000);
    }

    // The guide in the language chosen: the channel count with its plural,
    // the active filter once a facet is chosen, the search field's prompt and
    // the header's day (the language's own day and month names).
    void guideInTheLanguageChosen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("count"); // %1 shown of %2 channels
        QTest::addColumn<QString>("oneFilter");
        QTest::addColumn<QString>("search");
        QTest::newRow("fr") << "fr" << "%1 sur %2 chaînes" << " | 1 filtre actif" << "Rechercher des chaînes";
        QTest::newRow("ar") << "ar" << "%1 من %2 قناة" << " | عامل تصفية نشط واحد" << "البحث في القنوات";
        QTest::newRow("ru") << "ru" << "%1 из %2 каналов" << " | 1 активный фильтр" << "Поиск каналов";
        QTest::newRow("en") << "en" << "%1 of %2 channels" << " | 1 active filter" << "Search channels";
    }
    void guideInTheLanguageChosen()
    {
        QFETCH(QString, language);
        QFETCH(QString, count);
        QFETCH(QString, oneFilter);
        QFETCH(QString, search);
        auto preferences = m_app->registry().get<UserPreferences>();
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        awaitTask(preferences->set(UserPreferences::languageOverride, language));
        router().push(QStringLiteral("/live-tv/guide"));
        QTRY_VERIFY_WITH_TIMEOUT(guide() && guide()->body() == LiveTvGuideScreenModel::Body::Grid, 20000);
        LiveTvGuideScreenModel *screen = guide();
        const int channels = int(screen->viewModel()->channels().size());
        QVERIFY(channels > 2);
        const QString all = count.arg(channels).arg(channels);
        const bool narrow = findVisibleNamedItem(top(), QStringLiteral("guideFilterSummary"));
        QQuickItem *line = findVisibleNamedItem(top(), narrow ? QStringLiteral("guideFilterSummary") : QStringLiteral("guideFacetCount"));
        QVERIFY(line);
        QTRY_COMPARE(line->property("text").toString(), all);
        QQuickItem *field = findNamedItem(top(), QStringLiteral("guideSearch"));
        QVERIFY(field);
        QCOMPARE(field->property("placeholderText").toString(), search);
        // The day: the language's short day and month names, not English ones.
        const QLocale locale(language);
        const QDate day = screen->viewModel()->selectedDate().toLocalTime().date();
        const QString header = findVisibleNamedItem(top(), QStringLiteral("guideWindowText"))->property("text").toString();
        QVERIFY2(header.contains(locale.monthName(day.month(), QLocale::ShortFormat)), qPrintable(header));
        QVERIFY2(header.contains(locale.dayName(day.dayOfWeek(), QLocale::ShortFormat)), qPrintable(header));
        if (language != QLatin1String("en"))
            QVERIFY2(!header.contains(QLocale::c().monthName(day.month(), QLocale::ShortFormat)), qPrintable(header));
        // The ruler's half hours stand over their programmes: from the left,
        // as the rows' cells run, in a right-to-left language too.
        if (!narrow) {
            QQuickItem *first = nullptr;
            QQuickItem *second = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((first = findNamedItem(top(), QStringLiteral("guideRulerCell_0")))
                                         && (second = findNamedItem(top(), QStringLiteral("guideRulerCell_1"))),
                                     5000);
            QVERIFY2(first->mapToScene(QPointF()).x() < second->mapToScene(QPointF()).x(),
                     qPrintable(QStringLiteral("%1 %2").arg(first->mapToScene(QPointF()).x()).arg(second->mapToScene(QPointF()).x())));
        }
        shot(QStringLiteral("guide_") + language);
        // The preview button keeps its label, of whatever length, inside
        // itself and the window (Russian's runs longer than the button).
        QQuickItem *preview = findVisibleNamedItem(top(), QStringLiteral("guidePreview"));
        QVERIFY(preview);
        const QRectF button = preview->mapRectToScene(QRectF(0, 0, preview->width(), preview->height()));
        QVERIFY2(QRectF(0, 0, m_window->width(), m_window->height()).contains(button),
                 qPrintable(QStringLiteral("at %1 %2 wide").arg(button.x()).arg(button.width())));
        QQuickItem *label = findVisibleText(preview, currentAppLocalizations().loadingAnimationPreview());
        QVERIFY(label);
        const QRectF drawn = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
        QVERIFY2(button.adjusted(-1, -1, 1, 1).contains(drawn) && label->property("contentWidth").toReal() <= label->width() + 1,
                 qPrintable(QStringLiteral("label at %1 %2 wide (%3 drawn) in a button at %4 %5 wide")
                                .arg(drawn.x()).arg(drawn.width()).arg(label->property("contentWidth").toReal())
                                .arg(button.x()).arg(button.width())));
        // A facet's choice of every value is the same English word in every language.
        QTRY_VERIFY_WITH_TIMEOUT(screen->filters()->countryChoices().size() > 1, 10000);
        QCOMPARE(screen->filters()->countryChoices().first(), QStringLiteral("All"));
        QCOMPARE(screen->filters()->facetValue(int(GuideChannelFilters::Facet::Tag)), QStringLiteral("All"));
        // One facet chosen: one active filter, in the singular.
        screen->filters()->chooseFacet(int(GuideChannelFilters::Facet::Country), 1);
        QTRY_VERIFY(screen->filters()->filtersActive());
        const int shown = int(screen->viewModel()->filteredChannels().size());
        QVERIFY(shown < channels);
        QCOMPARE(screen->filters()->countText(), count.arg(shown).arg(channels) + oneFilter);
        if (!narrow)
            QTRY_COMPARE(line->property("text").toString(), screen->filters()->countText());
        screen->filters()->clearFilters();
        QTRY_VERIFY(!screen->filters()->filtersActive());
        awaitTask(preferences->set(UserPreferences::languageOverride, QString()));
    }

    // The language changed while the guide is open: its count line and its
    // header's day read in the new language at once, and back again.
    void guideFollowsALanguageChangeAtOnce()
    {
        auto preferences = m_app->registry().get<UserPreferences>();
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("en")));
        router().push(QStringLiteral("/live-tv/guide"));
        QTRY_VERIFY_WITH_TIMEOUT(guide() && guide()->body() == LiveTvGuideScreenModel::Body::Grid, 20000);
        LiveTvGuideScreenModel *screen = guide();
        const int channels = int(screen->viewModel()->channels().size());
        const bool narrow = findVisibleNamedItem(top(), QStringLiteral("guideFilterSummary"));
        QQuickItem *line = findVisibleNamedItem(top(), narrow ? QStringLiteral("guideFilterSummary") : QStringLiteral("guideFacetCount"));
        QQuickItem *header = findVisibleNamedItem(top(), QStringLiteral("guideWindowText"));
        QVERIFY(line && header);
        const QDate day = screen->viewModel()->selectedDate().toLocalTime().date();
        for (const auto &[language, count] : {std::pair{"fr", "%1 sur %2 chaînes"}, {"ar", "%1 من %2 قناة"}, {"en", "%1 of %2 channels"}}) {
            awaitTask(preferences->set(UserPreferences::languageOverride, QString::fromLatin1(language)));
            const QString dayName = QLocale(QString::fromLatin1(language)).dayName(day.dayOfWeek(), QLocale::ShortFormat);
            QTRY_COMPARE_WITH_TIMEOUT(line->property("text").toString(), QString::fromUtf8(count).arg(channels).arg(channels), 3000);
            QTRY_VERIFY2_WITH_TIMEOUT(header->property("text").toString().contains(dayName),
                                      qPrintable(header->property("text").toString() + QStringLiteral(" / ") + dayName), 3000);
        }
        awaitTask(preferences->set(UserPreferences::languageOverride, QString()));
    }

    // The link "/live-tv/recordings" lists the fake's recordings; the
    // schedule tab its timers; the series recordings screen its series timer.
    void recordingScreens()
    {
        router().push(QStringLiteral("/live-tv/recordings"));
        QTRY_VERIFY_WITH_TIMEOUT(model<RecordingsScreenModel>("liveTvRecordingsScreen"), 10000);
        RecordingsScreenModel *recordings = model<RecordingsScreenModel>("liveTvRecordingsScreen");
        QTRY_COMPARE_WITH_TIMEOUT(recordings->body(), RecordingsScreenModel::Body::Rows, 20000);
        QStringList titles;
        for (const RecordingRowRow &row : recordings->rowModel()->rows()) {
            const auto *cards = static_cast<RecordingCardModel *>(row.cards);
            for (const RecordingCardRow &card : cards->rows())
                titles << card.title;
        }
        QVERIFY2(titles.contains(QStringLiteral("Evening News")), qPrintable(titles.join(u',')));
        QVERIFY(titles.contains(QStringLiteral("The Long Film")));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(top(), QStringLiteral("recordingCard_0_0")), 10000);
        shot(QStringLiteral("recordings"));
        recordings->selectTab(int(RecordingsScreenModel::Tab::Scheduled));
        QTRY_COMPARE_WITH_TIMEOUT(recordings->body(), RecordingsScreenModel::Body::Rows, 10000);
        QVERIFY(recordings->tabLabels().at(1).contains(QLatin1String("(3)"))); // two of the fake's and the one just set

        router().push(QStringLiteral("/live-tv/series-recordings"));
        QTRY_VERIFY_WITH_TIMEOUT(model<RecordingsScreenModel>("liveTvSeriesRecordingsScreen"), 10000);
        RecordingsScreenModel *series = model<RecordingsScreenModel>("liveTvSeriesRecordingsScreen");
        QTRY_COMPARE_WITH_TIMEOUT(series->body(), RecordingsScreenModel::Body::Rows, 20000);
        QCOMPARE(static_cast<RecordingCardModel *>(series->rowModel()->at(0).cards)->at(0).subtitle,
                 QStringLiteral("All Channels \u2022 Daily"));
        // The section header's back button goes back to the recordings.
        QQuickItem *back = findNamedItem(top(), QStringLiteral("liveTvSectionBack"));
        QVERIFY(back);
        back->forceActiveFocus();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("liveTvSectionBack"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/live-tv/recordings"), 5000);

        router().push(QStringLiteral("/live-tv"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("liveTvMenuGuide"), 10000);
        // Two columns from 1,100 px on: Down reaches the schedule at once, else after the recordings.
        press(Qt::Key_Down);
        if (m_window->width() < 1100) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("liveTvMenuRecordings"), 5000);
            press(Qt::Key_Down);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("liveTvMenuSchedule"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/live-tv/schedule"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(model<RecordingsScreenModel>("liveTvScheduleScreen"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model<RecordingsScreenModel>("liveTvScheduleScreen")->body(),
                                  RecordingsScreenModel::Body::Rows, 20000);
    }
};

TARVO_TEST_MAIN(LiveTvEndToEndTest)
#include "test_livetv_e2e.moc"
