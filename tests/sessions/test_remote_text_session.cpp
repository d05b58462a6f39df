// Remote typing as it reaches the search page: the text of the sender that
// opened the session, in revision order, handed to the page once it attaches.

#include "data/remote/remote_control.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;

// Each row of receive_data() becomes one run of receive() with a fresh session, so a new rule for
// taking or dropping a text usually needs just a row. The life cycle around attach() and close()
// is tested apart from the table.
class TestRemoteTextSession : public QObject {
    Q_OBJECT

private slots:
    void receive_data()
    {
        using Args = RemoteSearchSession::Arguments;
        QTest::addColumn<QString>("inputId");
        QTest::addColumn<QList<Args>>("sent");
        // The whole callback history is compared, so a dropped text shows as a missing entry. The
        // lists start with "" because attach() hands over the current text at once, and that is
        // empty on a fresh session.
        QTest::addColumn<QStringList>("applied");
        QTest::newRow("texts in turn") << "" << QList<Args>{{{"String", "a"}}, {{"String", "ab"}}} << QStringList{"", "a", "ab"};
        // Gaps are fine: 3 follows 1 and is taken. 2 then arrives below 3 and must not overwrite
        // the newer text.
        QTest::newRow("revisions 1, 3, 2: 2 is dropped")
            << "in-1"
            << QList<Args>{{{"String", "one"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "1"}},
                           {{"String", "three"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "3"}},
                           {{"String", "two"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "2"}}}
            << QStringList{"", "one", "three"};
        // -1 is sent first; were it taken, "minus" would stand between "" and "zero".
        QTest::newRow("revision 0 is taken on a fresh session, -1 is not")
            << "in-1"
            << QList<Args>{{{"String", "minus"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "-1"}},
                           {{"String", "zero"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "0"}}}
            << QStringList{"", "zero"};
        QTest::newRow("a foreign id is dropped even with a higher revision")
            << "in-1"
            << QList<Args>{{{"String", "a"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "1"}},
                           {{"String", "b"}, {"VelkoraInputId", "in-2"}, {"VelkoraRevision", "9"}}}
            << QStringList{"", "a"};
        QTest::newRow("a tagged text without a number is dropped")
            << "in-1"
            << QList<Args>{{{"String", "none"}, {"VelkoraInputId", "in-1"}},
                           {{"String", "word"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "x"}}}
            << QStringList{""};
        // "plain" has no input id, so its revision 1 is not held against the 2 already reached.
        QTest::newRow("an untagged text is taken and leaves the revision")
            << "in-1"
            << QList<Args>{{{"String", "a"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "2"}},
                           {{"String", "plain"}, {"VelkoraRevision", "1"}},
                           {{"String", "b"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "3"}}}
            << QStringList{"", "a", "plain", "b"};
        QTest::newRow("a plain session takes no tagged text")
            << "" << QList<Args>{{{"String", "t"}, {"VelkoraInputId", "in-1"}, {"VelkoraRevision", "1"}}}
            << QStringList{""};
        QTest::newRow("no text, nothing") << "" << QList<Args>{{{"Other", "x"}}} << QStringList{""};
    }
    void receive()
    {
        QFETCH(QString, inputId);
        QFETCH(QList<RemoteSearchSession::Arguments>, sent);
        QFETCH(QStringList, applied);
        // An empty id in the row stands for nullopt, a session opened without an input id.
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
        // No leading "" here, unlike the table rows: attach() passes on the latest text, which is
        // already "early".
        QCOMPARE(got, QStringList{"early"});
        session.close();
        QVERIFY(!session.isOpen());
        session.receive({{"String", "late"}});
        // Attaching to a closed session must not replay the held text, or "early" would be listed
        // twice.
        session.attach([&got](const QString &text) { got << text; });
        QCOMPARE(got, QStringList{"early"});
    }
};

TARVO_TEST_MAIN(TestRemoteTextSession)
#include "test_remote_text_session.moc"
