// Server messages are shown as Markdown: no image form in them makes the
// client fetch anything. Each row is an image Qt's Markdown reader (the one
// the text view uses) does find in the message as sent.
#include "data/text/markdown_images.h"
#include "fakes/fake_http_server.h"
#include "ui/components/chrome/app_notices.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

using namespace tarvo;
using namespace tarvo::test;

class TestMessageMarkdown : public QObject {
    Q_OBJECT

private slots:
    void everyImageFormIsLeftOut_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("shown"); // the text after filtering, empty: not checked
        QTest::addColumn<bool>("markdownImage"); // an image to Qt's Markdown reader (raw HTML is not, today)
        const QString u = QStringLiteral("http://127.0.0.1:9/x.png");
        QTest::newRow("inline") << QStringLiteral("Hi ![logo](%1) there").arg(u) << QStringLiteral("Hi logo there") << true;
        QTest::newRow("reference") << QStringLiteral("Hi ![logo][pic]\n\n[pic]: %1").arg(u) << QStringLiteral("Hi logo\n") << true;
        QTest::newRow("collapsed reference") << QStringLiteral("![pic][]\n\n[pic]: %1").arg(u) << QString() << true;
        QTest::newRow("shortcut") << QStringLiteral("See ![pic]\n\n[pic]: %1 \"title\"").arg(u) << QString() << true;
        QTest::newRow("brackets in the alt text") << QStringLiteral("![a [b] c](%1)").arg(u) << QStringLiteral("a [b] c") << true;
        QTest::newRow("escaped bracket in the alt text") << QStringLiteral("![a\\]b](%1)").arg(u) << QStringLiteral("a\\]b") << true;
        QTest::newRow("URL-like alt text") << QStringLiteral("![http://a.b/](%1)").arg(u) << QString() << true;
        QTest::newRow("parentheses in the address") << QStringLiteral("![x](http://127.0.0.1:9/(1).png) end")
                                                     << QStringLiteral("x end") << true;
        QTest::newRow("address in angle brackets") << QStringLiteral("![x](<%1 a)>)").arg(u) << QStringLiteral("x") << true;
        QTest::newRow("image inside a link") << QStringLiteral("[![x](%1)](http://a.b/)").arg(u) << QString() << true;
        QTest::newRow("image in the alt text") << QStringLiteral("![a ![b](%1)](%1)").arg(u) << QString() << true;
        QTest::newRow("html image") << QStringLiteral("Hi <img src=\"%1\"> there").arg(u) << QString() << false;
        QTest::newRow("html image block") << QStringLiteral("<div>\n<img src=\"%1\">\n</div>").arg(u) << QString() << false;
        QTest::newRow("indented definition") << QStringLiteral("![pic]\n\n   [pic]: <%1>").arg(u) << QString() << true;
    }
    void everyImageFormIsLeftOut()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, shown);
        QFETCH(bool, markdownImage);
        QCOMPARE(markdownHasImages(markdown), markdownImage);
        const QString filtered = ServerMessagesModel::bodyWithoutImages(markdown);
        QVERIFY2(!markdownHasImages(filtered), qPrintable(filtered));
        QVERIFY(!filtered.contains(QLatin1String("x.png")));
        if (!shown.isEmpty())
            TARVO_COMPARE_EQ(filtered, shown);
    }

    // What is not an image stays as written: links, emphasis, code.
    void otherMarkdownStays_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::newRow("link") << QStringLiteral("Read [the notes](https://example.org/notes).");
        QTest::newRow("emphasis and lists") << QStringLiteral("**Update** tonight\n\n- one\n- two");
        QTest::newRow("an exclamation") << QStringLiteral("Done! [Details](https://example.org)");
        QTest::newRow("autolink") << QStringLiteral("See <https://example.org/a>");
    }
    void otherMarkdownStays()
    {
        QFETCH(QString, markdown);
        TARVO_COMPARE_EQ(ServerMessagesModel::bodyWithoutImages(markdown), markdown);
    }

    // The text view renders the filtered message without a request; the
    // message as sent would have made one.
    void aReferenceImageMakesNoRequest_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::newRow("as sent") << false;
        QTest::newRow("filtered") << true;
    }
    void aReferenceImageMakesNoRequest()
    {
        QFETCH(bool, filtered);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.setFallback([](const FakeRequest &) { return FakeResponse::text("no", 404); });
        const QString message = QStringLiteral("Maintenance tonight ![status][s]\n\n[s]: %1/status.png\n\nEnd.")
                                    .arg(server.origin());
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nText { width: 400; textFormat: Text.MarkdownText; wrapMode: Text.WordWrap }",
                          QUrl());
        std::unique_ptr<QObject> text(component.create());
        QVERIFY2(text, qPrintable(component.errorString()));
        // A marker image in the open, after the message: once the view asked
        // for it, it has asked for every image it would.
        const QString marker = QStringLiteral("\n\n![m](%1/marker.png)").arg(server.origin());
        text->setProperty("text", (filtered ? ServerMessagesModel::bodyWithoutImages(message) : message) + marker);
        const auto asked = [&server](const QString &path) {
            for (const FakeRequest &r : server.requests())
                if (r.path == path)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("/marker.png")), 20000);
        TARVO_COMPARE_EQ(asked(QStringLiteral("/status.png")), !filtered);
    }
};

TARVO_TEST_MAIN(TestMessageMarkdown)
#include "test_message_markdown.moc"
