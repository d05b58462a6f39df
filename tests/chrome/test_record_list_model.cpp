/*
 * Checks that a record list model tells its views about only the rows that differ when its
 * contents are replaced, by position through setRows and by key through setRowsByKey. Data rows
 * give the list before, the list after and the expected signals as short text. The tests fill a
 * model, connect recorders, replace the rows and compare what was recorded with what was expected.
 * The first fill must come before the connections, or its own insertions would appear in the
 * record. A model tester watches the same model, so signals that disagree with its contents also
 * fail.
 */
#include "util/models/record_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;

namespace {

// Equality covers both members, so b=2 and b=5 are different rows although their key is the same.
struct SampleRow {
    QString key;
    int value = 0;
    bool operator==(const SampleRow &other) const = default;
};

// Turns "a=1 b=2" into two rows. Empty text gives no rows, because SkipEmptyParts drops the single
// empty part that split() would return. A part without '=' gets the value 0, since kv.value(1) is
// then an empty string.
QList<SampleRow> rowsOf(const QString &text)
{
    QList<SampleRow> rows;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(QLatin1Char('='));
        rows.append({kv.at(0), kv.value(1).toInt()});
    }
    return rows;
}

// The reverse of rowsOf, so a failed comparison prints readable text instead of only saying that
// two lists differ.
QString describe(const QList<SampleRow> &rows)
{
    QStringList parts;
    for (const SampleRow &row : rows)
        parts.append(row.key + QLatin1Char('=') + QString::number(row.value));
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestRecordListModel : public QObject {
    Q_OBJECT

private slots:
    void setRowsReportsOnlyTheMiddle_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // What views were told, in order: c(first,last) changed, i(first,last) inserted, r(first,last) removed.
        QTest::addColumn<QString>("expected");

        QTest::newRow("equal lists say nothing") << "a=1 b=2" << "a=1 b=2" << "";
        QTest::newRow("one value changed") << "a=1 b=2 c=3" << "a=1 b=5 c=3" << "c(1,1)";
        QTest::newRow("appended") << "a=1" << "a=1 b=2 c=3" << "i(1,2)";
        QTest::newRow("inserted in the middle") << "a=1 c=3" << "a=1 b=2 c=3" << "i(1,1)";
        QTest::newRow("removed at the head") << "a=1 b=2 c=3" << "b=2 c=3" << "r(0,0)";
        QTest::newRow("all removed") << "a=1 b=2" << "" << "r(0,1)";
        QTest::newRow("from empty") << "" << "a=1 b=2" << "i(0,1)";
        // The equal head a=1 and tail z=9 are left alone. Between them one old row meets three new
        // ones, so row 1 is changed in place and the other two are inserted as 2 to 3.
        QTest::newRow("replaced and grown") << "a=1 x=0 z=9" << "a=1 b=2 c=3 d=4 z=9" << "c(1,1) i(2,3)";
        // Two old rows between the equal ends meet one new row: row 1 is changed and the surplus
        // row 2 is removed.
        QTest::newRow("replaced and shrunk") << "a=1 x=0 y=0 z=9" << "a=1 b=2 z=9" << "c(1,1) r(2,2)";
        // Both old rows are matched from the head, so the added row is reported at 2. Matching
        // from the tail first would give i(0,0) for the same lists.
        QTest::newRow("a repeated row") << "a=1 a=1" << "a=1 a=1 a=1" << "i(2,2)";
    }

    void setRowsReportsOnlyTheMiddle()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, expected);

        RecordListModel<SampleRow> model({{"key", [](const SampleRow &r) { return QVariant(r.key); }},
                                    {"value", [](const SampleRow &r) { return QVariant(r.value); }}});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));

        QStringList told;
        auto range = [&](const char *kind, int first, int last) {
            told.append(QStringLiteral("%1(%2,%3)").arg(QLatin1String(kind)).arg(first).arg(last));
        };
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &a, const QModelIndex &b) { range("c", a.row(), b.row()); });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int a, int b) { range("i", a, b); });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex &, int a, int b) { range("r", a, b); });
        // No data row expects a reset, so falling back to one fails the comparison even if the
        // final rows are right.
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { told.append(QStringLiteral("reset")); });
        QSignalSpy count(&model, &RecordListModelBase::countChanged);

        model.setRows(rowsOf(after));
        QCOMPARE(told.join(QLatin1Char(' ')), expected);
        QCOMPARE(describe(model.rows()), describe(rowsOf(after)));
        // The count is announced once when the sizes differ and not at all when rows only change
        // their values.
        QCOMPARE(count.count(), rowsOf(before).size() == rowsOf(after).size() ? 0 : 1);
        QCOMPARE(model.count(), model.rowCount());
    }

    void setRowsByKeyMovesKeptRows_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // c(row) changed, i(first,last) inserted, r(row) removed, m(from,to) moved before `to`.
        QTest::addColumn<QString>("expected");

        QTest::newRow("equal lists say nothing") << "a=1 b=2" << "a=1 b=2" << "";
        QTest::newRow("a kept row changed in place") << "a=1 b=2" << "a=1 b=7" << "c(1)";
        QTest::newRow("a row gone") << "a=1 b=2 c=3" << "a=1 c=3" << "r(1)";
        // Moving c from 2 to 0 is enough. The shift of a and b follows from the move and is not
        // reported separately.
        QTest::newRow("the last row moved to the top") << "a=1 b=2 c=3" << "c=3 a=1 b=2" << "m(2,0)";
        // The change comes after the move and so names the row's new place, 0, not its old place,
        // 1.
        QTest::newRow("moved and changed") << "a=1 b=2" << "b=5 a=1" << "m(1,0) c(0)";
        QTest::newRow("a new row among kept ones") << "a=1 c=3" << "a=1 b=2 c=3" << "i(1,1)";
        // Removal runs from the bottom up, which keeps the numbers of the rows still to be removed
        // valid. The new row then enters an empty list at 0.
        QTest::newRow("all replaced") << "a=1 b=2" << "x=1" << "r(1) r(0) i(0,0)";
    }

    void setRowsByKeyMovesKeptRows()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, expected);

        RecordListModel<SampleRow> model({{"key", [](const SampleRow &r) { return QVariant(r.key); }}});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRowsByKey(rowsOf(before), &SampleRow::key);

        QStringList told;
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &a, const QModelIndex &) { told.append(QStringLiteral("c(%1)").arg(a.row())); });
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int a, int b) {
            told.append(QStringLiteral("i(%1,%2)").arg(a).arg(b));
        });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex &, int a, int) { told.append(QStringLiteral("r(%1)").arg(a)); });
        connect(&model, &QAbstractItemModel::rowsMoved, this,
                [&](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                    told.append(QStringLiteral("m(%1,%2)").arg(from).arg(to));
                });
        QSignalSpy count(&model, &RecordListModelBase::countChanged);

        model.setRowsByKey(rowsOf(after), &SampleRow::key);
        QCOMPARE(told.join(QLatin1Char(' ')), expected);
        QCOMPARE(describe(model.rows()), describe(rowsOf(after)));
        // One countChanged is expected for the whole update. Going from "a=1 b=2" to "x=1" takes
        // two removals and an insertion, but still announces the count once.
        QCOMPARE(count.count(), rowsOf(before).size() == rowsOf(after).size() ? 0 : 1);
    }

    void rolesReadByNameAndRow()
    {
        RecordListModel<SampleRow> model({{"key", [](const SampleRow &r) { return QVariant(r.key); }},
                                    {"value", [](const SampleRow &r) { return QVariant(r.value); }}});
        model.setRows(rowsOf("a=1 b=2"));
        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(names.size(), 2);
        // The role number is looked up by its name, so the test does not depend on how the model
        // numbers its roles.
        QCOMPARE(model.data(model.index(1), names.key("value")).toInt(), 2);
        // A role the model was not given yields an invalid QVariant.
        QCOMPARE(model.data(model.index(1), Qt::DisplayRole), QVariant());
        QCOMPARE(model.get(0), (QVariantMap{{QStringLiteral("key"), QStringLiteral("a")}, {QStringLiteral("value"), 1}}));
        // Row 2 is one past the end of two rows. It and a negative row give an empty map.
        QVERIFY(model.get(2).isEmpty());
        QVERIFY(model.get(-1).isEmpty());
    }
};

TARVO_TEST_GUILESS_MAIN(TestRecordListModel)
#include "test_record_list_model.moc"
