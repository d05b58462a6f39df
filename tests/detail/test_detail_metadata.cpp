// The metadata section's groups and chips in a window, by keys: the two
// levels of focus off compact layouts (cells, then an entered group's
// chips), the chips as plain stops on compact layouts, what leaves the
// section, and where the chips of a group wrap.

#include "ui/screens/detail/parts/detail_metadata_section.h"

#include "quick_items.h"
#include "test_registry.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

using namespace tarvo;
using namespace tarvo::test;

namespace {

enum GroupRole { LabelRole = Qt::UserRole + 1, NamesRole, RoutesRole };

// A director with a page, two writers (the first without one) and a studio.
void fillGroups(QStandardItemModel &model)
{
    model.clear();
    model.setItemRoleNames({{LabelRole, "label"}, {NamesRole, "names"}, {RoutesRole, "routes"}});
    const auto add = [&model](const char *label, const QStringList &names, const QStringList &routes) {
        auto *row = new QStandardItem;
        row->setData(QString::fromLatin1(label), LabelRole);
        row->setData(names, NamesRole);
        row->setData(routes, RoutesRole);
        model.appendRow(row);
    };
    add("DIRECTOR", {QStringLiteral("Ada Director")}, {QStringLiteral("/item/ada")});
    add("WRITERS", {QStringLiteral("Bo Writer"), QStringLiteral("Cy Writer")}, {QString(), QStringLiteral("/item/cy")});
    add("STUDIO", {QStringLiteral("Harbour Studio")}, {QStringLiteral("/studio/Harbour%20Studio")});
}

// Counts the calls of the section's Up and Down actions.
class MetadataExits : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int ups = 0;
    int downs = 0;
    Q_INVOKABLE void up() { ++ups; }
    Q_INVOKABLE void down() { ++downs; }
};

struct MetadataRig {
    QJSEngine js;
    QQuickWindow window;
    QStandardItemModel groups;
    DetailMetadataSectionItem *section = nullptr;
    MetadataExits *exits = new MetadataExits(&js);

    explicit MetadataRig(bool compact)
    {
        fillGroups(groups);
        window.resize(960, 400);
        section = new DetailMetadataSectionItem(window.contentItem());
        static_cast<QQmlParserStatus *>(section)->classBegin();
        section->setWidth(900);
        section->setCompact(compact);
        section->setGroups(&groups);
        QQmlEngine::setObjectOwnership(exits, QQmlEngine::CppOwnership);
        js.globalObject().setProperty(QStringLiteral("rig"), js.newQObject(exits));
        section->setFocusUp(js.evaluate(QStringLiteral("(function() { rig.up() })")));
        section->setFocusDown(js.evaluate(QStringLiteral("(function() { rig.down() })")));
        static_cast<QQmlParserStatus *>(section)->componentComplete();
        window.show();
        window.requestActivate();
    }

    QString focused() const { return window.activeFocusItem() ? window.activeFocusItem()->objectName() : QString(); }
    void key(int k) { QTest::keyClick(&window, Qt::Key(k)); }
    int ups() const { return exits->ups; }
    int downs() const { return exits->downs; }
};

} // namespace

class DetailMetadataTest : public QObject {
    Q_OBJECT

private slots:
    void groupsTakeTheFocusBeforeTheirChips()
    {
        MetadataRig rig(false);
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        QSignalSpy opened(rig.section, &DetailMetadataSectionItem::openRequested);
        QCOMPARE(rig.section->count(), 3);
        // Side by side, equal in width and height.
        QQuickItem *first = rig.section->cellAt(0);
        QQuickItem *last = rig.section->cellAt(2);
        QCOMPARE(first->width(), last->width());
        QCOMPARE(first->height(), last->height());
        QCOMPARE(first->y(), last->y());
        QCOMPARE(rig.section->implicitHeight(), first->height() + 2);

        rig.section->enterFirst();
        QCOMPARE(rig.focused(), QStringLiteral("metadataGroup_0"));
        rig.key(Qt::Key_Left); // the first cell keeps the focus
        QCOMPARE(rig.focused(), QStringLiteral("metadataGroup_0"));
        // A group of one opens its entry at once.
        rig.key(Qt::Key_Return);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.takeFirst().at(0).toString(), QStringLiteral("/item/ada"));
        QCOMPARE(rig.section->activeGroup(), -1);

        // Two writers: select enters the group at its first chip, the arrows
        // stay inside it, and leaving it gives the cell back the focus.
        rig.key(Qt::Key_Right);
        QCOMPARE(rig.focused(), QStringLiteral("metadataGroup_1"));
        rig.key(Qt::Key_Return);
        QCOMPARE(rig.section->activeGroup(), 1);
        QTRY_COMPARE(rig.focused(), QStringLiteral("metadataChip_1_0"));
        rig.key(Qt::Key_Return); // a writer without a page opens nothing
        QCOMPARE(opened.count(), 0);
        rig.key(Qt::Key_Right);
        rig.key(Qt::Key_Right);
        QCOMPARE(rig.focused(), QStringLiteral("metadataChip_1_1"));
        rig.key(Qt::Key_Down);
        rig.key(Qt::Key_Up);
        QCOMPARE(rig.focused(), QStringLiteral("metadataChip_1_1"));
        QCOMPARE(rig.ups() + rig.downs(), 0);
        rig.key(Qt::Key_Return);
        QCOMPARE(opened.takeFirst().at(0).toString(), QStringLiteral("/item/cy"));
        rig.section->exitGroup();
        QCOMPARE(rig.section->activeGroup(), -1);
        QCOMPARE(rig.focused(), QStringLiteral("metadataGroup_1"));

        // Up and Down leave the section from a cell; Right stops at the last.
        rig.key(Qt::Key_Up);
        rig.key(Qt::Key_Down);
        QCOMPARE(rig.ups(), 1);
        QCOMPARE(rig.downs(), 1);
        rig.key(Qt::Key_Right);
        rig.key(Qt::Key_Right);
        QCOMPARE(rig.focused(), QStringLiteral("metadataGroup_2"));

        // New groups while one is entered: no group stays entered.
        rig.key(Qt::Key_Left);
        rig.key(Qt::Key_Return);
        QCOMPARE(rig.section->activeGroup(), 1);
        QSignalSpy left(rig.section, &DetailMetadataSectionItem::activeGroupChanged);
        fillGroups(rig.groups);
        QCOMPARE(rig.section->activeGroup(), -1);
        QCOMPARE(left.count(), 1);
    }

    void compactChipsAreStopsOfTheirOwn()
    {
        MetadataRig rig(true);
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        // Stacked, each as high as its own chips.
        QVERIFY(rig.section->cellAt(1)->y() >= rig.section->cellAt(0)->y() + rig.section->cellAt(0)->height());
        rig.section->enterFirst();
        QCOMPARE(rig.focused(), QStringLiteral("metadataChip_0_0"));
        rig.key(Qt::Key_Up);
        QCOMPARE(rig.ups(), 1);
        const QList<std::pair<int, QString>> walk{{Qt::Key_Down, QStringLiteral("metadataChip_1_0")},
                                                  {Qt::Key_Right, QStringLiteral("metadataChip_1_1")},
                                                  {Qt::Key_Right, QStringLiteral("metadataChip_1_1")},
                                                  {Qt::Key_Down, QStringLiteral("metadataChip_2_0")},
                                                  {Qt::Key_Up, QStringLiteral("metadataChip_1_0")},
                                                  {Qt::Key_Down, QStringLiteral("metadataChip_2_0")}};
        for (const auto &[key, name] : walk) {
            rig.key(key);
            QCOMPARE(rig.focused(), name);
        }
        rig.key(Qt::Key_Down);
        QCOMPARE(rig.downs(), 1);
        // Select on a chip opens it; no group is ever entered.
        QSignalSpy opened(rig.section, &DetailMetadataSectionItem::openRequested);
        rig.key(Qt::Key_Return);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(rig.section->activeGroup(), -1);
    }

    void chipsWrap_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QList<QPointF>>("places");
        const QSizeF chip(50, 20);
        QTest::newRow("one line") << QList<QSizeF>{chip, chip} << 120.0 << QList<QPointF>{{0, 0}, {58, 0}};
        QTest::newRow("the third wraps") << QList<QSizeF>{chip, chip, chip} << 120.0
                                         << QList<QPointF>{{0, 0}, {58, 0}, {0, 28}};
        QTest::newRow("too wide for any line") << QList<QSizeF>{QSizeF(200, 20), chip} << 120.0
                                               << QList<QPointF>{{0, 0}, {0, 28}};
    }
    void chipsWrap()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(qreal, width);
        QFETCH(QList<QPointF>, places);
        QList<QPointF> got;
        for (const QRectF &r : metadata_section::wrapChips(sizes, width, 8))
            got << r.topLeft();
        QCOMPARE(got, places);
    }
};

TARVO_TEST_MAIN(DetailMetadataTest)
#include "test_detail_metadata.moc"
