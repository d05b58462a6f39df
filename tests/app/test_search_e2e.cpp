// The search page as main composes it, against the loopback fake server,
// after a sign-in by keys: a query typed and a result opened with keys only,
// the recent searches, nothing found, a partial failure, and remote typing
// sent by another client over the server's socket. One application per
// process.

#include "frame_counter.h"
#include "app/tarvo_application.h"
#include "application_start.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "preference/user_preferences.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_tag.h"
#include "fakes/await_task.h"
#include "ui/screens/search/search_screen_model.h"
#include "custom_tv_text_field/custom_keyboard_model.h"
#include "custom_tv_text_field/keyboard_controller.h"

#include "fakes/fake_media_server.h"
#include "fakes/fake_server_frames.h"
#include "focus_frames.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

const QString kFilmsLibrary = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");
const QString kShowsLibrary = QStringLiteral("d847b4563f75bf8885b31fcf619f5f04");

} // namespace

class SearchEndToEndTest : public QObject {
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
        RoutePage *page = const_cast<SearchEndToEndTest *>(this)->router().currentPage();
        return page ? page->item() : nullptr;
    }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(top(), name); }
    SearchScreenModel *screen() const
    {
        QQuickItem *page = findNamedItem(top(), QStringLiteral("searchScreen"));
        return page ? page->findChild<SearchScreenModel *>() : nullptr;
    }
    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_window, key);
    }
    // Types the text key by key, as a keyboard does.
    void type(const QString &text)
    {
        // The TV field opens its keyboard on select and takes the text there.
        const bool tv = m_form == QLatin1String("tv");
        if (tv)
            QTest::keyClick(m_window, Qt::Key_Return);
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
        if (tv)
            QTest::keyClick(m_window, Qt::Key_Return);
    }
    // Down from the field to the tab strip, through the source chips (a TV
    // submit moved there already).
    void downToTabs()
    {
        if (focusedName() == QLatin1String("searchTabs"))
            return;
        press(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("searchSource_")), 5000);
        press(Qt::Key_Down);
    }
    // A fresh search page with its field focused.
    bool openSearch()
    {
        router().go(QStringLiteral("/home"));
        if (!QTest::qWaitFor([this] { return router().path() == QLatin1String("/home"); }, 10000))
            return false;
        router().go(QStringLiteral("/search"));
        return QTest::qWaitFor([this] { return screen() && focusedName() == QLatin1String("searchField"); }, 20000);
    }
    bool waitForBody(SearchScreenModel::Body body)
    {
        return QTest::qWaitFor([this, body] { return screen() && screen()->body() == body && !screen()->isSearching(); },
                               20000);
    }
    void settle()
    {
        for (int i = 0; i < 60; ++i) {
            test::FrameCounter frame(m_window);
            if (!frame.waitForNext(400))
                break;
        }
    }
    // With TARVO_SEARCH_SHOTS naming a folder, saves the window as <form>_<name>.png.
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_SEARCH_SHOTS");
        if (folder.isEmpty())
            return;
        settle();
        QDir().mkpath(folder);
        m_window->grabWindow().save(QDir(folder).filePath(m_form + QLatin1Char('_') + name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        json items = json::array();
        for (int i = 0; i < 9; ++i) {
            items.push_back(json{{"Id", QStringLiteral("zm%1").arg(i).toStdString()},
                                 {"Name", QStringLiteral("Zephyr Film %1").arg(i + 1).toStdString()},
                                 {"Type", "Movie"}, {"ParentId", kFilmsLibrary.toStdString()},
                                 {"ProductionYear", 2001 + i}});
        }
        items.push_back(json{{"Id", "zs1"}, {"Name", "Zephyr Tales"}, {"Type", "Series"},
                             {"ParentId", kShowsLibrary.toStdString()}, {"ProductionYear", 2019}});
        m_server->putItems(items);
        m_server->setLiveTvChannels(json::array({json{{"Id", "ch1"}, {"Name", "Zephyr News"}, {"Type", "TvChannel"},
                                                      {"ChannelNumber", "4"}}}));
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        m_form = formFromEnvironment("TARVO_SEARCH_SHOT_FORM");
        const ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        if (qEnvironmentVariableIsSet("TARVO_SEARCH_SHOT_FORM"))
            QVERIFY(resizeToForm(m_window, m_form));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Typed, the pause, the tabs; Down to the tabs, Down to the first card,
    // select opens its page.
    void typedQueryOpensAResultByKeys()
    {
        QVERIFY(openSearch());
        QCOMPARE(screen()->body(), SearchScreenModel::Body::Idle);
        type(QStringLiteral("zephyr"));
        QVERIFY(waitForBody(SearchScreenModel::Body::Results));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("searchTabs")), 10000);
        QVERIFY(screen()->allTabSelected());
        QStringList labels;
        for (const SearchTabRow &tab : screen()->tabModel()->rows())
            labels << tab.label;
        QCOMPARE(labels, (QStringList{"All: 11", "Movies: 9", "Series: 1", "Channels: 1"}));
        shot(QStringLiteral("results"));
        QTest::qWait(100);
        downToTabs();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchTabs"), 5000);
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchCard_Movie_0"), 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchCard_Movie_1"), 5000);
        // The context-menu key opens the hit's menu; Back gives the focus back.
        press(Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("searchContextMenu")), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("searchContextMenu")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchCard_Movie_1"), 5000);
        const SearchCardRow second = screen()->rowCardModel(QStringLiteral("Movie"))->rows().at(1);
        QCOMPARE(second.title, QStringLiteral("Zephyr Film 2"));
        QVERIFY(second.playLocation.startsWith(QStringLiteral("/item/zm1?serverId=")));
        QVERIFY(second.playLocation.endsWith(QStringLiteral("&autoPlay=true")));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/item/zm1")), 10000);
    }

    // On a TV the field takes the keys the moment it shows its frame: a name
    // typed right after Search opens, without a select first, keeps every
    // letter (the space in it too), whether the keys come faster than the
    // platform input takes the focus or as it does; Return then searches.
    void tvTypingRightAfterOpeningKeepsEveryLetter_data()
    {
        QTest::addColumn<bool>("eventsBetweenKeys");
        QTest::newRow("keys at once") << false;
        QTest::newRow("keys as the focus moves") << true;
    }
    void tvTypingRightAfterOpeningKeepsEveryLetter()
    {
        if (m_form != QLatin1String("tv"))
            QSKIP("the TV text field");
        QFETCH(bool, eventsBetweenKeys);
        QVERIFY(openSearch());
        QQuickItem *field = named(QStringLiteral("searchField"));
        QVERIFY(field);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        const QString typed = QStringLiteral("Zephyr Film");
        for (const QChar c : typed) {
            QTest::keyClick(m_window, c.toLatin1());
            if (eventsBetweenKeys)
                QCoreApplication::processEvents();
        }
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), typed, 5000);
        press(Qt::Key_Return);
        QVERIFY(waitForBody(SearchScreenModel::Body::Results));
        QCOMPARE(field->property("text").toString(), typed);
        QVERIFY(!screen()->tabModel()->rows().isEmpty());
    }

    // On a TV the on-screen keyboard offers the server's names for what is
    // being typed, after the pause.
    void keyboardSuggestsNamesOnTv()
    {
        if (m_form != QLatin1String("tv"))
            QSKIP("the on-screen keyboard is the TV layout's");
        // The on-screen keyboard rather than the system's input method.
        const auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::preferSystemImeKeyboard, false));
        const auto restore = qScopeGuard([&preferences] {
            awaitTask(preferences->set(PreferenceDeclarations::preferSystemImeKeyboard, true));
        });
        QVERIFY(openSearch());
        QTest::keyClick(m_window, Qt::Key_Return);
        CustomKeyboardModel *keyboard = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((keyboard = m_window->findChild<CustomKeyboardModel *>()) && keyboard->controller()
                                     && keyboard->controller()->isVisible(),
                                 10000);
        // The keys chosen on the on-screen keyboard, one by one.
        for (const QChar c : QStringLiteral("zeph"))
            keyboard->controller()->insertText(QString(c));
        QTRY_VERIFY2_WITH_TIMEOUT(keyboard->chipLabels().contains(QStringLiteral("Zephyr Film 1")),
                                  qPrintable(keyboard->chipLabels().join(u',')), 10000);
        QVERIFY(keyboard->chipLabels().size() <= 5);
        shot(QStringLiteral("keyboard_suggestions"));
        press(Qt::Key_Escape);
    }

    // The language changed while results show (from the settings panel
    // over the page): the pills and the rows' titles read the new language
    // at once, without a new search.
    void languageChangeRenamesTheTabs()
    {
        auto preferences = m_app->registry().get<UserPreferences>();
        const QString before = preferences->get(UserPreferences::languageOverride);
        auto restore = qScopeGuard([&] { awaitTask(preferences->set(UserPreferences::languageOverride, before)); });
        QVERIFY(openSearch());
        type(QStringLiteral("zephyr"));
        QVERIFY(waitForBody(SearchScreenModel::Body::Results));
        QQuickItem *strip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((strip = named(QStringLiteral("searchTabs"))), 10000);
        const AppLocalizations english = lookupAppLocalizations(LocaleTag::parse(u"en"));
        const AppLocalizations german = lookupAppLocalizations(LocaleTag::parse(u"de"));
        const auto labels = [](const AppLocalizations &t) {
            return QStringList{t.all() + QStringLiteral(": 11"), t.movies() + QStringLiteral(": 9"),
                               t.series() + QStringLiteral(": 1"), t.channels() + QStringLiteral(": 1")};
        };
        QVERIFY(labels(german) != labels(english));
        QTRY_COMPARE_WITH_TIMEOUT(strip->property("labels").toStringList(), labels(english), 5000);
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("de")));
        QTRY_COMPARE_WITH_TIMEOUT(screen()->tabLabels(), labels(german), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(strip->property("labels").toStringList(), labels(german), 5000);
        QStringList titles;
        for (const SearchRowRow &row : screen()->rowModel()->rows())
            titles << row.title;
        QVERIFY2(titles.contains(german.movies()) && titles.contains(german.series()), qPrintable(titles.join(u',')));
        shot(QStringLiteral("results_german"));
        // Back in English, the same page reads English again.
        awaitTask(preferences->set(UserPreferences::languageOverride, before));
        QTRY_COMPARE_WITH_TIMEOUT(strip->property("labels").toStringList(), labels(english), 5000);
        restore.dismiss();
    }

    // Down from the field, empty or with a name typed and not yet submitted,
    // lands on the first source chip, also in a right-to-left language; on
    // a TV the caret of a left-to-right name typed there stands after its
    // last letter.
    void downFromTheFieldReachesTheSources_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("typed") << QString() << QStringLiteral("zephyr");
        QTest::newRow("Persian, empty") << QStringLiteral("fa") << QString();
        QTest::newRow("Persian, typed") << QStringLiteral("fa") << QStringLiteral("zephyr");
        QTest::newRow("Arabic, typed") << QStringLiteral("ar") << QStringLiteral("zephyr");
    }
    void downFromTheFieldReachesTheSources()
    {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        const auto restore = languageForThisScope(*m_app->registry().get<UserPreferences>(), language);
        if (!language.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        QVERIFY(openSearch());
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        if (!typed.isEmpty()) {
            QQuickItem *field = named(QStringLiteral("searchField"));
            QVERIFY(field);
            for (const QChar c : typed)
                QTest::keyClick(m_window, c.toLatin1());
            QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), typed, 5000);
            QVERIFY(waitForBody(SearchScreenModel::Body::Results));
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("searchTabs")), 10000);
            if (m_form == QLatin1String("tv")) {
                QQuickItem *caret = findNamedItem(field, QStringLiteral("tvFieldCaret"));
                QQuickItem *letters = findNamedItem(field, QStringLiteral("tvFieldTextBeforeCaret"));
                QVERIFY(caret && letters);
                QTRY_VERIFY_WITH_TIMEOUT(caret->isVisible(), 5000);
                const QRectF typedBox = letters->mapRectToScene(QRectF(0, 0, letters->width(), letters->height()));
                const qreal caretX = caret->mapToScene(QPointF(0, 0)).x();
                QVERIFY2(caretX >= typedBox.right() - 1, qPrintable(QStringLiteral("caret at %1, typed text %2 to %3")
                                                                    .arg(caretX).arg(typedBox.left()).arg(typedBox.right())));
                // Inside the field, at the reading side.
                const QRectF fieldBox = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
                QVERIFY(fieldBox.contains(typedBox));
                if (!language.isEmpty())
                    QVERIFY(typedBox.center().x() > fieldBox.center().x());
                shot(QStringLiteral("typed_") + (language.isEmpty() ? QStringLiteral("en") : language));
            }
        }
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchSource_0"), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        // It stays there while the results settle.
        settle();
        QCOMPARE(focusedName(), QStringLiteral("searchSource_0"));
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchField"), 5000);
    }

    // A tab of one group shows its grid; a new query starts on "All" again.
    void groupTabShowsItsGrid()
    {
        QVERIFY(openSearch());
        type(QStringLiteral("zephyr"));
        QVERIFY(waitForBody(SearchScreenModel::Body::Results));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("searchTabs")), 10000);
        QTest::qWait(100);
        downToTabs();
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchTabs"), 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(screen()->selectedTab(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("searchGridCard_0")), 5000);
        QCOMPARE(screen()->gridModel()->rows().size(), 9);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchTabs"), 5000);
        // Up walks back through the source chips to the field; the first
        // chip stands clear below the voice button.
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchSource_0"), 5000);
        QQuickItem *voice = named(QStringLiteral("searchVoiceButton"));
        QVERIFY(voice);
        const QRectF chip = m_window->activeFocusItem()->mapRectToScene(
            QRectF(0, 0, m_window->activeFocusItem()->width(), m_window->activeFocusItem()->height()));
        QVERIFY2(chip.top() >= voice->mapToScene(QPointF(0, voice->height())).y() + 12, qPrintable(QString::number(chip.top())));
        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchField"), 5000);
        type(QStringLiteral("s"));
        QTRY_VERIFY_WITH_TIMEOUT(screen()->allTabSelected(), 10000);
    }

    // Submitted texts come back as recent searches on an empty page.
    void recentSearchesOnAnEmptyPage()
    {
        QVERIFY(openSearch());
        type(QStringLiteral("harbour"));
        press(Qt::Key_Return);
        QVERIFY(waitForBody(SearchScreenModel::Body::Results));
        QVERIFY(openSearch());
        QTRY_VERIFY_WITH_TIMEOUT(screen()->recentSearches().contains(QStringLiteral("harbour")), 10000);
        if (m_form != QLatin1String("tv")) {
            QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("searchRecent_0")), 5000);
            shot(QStringLiteral("empty_recent"));
        }
    }

    void nothingFound()
    {
        QVERIFY(openSearch());
        type(QStringLiteral("qqqqq"));
        QVERIFY(waitForBody(SearchScreenModel::Body::NoResults));
        QQuickItem *text = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((text = named(QStringLiteral("searchNoResults"))), 5000);
        QCOMPARE(text->property("text").toString(), QStringLiteral("No results for \"qqqqq\""));
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        shot(QStringLiteral("no_results"));
    }

    // One library failing: the other's hits and the sentence with its retry.
    void partialFailure()
    {
        QVERIFY(openSearch());
        // Only a search for this text fails (the page's other loads, and a
        // search of a shorter text on a slow machine, are left alone).
        m_server->http().addFault({"GET", QRegularExpression(QStringLiteral("/Items$"), QRegularExpression::CaseInsensitiveOption), FakeResponse::json(json::object(), 500), 1,
                                   [](const FakeRequest &request) {
                                       return request.queryValue(QStringLiteral("SearchTerm")) == QStringLiteral("zephyr");
                                   }});
        type(QStringLiteral("zephyr"));
        QVERIFY(waitForBody(SearchScreenModel::Body::Results));
        QTRY_COMPARE_WITH_TIMEOUT(screen()->errorText(), QStringLiteral("Some sources could not be searched. Please retry."), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("searchRetry")), 5000);
        shot(QStringLiteral("partial_failure"));
    }

    // Every library refusing the search and nothing found elsewhere: the
    // search failed, and the page says why in the centre, in red.
    void failedSearch()
    {
        QVERIFY(openSearch());
        m_server->http().addFault({"GET", QRegularExpression(QStringLiteral("/Items$"), QRegularExpression::CaseInsensitiveOption),
                                   FakeResponse::json(json::object(), 403), -1, [](const FakeRequest &request) {
                                       return request.queryValue(QStringLiteral("SearchTerm")) == QStringLiteral("qqfail");
                                   }});
        type(QStringLiteral("qqfail"));
        QVERIFY(waitForBody(SearchScreenModel::Body::Failed));
        QQuickItem *text = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((text = named(QStringLiteral("searchFailed"))), 5000);
        QCOMPARE(text->property("text").toString(),
                 QStringLiteral("Search failed: You don't have permission to do this on the server."));
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!named(QStringLiteral("searchNoResults")));
        shot(QStringLiteral("search_failed"));
    }

    // Another client opens remote typing, then types: the page shows its text
    // and searches it; typing here ends the session.
    void remoteTyping()
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_socket->openCount() > 0, 20000);
        m_socket->broadcast(frames::generalCommand(FakeFlavour::jellyfin, QStringLiteral("GoToSearch"), {{"VelkoraInputId", "in-1"}}));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/search"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screen() && screen()->remoteTyping(), 10000);
        m_socket->broadcast(frames::generalCommand(FakeFlavour::jellyfin, QStringLiteral("SendString"),
                                           {{"String", "zephyr"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "1"}}));
        QTRY_COMPARE_WITH_TIMEOUT(screen()->fieldText(), QStringLiteral("zephyr"), 10000);
        QQuickItem *field = named(QStringLiteral("searchField"));
        QVERIFY(field);
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("zephyr"), 5000);
        QVERIFY(waitForBody(SearchScreenModel::Body::Results));
        QVERIFY(screen()->remoteTyping());
        // A late or foreign text is not taken.
        m_socket->broadcast(frames::generalCommand(FakeFlavour::jellyfin, QStringLiteral("SendString"),
                                           {{"String", "old"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "1"}}));
        QTest::qWait(200);
        QCOMPARE(screen()->fieldText(), QStringLiteral("zephyr"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchField"), 5000);
        type(QStringLiteral("s"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen()->remoteTyping(), 5000);
    }
};

TARVO_TEST_MAIN(SearchEndToEndTest)
#include "test_search_e2e.moc"
