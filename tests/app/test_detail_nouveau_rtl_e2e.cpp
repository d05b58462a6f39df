// The item page in the nouveau style under a right-to-left language (Arabic
// by default, TARVO_E2E_LANGUAGE names another), as main composes it against
// the loopback fake server: a film's hero texts, its buttons and its rails'
// headings and first cards stand mirrored against the same page left to
// right, Left and Right walk the buttons in reading order without wrapping,
// and a series' rail opens on its next unwatched episode at its right end,
// also when the focus comes down through the season selector; an open page
// shows another language's words at once after a change.
// TARVO_E2E_LAYOUT picks the form (the desktop by default); screenshots go to
// TARVO_E2E_SHOTS when set.

#include "app/tarvo_application.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "application_start.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "l10n/app_localizations.h"
#include "ui/screens/detail/detail_action_row.h"
#include "ui/screens/detail/minimalist/minimalist_episode_rail.h"
#include "ui/screens/detail/nouveau/nouveau_episodes_rail.h"
#include "ui/screens/detail/nouveau/nouveau_page_model.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const std::string kSlackWater = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0f71";
const std::string kSlackSeasonOne = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0f72";
const std::string kSlackSeasonTwo = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0f73";

QRectF boxInScene(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class DetailNouveauRightToLeftEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    GuestAtHome m_guest;
    QQuickWindow *m_window = nullptr;
    QString m_layout;

    static QString language() { return qEnvironmentVariable("TARVO_E2E_LANGUAGE", QStringLiteral("ar")); }
    AppRouter &router() { return m_guest.app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    QQuickItem *content()
    {
        QQuickItem *page = currentDetailScreen(router());
        return page ? findNamedItem(page, QStringLiteral("nouveauDetailContent")) : nullptr;
    }
    NouveauPageModel *pageModel()
    {
        QQuickItem *c = content();
        return c ? qobject_cast<NouveauPageModel *>(c->property("page").value<QObject *>()) : nullptr;
    }
    QQuickItem *named(const QString &name) { return content() ? findNamedItem(content(), name) : nullptr; }
    void setLanguage(const QString &name)
    {
        awaitTask(m_guest.registry().get<UserPreferences>()->set(UserPreferences::languageOverride, name));
    }
    void openPage(const QString &itemId, const QString &name)
    {
        router().push(Destinations::item(itemId));
        QTRY_VERIFY_WITH_TIMEOUT(content() != nullptr && pageModel() && pageModel()->itemId() == itemId, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->hero()->title(), name, 20000);
        QQuickItem *branding = named(QStringLiteral("nouveauBranding"));
        QVERIFY(branding);
        QTRY_VERIFY_WITH_TIMEOUT(branding->property("mode").toString() != u"pending", 20000);
    }
    void backToHome()
    {
        for (int i = 0; i < 6 && router().path() != u"/home"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == u"/home"; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/home"));
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        (void)QTest::qWaitFor([this] { return !inStackTransition(currentDetailScreen(router())); }, 5000);
        QTest::qWait(600); // artwork
        saveSettledShot(m_window, folder,
                        QStringLiteral("nouveau-rtl-") + language() + u'-' + name + u'-' + m_layout + QStringLiteral(".png"));
    }
    // The boxes of the shown parts of that name, in the window.
    QHash<QString, QRectF> boxesOf(const QStringList &names)
    {
        QHash<QString, QRectF> boxes;
        for (const QString &name : names) {
            QQuickItem *item = named(name);
            if (item && item->isVisible() && item->width() > 0)
                boxes.insert(name, boxInScene(item));
        }
        return boxes;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        m_layout = formFromEnvironment("TARVO_E2E_LAYOUT");
        QVERIFY(m_guest.start(m_server->origin(), m_layout));
        m_window = m_guest.window;
        awaitTask(m_guest.registry().get<UserPreferences>()->set(UserPreferences::detailScreenStyle,
                                                                 pref::DetailScreenStyle::nouveau));
        // A series of two seasons; the first two episodes of the first are watched.
        const std::string serverId = m_server->serverId().toStdString();
        nlohmann::json items = nlohmann::json::array(
            {{{"Id", kSlackWater}, {"Name", "Slack Water"}, {"Type", "Series"}, {"IsFolder", true},
              {"ServerId", serverId}, {"ChildCount", 2}, {"Status", "Ended"}}});
        for (int season = 1; season <= 2; ++season)
            items.push_back({{"Id", season == 1 ? kSlackSeasonOne : kSlackSeasonTwo}, {"Name", "Season " + std::to_string(season)},
                             {"Type", "Season"}, {"IsFolder", true}, {"ParentId", kSlackWater}, {"SeriesId", kSlackWater},
                             {"SeriesName", "Slack Water"}, {"IndexNumber", season}, {"ServerId", serverId}});
        for (int number = 1; number <= 10; ++number) {
            const int season = number <= 8 ? 1 : 2;
            const std::string id = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0f" + std::to_string(80 + number);
            items.push_back({{"Id", id}, {"Name", "Turn " + std::to_string(number)}, {"Type", "Episode"},
                             {"MediaType", "Video"}, {"ParentId", season == 1 ? kSlackSeasonOne : kSlackSeasonTwo},
                             {"SeasonId", season == 1 ? kSlackSeasonOne : kSlackSeasonTwo}, {"SeriesId", kSlackWater},
                             {"SeriesName", "Slack Water"}, {"IndexNumber", season == 1 ? number : number - 8},
                             {"ParentIndexNumber", season}, {"ServerId", serverId}, {"RunTimeTicks", 18000000000LL},
                             {"UserData", {{"Played", number <= 2}, {"PlayCount", number <= 2 ? 1 : 0}}},
                             {"MediaSources", nlohmann::json::array({{{"Id", id}, {"Container", "mp4"},
                                                                      {"Path", "/media/Slack " + id + ".mp4"}}})}});
        }
        m_server->putItems(items);
    }

    void cleanupTestCase()
    {
        m_guest.stop();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // A film's page left to right, then in the right-to-left language: each
    // part's start edge stands as far from the right as it stood from the
    // left (its width may change with the language's words; the round
    // buttons follow the pill's, so they are checked by their order); Left walks
    // the buttons on from the pill at the right and stops at the last,
    // Right walks back and stops at the pill, neither wrapping.
    void filmPageMirrors()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!film.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::layoutDirection() == Qt::LeftToRight, 5000);
        const QString name = [&] {
            for (const nlohmann::json &item : m_server->library().value("Items", nlohmann::json::array()))
                if (item.value("Id", std::string()) == film.toStdString())
                    return QString::fromStdString(item.value("Name", std::string()));
            return QString();
        }();
        // Two buttons beside the pill, the rest behind More.
        awaitTask(m_guest.registry().get<UserPreferences>()->set(UserPreferences::detailButtonsMaxVisible, 3));
        const auto allButtons = qScopeGuard([this] {
            awaitTask(m_guest.registry().get<UserPreferences>()->set(UserPreferences::detailButtonsMaxVisible, 0));
        });
        openPage(film, name);
        if (QTest::currentTestFailed())
            return;
        const QStringList parts{QStringLiteral("nouveauGenreLine"), QStringLiteral("nouveauTitle"),
                                QStringLiteral("nouveauLogo"), QStringLiteral("nouveauMetadata"),
                                QStringLiteral("nouveauOverview"), QStringLiteral("detailPlayButton"),
                                QStringLiteral("nouveauChaptersTitle"),
                                QStringLiteral("nouveauChapterCard_0"), QStringLiteral("nouveauPeopleTitle"),
                                QStringLiteral("nouveauDetailsTitle")};
        // The sections are built after the hero's first frame.
        QTRY_VERIFY_WITH_TIMEOUT(boxesOf(parts).contains(QStringLiteral("nouveauChapterCard_0"))
                                     && boxesOf(parts).contains(QStringLiteral("nouveauDetailsTitle")),
                                 20000);
        settleFrames(m_window);
        const QHash<QString, QRectF> leftToRight = boxesOf(parts);
        QVERIFY2(leftToRight.contains(QStringLiteral("nouveauMetadata")), qPrintable(leftToRight.keys().join(u", ")));
        QVERIFY(leftToRight.contains(QStringLiteral("nouveauOverview")));
        QVERIFY(leftToRight.contains(QStringLiteral("nouveauTitle")) || leftToRight.contains(QStringLiteral("nouveauLogo")));
        // Left to right the blocks start near the left.
        QVERIFY(leftToRight.value(QStringLiteral("detailPlayButton")).left() < m_window->width() / 3.0);

        setLanguage(language());
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        const double width = m_window->width();
        for (auto it = leftToRight.cbegin(); it != leftToRight.cend(); ++it) {
            const QString part = it.key();
            const double expectedRight = width - it.value().left();
            QTRY_VERIFY2_WITH_TIMEOUT(boxesOf({part}).contains(part)
                                          && std::abs(boxesOf({part}).value(part).right() - expectedRight) <= 2,
                                      qPrintable(QStringLiteral("%1 ends at %2, not %3")
                                                     .arg(part)
                                                     .arg(boxesOf({part}).value(part).right())
                                                     .arg(expectedRight)),
                                      5000);
        }
        shot(QStringLiteral("film"));

        // Left walks on from the pill, each button left of the one before.
        QCOMPARE(focusedName(), QStringLiteral("detailPlayButton"));
        DetailActionRowModel *row = qobject_cast<DetailActionRowModel *>(
            named(QStringLiteral("detailActions"))->property("rowModel").value<QObject *>());
        QVERIFY(row);
        const int buttons = row->firstRow()->rowCount() + (row->hasMore() ? 1 : 0);
        QVERIFY(buttons >= 3);
        QStringList walked{focusedName()};
        double lastLeft = boxInScene(m_window->activeFocusItem()).left();
        for (int i = 1; i < buttons; ++i) {
            key(Qt::Key_Left);
            QTRY_VERIFY_WITH_TIMEOUT(focusedName() != walked.last(), 5000);
            walked << focusedName();
            const double left = boxInScene(m_window->activeFocusItem()).left();
            QVERIFY2(left < lastLeft, qPrintable(walked.join(u" → ")));
            lastLeft = left;
        }
        QCOMPARE(walked.last(), row->hasMore() ? QStringLiteral("detailMoreButton") : walked.last());
        key(Qt::Key_Left);
        QTest::qWait(200);
        QCOMPARE(focusedName(), walked.last());
        QVERIFY(row->hasMore());
        {
            // More's dialog opens and reads from the right: each tile's
            // label left of its icon, inside the tile.
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"nouveauOverflowAction_"), 5000);
            QQuickItem *tile = m_window->activeFocusItem();
            QQuickItem *label = findVisibleNamedItem(tile, QStringLiteral("nouveauOverflowLabel"));
            QVERIFY(label);
            const QRectF tileBox = boxInScene(tile);
            QTRY_VERIFY2_WITH_TIMEOUT(tileBox.contains(boxInScene(label)) && boxInScene(label).width() > tileBox.width() / 2,
                                      qPrintable(QStringLiteral("label %1..%2 in tile %3..%4")
                                                     .arg(boxInScene(label).left()).arg(boxInScene(label).right())
                                                     .arg(tileBox.left()).arg(tileBox.right())),
                                      5000);
            key(Qt::Key_Escape);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), walked.last(), 5000);
        }
        // Right walks back to the pill and stays there.
        for (int i = buttons - 2; i >= 0; --i) {
            key(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), walked.at(i), 5000);
        }
        key(Qt::Key_Right);
        QTest::qWait(200);
        QCOMPARE(focusedName(), QStringLiteral("detailPlayButton"));
        backToHome();
    }

    // A started film's main button shows the share played as a bar that
    // fills from the start edge: from the right in right to left.
    void resumeBarFillsFromTheStartEdge()
    {
        if (QGuiApplication::layoutDirection() != Qt::RightToLeft) {
            setLanguage(language());
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        }
        const std::string id = "0e5e0e5e0e5e0e5e0e5e0e5e0e5e0fa1";
        m_server->putItems(nlohmann::json::array(
            {{{"Id", id}, {"Name", "Half Tide"}, {"Type", "Movie"}, {"MediaType", "Video"},
              {"ServerId", m_server->serverId().toStdString()}, {"RunTimeTicks", 6000000000LL},
              {"UserData", {{"Played", false}, {"PlaybackPositionTicks", 1500000000LL}}},
              {"MediaSources", nlohmann::json::array({{{"Id", id}, {"Container", "mp4"}, {"Path", "/media/Half Tide.mp4"}}})}}}));
        openPage(QString::fromStdString(id), QStringLiteral("Half Tide"));
        if (QTest::currentTestFailed())
            return;
        QQuickItem *fill = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((fill = named(QStringLiteral("nouveauPrimaryProgressFill"))) && fill->isVisible()
                                     && fill->width() > 0,
                                 10000);
        const QRectF bar = boxInScene(fill->parentItem());
        const QRectF played = boxInScene(fill);
        // A quarter played, standing at the bar's right end.
        QVERIFY2(std::abs(played.right() - bar.right()) <= 1 && std::abs(played.width() - bar.width() / 4) <= 2,
                 qPrintable(QStringLiteral("played %1..%2 of the bar %3..%4")
                                .arg(played.left()).arg(played.right()).arg(bar.left()).arg(bar.right())));
        shot(QStringLiteral("resume"));
        backToHome();
    }

    // The series' rail opens on its third episode, the first unwatched,
    // standing at the rail's right end; Down through the season selector
    // enters the rail there.
    void railOpensOnTheNextUnwatchedEpisode()
    {
        if (QGuiApplication::layoutDirection() != Qt::RightToLeft) {
            setLanguage(language());
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        }
        const QString series = QString::fromStdString(kSlackWater);
        openPage(series, QStringLiteral("Slack Water"));
        if (QTest::currentTestFailed())
            return;
        NouveauEpisodesRail *rail = pageModel()->episodes();
        QTRY_COMPARE_WITH_TIMEOUT(rail->count(), 10, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(rail->startIndex(), 2, 10000);
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = named(QStringLiteral("nouveauEpisodesRail"))) && row->isVisible()
                                     && row->property("count").toInt() == 10,
                                 20000);
        const auto atStart = [&](int index) {
            QQuickItem *card = named(QStringLiteral("nouveauEpisodeCard_%1").arg(index));
            if (!card || !card->isVisible())
                return false;
            const QRectF box = boxInScene(card);
            const QRectF strip = boxInScene(row);
            return box.right() <= strip.right() + 2 && box.right() > strip.right() - card->width() / 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(atStart(2), 10000);
        if (!rail->compact()) {
            QTRY_VERIFY_WITH_TIMEOUT(rail->selectorFocusable(), 10000);
            key(Qt::Key_Down);
            QTRY_VERIFY2_WITH_TIMEOUT(focusedName().startsWith(u"nouveauSegment_"), qPrintable(focusedName()), 5000);
        }
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("nouveauEpisodesRail"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->activeFocusItem()->property("focusedIndex").toInt(), 2, 5000);
        settleFrames(m_window);
        QQuickItem *card = named(QStringLiteral("nouveauEpisodeCard_2"));
        QVERIFY(card);
        const QRectF box = boxInScene(card);
        QVERIFY2(box.left() >= 0 && box.right() <= m_window->width(),
                 qPrintable(QStringLiteral("the card at %1..%2").arg(box.left()).arg(box.right())));
        QVERIFY(atStart(2));
        // Scrolled to the rail, the page is cut under the top bar: nothing
        // of the hero shows through the bar's band.
        QQuickItem *scroller = named(QStringLiteral("nouveauScroller"));
        QQuickItem *cut = named(QStringLiteral("nouveauScrollClip"));
        QVERIFY(scroller && cut);
        QTRY_VERIFY_WITH_TIMEOUT(scroller->property("contentY").toDouble() > 40, 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(cut->property("clip").toBool() && boxInScene(cut).top() >= 40,
                                  qPrintable(QStringLiteral("cut at %1").arg(boxInScene(cut).top())), 5000);
        shot(QStringLiteral("series"));
        backToHome();
    }

    // An open page reads its texts again when the language changes: the
    // More button, the season chips, the headings and the More menu's
    // entries show the new language's words, the page mirrored no more.
    void openPageFollowsALanguageChange()
    {
        if (QGuiApplication::layoutDirection() != Qt::RightToLeft) {
            setLanguage(language());
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        }
        openPage(QString::fromStdString(kSlackWater), QStringLiteral("Slack Water"));
        if (QTest::currentTestFailed())
            return;
        NouveauEpisodesRail *rail = pageModel()->episodes();
        QTRY_VERIFY_WITH_TIMEOUT(rail->selectorFocusable() || rail->compact(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("nouveauDetailsTitle")), 20000);
        // The row's buttons come with the series' own lists, which arrive
        // apart from the rail's episodes (Shuffle with its seasons or next
        // episode): the texts are read once both are in.
        ItemDetailViewModel *vm = detailViewModelOf(currentDetailScreen(router()));
        QVERIFY(vm);
        QTRY_VERIFY_WITH_TIMEOUT(vm->series().seasonsLoaded() && vm->sections().nextUp(), 20000);
        DetailActionRowModel *row = qobject_cast<DetailActionRowModel *>(
            named(QStringLiteral("detailActions"))->property("rowModel").value<QObject *>());
        QVERIFY(row);
        const auto texts = [&] {
            QStringList out;
            out << named(QStringLiteral("nouveauDetailsTitle"))->property("text").toString();
            out << rail->seasonLabels();
            if (row->hasMore())
                out << named(QStringLiteral("detailMoreButton"))->property("label").toString();
            for (int i = 0; i < row->overflow()->rowCount(); ++i)
                out << row->overflow()->index(i, 0).data(row->overflow()->roleNames().key("label")).toString();
            for (int i = 0; i < row->firstRow()->rowCount(); ++i)
                out << row->firstRow()->index(i, 0).data(row->firstRow()->roleNames().key("label")).toString();
            return out;
        };
        const QStringList before = texts();
        QCOMPARE(before.first(), currentAppLocalizations().details());

        setLanguage(QStringLiteral("pt_BR"));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::LeftToRight, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(texts().first(), currentAppLocalizations().details(), 5000);
        const AppLocalizations l10n = currentAppLocalizations();
        QTRY_COMPARE_WITH_TIMEOUT(rail->seasonLabels(), QStringList({minimalistSeasonLabel(1, l10n), minimalistSeasonLabel(2, l10n)}), 5000);
        if (row->hasMore())
            QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("detailMoreButton"))->property("label").toString(), l10n.more(), 5000);
        // Every text changed with the language (none of them reads alike in both).
        const QStringList after = texts();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            QVERIFY2(after.at(i) != before.at(i), qPrintable(after.at(i)));
        // The segment shows the new label.
        if (!rail->compact()) {
            QQuickItem *segment = named(QStringLiteral("nouveauSegment_1"));
            QVERIFY(segment);
            QTRY_COMPARE_WITH_TIMEOUT(segment->property("label").toString(), minimalistSeasonLabel(1, l10n), 5000);
        }
        shot(QStringLiteral("language-change"));
        setLanguage(language());
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        backToHome();
    }
};

TARVO_TEST_MAIN(DetailNouveauRightToLeftEndToEndTest)
#include "test_detail_nouveau_rtl_e2e.moc"
