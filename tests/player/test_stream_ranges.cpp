// The fake server's stream route answers byte ranges as the servers do (206
// with Content-Range, 416 past the end) and sends files from disk in pieces.
#include "fakes/fake_media_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo::test;

class TestStreamRanges : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    QByteArray m_content;
    QString m_url;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>(FakeMediaServerOptions{.mediaDir = m_dir.path()});
        QVERIFY(m_server->start());
        const QString movie = m_server->itemIds(QStringLiteral("Movie")).first();
        // Larger than the pieces the server sends at a time.
        for (int i = 0; i < 300000; ++i)
            m_content.append(char('a' + i % 26));
        QFile file(m_dir.filePath(movie + QStringLiteral(".mp4")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_content);
        file.close();
        m_url = m_server->baseUrl() + QStringLiteral("/Videos/") + movie + QStringLiteral("/stream");
    }

    void answersRanges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::newRow("whole") << QByteArray() << 200 << 0 << 300000 << QByteArray();
        QTest::newRow("closed") << QByteArray("bytes=10-19") << 206 << 10 << 10 << QByteArray("bytes 10-19/300000");
        QTest::newRow("open end") << QByteArray("bytes=299990-") << 206 << 299990 << 10 << QByteArray("bytes 299990-299999/300000");
        QTest::newRow("suffix") << QByteArray("bytes=-5") << 206 << 299995 << 5 << QByteArray("bytes 299995-299999/300000");
        QTest::newRow("end past the size") << QByteArray("bytes=299999-400000") << 206 << 299999 << 1
                                           << QByteArray("bytes 299999-299999/300000");
        QTest::newRow("from the first byte") << QByteArray("bytes=0-") << 206 << 0 << 300000 << QByteArray("bytes 0-299999/300000");
        QTest::newRow("start at the size") << QByteArray("bytes=300000-") << 416 << 0 << 0 << QByteArray("bytes */300000");
        QTest::newRow("reversed") << QByteArray("bytes=20-10") << 416 << 0 << 0 << QByteArray("bytes */300000");
    }
    void answersRanges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(int, first);
        QFETCH(int, length);
        QFETCH(QByteArray, contentRange);
        QNetworkAccessManager network;
        QNetworkRequest request{QUrl(m_url)};
        if (!range.isEmpty())
            request.setRawHeader("Range", range);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->rawHeader("Content-Range"), contentRange);
        if (status != 416) {
            QCOMPARE(reply->rawHeader("Accept-Ranges"), QByteArray("bytes"));
            QCOMPARE(reply->readAll(), m_content.mid(first, length));
        }
    }
};

TARVO_TEST_GUILESS_MAIN(TestStreamRanges)
#include "test_stream_ranges.moc"
