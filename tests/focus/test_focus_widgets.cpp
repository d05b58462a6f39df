#include <async_support/clock.h>
#include "ui/components/focus/grid_focus_nodes.h"
#include "ui/components/focus/hub_focus_memory.h"
#include "ui/components/focus/request_initial_focus.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/focus_system.h"
#include "util/focus/focus_traversal.h"
#include "util/focus/global_key_filter.h"
#include "util/focus/input_mode_tracker.h"
#include "util/models/record_list_model.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>

#include <algorithm>
#include "test_registry.h"

using namespace tarvo;

namespace {

// A card of the model row: a key that tells it apart, and data that may change.
struct ModelRowCard {
    QString key;
    QString title;
    bool operator==(const ModelRowCard &) const = default;
};
using ModelRowCards = RecordListModel<ModelRowCard>;

// "k1" or "k1/title" per card.
QList<ModelRowCard> modelRowCards(const QStringList &cards)
{
    QList<ModelRowCard> rows;
    for (const QString &card : cards)
        rows.append({card.section(QLatin1Char('/'), 0, 0), card.section(QLatin1Char('/'), 1)});
    return rows;
}

// Counts the polish steps run on it.
class PolishCountingItem : public QQuickItem {
public:
    int polishes = 0;

protected:
    void updatePolish() override { ++polishes; }
};

} // namespace

class TestFocusWidgets : public QObject {
    Q_OBJECT

    std::unique_ptr<FocusSystem> m_focus;
    std::unique_ptr<QQuickView> m_view;

    void load(const char *scene)
    {
        m_view = std::make_unique<QQuickView>();
        m_focus->provideTo(m_view->engine());
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(FOCUS_TEST_DATA "/") + QLatin1String(scene)));
        QVERIFY2(m_view->status() == QQuickView::Ready,
                 qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
        m_view->show();
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QTRY_VERIFY(m_view->isActive());
    }
    QQuickItem *root() const { return m_view->rootObject(); }
    // Delegates have no QObject parent: search the item tree.
    static QQuickItem *find(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            if (QQuickItem *found = find(child, name))
                return found;
        return nullptr;
    }
    QQuickItem *named(const QString &name) const
    {
        QQuickItem *found = find(m_view->contentItem(), name);
        if (!found)
            qWarning() << "no item named" << name;
        return found;
    }
    QString focusedName() const
    {
        QQuickItem *item = m_view->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void key(Qt::Key k) { QTest::keyClick(m_view.get(), k); }
    QStringList log() const { return root()->property("log").toStringList(); }

private slots:
    void initTestCase()
    {
        m_focus = std::make_unique<FocusSystem>(QCoreApplication::instance(), tarvo::Clock::system());
        SelectKeyUpSuppressor::reset();
    }
    void cleanup() { m_view.reset(); }

    // The focus ring of a focused control follows the input last used: a
    // key shows it, a pointer move hides it (the focus stays), the next key
    // brings it back.
    void ringFollowsTheInputMode()
    {
        InputModeTracker &tracker = m_focus->inputMode();
        const bool attached = tracker.isAttached();
        if (!attached)
            tracker.attach();
        const auto detach = qScopeGuard([&tracker, attached] {
            if (!attached)
                tracker.detach();
        });
        load("RingScene.qml");
        named("tabA")->forceActiveFocus();
        QCOMPARE(focusedName(), QStringLiteral("tabA"));
        const auto ringShows = [this](const char *name) {
            const auto children = named(QLatin1String(name))->childItems();
            return std::any_of(children.cbegin(), children.cend(), [](QQuickItem *child) {
                return child->metaObject()->indexOfProperty("showing") >= 0 && child->property("showing").toBool();
            });
        };
        key(Qt::Key_Shift);
        QTRY_VERIFY(ringShows("tabA"));
        QVERIFY(!ringShows("tabB"));
        QTest::mouseMove(m_view.get(), QPoint(300, 150));
        QTest::mouseMove(m_view.get(), QPoint(310, 160));
        QTRY_VERIFY(!ringShows("tabA"));
        QCOMPARE(focusedName(), QStringLiteral("tabA"));
        key(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("tabB"));
        QTRY_VERIFY(ringShows("tabB"));
        QVERIFY(!ringShows("tabA"));
    }

    void directionalTraversalInAGrid()
    {
        load("GridScene.qml");
        named("cell4")->forceActiveFocus();
        key(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("cell5"));
        key(Qt::Key_Left);
        QCOMPARE(focusedName(), QStringLiteral("cell4")); // reversing returns
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("cell7"));
        key(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("cell4"));
        named("cell5")->forceActiveFocus();
        key(Qt::Key_Down); // nothing below in band: nearest row, nearest column
        QCOMPARE(focusedName(), QStringLiteral("cell7"));
        named("cell2")->forceActiveFocus();
        key(Qt::Key_Up); // the small button sits above-right: the wide one overlaps nothing either
        QCOMPARE(focusedName(), QStringLiteral("settings"));
        named("cell0")->forceActiveFocus();
        key(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("search"));
        key(Qt::Key_Up); // nothing above: focus stays
        QCOMPARE(focusedName(), QStringLiteral("search"));
    }

    // A form's rows: Up and Down pass over a row's other buttons, and never
    // leave the form; Left and Right stay in the row, so Right from its last
    // button (a destructive one) stays there instead of reaching a field.
    void rowsOfAForm_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<Qt::Key>("press");
        QTest::addColumn<QString>("to");
        QTest::newRow("down from the field") << "name" << Qt::Key_Down << "save";
        QTest::newRow("down past the row's other button") << "save" << Qt::Key_Down << "notes";
        QTest::newRow("down from the destructive button") << "remove" << Qt::Key_Down << "notes";
        QTest::newRow("up to the row, at its first button") << "notes" << Qt::Key_Up << "save";
        QTest::newRow("up past the row's first button") << "remove" << Qt::Key_Up << "name";
        QTest::newRow("down past the form's end") << "notes" << Qt::Key_Down << "notes";
        QTest::newRow("up past the form's start") << "name" << Qt::Key_Up << "name";
        QTest::newRow("right along the row") << "save" << Qt::Key_Right << "remove";
        QTest::newRow("right from the row's end") << "remove" << Qt::Key_Right << "remove";
        QTest::newRow("left along the row") << "remove" << Qt::Key_Left << "save";
        QTest::newRow("left from the row's start") << "save" << Qt::Key_Left << "save";
        QTest::newRow("right from a field alone in its row") << "name" << Qt::Key_Right << "name";
    }

    void rowsOfAForm()
    {
        QFETCH(QString, from);
        QFETCH(Qt::Key, press);
        QFETCH(QString, to);
        load("FormRowsScene.qml");
        named(from)->forceActiveFocus();
        QCOMPARE(focusedName(), from);
        key(press);
        QCOMPARE(focusedName(), to);
    }

    void wrapperActionsAndExclusions()
    {
        load("GridScene.qml");
        named("wrapper")->forceActiveFocus();
        key(Qt::Key_Up);
        QCOMPARE(root()->property("upCalls").toInt(), 1);
        QCOMPARE(focusedName(), QStringLiteral("wrapper"));
        key(Qt::Key_Down); // no down action: traversal, and "hidden" is excluded
        QVERIFY(focusedName() != QStringLiteral("hidden"));

        named("wrapper")->forceActiveFocus();
        // Hold select: long press at 500 ms, nothing on release.
        QTest::keyPress(m_view.get(), Qt::Key_Return);
        QTest::keyPress(m_view.get(), Qt::Key_Return, Qt::NoModifier, -1); // a repeat would be ignored
        QTRY_COMPARE_WITH_TIMEOUT(root()->property("longPresses").toInt(), 1, 2000);
        QTest::keyRelease(m_view.get(), Qt::Key_Return);
        QCOMPARE(root()->property("taps").toInt(), 0);
        // A short press taps on release.
        QTest::keyPress(m_view.get(), Qt::Key_Return);
        QCOMPARE(root()->property("taps").toInt(), 0);
        QTest::keyRelease(m_view.get(), Qt::Key_Return);
        QCOMPARE(root()->property("taps").toInt(), 1);
    }

    void lockedRowsAndCoordinator()
    {
        HubFocusMemory::set(QStringLiteral("rowB"), 9);
        load("RowsScene.qml");
        auto *rowA = root()->property("rowA").value<QQuickItem *>();
        auto *rowB = root()->property("rowB").value<QQuickItem *>();
        QCOMPARE(rowB->property("focusedIndex").toInt(), 2); // remembered 9, clamped to 3 items
        QMetaObject::invokeMethod(rowA, "requestFocusAt", Q_ARG(QVariant, 4));
        QVERIFY(rowA->hasActiveFocus());
        QTRY_VERIFY(named(QStringLiteral("card-a4")) && named(QStringLiteral("card-a4"))->property("focused").toBool());

        key(Qt::Key_Right);
        key(Qt::Key_Right); // last item: handled, nothing moves
        key(Qt::Key_Right);
        QCOMPARE(rowA->property("focusedIndex").toInt(), 5);
        QVERIFY(rowA->hasActiveFocus());
        QCOMPARE(HubFocusMemory::peek(QStringLiteral("rowA")).value_or(-1), 5);

        for (int i = 0; i < 6; ++i)
            key(Qt::Key_Left);
        QCOMPARE(rowA->property("focusedIndex").toInt(), 0);
        QCOMPARE(log(), QStringList({"left edge A"}));
        QVERIFY(rowA->hasActiveFocus());

        key(Qt::Key_Return);
        QCOMPARE(log().last(), QStringLiteral("select a0"));

        key(Qt::Key_Down); // skips the empty row, lands on rowB's remembered card
        QVERIFY(rowB->hasActiveFocus());
        QCOMPARE(rowB->property("focusedIndex").toInt(), 2);
        key(Qt::Key_Down); // last row: not handled, traversal finds nothing below
        QVERIFY(rowB->hasActiveFocus());

        // rowB has a long-press action: select acts on release, held 500 ms long-presses.
        QTest::keyPress(m_view.get(), Qt::Key_Return);
        QCOMPARE(log().last(), QStringLiteral("select a0"));
        QTest::keyRelease(m_view.get(), Qt::Key_Return);
        QCOMPARE(log().last(), QStringLiteral("select b2"));
        QTest::keyPress(m_view.get(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(log().last(), QStringLiteral("long b2"), 2000);
        QTest::keyRelease(m_view.get(), Qt::Key_Return);
        QCOMPARE(log().last(), QStringLiteral("long b2"));
        key(Qt::Key_Menu);
        QCOMPARE(log().size(), 5);

        key(Qt::Key_Up);
        QVERIFY(rowA->hasActiveFocus());
        QCOMPARE(rowA->property("focusedIndex").toInt(), 0);
        key(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("top"));
    }

    // The key towards a row's start walks back to its first card and then
    // reaches the row's start edge (where the side navigation stands), once
    // a press; the other key walks on to the last card and goes no further.
    // A mirrored row starts at the right: Right is the key towards its start.
    void rowStartEdgeFollowsTheReadingSide_data()
    {
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void rowStartEdgeFollowsTheReadingSide()
    {
        QFETCH(bool, mirrored);
        load("RowsScene.qml");
        root()->setProperty("mirrored", mirrored);
        auto *rowA = root()->property("rowA").value<QQuickItem *>();
        QMetaObject::invokeMethod(rowA, "requestFocusAt", Q_ARG(QVariant, 2));
        QVERIFY(rowA->hasActiveFocus());
        const Qt::Key back = mirrored ? Qt::Key_Right : Qt::Key_Left;
        const Qt::Key onward = mirrored ? Qt::Key_Left : Qt::Key_Right;
        key(back);
        key(back);
        QCOMPARE(rowA->property("focusedIndex").toInt(), 0);
        QCOMPARE(log(), QStringList());
        key(back);
        key(back);
        QCOMPARE(log(), QStringList({"left edge A", "left edge A"}));
        for (int i = 0; i < 8; ++i)
            key(onward);
        QCOMPARE(rowA->property("focusedIndex").toInt(), 5);
        QCOMPARE(log().size(), 2);
        QVERIFY(rowA->hasActiveFocus());
    }

    // A row's focus follows its item when the items change, in place (a
    // list model) or replaced whole (a list of maps with a key): a card that
    // arrives before it or a re-ordering moves the focus with the item, which
    // is not announced again (it is the same). Only when the focused item
    // has gone does another one, the one now at its place, take the focus
    // and get announced.
    void rowFocusFollowsItsItem_data()
    {
        QTest::addColumn<bool>("asList");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("focused");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("announced");
        const QStringList three{"k0", "k1", "k2"};
        for (const bool asList : {false, true}) {
            const auto name = [asList](const char *what) {
                return QByteArray(asList ? "list replaced: " : "model in place: ") + what;
            };
            QTest::newRow(name("a card arrives before it"))
                << asList << three << 1 << QStringList{"kN", "k0", "k1", "k2"} << 2 << QStringList();
            QTest::newRow(name("it moves to the front"))
                << asList << three << 2 << QStringList{"k2", "k0", "k1"} << 0 << QStringList();
            QTest::newRow(name("the focused card goes"))
                << asList << three << 1 << QStringList{"k0", "k2"} << 1 << QStringList{"focus k2"};
            QTest::newRow(name("the last card goes from under it"))
                << asList << three << 2 << QStringList{"k0", "k1"} << 1 << QStringList{"focus k1"};
            QTest::newRow(name("a card after it changes"))
                << asList << three << 1 << QStringList{"k0", "k1", "kX"} << 1 << QStringList();
            QTest::newRow(name("the cards around it swap"))
                << asList << three << 1 << QStringList{"k2", "k1", "k0"} << 1 << QStringList();
        }
        QTest::newRow("model in place: its own card's data changes")
            << false << three << 1 << QStringList{"k0", "k1/watched", "k2"} << 1 << QStringList();
    }
    void rowFocusFollowsItsItem()
    {
        QFETCH(bool, asList);
        QFETCH(QStringList, before);
        QFETCH(int, focused);
        QFETCH(QStringList, after);
        QFETCH(int, index);
        QFETCH(QStringList, announced);
        load("ModelRowScene.qml");
        auto *row = root()->property("row").value<QQuickItem *>();
        auto *cards = new ModelRowCards({ModelRowCards::field("key", &ModelRowCard::key),
                                         ModelRowCards::field("title", &ModelRowCard::title)},
                                        root());
        const auto give = [&](const QStringList &keys) {
            if (!asList) {
                cards->setRows(modelRowCards(keys));
                return;
            }
            QVariantList list;
            for (const ModelRowCard &card : modelRowCards(keys))
                list.append(QVariantMap{{QStringLiteral("key"), card.key}, {QStringLiteral("title"), card.title}});
            row->setProperty("items", list);
        };
        give(before);
        if (!asList)
            row->setProperty("items", QVariant::fromValue<QObject *>(cards));
        QCOMPARE(row->property("count").toInt(), before.size());
        QMetaObject::invokeMethod(row, "requestFocusAt", Q_ARG(QVariant, focused));
        QVERIFY(row->hasActiveFocus());
        const QStringList start = log();
        QVERIFY(!start.isEmpty());
        QCOMPARE(start.last(), QStringLiteral("focus ") + before[focused]);

        give(after);
        QCOMPARE(row->property("count").toInt(), after.size());
        QCOMPARE(row->property("focusedIndex").toInt(), index);
        if (announced.isEmpty()) // remembered at the item's new place
            QCOMPARE(HubFocusMemory::peek(QStringLiteral("modelRow")).value_or(-1), index);
        QCOMPARE(log().mid(start.size()), announced);
    }

    void gridNodesRestoreAfterShrink()
    {
        load("DialogScene.qml");
        auto *nodes = root()->property("grid").value<GridFocusNodes *>();
        QCOMPARE(nodes->nodeCount(), 6);
        QCOMPARE(nodes->itemAt(4)->objectName(), QStringLiteral("grid_item:4"));
        nodes->itemAt(4)->forceActiveFocus();
        QCOMPARE(nodes->lastFocusedIndex(), 4);
        named("opener")->forceActiveFocus();
        nodes->bumpVersion();
        nodes->cleanup(3);
        QCOMPARE(nodes->nodeCount(), 3);
        QVERIFY(nodes->restoreIfNeeded());
        QVERIFY(nodes->itemAt(2)->hasActiveFocus()); // the highest index left
        named("opener")->forceActiveFocus();
        QVERIFY(!nodes->restoreIfNeeded()); // once per version

        nodes->bumpVersion();
        nodes->cleanup(0);
        QVERIFY(!nodes->restoreIfNeeded()); // nothing left, but the version settles
        QCOMPARE(nodes->restoredGridVersion(), nodes->gridVersion());
    }

    // Named handles: each step is "declare NAME", "attach NAME CELL",
    // "detach NAME CELL", "hide CELL", "gone NAME" (a spare item attached
    // under NAME, then deleted) or "focus NAME CELL" (CELL the cell that then
    // has the focus, -1: the request does nothing and the focus stays put).
    void namedHandles_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("requested before its item") << QStringList{"declare up", "focus up -1"};
        QTest::newRow("attached later") << QStringList{"declare up", "focus up -1", "attach up 1", "focus up 1"};
        QTest::newRow("named by its first attach") << QStringList{"attach tab_2 2", "focus tab_2 2"};
        QTest::newRow("never named") << QStringList{"focus other -1"};
        QTest::newRow("detached") << QStringList{"attach up 1", "detach up 1", "focus up -1", "attach up 3", "focus up 3"};
        QTest::newRow("another item's detach leaves it") << QStringList{"attach up 1", "detach up 2", "focus up 1"};
        QTest::newRow("a newer item replaces the older") << QStringList{"attach up 1", "attach up 4", "focus up 4",
                                                                        "detach up 1", "focus up 4"};
        QTest::newRow("an item that cannot take the focus") << QStringList{"attach up 5", "hide 5", "focus up -1"};
        QTest::newRow("an item gone") << QStringList{"gone up", "focus up -1"};
    }
    void namedHandles()
    {
        QFETCH(QStringList, steps);
        load("DialogScene.qml");
        auto *nodes = root()->property("grid").value<GridFocusNodes *>();
        const auto cell = [nodes](int index) { return nodes->itemAt(index); };
        for (const QString &step : steps) {
            const QStringList words = step.split(u' ');
            const QString &name = words.at(1);
            if (words[0] == u"declare") {
                nodes->declareHandles({name});
                QVERIFY(nodes->hasHandle(name));
                QVERIFY(!nodes->attachedItem(name));
            } else if (words[0] == u"attach") {
                nodes->attach(name, cell(words[2].toInt()));
                QVERIFY(nodes->hasHandle(name));
            } else if (words[0] == u"detach") {
                nodes->detach(name, cell(words[2].toInt()));
            } else if (words[0] == u"hide") {
                cell(name.toInt())->setVisible(false);
            } else if (words[0] == u"gone") {
                auto *spare = new QQuickItem(root());
                nodes->attach(name, spare);
                QCOMPARE(nodes->attachedItem(name), spare);
                delete spare;
            } else if (words[0] == u"focus") {
                named("opener")->forceActiveFocus();
                const int expected = words[2].toInt();
                QCOMPARE(nodes->requestFocus(name), expected >= 0);
                QVERIFY2(expected >= 0 ? cell(expected)->hasActiveFocus() : named("opener")->hasActiveFocus(),
                         qPrintable(step));
            }
        }
    }

    void gridSectionTargets_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("section");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("targetIndex"); // -1: leaves the grid
        QTest::addColumn<int>("targetSection");
        const QList<int> counts = {5, 0, 2};
        QTest::newRow("down from the last row skips empty") << 3 << true << 3 << 0 << counts << 0 << 2;
        QTest::newRow("up into the short last row") << 3 << false << 1 << 2 << counts << 4 << 0;
        QTest::newRow("down onto the last item") << 3 << true << 1 << 0 << QList<int>{5} << 4 << 0;
        QTest::newRow("down past the end") << 3 << true << 2 << 0 << QList<int>{5} << 4 << 0;
        QTest::newRow("up within a section") << 3 << false << 4 << 0 << QList<int>{5} << 1 << 0;
        QTest::newRow("up from the first filled") << 3 << false << 1 << 1 << QList<int>{0, 4} << -1 << -1;
        QTest::newRow("down from the last filled") << 3 << true << 1 << 2 << counts << -1 << -1;
    }
    void gridSectionTargets()
    {
        QFETCH(int, columns);
        QFETCH(bool, down);
        QFETCH(int, index);
        QFETCH(int, section);
        QFETCH(QList<int>, counts);
        QFETCH(int, targetIndex);
        QFETCH(int, targetSection);
        const auto target = GridFocusNodes::gridSectionTarget(columns, down, index, section, counts);
        if (targetIndex < 0) {
            QVERIFY(!target);
            return;
        }
        QVERIFY(target);
        QCOMPARE(target->first, targetIndex);
        QCOMPARE(target->second, targetSection);
    }

    void hubMemory()
    {
        QCOMPARE(HubFocusMemory::getForHub(QStringLiteral("never"), 5), 0);
        HubFocusMemory::set(QStringLiteral("m"), 9);
        QCOMPARE(HubFocusMemory::getForHub(QStringLiteral("m"), 5), 4);
        QCOMPARE(HubFocusMemory::getForHub(QStringLiteral("m"), 0), 0);
        HubFocusMemory::set(QStringLiteral("m"), -3);
        QCOMPARE(HubFocusMemory::peek(QStringLiteral("m")).value_or(-1), 9);
        QVERIFY(!HubFocusMemory::peek(QStringLiteral("nothing")));

        // A page forgets its own rows when it goes, and only those.
        HubFocusMemory::set(QStringLiteral("page-1/buttons"), 2);
        HubFocusMemory::set(QStringLiteral("page-1/extras"), 3);
        HubFocusMemory::set(QStringLiteral("page-12/buttons"), 1);
        HubFocusMemory::forgetPrefix(QStringLiteral("page-1/"));
        QVERIFY(!HubFocusMemory::peek(QStringLiteral("page-1/buttons")));
        QVERIFY(!HubFocusMemory::peek(QStringLiteral("page-1/extras")));
        QCOMPARE(HubFocusMemory::peek(QStringLiteral("page-12/buttons")).value_or(-1), 1);
        HubFocusMemory::forgetPrefix(QString()); // forgets nothing
        QCOMPARE(HubFocusMemory::peek(QStringLiteral("m")).value_or(-1), 9);
    }

    void initialFocusWaitsForALateTarget()
    {
        load("DialogScene.qml");
        auto *initial = root()->property("initial").value<RequestInitialFocus *>();
        // It keeps looking while there is nothing to focus.
        QTRY_VERIFY(initial->attemptsMade() >= 2);
        QVERIFY(!initial->done());
        root()->setProperty("showLate", true);
        QTRY_COMPARE(focusedName(), QStringLiteral("late"));
        QVERIFY(initial->done());
        QVERIFY(RequestInitialFocus::canClaimInitialFocus(initial));
    }

    // The keys resting on the request or on a container inside it go on to
    // the first control once one comes, unless the user has moved them out.
    void initialFocusLeavesAHolderForTheFirstControl_data()
    {
        QTest::addColumn<bool>("movedOut");
        QTest::newRow("control comes") << false;
        QTest::newRow("user moved on first") << true;
    }
    void initialFocusLeavesAHolderForTheFirstControl()
    {
        QFETCH(bool, movedOut);
        load("HolderScene.qml");
        auto *initial = root()->property("initial").value<RequestInitialFocus *>();
        QTRY_COMPARE(focusedName(), QStringLiteral("holder"));
        QTRY_VERIFY(initial->attemptsMade() >= 2);
        QVERIFY(!initial->done());
        if (movedOut) {
            // Its next try sees the keys outside and leaves them there.
            find(root(), QStringLiteral("outside"))->forceActiveFocus();
            QTRY_VERIFY(initial->done());
        }
        root()->setProperty("showLate", true);
        if (movedOut) {
            QCOMPARE(focusedName(), QStringLiteral("outside"));
        } else {
            QTRY_COMPARE(focusedName(), QStringLiteral("late"));
            QVERIFY(initial->done());
        }
    }

    void coveredPagesDoNotClaimFocus()
    {
        load("StackScene.qml");
        auto *first = root()->property("first").value<QQuickItem *>();
        auto *second = root()->property("second").value<QQuickItem *>();
        QVERIFY(first && second);
        auto *covered = first->property("initial").value<QQuickItem *>();
        auto *top = second->property("initial").value<QQuickItem *>();
        QVERIFY(!RequestInitialFocus::canClaimInitialFocus(covered));
        QVERIFY(RequestInitialFocus::canClaimInitialFocus(top));
        QTRY_VERIFY(top->hasActiveFocus());
        QVERIFY(!covered->hasActiveFocus());
        QVERIFY(RequestInitialFocus::canClaimInitialFocus(nullptr));
    }

    // Keys pressed while a page change runs stay in the page that comes: the
    // leaving page still shows above it, but holds nothing to move to.
    void traversalSkipsTheLeavingPage()
    {
        load("LeavingPageScene.qml");
        QMetaObject::invokeMethod(root(), "change");
        QTRY_VERIFY(root()->property("busy").toBool());
        auto *leaving = root()->property("leaving").value<QQuickItem *>();
        auto *coming = root()->property("coming").value<QQuickItem *>();
        QVERIFY(leaving && leaving->isVisible());
        QVERIFY(FocusTraversal::isCoveredStackPage(leaving));
        QVERIFY(!FocusTraversal::isCoveredStackPage(coming));
        named("comingButton")->forceActiveFocus();
        key(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("comingButton"));
        QCOMPARE(FocusTraversal::firstFocusable(m_view->contentItem()), named("comingButton"));
    }

    // Items out of any window are neither laid out nor offered as targets.
    void traversalLeavesItemsOutOfAWindowAlone()
    {
        QQuickItem scope;
        PolishCountingItem child;
        child.setSize(QSizeF(40, 40));
        child.setActiveFocusOnTab(true);
        child.setParentItem(&scope);
        QCOMPARE(FocusTraversal::firstFocusable(&scope), nullptr);
        QCOMPARE(child.polishes, 0);
        QVERIFY(!FocusTraversal::moveFocusFrom(&child, FocusTraversal::Down));
    }

    // A control switched off while it holds the keys hands them to the
    // next one of its row, else of its page, else to the page's back button
    // (asked for while hidden); outside a page they stay where Qt left them.
    void disabledControlHandsTheKeysOn_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("offBefore");
        QTest::addColumn<bool>("backShown");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("backRequests");
        QTest::newRow("along its row") << "buy1" << QStringList() << true << "buy2" << 0;
        QTest::newRow("back along its row") << "buy2" << QStringList() << true << "buy1" << 0;
        QTest::newRow("the page's row above, at its start") << "buy3" << QStringList() << true << "buy1" << 0;
        QTest::newRow("past a switched-off neighbour") << "buy1" << QStringList{"buy2"} << true << "buy3" << 0;
        QTest::newRow("nothing left: the back button")
            << "buy1" << QStringList{"buy2", "buy3"} << true << "back" << 0;
        QTest::newRow("a hidden back button is asked for")
            << "buy3" << QStringList{"buy1", "buy2"} << false << "back" << 1;
        QTest::newRow("outside a page the keys stay") << "loose" << QStringList() << true << "" << 0;
    }
    void disabledControlHandsTheKeysOn()
    {
        QFETCH(QString, from);
        QFETCH(QStringList, offBefore);
        QFETCH(bool, backShown);
        QFETCH(QString, to);
        QFETCH(int, backRequests);
        load("HandOverScene.qml");
        root()->setProperty("backShown", backShown);
        for (const QString &name : offBefore)
            named(name)->setEnabled(false);
        named(from)->forceActiveFocus();
        QCOMPARE(focusedName(), from);
        named(from)->setEnabled(false);
        // The hand-over runs once the focus change has ended.
        QCoreApplication::sendPostedEvents();
        QTRY_COMPARE(focusedName(), to);
        QCOMPARE(root()->property("backRequests").toInt(), backRequests);
    }

    // Enabled again, the control takes its keys back, unless they moved on.
    void reenabledControlTakesTheKeysBack_data()
    {
        QTest::addColumn<bool>("movedOn");
        QTest::newRow("keys where they were handed") << false;
        QTest::newRow("keys moved on meanwhile") << true;
    }
    void reenabledControlTakesTheKeysBack()
    {
        QFETCH(bool, movedOn);
        load("HandOverScene.qml");
        named("buy1")->forceActiveFocus();
        named("buy1")->setEnabled(false);
        QTRY_COMPARE(focusedName(), QStringLiteral("buy2"));
        if (movedOn)
            named("buy3")->forceActiveFocus();
        named("buy1")->setEnabled(true);
        QCOMPARE(focusedName(), movedOn ? QStringLiteral("buy3") : QStringLiteral("buy1"));
    }

    void dialogRowsIgnoreTheOpeningRelease()
    {
        load("DialogScene.qml");
        named("opener")->forceActiveFocus();
        QTest::keyPress(m_view.get(), Qt::Key_Return); // opens the dialog, first row takes focus
        auto *dialog = root()->property("dialog").value<QObject *>();
        QTRY_VERIFY(dialog->property("opened").toBool());
        QTRY_COMPARE(focusedName(), QStringLiteral("rowPlay"));
        QTest::keyRelease(m_view.get(), Qt::Key_Return);
        QVERIFY(log().isEmpty());

        // The popup lookup finds the open dialog with focus inside.
        QObject *popup = PopupLookup::openPopupFor(m_view->activeFocusItem());
        QCOMPARE(popup, dialog);
        QVERIFY(PopupLookup::focusIsInside(m_view->activeFocusItem(), popup));
        QVERIFY(!PopupLookup::focusIsInside(named("opener"), popup));

        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("rowCancel")); // traversal stays inside the popup
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("rowCancel"));
        QTest::keyPress(m_view.get(), Qt::Key_Return);
        QTest::keyPress(m_view.get(), Qt::Key_Return, Qt::NoModifier, -1);
        QTRY_COMPARE_WITH_TIMEOUT(log(), QStringList({"cancel"}), 2000); // held: once at 500 ms
        QTest::keyRelease(m_view.get(), Qt::Key_Return);
        QCOMPARE(log(), QStringList({"cancel"}));
        key(Qt::Key_Up);
        key(Qt::Key_Return);
        QCOMPARE(log(), QStringList({"cancel", "play"}));

        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!PopupLookup::openPopupFor(nullptr, m_view.get()));
    }
};

TARVO_TEST_MAIN(TestFocusWidgets)
#include "test_focus_widgets.moc"
