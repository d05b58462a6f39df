// What a screen reader finds in the whole application as main composes it,
// against the loopback fake server: on home, a film's page, the films'
// library grid and the player's controls, every focusable control that is
// shown (the drawn cards and buttons among them) has the role of a control
// and a non-empty name, and the focused one reports focus. With
// TARVO_E2E_LANGUAGE=he (or ar, fa) the language is right-to-left: the window,
// its QML items and its drawn items are mirrored. One application per
// process; with TARVO_E2E_SHOTS=<folder> each page is saved as a PNG.

#include "app/tarvo_application.h"
#include "preference/user_preferences.h"
#include "ui/components/drawn/drawn_item.h"
#include "ui/components/media/media_card_item.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "../app/focus_frames.h"
#include "await_task.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QString kFilmLibrary = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");

// The roles of controls a viewer moves the focus to.
bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::ListItem:
    case QAccessible::SpinBox:
        return true;
    default:
        return false;
    }
}

// The focus stops shown in the window: items that take focus by keys, but
// not the scopes (rows, lists) that hand it on to stops inside them.
bool collectStops(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return false;
    const qsizetype at = out.size();
    bool inner = false;
    for (QQuickItem *child : item->childItems())
        inner = collectStops(child, out) || inner;
    // A card whose row holds the keyboard focus and shows it on one card
    // counts as a stop of its own.
    const auto *card = qobject_cast<MediaCardItem *>(item);
    const bool stop = (item->activeFocusOnTab() || (card && card->ownerFocus())) && item->isEnabled()
                      && item->width() > 0 && item->height() > 0;
    if (stop && !inner)
        out.insert(at, item);
    return stop || inner;
}

bool shownItem(QQuickItem *item)
{
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (!up->isVisible() || up->opacity() <= 0)
            return false;
    }
    return true;
}

void collectShown(QQuickItem *item, const QMetaObject &type, QList<QQuickItem *> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->metaObject()->inherits(&type))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectShown(child, type, out);
}

QString describe(QQuickItem *item)
{
    QString where;
    for (QQuickItem *up = item->parentItem(); up && where.isEmpty(); up = up->parentItem())
        where = up->objectName();
    return QStringLiteral("%1 \"%2\" in \"%3\"")
        .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(), where);
}

} // namespace

class TestAccessibleWalkApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    QString m_language;
    QString m_film;

    AppRouter &router() { return m_app->navigation().router(); }
    bool rightToLeft() const { return m_language == u"he" || m_language == u"ar" || m_language == u"fa"; }
    void shot(const QString &name)
    {
        QTest::qWait(600); // lets fetched artwork reach the screen
        saveShot(m_window, m_layout + (m_language.isEmpty() ? QString() : QLatin1Char('-') + m_language), name);
    }

    template <typename T>
    QList<T *> shownOf()
    {
        QList<QQuickItem *> items;
        collectShown(m_window->contentItem(), T::staticMetaObject, items);
        QList<T *> out;
        for (QQuickItem *item : std::as_const(items))
            out.append(static_cast<T *>(item));
        return out;
    }
    // The page stacks ended their transitions: the pages below are hidden.
    bool settled()
    {
        QList<QQuickItem *> stacks;
        collectShown(m_window->contentItem(), QQuickItem::staticMetaObject, stacks);
        for (QQuickItem *item : std::as_const(stacks)) {
            if (item->inherits("QQuickStackView") && item->property("busy").toBool())
                return false;
        }
        return true;
    }

    QQuickItem *focusedControl()
    {
        QList<QQuickItem *> stops;
        collectStops(m_window->contentItem(), stops);
        QQuickItem *focusItem = m_window->activeFocusItem();
        // The stop, or the control (a scope reached by other controls' keys, as
        // the media bar), that holds the focus.
        QQuickItem *focused = focusItem;
        while (focused && !stops.contains(focused)) {
            const QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focused);
            if (face && isControlRole(face->role()))
                break;
            focused = focused->parentItem();
        }
        if (focused || !focusItem)
            return focused;
        for (QQuickItem *stop : std::as_const(stops)) {
            const QAccessibleInterface *face = QAccessible::queryAccessibleInterface(stop);
            if (focusItem->isAncestorOf(stop) && face && face->state().focused)
                return stop;
        }
        return nullptr;
    }

    // Every shown focus stop is a named control; the focused one says so.
    // `drawnAtLeast`: how many drawn controls (cards, buttons) the page
    // shows at least, so that a page that failed to fill fails here too.
    void checkPage(const QString &page, int drawnAtLeast)
    {
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        // A row whose cards are still being made stands as a stop of its
        // own for a moment: the page is looked at again until it is built.
        QStringList faults;
        int drawn = 0;
        const auto scan = [&] {
            QList<QQuickItem *> stops;
            collectStops(m_window->contentItem(), stops);
            faults.clear();
            drawn = 0;
            for (QQuickItem *stop : std::as_const(stops)) {
                QAccessibleInterface *face = QAccessible::queryAccessibleInterface(stop);
                if (!face) {
                    faults << describe(stop) + QStringLiteral(": no interface");
                    continue;
                }
                if (qobject_cast<DrawnItem *>(stop))
                    ++drawn;
                if (!isControlRole(face->role()))
                    faults << describe(stop) + QStringLiteral(": role %1").arg(int(face->role()));
                if (face->text(QAccessible::Name).trimmed().isEmpty())
                    faults << describe(stop) + QStringLiteral(": no name");
            }
            return faults.isEmpty() && drawn >= drawnAtLeast;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(scan(), qPrintable(page + QStringLiteral(": %1 drawn controls; ").arg(drawn)
                                                     + faults.join(QStringLiteral("; "))),
                                  10000);

        // The focused control reports focus: the focus item or the stop
        // holding it, or the stop inside it that its row shows focused (the
        // focus may still be on its way to a control as the page settles).
        QQuickItem *focused = nullptr;
        QTRY_VERIFY2_WITH_TIMEOUT((focused = focusedControl()) && shownItem(focused), qPrintable(page + QStringLiteral(": focus on ")
                                                                          + (m_window->activeFocusItem()
                                                                                 ? describe(m_window->activeFocusItem())
                                                                                 : QStringLiteral("nothing"))),
                                  10000);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focused);
        QVERIFY(face);
        QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(page + QStringLiteral(": ") + describe(focused)));
        QVERIFY2(face->state().focused, qPrintable(page + QStringLiteral(": ") + describe(focused)));
    }

    // Under a right-to-left language, the drawn items are mirrored with the
    // QML items around them: the first card of a row stands right of the second.
    void checkMirroring(const QString &page)
    {
        const QList<MediaCardItem *> cards = shownOf<MediaCardItem>();
        QVERIFY(!cards.isEmpty());
        QCOMPARE(cards.first()->layoutMirrored(), rightToLeft());
        if (!rightToLeft())
            return;
        // Two cards of one row: side by side, the later one to the left.
        for (MediaCardItem *a : cards) {
            for (MediaCardItem *b : cards) {
                if (a == b || a->parentItem() != b->parentItem() || a->y() != b->y())
                    continue;
                const qreal ax = a->mapToScene(QPointF()).x();
                const qreal bx = b->mapToScene(QPointF()).x();
                const int ai = a->parentItem()->childItems().indexOf(a);
                const int bi = b->parentItem()->childItems().indexOf(b);
                if (ai >= 0 && bi >= 0 && ai != bi)
                    QVERIFY2((ai < bi) == (ax > bx), qPrintable(page));
                return;
            }
        }
    }

    // Tab until a control holds the focus.
    void tabToAControl()
    {
        for (int i = 0; i < 5 && !focusedControl(); ++i) {
            pressKey(m_window, Qt::Key_Tab);
            (void)QTest::qWaitFor([this] { return focusedControl() != nullptr; }, 2000);
        }
        QVERIFY2(focusedControl(), qPrintable(m_window->activeFocusItem() ? describe(m_window->activeFocusItem())
                                                                          : QStringLiteral("no focus")));
    }

    // The seek bar keeps media order in every language: its left times at
    // the track's left end, its right ones (the length, "Ends at") at its
    // right end, as the track runs.
    void checkSeekBarTimes()
    {
        QQuickItem *track = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("seekBar"));
        QVERIFY(track);
        const qreal trackLeft = track->mapToScene(QPointF()).x();
        const qreal trackRight = track->mapToScene(QPointF(track->width(), 0)).x();
        int times = 0;
        for (QQuickItem *label : shownOf<QQuickItem>()) {
            const bool atLeft = label->objectName() == u"timeSlotLeft";
            if ((!atLeft && label->objectName() != u"timeSlotRight") || label->property("text").toString().isEmpty())
                continue;
            ++times;
            const auto align = Qt::Alignment(label->property("effectiveHorizontalAlignment").toInt());
            QCOMPARE(align, atLeft ? Qt::AlignLeft : Qt::AlignRight);
            if (atLeft)
                QVERIFY2(label->mapToScene(QPointF()).x() < trackLeft + 32, qPrintable(describe(label)));
            else
                QVERIFY2(label->mapToScene(QPointF(label->width(), 0)).x() > trackRight - 32, qPrintable(describe(label)));
        }
        QVERIFY(times >= 2);
    }

    // The transport runs from the reading side's start: previous, seek
    // back, play/pause, seek forward and next from the left, or under a
    // right-to-left language from the right. On TV the secondary row stands
    // beside it at its end side, its first button next to "next".
    void checkTransportOrder()
    {
        QStringList order{QStringLiteral("previousButton"), QStringLiteral("skipBackButton"),
                          QStringLiteral("playPauseButton"), QStringLiteral("skipForwardButton"),
                          QStringLiteral("nextButton")};
        QList<qreal> places;
        for (const QString &name : std::as_const(order)) {
            QQuickItem *button = findVisibleNamedItem(m_window->contentItem(), name);
            QVERIFY2(button, qPrintable(name));
            places << button->mapToScene(QPointF(button->width() / 2, 0)).x();
        }
        for (qsizetype i = 1; i < places.size(); ++i)
            QVERIFY2(rightToLeft() ? places.at(i) < places.at(i - 1) : places.at(i) > places.at(i - 1),
                     qPrintable(order.at(i) + QStringLiteral(" at %1, %2 at %3").arg(places.at(i)).arg(order.at(i - 1)).arg(places.at(i - 1))));
    }
    void checkSecondaryRowBesideTransport()
    {
        QQuickItem *previous = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("previousButton"));
        QQuickItem *next = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("nextButton"));
        QVERIFY(previous && next);
        const qreal transportLeft = std::min(previous->mapToScene(QPointF()).x(), next->mapToScene(QPointF()).x());
        const qreal transportRight = std::max(previous->mapToScene(QPointF(previous->width(), 0)).x(),
                                              next->mapToScene(QPointF(next->width(), 0)).x());
        qreal nearest = -1;
        int buttons = 0;
        for (QQuickItem *item : shownOf<QQuickItem>()) {
            if (!item->objectName().startsWith(QLatin1String("osd_")))
                continue;
            ++buttons;
            const qreal left = item->mapToScene(QPointF()).x();
            const qreal right = item->mapToScene(QPointF(item->width(), 0)).x();
            // Each button on its side of the transport; the nearest one's gap.
            if (rightToLeft()) {
                QVERIFY2(right <= transportLeft, qPrintable(describe(item)));
                nearest = nearest < 0 ? transportLeft - right : std::min(nearest, transportLeft - right);
            } else {
                QVERIFY2(left >= transportRight, qPrintable(describe(item)));
                nearest = nearest < 0 ? left - transportRight : std::min(nearest, left - transportRight);
            }
        }
        QVERIFY(buttons >= 2);
        QVERIFY2(nearest >= 0 && nearest <= 24, qPrintable(QStringLiteral("gap %1").arg(nearest)));
    }

private slots:
    void initTestCase()
    {
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("tv"));
        m_language = qEnvironmentVariable("TARVO_E2E_LANGUAGE");
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        m_film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!m_film.isEmpty());
        QVERIFY(makeVideoClip(media + QLatin1Char('/') + m_film + QStringLiteral(".mp4"), 640, 360, 20));
        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = openPlayerAppAtHome(*m_app, m_layout, *m_socket);
        QVERIFY(m_window);
        // A screen reader starts once home shows: what is shown tells it at once.
        QAccessible::setActive(true);
        if (!m_language.isEmpty()) {
            awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::languageOverride, m_language));
            QTRY_COMPARE(QGuiApplication::layoutDirection(), rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        }
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void home()
    {
        QTRY_VERIFY_WITH_TIMEOUT(shownOf<MediaCardItem>().size() >= 3, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->activeFocusItem() && focusedItemName(m_window) != QLatin1String("userCard_1"),
                                 20000);
        // A desktop or phone home puts its focus on no control: the walk
        // starts with Tab, as a keyboard user's does.
        if (m_layout != u"tv")
            tabToAControl();
        checkPage(QStringLiteral("home"), 3);
        checkMirroring(QStringLiteral("home"));
        shot(QStringLiteral("a11y-home"));
        // Down to the rows: under a right-to-left language they start at
        // the right, their titles and first cards at the window's right end.
        QTest::keyClick(m_window, Qt::Key_Down);
        QQuickItem *title = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((title = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("homeRowTitle_0"))),
                                 10000);
        if (rightToLeft()) {
            QTRY_VERIFY(title->mapToScene(QPointF(title->width(), 0)).x() > m_window->width() * 0.8);
            // The rows may still be sliding into place as the focus moved down.
            const auto rightmost = [this] {
                qreal out = 0;
                for (MediaCardItem *card : shownOf<MediaCardItem>())
                    out = std::max(out, card->mapToScene(QPointF(card->width(), 0)).x());
                return out;
            };
            QTRY_VERIFY2(rightmost() > m_window->width() * 0.9 && rightmost() <= m_window->width(),
                         qPrintable(QStringLiteral("rightmost card ends at %1").arg(rightmost())));
        } else {
            QVERIFY(title->mapToScene(QPointF()).x() < m_window->width() * 0.2);
        }
        shot(QStringLiteral("a11y-home-rows"));
    }

    void detailPage()
    {
        router().push(QStringLiteral("/item/") + m_film);
        QQuickItem *play = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((play = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("detailPlayButton"))),
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(play->hasActiveFocus(), 20000);
        const QAccessibleInterface *face = QAccessible::queryAccessibleInterface(play);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), play->property("label").toString());
        checkPage(QStringLiteral("detail"), 2);
        shot(QStringLiteral("a11y-detail"));
    }

    void libraryGrid()
    {
        router().push(QStringLiteral("/library/") + kFilmLibrary);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() == QStringLiteral("/library/") + kFilmLibrary, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shownOf<MediaCardItem>().size() >= 3, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MediaCardItem *>(m_window->activeFocusItem()) != nullptr
                                     || m_window->activeFocusItem() != nullptr,
                                 20000);
        // A card reads "title, subtitle" as it shows them.
        for (MediaCardItem *card : shownOf<MediaCardItem>()) {
            const QAccessibleInterface *face = QAccessible::queryAccessibleInterface(card);
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name), card->accessibleName());
        }
        checkPage(QStringLiteral("library"), 3);
        checkMirroring(QStringLiteral("library"));
        shot(QStringLiteral("a11y-library"));
    }

    void playerControls()
    {
        const nlohmann::json message{{"MessageType", "Play"},
                                     {"Data", {{"ItemIds", {m_film.toStdString()}}, {"PlayCommand", "PlayNow"}}}};
        m_socket->broadcast(QString::fromStdString(message.dump()));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        VideoPlayerState *state = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((state = playerStateIn(m_window)), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("playPauseButton")),
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(state->displayPlaying(), 30000);
        if (m_layout != u"tv") {
            // Paused, the controls stay up; Tab walks them.
            state->transport().togglePlayPause();
            QTRY_VERIFY_WITH_TIMEOUT(!state->displayPlaying(), 10000);
            state->showControls();
            tabToAControl();
            checkPage(QStringLiteral("player"), 0);
            shot(QStringLiteral("a11y-player"));
            checkSeekBarTimes();
            checkTransportOrder();
            return;
        }
        // Up brings the controls up with the seek bar focused; Down goes to play/pause.
        QTRY_VERIFY_WITH_TIMEOUT(!state->controlsVisible(), 15000);
        // The focus stays on the hidden bar, whose Up does nothing: select
        // pauses and shows the controls (pressed again if it came too early).
        for (int i = 0; i < 5 && !state->controlsVisible(); ++i) {
            pressKey(m_window, focusedItemName(m_window) == QLatin1String("seekBar") ? Qt::Key_Return : Qt::Key_Up);
            (void)QTest::qWaitFor([state] { return state->controlsVisible(); }, 2000);
        }
        QVERIFY(state->controlsVisible());
        QTRY_COMPARE(focusedItemName(m_window), QStringLiteral("seekBar"));
        checkPage(QStringLiteral("player seek bar"), 0);
        // The focused bar wears one plain focus frame, around its thumb.
        QQuickItem *barFrame = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("seekBarFocusFrame"));
        QVERIFY(barFrame);
        QCOMPARE(barFrame->width(), 28.0);
        QTRY_COMPARE(focusFrameFault(m_window), QString());
        // Down once the bar took its keys (a press that came too early is pressed again).
        for (int i = 0; i < 5 && focusedItemName(m_window) != QLatin1String("playPauseButton"); ++i) {
            pressKey(m_window, Qt::Key_Down);
            (void)QTest::qWaitFor([this] { return focusedItemName(m_window) == QLatin1String("playPauseButton"); }, 2000);
        }
        QCOMPARE(focusedItemName(m_window), QStringLiteral("playPauseButton"));
        checkPage(QStringLiteral("player"), 0);
        shot(QStringLiteral("a11y-player"));
        // The focus stays where Down put it: the bar's own placement, asked
        // for when select brought the display up, does not take it back once
        // its frame comes.
        QCOMPARE(focusedItemName(m_window), QStringLiteral("playPauseButton"));
        checkSeekBarTimes();
        checkTransportOrder();
        checkSecondaryRowBesideTransport();
        QCOMPARE(focusFrameFault(m_window), QString());
        // Left and Right go the way they point: along the transport, then
        // past "previous" up to the seek bar, past "next" into the secondary
        // row; under a right-to-left language all of it mirrored.
        // Paused, the controls stay up while the keys walk them.
        if (state->displayPlaying())
            state->transport().togglePlayPause();
        QTRY_VERIFY_WITH_TIMEOUT(!state->displayPlaying(), 10000);
        state->showControls();
        for (int i = 0; i < 5 && focusedItemName(m_window) != QLatin1String("playPauseButton"); ++i) {
            pressKey(m_window, Qt::Key_Down);
            (void)QTest::qWaitFor([this] { return focusedItemName(m_window) == QLatin1String("playPauseButton"); }, 2000);
        }
        QCOMPARE(focusedItemName(m_window), QStringLiteral("playPauseButton"));
        const int towardPrevious = rightToLeft() ? Qt::Key_Right : Qt::Key_Left;
        const int towardNext = rightToLeft() ? Qt::Key_Left : Qt::Key_Right;
        for (const QString &name : {QStringLiteral("skipForwardButton"), QStringLiteral("nextButton")}) {
            pressKey(m_window, towardNext);
            QTRY_COMPARE(focusedItemName(m_window), name);
        }
        pressKey(m_window, towardNext);
        QVERIFY(!state->controls()->controls().isEmpty());
        QTRY_COMPARE(focusedItemName(m_window), QStringLiteral("osd_") + state->controls()->controls().first().id);
        pressKey(m_window, towardPrevious);
        QTRY_COMPARE(focusedItemName(m_window), QStringLiteral("nextButton"));
        for (const QString &name : {QStringLiteral("skipForwardButton"), QStringLiteral("playPauseButton"),
                                    QStringLiteral("skipBackButton"), QStringLiteral("previousButton")}) {
            pressKey(m_window, towardPrevious);
            QTRY_COMPARE(focusedItemName(m_window), name);
        }
        pressKey(m_window, towardPrevious);
        QTRY_COMPARE(focusedItemName(m_window), QStringLiteral("seekBar"));
        QTRY_COMPARE(focusFrameFault(m_window), QString());
        shot(QStringLiteral("a11y-player-seek-bar"));
    }
};

TARVO_TEST_MAIN(TestAccessibleWalkApp)
#include "test_accessible_walk_app.moc"
