// The episode card's root in a window, by keys and pointer: the list card
// opens on the select key's release and runs its long press from the
// context-menu key and the secondary click, the next-up card opens on the
// key-down and has no long press, the owner's key handler comes first, and
// the progress bar and the border exist only while they show.

#include "ui/screens/detail/minimalist/minimalist_number_badge.h"
#include "ui/screens/detail/parts/detail_episode_card.h"

#include "test_registry.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;

namespace {

// Counts the long presses and records the keys the owner's handler saw.
class EpisodeCardOwner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int longPresses = 0;
    QList<int> keys;
    bool takeKeys = false;
    Q_INVOKABLE void longPress() { ++longPresses; }
    Q_INVOKABLE bool key(int key)
    {
        keys << key;
        return takeKeys;
    }
};

struct EpisodeCardRig {
    QJSEngine js;
    QQuickWindow window;
    EpisodeCardOwner *owner = new EpisodeCardOwner(&js);
    DetailEpisodeCardItem *card = nullptr;
    QQuickItem *thumb = nullptr;
    QQuickItem *elsewhere = nullptr;

    explicit EpisodeCardRig(bool nextUp)
    {
        window.resize(800, 200);
        card = new DetailEpisodeCardItem(window.contentItem());
        static_cast<QQmlParserStatus *>(card)->classBegin();
        card->setSize(QSizeF(720, 120));
        elsewhere = new QQuickItem(window.contentItem());
        thumb = new QQuickItem(card);
        thumb->setSize(QSizeF(213, 120));
        card->setThumbnail(thumb);
        card->setNextUp(nextUp);
        card->setRoute(QStringLiteral("/item/e1"));
        QQmlEngine::setObjectOwnership(owner, QQmlEngine::CppOwnership);
        js.globalObject().setProperty(QStringLiteral("owner"), js.newQObject(owner));
        // The card hands its key events to the engine its handler lives in.
        QQmlEngine::setObjectOwnership(card, QQmlEngine::CppOwnership);
        js.newQObject(card);
        card->setLongPressAction(js.evaluate(QStringLiteral("(function() { owner.longPress() })")));
        card->setKeyHandler(js.evaluate(QStringLiteral("(function(event, released) { return owner.key(event.key) })")));
        static_cast<QQmlParserStatus *>(card)->componentComplete();
        window.show();
        window.requestActivate();
        card->forceActiveFocus();
    }
};

} // namespace

class DetailEpisodeCardTest : public QObject {
    Q_OBJECT

private slots:
    void listCardOpensOnReleaseAndLongPresses()
    {
        EpisodeCardRig rig(false);
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        QSignalSpy opened(rig.card, &DetailEpisodeCardItem::openRequested);
        QTest::keyPress(&rig.window, Qt::Key_Return);
        QCOMPARE(opened.count(), 0);
        QTest::keyRelease(&rig.window, Qt::Key_Return);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("/item/e1"));
        QTest::keyClick(&rig.window, Qt::Key_Menu);
        QCOMPARE(rig.owner->longPresses, 1);
        const QPoint middle = rig.card->mapToScene(QPointF(360, 60)).toPoint();
        QTest::mouseClick(&rig.window, Qt::RightButton, {}, middle);
        QCOMPARE(rig.owner->longPresses, 2);
        QTest::mouseClick(&rig.window, Qt::LeftButton, {}, middle);
        QCOMPARE(opened.count(), 2);
        // The owner's key handler sees every key first and may take it.
        QVERIFY(rig.owner->keys.contains(Qt::Key_Return));
        rig.owner->takeKeys = true;
        QTest::keyClick(&rig.window, Qt::Key_Return);
        QCOMPARE(opened.count(), 2);
    }

    void nextUpCardOpensOnKeyDown()
    {
        EpisodeCardRig rig(true);
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        QSignalSpy opened(rig.card, &DetailEpisodeCardItem::openRequested);
        QTest::keyPress(&rig.window, Qt::Key_Return);
        QCOMPARE(opened.count(), 1);
        QTest::keyRelease(&rig.window, Qt::Key_Return);
        QTest::keyClick(&rig.window, Qt::Key_Menu);
        QTest::mouseClick(&rig.window, Qt::RightButton, {}, rig.card->mapToScene(QPointF(360, 60)).toPoint());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(rig.owner->longPresses, 0);
    }

    void partsShowOnlyWhileNeeded()
    {
        EpisodeCardRig rig(false);
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        using Part = DetailEpisodeCardItem::Part;
        QVERIFY(!rig.card->part(Part::ProgressPart));
        rig.card->setPlayedPercentage(40);
        QVERIFY(rig.card->part(Part::ProgressPart));
        QCOMPARE(rig.card->part(Part::ProgressPart)->parentItem(), rig.thumb);
        QCOMPARE(rig.card->part(Part::ProgressPart)->y(), 117.0);
        rig.card->setPlayedPercentage(0);
        QVERIFY(!rig.card->part(Part::ProgressPart));
        // The border: while focused, or for the page's own episode.
        QVERIFY(rig.card->part(Part::BorderPart));
        QTest::mouseMove(&rig.window, QPoint(790, 190)); // off the card
        rig.elsewhere->forceActiveFocus();
        QVERIFY(!rig.card->active());
        QVERIFY(!rig.card->part(Part::BorderPart));
        rig.card->setCurrent(true);
        QVERIFY(rig.card->part(Part::BorderPart));
        rig.card->setNextUp(true);
        QVERIFY(!rig.card->part(Part::BorderPart));
    }

    // A card of a row that keeps the focus itself (the minimalist rail):
    // highlighted, it is active and rings its picture alone; a screen
    // reader reads it as the focused button of its title.
    void highlightedByItsRow()
    {
        EpisodeCardRig rig(false);
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        using Part = DetailEpisodeCardItem::Part;
        // Off the card (two moves: QTest sends none to where it last stood).
        QTest::mouseMove(&rig.window, QPoint(780, 170));
        QTest::mouseMove(&rig.window, QPoint(790, 190));
        rig.elsewhere->forceActiveFocus();
        QTRY_VERIFY(!rig.card->part(Part::BorderPart));
        rig.card->setTitle(QStringLiteral("Pilot"));
        rig.card->setRingOnThumbnail(true);
        rig.card->setRingWidth(3);
        rig.card->setHighlighted(true);
        QVERIFY(rig.card->active());
        QQuickItem *border = rig.card->part(Part::BorderPart);
        QVERIFY(border);
        QCOMPARE(border->parentItem(), rig.thumb);
        QCOMPARE(border->size(), rig.thumb->size());
        QCOMPARE(rig.card->accessibility().name, QStringLiteral("Pilot"));
        QCOMPARE(rig.card->accessibility().role, QAccessible::Button);
        QVERIFY(rig.card->accessibility().focused);
        rig.card->setHighlighted(false);
        QVERIFY(!rig.card->part(Part::BorderPart));
        QVERIFY(!rig.card->accessibility().focused);
    }

    // The rail card's number: sized to its text, read as the number.
    void numberBadge()
    {
        QQuickWindow window;
        auto *badge = new MinimalistNumberBadge(window.contentItem());
        static_cast<QQmlParserStatus *>(badge)->classBegin();
        badge->setNumber(7);
        const double one = badge->implicitWidth();
        badge->setNumber(12);
        static_cast<QQmlParserStatus *>(badge)->componentComplete();
        QVERIFY2(badge->implicitWidth() > one && one > 22, qPrintable(QString::number(one)));
        QVERIFY(badge->implicitHeight() > 17);
        QCOMPARE(badge->accessibility().role, QAccessible::StaticText);
        QCOMPARE(badge->accessibility().name, QStringLiteral("12"));
    }

    // Focused, a growing card eases to 1.02 and back once the focus left;
    // a move while it still eases takes over from it.
    void growsWhileFocused()
    {
        EpisodeCardRig rig(false);
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        // Off the card, not hovered (by a move QTest sends even where its
        // last event of another test stood).
        QTest::mouseMove(&rig.window, QPoint(780, 170));
        QTest::mouseMove(&rig.window, QPoint(790, 190));
        rig.elsewhere->forceActiveFocus();
        QTRY_VERIFY(!rig.card->active());
        QTRY_COMPARE(rig.card->scale(), 1.0);
        rig.card->setGrowOnFocus(true);
        rig.card->forceActiveFocus();
        QTRY_COMPARE(rig.card->scale(), 1.02);
        rig.elsewhere->forceActiveFocus();
        rig.card->forceActiveFocus();
        rig.elsewhere->forceActiveFocus();
        QTRY_COMPARE(rig.card->scale(), 1.0);
        // Nothing still running takes it back up.
        QVERIFY(!QTest::qWaitFor([&rig] { return rig.card->scale() != 1.0; }, 300));
        rig.card->setGrowOnFocus(false);
        rig.card->forceActiveFocus();
        QTRY_VERIFY(rig.card->active());
        QCOMPARE(rig.card->scale(), 1.0);
    }
};

TARVO_TEST_MAIN(DetailEpisodeCardTest)
#include "test_detail_episode_card.moc"
