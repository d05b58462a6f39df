// Scrolling one chat of the achievements plugin in the whole application as
// main composes it, against the loopback fake server (on a thread of its
// own), in a 1920x1080 window under Xvfb.
//
// Ours: the chat page pushed on the settings panel shown as the page of its
// route (the whole window), holding 500 messages: every tenth a photo (50 photos of their
// own, some with a caption), the texts of many emoji (skin tones, flags,
// keycaps, joined families) of one to three lines, half of them the signed-in
// user's. Once every photo has come, the list is walked once from the newest
// message to the oldest (every row built once), then scrolled from the
// newest to the oldest in 8 s and back in 8 s, each as one animation of the
// list's offset.
// Bare: in the same program and a window of the same size, a ListView of 500
// plain rows (a Rectangle and a Text) of the heights the chat laid out, from
// the bottom up as the chat is, scrolled by the same two animations.
// Both record the intervals between the frames they draw; p50, p95 and max
// are printed, and the last line is "ratio thread/bare: X" on p95.
#include "app/tarvo_application.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"

#include "app_bench.h"
#include "bench_figures.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "frame_bench_platform.h"
#include "frame_clock.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPropertyAnimation>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

constexpr int kMessages = 500;
constexpr int kPhotoEvery = 10;
constexpr int kScrollMs = 8000;
const char *kGuestId = "23ecf49980d35cca513728a80e461c9d";

const char *kBare = R"(
import QtQuick
Rectangle {
    id: root
    color: "black"
    property var heights: []
    property alias rows: list
    ListView {
        id: list
        y: 56
        width: parent.width
        height: parent.height - y - 60 // set to the chat's list height
        clip: true
        interactive: false
        verticalLayoutDirection: ListView.BottomToTop
        spacing: 2
        topMargin: 8
        bottomMargin: 8
        cacheBuffer: 400
        model: root.heights.length
        delegate: Rectangle {
            required property int index
            x: 12
            width: ListView.view.width - 24
            height: root.heights[index]
            radius: 14
            color: index % 2 ? "#2a2f3a" : "#1c2230"
            Text { x: 12; y: 8; width: parent.width - 24; text: "Message " + parent.index; color: "white"
                   elide: Text.ElideRight; font.pixelSize: 15; textFormat: Text.PlainText }
        }
    }
}
)";

const QStringList kTexts = {
    QStringLiteral("Have you seen the new film? 🎬🍿"),
    QStringLiteral("Tonight at 8 👍🏽 bring snacks 🍫🥤"),
    QStringLiteral("😀😃😄😁😆😅😂🤣🥲☺️😊😇🙂🙃😉😌😍🥰😘"),
    QStringLiteral("Flags for the trip: 🇫🇮🇪🇪🇸🇪🇳🇴🇩🇰 and the keycaps 1️⃣2️⃣3️⃣ ©️ ®️"),
    QStringLiteral("The family 👨‍👩‍👧‍👦 says hi 👋🏻👋🏼👋🏽👋🏾👋🏿 — and the dog 🐕‍🦺 too"),
    QStringLiteral("A longer one: the second season was better than the first, though the finale 😬 left too much open. "
                   "Still, the soundtrack 🎶🎧 carried it and the last scene 🌅 was worth the wait."),
    QStringLiteral("ok 👌"),
    QStringLiteral("🎉🎊🥳 Congratulations on the badge 🏆🥇✨"),
};

// A drawn photo of its own, as JPEG.
QByteArray photo(int n)
{
    QImage image(640 + (n % 5) * 64, 480 - (n % 3) * 60, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv((n * 37) % 360, 160, 200));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(64);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Photo %1").arg(n + 1));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

void seed(FakeAchievementsPlugin &plugin)
{
    FakeAchievementsPlugin::Conversation &c = plugin.conversations[QStringLiteral("c-bench")];
    c.otherUserId = QStringLiteral("ana-id");
    c.otherUserName = QStringLiteral("Ana");
    c.participants = json::array({{{"UserId", "ana-id"}, {"UserName", "Ana"}}});
    c.conversation = {{"id", "c-bench"}, {"participantIds", json::array({"ana-id", kGuestId})}};
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-3);
    for (int i = 0; i < kMessages; ++i) {
        const bool mine = (i % 3) == 1;
        json m = {{"id", QStringLiteral("m%1").arg(i).toStdString()},
                  {"fromUserId", mine ? kGuestId : "ana-id"},
                  {"fromUserName", mine ? "guest" : "Ana"},
                  {"text", kTexts[i % kTexts.size()].toStdString()},
                  {"sentAt", start.addSecs(i * 300).toString(Qt::ISODate).toStdString()},
                  {"readBy", json::object({{mine ? "ana-id" : kGuestId, start.addSecs(i * 300 + 60).toString(Qt::ISODate).toStdString()}})}};
        if (i % kPhotoEvery == 0) {
            const QString id = QStringLiteral("att-%1").arg(i / kPhotoEvery);
            plugin.attachments.insert(id, photo(i / kPhotoEvery));
            m["attachmentId"] = id.toStdString();
            if ((i / kPhotoEvery) % 2 == 0)
                m["text"] = "";
        }
        c.messages.push_back(m);
    }
}

struct Figures {
    double p50 = 0, p95 = 0, max = 0;
};

Figures figuresOf(const std::vector<double> &intervals)
{
    if (intervals.empty())
        return {};
    return {bench::percentile(intervals, 0.5), bench::percentile(intervals, 0.95),
            *std::max_element(intervals.begin(), intervals.end())};
}

void animate(QQuickItem *item, const char *property, double to, int ms)
{
    QPropertyAnimation animation(item, property);
    animation.setStartValue(item->property(property));
    animation.setEndValue(to);
    animation.setDuration(ms);
    animation.start();
    (void)QTest::qWaitFor([&] { return animation.state() == QAbstractAnimation::Stopped; }, ms + 10000);
}

void positionAt(QQuickItem *list, int index, int mode)
{
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, mode));
}

// The offsets of the list at its newest (bottom) and oldest (top) messages.
std::pair<double, double> ends(QQuickItem *list, int count)
{
    positionAt(list, count - 1, 1 /* ListView.Beginning */);
    QTest::qWait(100);
    positionAt(list, count - 1, 1);
    const double top = list->property("contentY").toDouble();
    positionAt(list, 0, 2 /* ListView.End */);
    QTest::qWait(100);
    positionAt(list, 0, 2);
    const double bottom = list->property("contentY").toDouble();
    return {bottom, top};
}

// From the newest to the oldest and back: the frame intervals.
std::vector<double> scroll(QQuickWindow &window, QQuickItem *list, int count)
{
    const auto [bottom, top] = ends(list, count);
    QTest::qWait(300);
    bench::FrameClock frames(window);
    frames.start();
    animate(list, "contentY", top, kScrollMs);
    animate(list, "contentY", bottom, kScrollMs);
    return frames.stop();
}

void print(const char *name, const Figures &f, std::size_t frames)
{
    std::printf("%s: p50 %.2f ms, p95 %.2f ms, max %.2f ms (%zu frames)\n", name, f.p50, f.p95, f.max, frames);
}

} // namespace

int main(int argc, char *argv[])
{
    bench::useFrameBenchPlatform();
    QGuiApplication qapp(argc, argv);
    QTemporaryDir home;
    ThreadedFakeServer server;
    if (!home.isValid() || !server.start(FakeMediaServerOptions{}))
        return 1;
    QString origin;
    std::unique_ptr<FakeAchievementsPlugin> plugin;
    server.run([&] {
        plugin = std::make_unique<FakeAchievementsPlugin>(server.server());
        seed(*plugin);
        origin = server.server().origin();
    });

    TarvoApplication app(bench::benchApplicationOptions(home, origin));
    QQuickWindow *window = bench::openAtHome(app, QSize(1920, 1080));
    if (!window)
        return 1;
    // The settings panel as the page of its route (the window shows nothing
    // else), the chat pushed on it as the chats list pushes it.
    app.navigation().router().push(QStringLiteral("/settings"));
    QQuickItem *panel = nullptr;
    if (!QTest::qWaitFor([&] { return (panel = bench::findNamed(window->contentItem(), QStringLiteral("settingsSidePanelPage"))); },
                         20000)) {
        std::fprintf(stderr, "the settings page did not open\n");
        return 1;
    }
    QQmlComponent page(app.engine(), QUrl(QStringLiteral("qrc:/TarvoTV/ui/screens/achievements/ChatThreadScreen.qml")));
    if (page.status() != QQmlComponent::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(page.errorString()));
        return 1;
    }
    QVariantMap properties;
    properties.insert(QStringLiteral("host"), QVariant::fromValue<QObject *>(panel));
    properties.insert(QStringLiteral("conversationId"), QStringLiteral("c-bench"));
    properties.insert(QStringLiteral("title"), QStringLiteral("Ana"));
    properties.insert(QStringLiteral("otherUserId"), QStringLiteral("ana-id"));
    QVariant pushed;
    QMetaObject::invokeMethod(panel, "pushSettingsScreen", Q_RETURN_ARG(QVariant, pushed),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(&page)), Q_ARG(QVariant, properties));
    QQuickItem *list = nullptr;
    QObject *chat = nullptr;
    if (!QTest::qWaitFor([&] {
            QQuickItem *page = bench::findNamed(window->contentItem(), QStringLiteral("chatThreadScreen"));
            list = page ? bench::findNamed(page, QStringLiteral("chatMessageList")) : nullptr;
            chat = page ? page->property("chat").value<QObject *>() : nullptr;
            return list && list->property("count").toInt() == kMessages;
        }, 30000)) {
        std::fprintf(stderr, "the chat did not show its %d messages\n", kMessages);
        return 1;
    }
    // Every photo has come (the bubbles show them as they are built).
    int photos = 0;
    server.run([&] {
        for (const FakeRequest &r : server.server().http().requests())
            photos += r.path.contains(QLatin1String("/attachments/")) && r.answeredStatus == 200;
    });
    if (!QTest::qWaitFor([&] {
            int fetched = 0;
            server.run([&] {
                for (const FakeRequest &r : server.server().http().requests())
                    fetched += r.path.contains(QLatin1String("/attachments/")) && r.answeredStatus == 200;
            });
            photos = fetched;
            return fetched >= kMessages / kPhotoEvery;
        }, 30000)) {
        std::fprintf(stderr, "only %d photos came\n", photos);
        return 1;
    }
    QTest::qWait(500);

    // Every row built once, and its height read for the bare list.
    QVariantList heights;
    for (int i = 0; i < kMessages; ++i) {
        positionAt(list, i, 3 /* ListView.Contain */);
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, i));
        if (!row) {
            QTest::qWait(10);
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, i));
        }
        heights << (row ? row->height() : 60.0);
        if (i % 25 == 0)
            QCoreApplication::processEvents();
    }
    const std::vector<double> ours = scroll(*window, list, kMessages);

    QQuickWindow bareWindow;
    bareWindow.resize(1920, 1080);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kBare, QUrl());
    std::unique_ptr<QQuickItem> bare(qobject_cast<QQuickItem *>(component.create()));
    if (!bare) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    bare->setProperty("heights", heights);
    bare->setParentItem(bareWindow.contentItem());
    bare->setSize(bareWindow.size());
    bareWindow.show();
    if (!QTest::qWaitForWindowExposed(&bareWindow))
        return 1;
    QQuickItem *bareRows = bare->property("rows").value<QQuickItem *>();
    bareRows->setHeight(list->height());
    const std::vector<double> bareIntervals = scroll(bareWindow, bareRows, kMessages);
    bareWindow.hide();

    double tallest = 0, total = 0;
    for (const QVariant &h : heights) {
        tallest = std::max(tallest, h.toDouble());
        total += h.toDouble();
    }
    const Figures t = figuresOf(ours);
    const Figures b = figuresOf(bareIntervals);
    std::printf("platform: %s, allocator: %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()));
    std::printf("messages: %d, photos fetched: %d, list height %.0f px, rows %.0f px in all (tallest %.0f)\n",
                list->property("count").toInt(), photos, list->height(), total, tallest);
    print("thread", t, ours.size());
    print("bare", b, bareIntervals.size());
    std::printf("ratio thread/bare: %.3f\n", b.p95 > 0 ? t.p95 / b.p95 : 0.0);
    (void)chat;
    app.shutdown();
    server.run([&] { plugin.reset(); });
    return 0;
}
