#include "app/log_message_masking.h"

#include "test_registry.h"

using namespace tarvo;

class LogMaskingTest : public QObject {
    Q_OBJECT
private slots:
    void masksCredentialEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("image url") << "qrc:/Main.qml:3: Cannot open: http://127.0.0.1:8096/Users/u1/Images/Primary?tag=a&api_key=abc123"
                                   << "qrc:/Main.qml:3: Cannot open: http://127.0.0.1:8096/Users/u1/Images/Primary?tag=a&api_key=***";
        QTest::newRow("emby key, letter case") << "GET /emby/Items?ApiKey=XYZ&Limit=5 failed"
                                               << "GET /emby/Items?ApiKey=***&Limit=5 failed";
        QTest::newRow("quoted header token") << R"(MediaBrowser Client="TarvoTV", Token="secret-1")"
                                             << R"(MediaBrowser Client="TarvoTV", Token="***")";
        QTest::newRow("several") << "pw=hunter2 password=x access_token=t1" << "pw=*** password=*** access_token=***";
        QTest::newRow("password change") << "POST /Users/u/Password?CurrentPw=old&NewPw=new"
                                         << "POST /Users/u/Password?CurrentPw=***&NewPw=***";
        QTest::newRow("user token") << "GET /x?UserToken=t&X-Emby-Authorization=a" << "GET /x?UserToken=***&X-Emby-Authorization=***";
        QTest::newRow("password in the user part") << "Cannot open: http://bob:hunter2@127.0.0.1:8096/x"
                                                   << "Cannot open: http://bob:***@127.0.0.1:8096/x";
        QTest::newRow("harmless") << "Limit=5 StartIndex=0" << "Limit=5 StartIndex=0";
        QTest::newRow("no entries") << "plain words" << "plain words";
    }
    void masksCredentialEntries()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(maskSecretsInLogText(text), expected);
    }

    void handlerMasksBeforePassingOn()
    {
        static QString seen;
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &msg) { seen = msg; });
        installSecretMaskingMessageHandler();
        installSecretMaskingMessageHandler();
        qWarning("load failed: http://127.0.0.1/x?api_key=abc");
        QCOMPARE(seen, QStringLiteral("load failed: http://127.0.0.1/x?api_key=***"));
    }
};

TARVO_TEST_GUILESS_MAIN(LogMaskingTest)
#include "test_log_masking.moc"
