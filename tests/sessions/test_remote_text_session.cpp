// Remote typing as it reaches the search page: the text of the sender that
// opened the session, in revision order, handed to the page once it attaches.

#include "data/remote/remote_control.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;

class TestRemoteTextSession : public QObject {
    Q_OBJECT

private slots:
    void receive_data()
    {
        using Args = RemoteSearchSession::Arguments;
        QTest::addColumn<QString>("inputId");
        QTest::addColumn<QList<Args>>("sent");
        QTest::addColumn<QStringList>("applied");
        QTest::newRow("texts in turn") << "" << QList<Args>{{{"String", "a"}}, {{"String", "ab"}}} << QStringList{"", "a", "ab"};
        QTest::newRow("another sender is ignored")
            << "in-1" << QList<Args>{{{"String", "a"}, {"VelkoraInputId", "in-2"}}, {{"String", "b"}, {"VelkoraInputId", "in-1"}}}
            << QStringList{"", "b"};
        QTest::newRow("an older revision is ignored")
            << "" << QList<Args>{{{"String", "new"}, {"VelkoraRevision", "5"}}, {{"String", "old"}, {"VelkoraRevision", "4"}},
                                 {{"String", "same"}, {"VelkoraRevision", "5"}}}
            << QStringList{"", "new"};
        QTest::newRow("no text, nothing") << "" << QList<Args>{{{"Other", "x"}}} << QStringList{""};
    }
    void receive()
    {
        QFETCH(QString, inputId);
        QFETCH(QList<RemoteSearchSession::Arguments>, sent);
        QFETCH(QStringList, applied);
        RemoteTextSession session(inputId.isEmpty() ? std::nullopt : std::optional<QString>(inputId));
        QVERIFY(session.waitingForScreen());
        QStringList got;
        session.attach([&got](const QString &text) { got << text; });
        QVERIFY(!session.waitingForScreen());
        for (const auto &arguments : sent)
            session.receive(arguments);
        QCOMPARE(got, applied);
    }

    // Text that came before the page attached is applied at once; a closed
    // session applies nothing more.
    void attachLateAndClose()
    {
        RemoteTextSession session(std::nullopt);
        session.receive({{"String", "early"}});
        QStringList got;
        session.attach([&got](const QString &text) { got << text; });
        QCOMPARE(got, QStringList{"early"});
        session.close();
        QVERIFY(!session.isOpen());
        session.receive({{"String", "late"}});
        session.attach([&got](const QString &text) { got << text; });
        QCOMPARE(got, QStringList{"early"});
    }
};

TARVO_TEST_MAIN(TestRemoteTextSession)
#include "test_remote_text_session.moc"
