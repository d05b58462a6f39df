#include "platform/single_instance.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace tarvo;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartHandsOverItsLinks()
    {
        const QString name = QStringLiteral("tarvotv-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        QVERIFY(!SingleInstance::sendToRunning(name, {QStringLiteral("tarvotv://item?id=1")}, 200));

        SingleInstance running(name);
        QVERIFY(running.listen());
        QSignalSpy received(&running, &SingleInstance::linkReceived);
        QVERIFY(SingleInstance::sendToRunning(
            name, {QStringLiteral("tarvotv://play?id=42"), QStringLiteral("https://example.invalid/x"),
                   QStringLiteral("velkora://item?id=7&serverId=s")}));
        QTRY_COMPARE(received.count(), 2);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("tarvotv://play?id=42"));
        QCOMPARE(received.at(1).at(0).toString(), QStringLiteral("velkora://item?id=7&serverId=s"));
    }

    void onlyApplicationSchemesAreLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("tarvotv") << "tarvotv://item?id=1" << true;
        QTest::newRow("velkora upper") << "VELKORA://play?id=1" << true;
        QTest::newRow("http") << "http://127.0.0.1/" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("option") << "--exit-after-first-frame" << false;
    }
    void onlyApplicationSchemesAreLinks()
    {
        QFETCH(QString, text);
        QTEST(SingleInstance::isApplicationLink(text), "accepted");
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
