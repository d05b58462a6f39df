// Home and a film's page under a right-to-left language (Arabic), as main
// composes them against the loopback fake server, reached by keys: the
// focused card's information lines (its metadata, ratings and overview)
// stand under the card at its reading side and read from the right; the
// Tovrin media bar darkens the side its texts stand on, and its texts stand
// at the right again after a change to English and back; the bar's arrows
// point outward, as Left and Right move; a slide's logo stands in place of
// its title; the modern page's tab bar starts at the right with the pill
// under the selected tab; search's filter bar starts at the right with its
// pill under the selected tab, and its groups' headings stand at the right;
// with the navigation at the side, the sidebar stands at the right and the
// rows stand clear of it. TARVO_E2E_LAYOUT picks the layout (tv by
// default; a phone checks only the tab bar), TARVO_E2E_LANGUAGE the language
// (ar by default); screenshots go to TARVO_E2E_SHOTS when set.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "auth/repositories/session_repository.h"
#include "home_screen_items.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/home/home_screen_model.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/threaded_fake_server.h"
#include "quick_items.h"
#include "settings_keys.h"
#include "test_registry.h"

#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace tarvo;
using namespace tarvo::test;

class HomeRightToLeftEndToEndTest : public QObject {
    Q_OBJECT

    QString m_layout;
    std::unique_ptr<ThreadedFakeServer> m_server;
    GuestAtHome m_home;

    QQuickWindow *window() { return m_home.window; }
    AppRouter &router() { return m_home.app->navigation().router(); }
    QString focusedName() { return focusedItemName(window()); }
    // Arabic, or the right-to-left language TARVO_E2E_LANGUAGE names (he, fa).
    static QString language() { return qEnvironmentVariable("TARVO_E2E_LANGUAGE", QStringLiteral("ar")); }
    bool phone() const { return m_layout == QLatin1String("phone"); }
    QQuickItem *screen() { return homeScreenItem(window()); }
    HomeScreenModel *model() { return homeScreenModel(window()); }
    MediaBarController *bar() { return homeMediaBar(window()); }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(900); // lets fetched artwork and the cross-fades reach the screen
        window()->grabWindow().save(folder + QStringLiteral("/rtl-") + language() + u'-' + m_layout + QLatin1Char('-') + name
                                    + QStringLiteral(".png"));
    }
    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    static bool shown(const QQuickItem *item)
    {
        for (const QQuickItem *up = item; up; up = up->parentItem()) {
            if (!up->isVisible() || up->opacity() <= 0)
                return false;
        }
        return true;
    }
    // The shown item of that name in the window, the first found.
    QQuickItem *shownNamed(const QString &name)
    {
        QQuickItem *found = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (found || !item->isVisible() || item->opacity() <= 0)
                return;
            if (item->objectName() == name) {
                found = item;
                return;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(window()->contentItem());
        return found;
    }
    // The shown item of that name that stands in the window (a page the
    // router keeps beside the current one stands outside it).
    QQuickItem *onScreenNamed(const QString &name)
    {
        QQuickItem *found = nullptr;
        const QRectF box(0, 0, window()->width(), window()->height());
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (found || !item->isVisible() || item->opacity() <= 0)
                return;
            if (item->objectName() == name && sceneRect(item).intersects(box)) {
                found = item;
                return;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(window()->contentItem());
        return found;
    }
    // The navigation at the side until the guard returned goes, then back on top.
    auto navigationAtTheSide()
    {
        auto prefs = m_home.registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::navbarPosition, pref::NavbarPosition::left));
        return qScopeGuard([prefs] { awaitTask(prefs->set(UserPreferences::navbarPosition, pref::NavbarPosition::top)); });
    }
    static Qt::Alignment effectiveAlignment(const QQuickItem *text)
    {
        return Qt::Alignment(text->property("effectiveHorizontalAlignment").toInt()) & Qt::AlignHorizontal_Mask;
    }
    // Where a text's letters stand in its box, by its alignment.
    static QRectF inkRect(const QQuickItem *text)
    {
        const double ink = text->property("contentWidth").toDouble();
        const Qt::Alignment align = effectiveAlignment(text);
        const double left = align == Qt::AlignRight ? text->width() - ink : align == Qt::AlignHCenter ? (text->width() - ink) / 2 : 0;
        return text->mapRectToScene(QRectF(left, 0, ink, text->height()));
    }
    // The text stands in the right half of its box, up to its right edge.
    static QString atTheRight(const QQuickItem *text)
    {
        const QRectF box = sceneRect(text);
        const QRectF ink = inkRect(text);
        if (ink.right() >= box.right() - 1.5 && ink.center().x() > box.center().x())
            return {};
        return QStringLiteral("%1 at %2..%3 in %4..%5")
            .arg(text->property("text").toString())
            .arg(ink.left())
            .arg(ink.right())
            .arg(box.left())
            .arg(box.right());
    }

    // A scrim drawn darkest at the right, behind the reading side's texts:
    // empty, or what is wrong with it.
    static QString darkestAtTheRight(QQuickItem *scrim)
    {
        const QSharedPointer<QQuickItemGrabResult> grab = scrim->grabToImage(QSize(200, 20));
        if (!grab)
            return QStringLiteral("the scrim could not be drawn");
        QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
        if (!ready.wait(10000))
            return QStringLiteral("the scrim's picture never came");
        const QImage image = grab->image().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            return QStringLiteral("the scrim's picture is empty");
        const int atLeft = qAlpha(image.pixel(2, 10));
        const int atRight = qAlpha(image.pixel(image.width() - 3, 10));
        if (atRight > atLeft + 40)
            return {};
        return QStringLiteral("alpha %1 at the left, %2 at the right").arg(atLeft).arg(atRight);
    }

    // The cards of a home row that show the focus ring and those drawn at
    // the expanded size, with their titles.
    struct RowLook {
        int ringed = 0;
        int expanded = 0;
        QStringList ringedTitles;
        QStringList expandedTitles;
    };
    static RowLook rowLook(QQuickItem *row)
    {
        RowLook look;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->inherits("tarvo::MediaCardItem")) {
                const QString title = item->property("title").toString();
                if (item->property("ringShown").toBool()) {
                    ++look.ringed;
                    look.ringedTitles << title;
                }
                if (item->parentItem() && item->parentItem()->property("expanded").toBool()) {
                    ++look.expanded;
                    look.expandedTitles << title;
                }
                return;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(row);
        return look;
    }
    // On TV the open sidebar's panel lies over the row's first cards: along
    // a line down its inner part, past the entries' labels, a card under it
    // does not show through (the panel reads the same over the card as
    // above it, but where an entry's lit pill crosses the line).
    void panelHidesTheCardsUnderIt()
    {
        if (m_layout != QLatin1String("tv"))
            return;
        QQuickItem *sidebar = onScreenNamed(QStringLiteral("LeftSidebar"));
        QVERIFY(sidebar);
        QTRY_VERIFY_WITH_TIMEOUT(sidebar->width() >= 279, 5000);
        settleFrames(window());
        // Inside the panel, clear of its edge shade and its labels.
        const double x = sidebar->mapToScene(QPointF(16 + 10, 0)).x();
        QQuickItem *under = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (under || !item->isVisible() || item->opacity() <= 0)
                return;
            const QRectF at = sceneRect(item);
            if (item->inherits("tarvo::MediaCardItem") && at.left() < x - 4 && at.right() > x + 4 && at.top() > 0
                && at.bottom() < window()->height()) {
                under = item;
                return;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(screen());
        QVERIFY2(under, "no card of the row under the open panel");
        const QImage image = window()->grabWindow();
        const double scale = image.width() / double(window()->width());
        const QRectF card = sceneRect(under);
        const QColor above = image.pixelColor(QPoint(int(x * scale), int(sidebar->mapToScene(QPointF(0, 8)).y() * scale)));
        QStringList over;
        int same = 0;
        for (const double y : {card.top() + 10, card.center().y(), card.bottom() - 10}) {
            const QColor at = image.pixelColor(QPoint(int(x * scale), int(y * scale)));
            const int difference = std::abs(at.red() - above.red()) + std::abs(at.green() - above.green())
                                   + std::abs(at.blue() - above.blue());
            same += difference <= 12 ? 1 : 0;
            over << at.name();
        }
        QVERIFY2(same >= 2, qPrintable(QStringLiteral("the panel reads %1 over the card %2, %3 above it")
                                           .arg(over.join(u", "), under->property("title").toString(), above.name())));
    }

private slots:
    void initTestCase()
    {
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("tv"));
        m_server = std::make_unique<ThreadedFakeServer>();
        QVERIFY(startAtHome(m_home, *m_server, m_layout));
        awaitTask(m_home.registry().get<UserPreferences>()->set(UserPreferences::languageOverride, language()));
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        window()->resize(phone() ? QSize(412, 915) : m_layout == QLatin1String("tv") ? QSize(1920, 1080) : QSize(1280, 800));
        QTest::mouseMove(window(), QPoint(1, 1));
        QTRY_VERIFY_WITH_TIMEOUT(bar() && bar()->state() == MediaBarController::Ready, 30000);
    }

    void cleanupTestCase()
    {
        m_home.stop();
        m_server.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Down to a row of films: the focused card grows and shows its lines
    // under it; they stand under the card from its right edge on and read
    // from the right, as the row does.
    void focusedCardLinesStandAtTheReadingSide()
    {
        if (phone())
            QSKIP("a phone's home rows are classic: no lines grow under a focused card");
        // The first row of films whose focused card shows an overview.
        QQuickItem *overview = nullptr;
        const auto overviewShown = [&] {
            overview = shownNamed(QStringLiteral("homeCardOverview"));
            return overview && !overview->property("text").toString().isEmpty();
        };
        for (int i = 0; i < 12 && !overviewShown(); ++i) {
            QTest::keyClick(window(), Qt::Key_Down);
            (void)QTest::qWaitFor(overviewShown, 1500);
        }
        QVERIFY2(overviewShown(), qPrintable(focusedName()));
        QQuickItem *section = overview->parentItem();
        QCOMPARE(section->objectName(), QStringLiteral("homeCardSection"));
        QQuickItem *slot = section->parentItem();
        QVERIFY(slot);
        QQuickItem *card = nullptr;
        for (QQuickItem *child : slot->childItems()) {
            if (child->inherits("tarvo::MediaCardItem"))
                card = child;
        }
        QVERIFY(card);
        // The card's growth settles first.
        QTRY_VERIFY_WITH_TIMEOUT(slot->property("expanded").toBool(), 5000);
        settleFrames(window());
        shot(QStringLiteral("focused-card"));
        // Where the row comes to rest: a loaded machine may still be
        // scrolling the focused card into sight.
        QRectF cardBox;
        QRectF lines;
        const auto measured = [&] {
            cardBox = sceneRect(card);
            lines = sceneRect(section);
            return true;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(measured() && lines.left() >= 0,
                                  qPrintable(QStringLiteral("lines from %1, the card %2..%3, card %4 of row %5")
                                                 .arg(lines.left()).arg(cardBox.left()).arg(cardBox.right())
                                                 .arg(slot->property("index").toInt()).arg(model()->activeRow())),
                                  5000);
        QVERIFY2(lines.width() >= cardBox.width() - 1, qPrintable(QStringLiteral("%1").arg(lines.width())));
        QVERIFY2(qAbs(lines.right() - cardBox.right()) <= 1.5,
                 qPrintable(QStringLiteral("lines end at %1, the card at %2").arg(lines.right()).arg(cardBox.right())));
        QCOMPARE(effectiveAlignment(overview), Qt::AlignRight);
        if (QQuickItem *metadata = findVisibleNamedItem(slot, QStringLiteral("homeCardMetadata"))) {
            for (QQuickItem *line : metadata->childItems()) {
                if (line->isVisible() && line->property("effectiveHorizontalAlignment").isValid())
                    QCOMPARE(effectiveAlignment(line), Qt::AlignRight);
            }
        }
    }

    // Along a row of films by keys, away from its start and back, the
    // pointer resting over the row: after each key one card shows the focus
    // ring and the expanded size, the focused one. The cards the row slides
    // under the pointer are not hovered; a move of the pointer hovers the
    // card under it again.
    void oneFramedCardAlongARow()
    {
        if (phone())
            QSKIP("a phone's home rows are reached by touch");
        // The pointer rests in the middle of the window while the keys move.
        QTest::mouseMove(window(), QPoint(window()->width() / 2, window()->height() / 2));
        QQuickItem *row = nullptr;
        QQuickItem *strip = nullptr;
        const auto longRowFocused = [&] {
            row = model()->activeRow() >= 0 ? shownNamed(QStringLiteral("homeRow_%1").arg(model()->activeRow())) : nullptr;
            strip = nullptr;
            if (!row)
                return false;
            for (QQuickItem *child : row->findChildren<QQuickItem *>()) {
                if (child->property("rowHasFocus").toBool() && child->property("focusedIndex").isValid())
                    strip = child;
            }
            const QQuickItem *list = strip ? strip->property("listView").value<QQuickItem *>() : nullptr;
            return list && list->property("count").toInt() >= 6 && strip->property("focusedIndex").toInt() == 0;
        };
        for (int i = 0; i < 14 && !longRowFocused(); ++i) {
            QTest::keyClick(window(), Qt::Key_Down);
            (void)QTest::qWaitFor(longRowFocused, 1500);
        }
        QVERIFY2(longRowFocused(), qPrintable(focusedName()));
        const QRectF rowBox = sceneRect(strip);
        const QList<int> path{1, 2, 3, 4, 5, 4, 3, 2, 1, 0};
        int at = 0;
        for (const int index : path) {
            // The row runs from the right: Left goes on, Right goes back.
            QTest::keyClick(window(), index > at ? Qt::Key_Left : Qt::Key_Right);
            at = index;
            QTRY_COMPARE_WITH_TIMEOUT(strip->property("focusedIndex").toInt(), index, 5000);
            const auto settled = [&] {
                const RowLook look = rowLook(row);
                return look.ringed == 1 && look.expanded == 1 && look.ringedTitles == look.expandedTitles;
            };
            // The row's slide ends first: the cards it brings under the
            // pointer are hovered then.
            settleFrames(window());
            (void)QTest::qWaitFor(settled, 2000);
            const RowLook look = rowLook(row);
            QVERIFY2(settled(), qPrintable(QStringLiteral("at %1: ringed %2, expanded %3")
                                               .arg(index)
                                               .arg(look.ringedTitles.join(u", "), look.expandedTitles.join(u", "))));
            // The focused card stands whole inside the window, from the
            // first Left on.
            QQuickItem *ringed = nullptr;
            std::function<void(QQuickItem *)> find = [&](QQuickItem *item) {
                if (!item->isVisible())
                    return;
                if (item->inherits("tarvo::MediaCardItem") && item->property("ringShown").toBool())
                    ringed = item;
                for (QQuickItem *child : item->childItems())
                    find(child);
            };
            find(row);
            QVERIFY(ringed);
            QTRY_VERIFY2_WITH_TIMEOUT(sceneRect(ringed).left() >= -1 && sceneRect(ringed).right() <= window()->width() + 1,
                                      qPrintable(QStringLiteral("card %1 at %2..%3")
                                                     .arg(index)
                                                     .arg(sceneRect(ringed).left())
                                                     .arg(sceneRect(ringed).right())),
                                      3000);
            if (index == 1)
                shot(QStringLiteral("row-first-left"));
            if (index == 3)
                shot(QStringLiteral("row-walk"));
        }
        // The pointer moved onto another card: that card is hovered again.
        QQuickItem *under = nullptr;
        const QPointF probe(rowBox.left() + rowBox.width() / 4, rowBox.center().y());
        for (QQuickItem *child : row->findChildren<QQuickItem *>()) {
            if (child->isVisible() && child->inherits("tarvo::MediaCardItem") && sceneRect(child).contains(probe)
                && !child->property("ringShown").toBool())
                under = child;
        }
        if (under) {
            QTest::mouseMove(window(), probe.toPoint() + QPoint(1, 1));
            QTRY_VERIFY_WITH_TIMEOUT(under->property("hovered").toBool(), 5000);
        }
    }

    // Search's filter bar starts at the right, its pill under the selected
    // tab; Left selects the next tab and the pill follows it.
    void searchFilterBarStartsAtTheReadingSide()
    {
        auto home = qScopeGuard([this] {
            router().go(QStringLiteral("/home"));
            (void)QTest::qWaitFor([this] { return router().path() == u"/home"; }, 10000);
        });
        router().go(QStringLiteral("/search"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("searchField"), 20000);
        // The empty field's hint stands at its reading side.
        {
            // The page fades in from nothing: the field counts once it shows.
            QTRY_VERIFY_WITH_TIMEOUT(shownNamed(QStringLiteral("searchField")), 5000);
            QQuickItem *field = shownNamed(QStringLiteral("searchField"));
            const QString hint = field->property("hintText").toString();
            QVERIFY(!hint.isEmpty());
            QQuickItem *hintText = nullptr;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (!item->isVisible() || hintText)
                    return;
                if (item->inherits("QQuickText") && item->property("text").toString() == hint)
                    hintText = item;
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(field);
            QVERIFY(hintText);
            const QRectF ink = inkRect(hintText);
            QTRY_VERIFY2_WITH_TIMEOUT(inkRect(hintText).center().x() > sceneRect(field).center().x(),
                                      qPrintable(QStringLiteral("hint at %1..%2 in a field at %3..%4")
                                                     .arg(ink.left()).arg(ink.right())
                                                     .arg(sceneRect(field).left()).arg(sceneRect(field).right())),
                                      5000);
        }
        // The TV field opens its keyboard on select and takes the text there.
        if (m_layout == QLatin1String("tv"))
            QTest::keyClick(window(), Qt::Key_Return);
        QTest::keyClick(window(), 'e');
        if (m_layout == QLatin1String("tv"))
            QTest::keyClick(window(), Qt::Key_Return);
        QQuickItem *tabs = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tabs = shownNamed(QStringLiteral("searchTabs")))
                                     && tabs->property("widths").toList().size() >= 2,
                                 20000);
        // The counts in the labels settle once every group has answered.
        QStringList labels;
        for (int i = 0; i < 20; ++i) {
            labels = tabs->property("labels").toStringList();
            QTest::qWait(150);
            if (labels == tabs->property("labels").toStringList() && tabs->property("widths").toList().size() == labels.size())
                break;
        }
        // A tab's box, found by its label, and the pill shown.
        std::function<QQuickItem *(QQuickItem *, const std::function<bool(QQuickItem *)> &)> find =
            [&](QQuickItem *item, const std::function<bool(QQuickItem *)> &wanted) -> QQuickItem * {
            if (!item->isVisible())
                return nullptr;
            if (wanted(item))
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = find(child, wanted))
                    return found;
            return nullptr;
        };
        const auto tabOf = [&](int index) {
            QQuickItem *label = find(tabs, [&](QQuickItem *item) {
                return item->inherits("QQuickText") && item->property("text").toString() == labels.value(index);
            });
            return label ? label->parentItem() : nullptr;
        };
        const auto pillUnder = [&](int index) {
            QQuickItem *pill = find(tabs, [](QQuickItem *item) { return item->objectName() == u"pillTabsThumb"; });
            QQuickItem *tab = tabOf(index);
            return pill && tab && std::abs(sceneRect(pill).center().x() - sceneRect(tab).center().x()) < 3;
        };
        QTRY_VERIFY_WITH_TIMEOUT(tabOf(0) && tabOf(1), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(sceneRect(tabOf(0)).center().x() > sceneRect(tabOf(1)).center().x()
                                     && sceneRect(tabOf(0)).right() > window()->width() * 0.6,
                                 5000);
        const int selected = tabs->property("selectedIndex").toInt();
        QTRY_VERIFY_WITH_TIMEOUT(pillUnder(selected), 5000);
        // A group's heading stands over its first card, at the right.
        QQuickItem *heading = find(window()->contentItem(), [](QQuickItem *item) {
            return item->objectName().startsWith(u"searchRowTitle_");
        });
        QVERIFY(heading);
        QVERIFY2(sceneRect(heading).right() > window()->width() * 0.8,
                 qPrintable(QString::number(sceneRect(heading).right())));
        shot(QStringLiteral("search"));
        tabs->forceActiveFocus();
        QTRY_VERIFY(tabs->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(tabs->property("selectedIndex").toInt(), selected + 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(pillUnder(selected + 1), 5000);
    }

    // The Tovrin bar's side scrim is darkest behind its texts, which stand
    // at the right.
    void tovrinScrimDarkensTheReadingSide()
    {
        if (phone())
            QSKIP("on a phone the Tovrin bar draws no scrims");
        auto prefs = m_home.registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("tovrin")));
        QTRY_VERIFY_WITH_TIMEOUT(bar()->style() == MediaBarController::Tovrin, 10000);
        for (int i = 0; i < 12 && focusedName() != QLatin1String("homeMediaBar"); ++i) {
            QTest::keyClick(window(), Qt::Key_Up);
            (void)QTest::qWaitFor([this] { return focusedName() == QLatin1String("homeMediaBar"); }, 1000);
        }
        QCOMPARE(focusedName(), QStringLiteral("homeMediaBar"));
        QQuickItem *scrim = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((scrim = shownNamed(QStringLiteral("tovrinSideScrim"))), 10000);
        QQuickItem *overview = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((overview = shownNamed(QStringLiteral("mediaBarOverview"))), 10000);
        QVERIFY(sceneRect(overview).center().x() > window()->width() / 2);
        const QString scrimFault = darkestAtTheRight(scrim);
        QVERIFY2(scrimFault.isEmpty(), qPrintable(scrimFault));
        shot(QStringLiteral("tovrin"));
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("velkora")));
    }

    // The Banner bar, reached by keys: its scrim is darkest at the right,
    // behind its texts, and the slide's logo or title and its year and run
    // time stand at the right of the banner's face.
    void bannerTextsStandAtTheReadingSide()
    {
        auto prefs = m_home.registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("banner")));
        const auto back = qScopeGuard([prefs] { awaitTask(prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("velkora"))); });
        QTRY_VERIFY_WITH_TIMEOUT(bar()->style() == MediaBarController::Banner, 10000);
        if (!phone()) {
            for (int i = 0; i < 12 && focusedName() != QLatin1String("homeMediaBar"); ++i) {
                QTest::keyClick(window(), Qt::Key_Up);
                (void)QTest::qWaitFor([this] { return focusedName() == QLatin1String("homeMediaBar"); }, 1000);
            }
            QCOMPARE(focusedName(), QStringLiteral("homeMediaBar"));
        }
        QQuickItem *scrim = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((scrim = onScreenNamed(QStringLiteral("bannerSideScrim"))) && scrim->width() > 0, 10000);
        const QRectF face = sceneRect(scrim);
        QQuickItem *heading = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((heading = onScreenNamed(QStringLiteral("mediaBarLogo")))
                                     || (heading = onScreenNamed(QStringLiteral("mediaBarTitle"))),
                                 10000);
        // The logo's (or title's) box holds the start of the face's width.
        QQuickItem *box = heading->parentItem();
        QTRY_VERIFY2_WITH_TIMEOUT(sceneRect(box).right() > face.right() - 40 && sceneRect(box).center().x() > face.center().x(),
                                  qPrintable(QStringLiteral("the logo at %1..%2 in the face %3..%4")
                                                 .arg(sceneRect(box).left())
                                                 .arg(sceneRect(box).right())
                                                 .arg(face.left())
                                                 .arg(face.right())),
                                  5000);
        QQuickItem *details = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((details = onScreenNamed(QStringLiteral("bannerDetails"))), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(atTheRight(details).isEmpty(), qPrintable(atTheRight(details)), 5000);
        const QString scrimFault = darkestAtTheRight(scrim);
        QVERIFY2(scrimFault.isEmpty(), qPrintable(scrimFault));
        shot(QStringLiteral("banner"));
    }

    // Select on the bar opens the slide's page in the modern layout: its
    // tab bar stands at the right, the first tab rightmost, the pill under
    // the selected tab.
    void modernTabBarStartsAtTheReadingSide()
    {
        QTRY_VERIFY_WITH_TIMEOUT(bar()->state() == MediaBarController::Ready && bar()->count() > 0, 20000);
        bar()->setHovered(true);
        if (phone()) { // a phone's bar is tapped, not reached by keys: its link opens the page
            router().push(QStringLiteral("/item/") + bar()->current().value(QStringLiteral("id")).toString());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(bar()->style() == MediaBarController::Classic, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("homeMediaBar"), 10000);
            QTest::keyClick(window(), Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QLatin1String("/item/")), 10000);
        QQuickItem *tabBar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tabBar = shownNamed(QStringLiteral("modernTabBar"))), 20000);
        QQuickItem *pane = findNamedItem(tabBar, QStringLiteral("modernTabPane"));
        QVERIFY(pane);
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(tabBar, QStringLiteral("modernTab_1")), 10000);
        settleFrames(window());
        const QRectF strip = sceneRect(tabBar);
        QVERIFY2(qAbs(sceneRect(pane).right() - strip.right()) <= 1.5,
                 qPrintable(QStringLiteral("pane ends at %1, the bar at %2").arg(sceneRect(pane).right()).arg(strip.right())));
        QQuickItem *first = findNamedItem(tabBar, QStringLiteral("modernTab_0"));
        QQuickItem *second = findNamedItem(tabBar, QStringLiteral("modernTab_1"));
        QVERIFY(sceneRect(first).left() > sceneRect(second).left());
        QVERIFY(sceneRect(pane).contains(sceneRect(first).center()));
        const int selected = tabBar->property("selectedIndex").toInt();
        QQuickItem *chosen = findNamedItem(tabBar, QStringLiteral("modernTab_%1").arg(selected));
        QQuickItem *pill = findNamedItem(tabBar, QStringLiteral("modernTabPill"));
        QVERIFY(chosen && pill);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(sceneRect(pill).left() - sceneRect(chosen).left()) <= 1.5
                                     && qAbs(sceneRect(pill).width() - sceneRect(chosen).width()) <= 1.5,
                                 10000);
        shot(QStringLiteral("item-page"));
        bar()->setHovered(false);
    }

    // The bar's arrows under a right-to-left layout: the previous one at the
    // right pointing right, the next one at the left pointing left, as Left
    // goes on to the next slide and Right back; a tap on the left arrow goes
    // where Left goes. In both the classic and the Tovrin style.
    void mediaBarArrowsPointOutward_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("classic") << QStringLiteral("velkora");
        QTest::newRow("tovrin") << QStringLiteral("tovrin");
    }
    void mediaBarArrowsPointOutward()
    {
        if (phone())
            QSKIP("a phone's bar has no arrows");
        QFETCH(QString, mode);
        auto prefs = m_home.registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), mode));
        const auto style = mode == QLatin1String("tovrin") ? MediaBarController::Tovrin : MediaBarController::Classic;
        QTRY_VERIFY_WITH_TIMEOUT(bar()->style() == style && bar()->count() >= 3, 10000);
        QVERIFY2(focusBar(), qPrintable(focusedName()));
        QQuickItem *previous = nullptr;
        QQuickItem *next = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((previous = onScreenNamed(QStringLiteral("mediaBarPrevious")))
                                     && (next = onScreenNamed(QStringLiteral("mediaBarNext"))), 10000);
        settleFrames(window());
        QVERIFY2(sceneRect(next).center().x() < window()->width() / 2, qPrintable(QString::number(sceneRect(next).x())));
        QVERIFY(sceneRect(previous).center().x() > window()->width() / 2);
        QCOMPARE(next->property("pointsRight").toBool(), false);
        QCOMPARE(previous->property("pointsRight").toBool(), true);
        QCOMPARE(findNamedItem(next, QStringLiteral("mediaBarArrowIcon"))->property("icon").toString(), QStringLiteral("chevron_left"));
        QCOMPARE(findNamedItem(previous, QStringLiteral("mediaBarArrowIcon"))->property("icon").toString(),
                 QStringLiteral("chevron_right"));
        bar()->setHovered(true); // holds the rotation
        const int start = bar()->currentIndex();
        QTest::keyClick(window(), Qt::Key_Left);
        QTRY_VERIFY2_WITH_TIMEOUT(bar()->currentIndex() == (start + 1) % bar()->count(),
                                  qPrintable(focusedName() + QString::number(bar()->currentIndex())), 5000);
        QCOMPARE(focusedName(), QStringLiteral("homeMediaBar"));
        QTest::keyClick(window(), Qt::Key_Right);
        QTRY_VERIFY2_WITH_TIMEOUT(bar()->currentIndex() == start, qPrintable(focusedName()), 5000);
        QTest::mouseClick(window(), Qt::LeftButton, {}, sceneRect(next).center().toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(bar()->currentIndex(), (start + 1) % bar()->count(), 5000);
        QCOMPARE(router().path(), QStringLiteral("/home"));
        QVERIFY(previous->property("enabledAction").toBool());
        QTest::mouseClick(window(), Qt::LeftButton, {}, sceneRect(previous).center().toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(bar()->currentIndex(), start, 5000);
        QCOMPARE(router().path(), QStringLiteral("/home")); // an arrow's tap does not open the slide
        QTest::mouseMove(window(), QPoint(1, 1));
        shot(QStringLiteral("arrows-") + mode);
        bar()->setHovered(false);
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("velkora")));
        QTRY_VERIFY_WITH_TIMEOUT(bar()->style() == MediaBarController::Classic, 10000);
    }

    // A row's arrows beside its title (the mouse's way along it on the
    // desktop) point outward: the one back to the row's start stands at the
    // right and points right, the one on at the left and points left.
    void rowArrowsPointOutward()
    {
        if (m_layout != QLatin1String("desktop"))
            QSKIP("only the desktop's rows have arrows");
        if (router().path() != QLatin1String("/home"))
            router().go(QStringLiteral("/home"));
        QQuickItem *back = nullptr;
        QQuickItem *on = nullptr;
        int row = -1;
        const auto found = [&] {
            for (int i = 0; i < 12; ++i) {
                back = shownNamed(QStringLiteral("homeRowLeft_%1").arg(i));
                on = shownNamed(QStringLiteral("homeRowRight_%1").arg(i));
                if (back && on) {
                    row = i;
                    return true;
                }
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(found(), 10000);
        const auto iconOf = [](QQuickItem *arrow) {
            return findNamedItem(arrow, QStringLiteral("homeRowArrowIcon"))->property("icon").toString();
        };
        QVERIFY2(sceneRect(back).center().x() > sceneRect(on).center().x(), qPrintable(QString::number(row)));
        QCOMPARE(iconOf(back), QStringLiteral("chevron_right"));
        QCOMPARE(iconOf(on), QStringLiteral("chevron_left"));
    }

    // Home with the media bar focused, reached by keys: Up from a row, Down
    // from the toolbar.
    bool focusBar()
    {
        if (router().path() != QLatin1String("/home")) {
            router().go(QStringLiteral("/home"));
            if (!QTest::qWaitFor([this] { return router().path() == QLatin1String("/home"); }, 10000))
                return false;
        }
        const auto atBar = [this] { return focusedName() == QLatin1String("homeMediaBar"); };
        for (int i = 0; i < 14 && !atBar(); ++i) {
            QTest::keyClick(window(), focusedName().startsWith(QLatin1String("toolbar")) ? Qt::Key_Down : Qt::Key_Up);
            (void)QTest::qWaitFor(atBar, 1000);
        }
        return atBar();
    }

    // The texts of the media bar that read the slide's title, shown now.
    QStringList shownTitles(const QString &title)
    {
        QStringList names;
        QQuickItem *barItem = onScreenNamed(QStringLiteral("homeMediaBar"));
        if (!barItem)
            return {QStringLiteral("no bar")};
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0)
                return;
            if (item->property("text").toString() == title)
                names << (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName());
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(barItem);
        return names;
    }

    // A slide with a logo shows the logo in place of its title, in this
    // language and in English: its title is not drawn under it.
    void logoStandsInPlaceOfTheTitle()
    {
        if (phone())
            QSKIP("a phone's bar is checked in the tv and desktop forms");
        auto prefs = m_home.registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("velkora")));
        QTRY_VERIFY_WITH_TIMEOUT(bar()->style() == MediaBarController::Classic && bar()->count() >= 2, 10000);
        bar()->setHovered(true);
        for (const QString &tag : {language(), QStringLiteral("en")}) {
            awaitTask(prefs->set(UserPreferences::languageOverride, tag));
            QVERIFY2(focusBar(), qPrintable(focusedName()));
            for (int i = 0; i < bar()->count() && bar()->current().value(QStringLiteral("logoUrl")).toString().isEmpty(); ++i) {
                const int before = bar()->currentIndex();
                bar()->next();
                QTRY_VERIFY_WITH_TIMEOUT(bar()->currentIndex() != before, 5000);
            }
            const QString title = bar()->current().value(QStringLiteral("name")).toString();
            QVERIFY2(!bar()->current().value(QStringLiteral("logoUrl")).toString().isEmpty(), "no slide has a logo");
            QQuickItem *logo = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((logo = onScreenNamed(QStringLiteral("mediaBarLogo")))
                                         && logo->property("status").toInt() == 1 /* Image.Ready */, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(shownTitles(title), QStringList(), 5000);
            settleFrames(window());
            QCOMPARE(shownTitles(title), QStringList());
            shot(QStringLiteral("logo-") + tag);
        }
        awaitTask(prefs->set(UserPreferences::languageOverride, language()));
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        bar()->setHovered(false);
    }

    // An episode's page and the films grid, measured in Arabic and again in
    // English: the series line over the episode's title, each episode row's
    // picture and texts and the grid's toolbar stand where the English page
    // has them, seen in a mirror.
    void episodePageAndFilmsGridMirror()
    {
        if (phone())
            QSKIP("a phone's episode page and grid are checked by the detail and library tests");
        const QString episode = QStringLiteral("88032ff05450c07148cfb5322fbbdd79"); // Deep Field, Episode 2
        const QString films = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");
        struct Boxes {
            QRectF series, thumb, texts, toolbar;
        };
        const auto measure = [&](const QString &tag) {
            Boxes boxes;
            router().push(Destinations::item(episode));
            QQuickItem *series = nullptr;
            QQuickItem *card = nullptr;
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT((series = shownNamed(QStringLiteral("modernSeriesName"))), 20000);
                QTRY_VERIFY_WITH_TIMEOUT((card = shownNamed(QStringLiteral("episodeCardThumbnail"))), 20000);
            }();
            if (!series || !card)
                return boxes;
            settleFrames(window());
            shot(QStringLiteral("episode-") + tag);
            boxes.series = sceneRect(series);
            boxes.thumb = sceneRect(card);
            boxes.texts = sceneRect(shownNamed(QStringLiteral("episodeCardTexts")));
            router().push(Destinations::library(films));
            QQuickItem *toolbar = nullptr;
            [&] { QTRY_VERIFY_WITH_TIMEOUT((toolbar = shownNamed(QStringLiteral("libraryToolbar"))), 20000); }();
            if (!toolbar)
                return boxes;
            settleFrames(window());
            shot(QStringLiteral("films-") + tag);
            boxes.toolbar = sceneRect(toolbar);
            // The search field shows its hint, inside the field.
            if (QQuickItem *hint = shownNamed(QStringLiteral("searchFieldHint"))) {
                QQuickItem *field = shownNamed(QStringLiteral("librarySearch"));
                [&] {
                    QVERIFY(field);
                    QVERIFY(!hint->property("text").toString().isEmpty());
                    QVERIFY2(sceneRect(field).contains(sceneRect(hint).center()),
                             qPrintable(QStringLiteral("the hint at %1").arg(sceneRect(hint).center().x())));
                    QVERIFY(hint->property("contentWidth").toDouble() > 10);
                }();
            }
            router().go(QStringLiteral("/home"));
            [&] { QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000); }();
            return boxes;
        };
        const Boxes rtl = measure(language());
        if (QTest::currentTestFailed())
            return;
        auto prefs = m_home.registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::languageOverride, QStringLiteral("en")));
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        const Boxes ltr = measure(QStringLiteral("en"));
        awaitTask(prefs->set(UserPreferences::languageOverride, language()));
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        if (QTest::currentTestFailed())
            return;
        const double w = window()->width();
        const auto mirrored = [w](const QRectF &a, const QRectF &l) {
            return qAbs(a.right() - (w - l.left())) <= 2 && qAbs(a.width() - l.width()) <= 2;
        };
        const auto show = [](const QRectF &a, const QRectF &l) {
            return QStringLiteral("Arabic %1..%2, English %3..%4").arg(a.left()).arg(a.right()).arg(l.left()).arg(l.right());
        };
        QVERIFY2(ltr.series.left() < w / 2, qPrintable(show(rtl.series, ltr.series)));
        QVERIFY2(mirrored(rtl.series, ltr.series), qPrintable(show(rtl.series, ltr.series)));
        QVERIFY2(mirrored(rtl.thumb, ltr.thumb), qPrintable(show(rtl.thumb, ltr.thumb)));
        QVERIFY2(mirrored(rtl.texts, ltr.texts), qPrintable(show(rtl.texts, ltr.texts)));
        QVERIFY2(rtl.texts.right() <= rtl.thumb.left() + 1, qPrintable(show(rtl.texts, rtl.thumb)));
        QVERIFY2(mirrored(rtl.toolbar, ltr.toolbar), qPrintable(show(rtl.toolbar, ltr.toolbar)));
    }

    // Over to English and back at run time: the Tovrin bar's logo, overview
    // and buttons and the toolbar's entries stand at the right again, where
    // they stood before the change, and read from the right.
    void tovrinFollowsALanguageRoundTrip()
    {
        if (phone())
            QSKIP("on a phone the Tovrin bar centres its texts");
        auto prefs = m_home.registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("tovrin")));
        QTRY_VERIFY_WITH_TIMEOUT(bar()->style() == MediaBarController::Tovrin, 10000);
        bar()->setHovered(true);
        struct Places {
            QRectF overview, logo, play, toolbarEntry;
            Qt::Alignment overviewAlignment;
            QImage homeEntry; // the toolbar's home pill, whose label reads alike in every language
        };
        const auto measure = [&](const QString &tag) {
            Places places;
            [&] { QVERIFY2(focusBar(), qPrintable(focusedName())); }();
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(onScreenNamed(QStringLiteral("mediaBarOverview")), 10000);
                QTRY_VERIFY_WITH_TIMEOUT(onScreenNamed(QStringLiteral("mediaBarLogo")) || onScreenNamed(QStringLiteral("mediaBarTitle")),
                                         10000);
            }();
            settleFrames(window());
            shot(QStringLiteral("tovrin-") + tag);
            // Found again: a cross-fade may have let the copies go meanwhile.
            QQuickItem *overview = onScreenNamed(QStringLiteral("mediaBarOverview"));
            if (!overview)
                return places;
            places.overview = sceneRect(overview);
            if (QQuickItem *label = overview->childItems().isEmpty() ? nullptr : overview->childItems().last())
                places.overviewAlignment = effectiveAlignment(label);
            if (QQuickItem *logo = onScreenNamed(QStringLiteral("mediaBarLogo")); logo && logo->property("status").toInt() == 1)
                places.logo = sceneRect(logo);
            if (QQuickItem *play = onScreenNamed(QStringLiteral("mediaBarPlay")))
                places.play = sceneRect(play);
            if (QQuickItem *entry = onScreenNamed(QStringLiteral("toolbar_home"))) {
                places.toolbarEntry = sceneRect(entry);
                const QSharedPointer<QQuickItemGrabResult> grab = entry->grabToImage();
                QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
                if (grab && ready.wait(10000))
                    places.homeEntry = grab->image().convertToFormat(QImage::Format_ARGB32);
            }
            return places;
        };
        const Places before = measure(language() + QStringLiteral("-before"));
        awaitTask(prefs->set(UserPreferences::languageOverride, QStringLiteral("en")));
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        const Places english = measure(QStringLiteral("en"));
        awaitTask(prefs->set(UserPreferences::languageOverride, language()));
        QTRY_COMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        const Places after = measure(language() + QStringLiteral("-after"));
        bar()->setHovered(false);
        awaitTask(prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("velkora")));
        const double w = window()->width();
        const auto text = [](const QRectF &r) { return QStringLiteral("%1..%2").arg(r.left()).arg(r.right()); };
        QVERIFY2(english.overview.center().x() < w / 2, qPrintable(text(english.overview)));
        QCOMPARE(english.overviewAlignment, Qt::AlignLeft);
        QVERIFY2(before.overview.center().x() > w / 2, qPrintable(text(before.overview)));
        QCOMPARE(after.overviewAlignment, Qt::AlignRight);
        QVERIFY2(qAbs(after.overview.left() - before.overview.left()) <= 2, qPrintable(text(after.overview) + u' ' + text(before.overview)));
        if (!before.logo.isEmpty() || !after.logo.isEmpty())
            QVERIFY2(qAbs(after.logo.left() - before.logo.left()) <= 2, qPrintable(text(after.logo) + u' ' + text(before.logo)));
        if (!before.play.isEmpty())
            QVERIFY2(qAbs(after.play.left() - before.play.left()) <= 2, qPrintable(text(after.play) + u' ' + text(before.play)));
        // The home pill's label reads alike in both languages; its icon
        // stands at the start: the pill is laid out apart from the English
        // one, though only the direction changed.
        const auto apart = [](const QImage &a, const QImage &b) {
            if (a.size() != b.size())
                return a.width() * a.height();
            int moved = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x)
                    moved += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 48 ? 1 : 0;
            }
            return moved;
        };
        if (!english.homeEntry.isNull()) {
            const int least = english.homeEntry.width() * english.homeEntry.height() / 20;
            QVERIFY2(apart(after.homeEntry, english.homeEntry) > least,
                     qPrintable(QStringLiteral("%1 pixels apart").arg(apart(after.homeEntry, english.homeEntry))));
        }
        if (!before.toolbarEntry.isEmpty())
            QVERIFY2(qAbs(after.toolbarEntry.left() - before.toolbarEntry.left()) <= 2,
                     qPrintable(text(after.toolbarEntry) + u' ' + text(before.toolbarEntry)));
    }

    // With the navigation at the side the sidebar stands at the right, and
    // the rows' titles and cards stand clear of it, to its left.
    // From the media bar down by keys: on My Media the first (rightmost)
    // tile takes the focus, and Down from it lands on the next row's first
    // card, the rightmost, not on the far one.
    void downFromMyMediaLandsOnTheFirstCard()
    {
        if (phone())
            QSKIP("a phone's home rows are reached by touch");
        QVERIFY2(focusBar(), qPrintable(focusedName()));
        // The ringed card of the row with the focus.
        const auto focusedBox = [this] {
            QQuickItem *row = shownNamed(QStringLiteral("homeRow_%1").arg(model()->activeRow()));
            QRectF box;
            std::function<void(QQuickItem *)> find = [&](QQuickItem *item) {
                if (!item->isVisible())
                    return;
                if (item->inherits("tarvo::MediaCardItem") && item->property("ringShown").toBool())
                    box = sceneRect(item);
                for (QQuickItem *child : item->childItems())
                    find(child);
            };
            if (row)
                find(row);
            return box;
        };
        const auto cardIndex = [this] {
            QQuickItem *item = window()->activeFocusItem();
            return item ? item->property("focusedIndex").toInt() : -1;
        };
        QTest::keyClick(window(), Qt::Key_Down);
        QTRY_VERIFY2_WITH_TIMEOUT(model()->activeRow() >= 0, qPrintable(focusedName()), 5000);
        const int first = model()->activeRow();
        QQuickItem *title = shownNamed(QStringLiteral("homeRowTitle_%1").arg(first));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), currentAppLocalizations().myMedia());
        settleFrames(window());
        QTRY_COMPARE_WITH_TIMEOUT(cardIndex(), 0, 5000);
        shot(QStringLiteral("my-media"));
        QTest::keyClick(window(), Qt::Key_Down);
        QTRY_VERIFY2_WITH_TIMEOUT(model()->activeRow() > first, qPrintable(focusedName()), 5000);
        settleFrames(window());
        QTRY_COMPARE_WITH_TIMEOUT(cardIndex(), 0, 5000);
        // The first card stands at the row's start, the right.
        QTRY_VERIFY_WITH_TIMEOUT(!focusedBox().isEmpty(), 5000);
        const QRectF card = focusedBox();
        QVERIFY2(card.center().x() > window()->width() / 2,
                 qPrintable(QStringLiteral("the focused card at %1..%2").arg(card.left()).arg(card.right())));
        shot(QStringLiteral("below-my-media"));
    }

    void rowsStandClearOfTheSidebar()
    {
        if (phone())
            QSKIP("a phone's rows run under its sidebar in either direction");
        const auto top = navigationAtTheSide();
        QQuickItem *sidebar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((sidebar = onScreenNamed(QStringLiteral("LeftSidebar"))), 10000);
        const double w = window()->width();
        QTRY_VERIFY2(qAbs(sceneRect(sidebar).right() - w) < 1,
                     qPrintable(QStringLiteral("the sidebar at %1..%2").arg(sceneRect(sidebar).left()).arg(sceneRect(sidebar).right())));
        // From the media bar down to the rows: each title and card shown
        // stands left of the bar.
        for (int i = 0; i < 12 && focusedName() != QLatin1String("homeMediaBar"); ++i) {
            QTest::keyClick(window(), Qt::Key_Up);
            (void)QTest::qWaitFor([this] { return focusedName() == QLatin1String("homeMediaBar"); }, 1000);
        }
        QCOMPARE(focusedName(), QStringLiteral("homeMediaBar"));
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(window(), Qt::Key_Down);
            (void)QTest::qWaitFor([this] { return model()->activeRow() >= 0; }, 1500);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(model()->activeRow() >= 0, qPrintable(focusedName()), 5000);
        settleFrames(window());
        shot(QStringLiteral("sidebar-rows"));
        const double edge = sceneRect(sidebar).left();
        const QRectF box(0, 0, w, window()->height());
        int cards = 0;
        QStringList under;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0 || item == sidebar)
                return;
            const QRectF at = sceneRect(item);
            const bool title = item->objectName().startsWith(QLatin1String("homeRowTitle_"));
            if ((title || item->inherits("tarvo::MediaCardItem")) && at.intersects(box)) {
                cards += title ? 0 : 1;
                if (at.right() > edge + 1)
                    under << QStringLiteral("%1 at %2..%3").arg(item->property(title ? "text" : "title").toString())
                                 .arg(at.left()).arg(at.right());
                return;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(screen());
        QVERIFY(cards > 0);
        QVERIFY2(under.isEmpty(), qPrintable(under.join(u", ") + QStringLiteral(", the sidebar from ") + QString::number(edge)));
    }

    // With the sidebar at the right, the key towards it follows it there:
    // Left walks a row onward from its first (rightmost) card and never
    // leaves it, Right at that card enters the sidebar, and Left in the
    // sidebar, towards the content, comes back to the row it left.
    void keysTowardTheSidebarFollowItsSide()
    {
        if (phone())
            QSKIP("a phone's sidebar opens from its menu, not by keys");
        const auto top = navigationAtTheSide();
        QTRY_VERIFY_WITH_TIMEOUT(onScreenNamed(QStringLiteral("LeftSidebar")), 10000);
        NavigationChrome *chrome = qmlSingleton<NavigationChrome>(m_home.app->engine());
        QVERIFY(chrome);
        const auto rowFocused = [this] { return focusedName().startsWith(QLatin1String("LockedFocusRow:")); };
        const auto index = [this] {
            QQuickItem *item = window()->activeFocusItem();
            return item ? item->property("focusedIndex").toInt() : -1;
        };
        for (int i = 0; i < 4 && !rowFocused(); ++i) {
            QTest::keyClick(window(), Qt::Key_Down);
            (void)QTest::qWaitFor(rowFocused, 1500);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(rowFocused() && model()->activeRow() >= 0, qPrintable(focusedName()), 5000);
        const int row = model()->activeRow();
        for (int i = 0; i < 12 && index() > 0; ++i) {
            const int before = index();
            QTest::keyClick(window(), Qt::Key_Right);
            QTRY_COMPARE(index(), before - 1);
        }
        QCOMPARE(index(), 0);
        // Left walks onward, Right back to the first card.
        QTest::keyClick(window(), Qt::Key_Left);
        QTRY_COMPARE(index(), 1);
        QTest::keyClick(window(), Qt::Key_Right);
        QTRY_COMPARE(index(), 0);
        QVERIFY2(rowFocused() && !chrome->sidebarFocused(), qPrintable(focusedName()));
        settleFrames(window());
        QTest::keyClick(window(), Qt::Key_Right);
        QTRY_VERIFY2_WITH_TIMEOUT(chrome->sidebarFocused(), qPrintable(focusedName()), 5000);
        shot(QStringLiteral("sidebar-focused"));
        panelHidesTheCardsUnderIt();
        QTest::keyClick(window(), Qt::Key_Left);
        QTRY_VERIFY2_WITH_TIMEOUT(rowFocused() && !chrome->sidebarFocused(), qPrintable(focusedName()), 5000);
        QCOMPARE(model()->activeRow(), row);
        QCOMPARE(index(), 0);
    }

    // The user picker's arrows point outward, to the side each scrolls to
    // (the one at the right points right, on the desktop where they show);
    // the sign-in card's title and the App Theme cards' titles, a Latin
    // theme name too, stand at the right.
    void signInPagesAndThemeCardsStartAtTheReadingSide()
    {
        auto home = qScopeGuard([this] {
            router().go(QStringLiteral("/home"));
            (void)QTest::qWaitFor([this] { return router().path() == u"/home"; }, 10000);
        });
        const QString serverId = m_home.registry().get<SessionRepository>()->currentServerId().value_or(QString());
        QVERIFY(!serverId.isEmpty());
        router().go(QStringLiteral("/server?serverId=") + serverId);
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(QStringLiteral("userCard_0")), 20000);
        if (m_layout == QLatin1String("desktop")) {
            QQuickItem *back = shownNamed(QStringLiteral("userRowBackArrow"));
            QQuickItem *forward = shownNamed(QStringLiteral("userRowForwardArrow"));
            QVERIFY(back && forward);
            QVERIFY(sceneRect(back).center().x() > sceneRect(forward).center().x());
            QCOMPARE(back->property("icon").toString(), QStringLiteral("chevron_right"));
            QCOMPARE(forward->property("icon").toString(), QStringLiteral("chevron_left"));
        }
        settleFrames(window());
        shot(QStringLiteral("user-picker"));

        router().go(QStringLiteral("/login?serverId=") + serverId);
        QQuickItem *title = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((title = shownNamed(QStringLiteral("signInTitle"))) && title->width() > 0, 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(atTheRight(title).isEmpty(), qPrintable(atTheRight(title)), 5000);
        settleFrames(window());
        shot(QStringLiteral("sign-in"));

        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        const SettingsKeys keys(*m_home.app, window(), m_layout);
        QVERIFY2(keys.openFromGeneralStyle(QStringLiteral("appThemeTile")), qPrintable(focusedName()));
        QQuickItem *themeTitle = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((themeTitle = shownNamed(QStringLiteral("themeCardTitle"))) && themeTitle->width() > 0, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(atTheRight(themeTitle).isEmpty(), qPrintable(atTheRight(themeTitle)), 5000);
        shot(QStringLiteral("theme-cards"));
        for (int i = 0; i < 6 && shownNamed(QStringLiteral("appearanceThemeScreen")); ++i) {
            QTest::keyClick(window(), Qt::Key_Escape);
            QTest::qWait(200);
        }
    }

    // The top bar's libraries menu opens under its button from the button's
    // right edge, its entries at their reading side.
    void librariesMenuOpensAtTheReadingSide()
    {
        if (phone())
            QSKIP("the phone's libraries open in a sheet of their own");
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QQuickItem *button = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((button = shownNamed(QStringLiteral("toolbar_libraries"))), 10000);
        const auto home = qScopeGuard([this] {
            QTest::keyClick(window(), Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return !shownNamed(QStringLiteral("librariesMenuList")); }, 5000);
            QTest::keyClick(window(), Qt::Key_Down);
        });
        // The keys on the entry once home's own first focus is placed; the
        // focused entry shows its name, and the bar settles around it.
        for (int i = 0; i < 3 && !button->hasActiveFocus(); ++i) {
            settleFrames(window());
            button->forceActiveFocus();
            settleFrames(window());
        }
        QVERIFY2(button->hasActiveFocus(), qPrintable(focusedName()));
        QTest::keyClick(window(), Qt::Key_Return);
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = shownNamed(QStringLiteral("librariesMenuList"))), 10000);
        QQuickItem *menu = list->parentItem();
        QTRY_VERIFY_WITH_TIMEOUT(menu->opacity() > 0.99 && menu->width() > 0, 5000);
        const QRectF at = sceneRect(button);
        const QRectF box = sceneRect(menu);
        QVERIFY2(qAbs(box.right() - at.right()) < 0.5 && qAbs(box.top() - at.bottom() - 4) < 0.5,
                 qPrintable(QStringLiteral("menu at %1..%2 from %3 under a button at %4..%5 to %6")
                                .arg(box.left()).arg(box.right()).arg(box.top())
                                .arg(at.left()).arg(at.right()).arg(at.bottom())));
        QStringList left;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
                const QString fault = atTheRight(item);
                if (!fault.isEmpty())
                    left << fault;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(list);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
        shot(QStringLiteral("libraries-menu"));
    }
};

TARVO_TEST_MAIN(HomeRightToLeftEndToEndTest)
#include "test_home_rtl_e2e.moc"
