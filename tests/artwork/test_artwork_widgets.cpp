// The artwork widgets' logic: decode bounds from a widget's size, the
// backdrop switcher's fades, and the QML widgets over the pipeline.
#include "artwork_rig.h"

#include "ui/components/images/artwork_service.h"
#include "ui/components/images/artwork_source.h"
#include "ui/components/images/backdrop_switcher.h"

#include <qml_singletons/qml_singletons.h>

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include "quick_items.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

QString describeSwitcher(const BackdropSwitcher &s)
{
    return s.current() + QLatin1Char('|') + s.incoming() + QLatin1Char('|') + s.pending()
           + (s.fading() ? QStringLiteral("|fading") : QString());
}

// Every status an item's "status" property takes, as it changes.
class StatusNotes : public QObject {
    Q_OBJECT
public:
    explicit StatusNotes(QObject *item)
        : m_property(item, QStringLiteral("status"))
    {
        m_property.connectNotifySignal(this, SLOT(note()));
    }
    QList<int> seen;

private slots:
    void note() { seen << m_property.read().toInt(); }

private:
    QQmlProperty m_property;
};

// The update requests an image item's window was sent at once when its
// image arrived (posted, ahead of the platform's delayed update), seen from
// within the item's own status change, after the widget's handlers ran.
class ArrivalDraws : public QObject {
    Q_OBJECT
public:
    ArrivalDraws(QQuickItem *widget, QWindow *window)
        : m_window(window)
    {
        for (QQuickItem *layer : widget->findChildren<QQuickItem *>(QStringLiteral("artworkImage"))) {
            m_layers.push_back(std::make_unique<QQmlProperty>(layer, QStringLiteral("status")));
            m_layers.back()->connectNotifySignal(this, SLOT(statusChanged()));
        }
        window->installEventFilter(this);
    }
    int arrived = 0;
    int drawnAtOnce = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_counting || watched != m_window || event->type() != QEvent::UpdateRequest)
            return false;
        ++drawnAtOnce;
        return true; // counted, not drawn inside the item's signal
    }

private slots:
    void statusChanged()
    {
        auto *layer = qobject_cast<QQuickItem *>(sender());
        if (!layer || layer->property("status").toInt() != 1 /* Image.Ready */)
            return;
        ++arrived;
        m_counting = true;
        QCoreApplication::sendPostedEvents(m_window, QEvent::UpdateRequest);
        m_counting = false;
    }

private:
    QWindow *m_window;
    bool m_counting = false;
    std::vector<std::unique_ptr<QQmlProperty>> m_layers;
};

} // namespace

class ArtworkWidgetsTest : public QObject {
    Q_OBJECT

    // A scene of artwork widgets in a window, over the rig's pipeline.
    struct Scene {
        std::unique_ptr<QQmlEngine> engine = std::make_unique<QQmlEngine>();
        std::unique_ptr<ArtworkService> service;
        std::unique_ptr<QObject> root;
        QQuickWindow *window = nullptr;

        bool load(ArtworkRig *rig, const QByteArray &qml)
        {
            if (rig) {
                service = std::make_unique<ArtworkService>(&rig->stack->pipeline());
                provideQmlSingleton(engine.get(), service.get());
                service->installInto(engine.get());
            }
            engine->addImportPath(QStringLiteral("qrc:/"));
            QQmlComponent component(engine.get());
            component.setData("import QtQuick\nimport TarvoTV\nWindow { width: 400; height: 300; visible: true\n" + qml
                                  + "\n}",
                              QUrl());
            root.reset(component.create());
            if (!root)
                qWarning().noquote() << component.errorString();
            window = qobject_cast<QQuickWindow *>(root.get());
            return window != nullptr;
        }
        QQuickItem *item(const QString &name) const { return tarvo::test::findNamedItem(window->contentItem(), name); }
        ~Scene()
        {
            root.reset();
            engine.reset();
        }
    };

private slots:
    void bounds_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("explicitWidth");
        QTest::addColumn<qreal>("aspect");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QString>("bound"); // "w240", "h300", "full", "" (no size yet)
        QTest::newRow("150 at 1.5") << 150.0 << 0.0 << 1.5 << 0 << 0 << 0.0 << 1920 << 0.0 << "w240";
        QTest::newRow("150 at 3") << 150.0 << 0.0 << 3.0 << 0 << 0 << 0.0 << 1920 << 0.0 << "w300";
        QTest::newRow("icon at the minimum") << 20.0 << 20.0 << 1.0 << 0 << 0 << 0.0 << 1920 << 0.0 << "w64";
        QTest::newRow("capped") << 5000.0 << 0.0 << 2.0 << 0 << 0 << 0.0 << 1920 << 0.0 << "w1920";
        QTest::newRow("tall backdrop box") << 1280.0 << 900.0 << 1.0 << 0 << 0 << 16.0 / 9 << 1920 << 0.0 << "w1600";
        QTest::newRow("no aspect") << 1280.0 << 900.0 << 1.0 << 0 << 0 << 0.0 << 1920 << 0.0 << "w1280";
        QTest::newRow("bounded cell") << 200.0 << 300.0 << 1.25 << 0 << 0 << 0.0 << 1024 << 0.0 << "w260";
        QTest::newRow("bounded cap") << 1000.0 << 0.0 << 2.0 << 0 << 0 << 0.0 << 1024 << 0.0 << "w1024";
        QTest::newRow("height only") << 0.0 << 300.0 << 1.0 << 0 << 0 << 0.0 << 1920 << 0.0 << "h300";
        QTest::newRow("not laid out") << 0.0 << 0.0 << 1.0 << 0 << 0 << 0.0 << 1920 << 0.0 << "";
        QTest::newRow("mode none") << 300.0 << 200.0 << 1.0 << 1 << 0 << 0.0 << 1920 << 0.0 << "full";
        QTest::newRow("rounded card") << 150.0 << 225.0 << 1.0 << 0 << 0 << 0.0 << 1920 << 10.0 << "w160-r10-150x225";
        QTest::newRow("rounded, no height yet") << 150.0 << 0.0 << 1.0 << 0 << 0 << 0.0 << 1920 << 10.0 << "";
        QTest::newRow("explicit width") << 300.0 << 200.0 << 2.0 << 0 << 333 << 0.0 << 1920 << 0.0 << "w333";
    }
    void bounds()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        QFETCH(qreal, ratio);
        QFETCH(int, mode);
        QFETCH(int, explicitWidth);
        QFETCH(qreal, aspect);
        QFETCH(int, maxWidth);
        QFETCH(qreal, radius);
        QFETCH(QString, bound);
        ArtworkSource source;
        source.setSource(QStringLiteral("http://127.0.0.1:1/Items/x/Images/Backdrop"));
        source.setDisplayWidth(width);
        source.setDisplayHeight(height);
        source.setDevicePixelRatio(ratio);
        source.setBoundMode(ArtworkSource::BoundMode(mode));
        source.setDecodeWidth(explicitWidth);
        source.setSourceAspectRatio(aspect);
        source.setMaxWidth(maxWidth);
        source.setCornerRadius(radius);
        source.setPriority(ArtworkSource::High);
        source.componentComplete();
        if (bound.isEmpty()) {
            QCOMPARE(source.url(), QString());
            return;
        }
        const auto request = parseArtworkImageId(source.url().mid(QStringLiteral("image://art/").size()));
        QVERIFY(request);
        QCOMPARE(request->source, source.source());
        QCOMPARE(request->priority, ImageFetchPriority::High);
        QCOMPARE(artworkImageId(*request).section(QLatin1Char('/'), 0, 0), bound);
    }

    // Each step is a new source ("-" for none) or ">" for the end of the
    // running fade; the state is current|incoming|pending[|fading].
    void backdropSwitcher_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("state");
        QTest::newRow("first at once") << QStringList{"A"} << "A||";
        QTest::newRow("B fades in over A") << QStringList{"A", "B"} << "A|B||fading";
        QTest::newRow("afterwards only B") << QStringList{"A", "B", ">"} << "B||";
        QTest::newRow("C waits for B") << QStringList{"A", "B", "C"} << "A|B|C|fading";
        QTest::newRow("C fades in after B") << QStringList{"A", "B", "C", ">"} << "B|C||fading";
        QTest::newRow("D replaces C") << QStringList{"A", "B", "C", "D", ">", ">"} << "D||";
        QTest::newRow("back to A") << QStringList{"A", "B", "A", ">"} << "B|A||fading";
        QTest::newRow("same source again") << QStringList{"A", "B", "B"} << "A|B||fading";
        QTest::newRow("back to the incoming cancels") << QStringList{"A", "B", "C", "B", ">"} << "B||";
        QTest::newRow("current again") << QStringList{"A", "A"} << "A||";
        QTest::newRow("none clears at once") << QStringList{"A", "B", "C", "-"} << "||";
        QTest::newRow("then fades over nothing") << QStringList{"A", "-", "B"} << "|B||fading";
        QTest::newRow("first of none") << QStringList{"-", "A"} << "|A||fading";
    }
    void backdropSwitcher()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, state);
        BackdropSwitcher switcher;
        switcher.setFadeDuration(60'000);
        for (const QString &step : steps) {
            if (step == QLatin1String(">"))
                switcher.completeFade();
            else
                switcher.setSource(step == QLatin1String("-") ? QString() : step);
        }
        QCOMPARE(describeSwitcher(switcher), state);
        // At most two layers hold a source.
        QVERIFY(switcher.firstLayer() == switcher.current() || switcher.secondLayer() == switcher.current());
    }

    // A fade runs over its duration by itself, its progress rising.
    void backdropFadeRuns()
    {
        BackdropSwitcher switcher;
        switcher.setFadeDuration(200);
        switcher.setSource(QStringLiteral("A"));
        switcher.setSource(QStringLiteral("B"));
        QVERIFY(switcher.fading());
        QTRY_VERIFY(switcher.fadeProgress() > 0 || !switcher.fading());
        QTRY_VERIFY_WITH_TIMEOUT(!switcher.fading(), 5000);
        QCOMPARE(describeSwitcher(switcher), QStringLiteral("B||"));
        QCOMPARE(switcher.fadeProgress(), 0.0);
    }

    // The widget shows its placeholder while loading, then the image decoded
    // at its own size, again when it shrinks; a failure shows its error view.
    // The views come and go without a binding loop.
    void artworkImage()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop")));
        ArtworkRig rig;
        rig.server.http().setLatency(400);
        Scene scene;
        const QByteArray qml = "ArtworkImage { objectName: 'poster'; width: 120; height: 180; source: '"
                               + rig.image(0, 300).toUtf8() + "'\n"
                               "  placeholder: Rectangle { objectName: 'placeholder'; color: 'gray' }\n"
                               "  errorView: Rectangle { objectName: 'error'; color: 'red' } }\n"
                               "ArtworkImage { objectName: 'missing'; x: 200; width: 120; height: 180;"
                               " source: '" + rig.server.origin().toUtf8() + "/Items/none/Images/Primary'\n"
                               "  errorView: Rectangle { objectName: 'error2'; color: 'red' } }";
        QVERIFY(scene.load(&rig, qml));
        QTRY_VERIFY(scene.item(QStringLiteral("placeholder")));
        QQuickItem *poster = scene.item(QStringLiteral("poster"));
        QTRY_COMPARE_WITH_TIMEOUT(poster->property("status").toInt(), 1 /* Image.Ready */, 20000);
        QVERIFY(!scene.item(QStringLiteral("placeholder")));
        QCOMPARE(poster->property("decodedWidth").toInt(), 120);
        QQuickItem *image = tarvo::test::findNamedItem(poster, QStringLiteral("artworkImage"));
        QCOMPARE(image->property("cache").toBool(), false);
        QCOMPARE(image->property("sourceSize").toSize(), QSize(120, 180));
        poster->setSize(QSizeF(80, 120));
        QTRY_COMPARE_WITH_TIMEOUT(poster->property("decodedWidth").toInt(), 80, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(poster->property("status").toInt(), 1 /* Image.Ready */, 20000);
        QVERIFY(!scene.item(QStringLiteral("placeholder")));
        QTRY_VERIFY_WITH_TIMEOUT(scene.item(QStringLiteral("error2")), 20000);
        for (const FakeRequest &r : rig.imageRequests())
            QCOMPARE(r.header("User-Agent"), QByteArray("TarvoTV-test/1.0"));
    }

    // A new address for the picture on show: of the same subject (the same
    // source at another size, another source the owner names the same
    // subject), the picture stays until the next one is ready, then the one
    // before is let go; of another subject, the image area waits as before.
    // A widget whose size is animated towards a settled size asks for the
    // picture once, at that size, however many sizes it passes.
    void newAddressKeepsThePictureOfItsSubject_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("bound"); // of the address asked for last
        QTest::newRow("resized") << "resize" << true << "w200";
        QTest::newRow("another source of the subject") << "source" << true << "w120";
        QTest::newRow("another subject") << "subject" << false << "w120";
        QTest::newRow("animated to a settled size") << "animate" << true << "w240";
    }
    void newAddressKeepsThePictureOfItsSubject()
    {
        QFETCH(QString, change);
        QFETCH(bool, held);
        QFETCH(QString, bound);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop|TypeError|ReferenceError")));
        ArtworkRig rig;
        Scene scene;
        const QByteArray qml = "ArtworkImage { objectName: 'poster'; width: 120; height: 180; subject: 'film';"
                               " source: '" + rig.image(0, 300).toUtf8() + "'\n"
                               "  placeholder: Rectangle { objectName: 'placeholder'; color: 'gray' } }";
        QVERIFY(scene.load(&rig, qml));
        QQuickItem *poster = scene.item(QStringLiteral("poster"));
        QTRY_COMPARE_WITH_TIMEOUT(poster->property("status").toInt(), 1 /* Image.Ready */, 20000);
        auto *art = poster->findChild<ArtworkSource *>();
        QVERIFY(art);
        QStringList asked;
        connect(art, &ArtworkSource::urlChanged, this, [&] { asked << art->url(); });
        StatusNotes statuses(poster);
        bool placeholderShown = false;
        connect(scene.window, &QQuickWindow::afterAnimating, this,
                [&] { placeholderShown = placeholderShown || scene.item(QStringLiteral("placeholder")); });
        rig.server.http().setLatency(300); // the next source takes a while
        if (change == QLatin1String("resize")) {
            poster->setSize(QSizeF(200, 300));
        } else if (change == QLatin1String("source")) {
            poster->setProperty("source", rig.image(1, 300));
        } else if (change == QLatin1String("subject")) {
            poster->setProperty("subject", QStringLiteral("series"));
            poster->setProperty("source", rig.image(1, 300));
        } else {
            // As an owner's binding sets them (a write from C++ would leave the default bindings on).
            QQmlProperty::write(poster, QStringLiteral("settledWidth"), 240.0);
            QQmlProperty::write(poster, QStringLiteral("settledHeight"), 180.0);
            for (int w = 125; w <= 240; w += 5) {
                poster->setWidth(w);
                QTest::qWait(1); // a frame's turn of the event loop
            }
        }
        // The address the widget asks for last is the one on show in the end.
        const auto onShow = [&] {
            for (QQuickItem *layer : poster->findChildren<QQuickItem *>(QStringLiteral("artworkImage"))) {
                if (layer->isVisible() && layer->property("status").toInt() == 1)
                    return layer->property("source").toString();
            }
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty() && onShow() == asked.last(), 20000);
        QVERIFY2(asked.size() == 1, qPrintable(asked.join(u' ')));
        QCOMPARE(parseArtworkImageId(asked.last().mid(QStringLiteral("image://art/").size()))->width,
                 bound.mid(1).toInt());
        QCOMPARE(!statuses.seen.contains(2 /* Image.Loading */), held);
        QCOMPARE(!placeholderShown, held);
        // The picture before is let go: no layer keeps another address.
        for (QQuickItem *layer : poster->findChildren<QQuickItem *>(QStringLiteral("artworkImage"))) {
            const QString source = layer->property("source").toString();
            QVERIFY2(source.isEmpty() || source == asked.last(), qPrintable(source));
        }
    }

    // A foreground image (a photo in the viewer) is decoded by the pipeline
    // before the image item is given its address, so the item changes once,
    // with something to show; a newer source before the decode ends replaces
    // the one asked for, and a failed decode still reaches the item, which
    // shows its error. Once it arrived, the window draws it at once, without
    // the platform's delay for gathering update requests. Other artwork gives
    // its address at once.
    void foregroundAddressComesOnceDecoded_data()
    {
        QTest::addColumn<bool>("foreground");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status"); // the item's in the end
        QTest::newRow("foreground") << true << "" << 1;
        QTest::newRow("foreground, superseded") << true << "another" << 1;
        QTest::newRow("foreground, failed") << true << "missing" << 3;
        QTest::newRow("background") << false << "" << 1;
    }
    void foregroundAddressComesOnceDecoded()
    {
        QFETCH(bool, foreground);
        QFETCH(QString, change);
        QFETCH(int, status);
        ArtworkRig rig;
        Scene scene;
        const QByteArray qml = "ArtworkImage { objectName: 'photo'; width: 300; height: 200; foreground: "
                               + QByteArray(foreground ? "true" : "false") + " }";
        QVERIFY(scene.load(&rig, qml));
        QQuickItem *photo = scene.item(QStringLiteral("photo"));
        auto *art = photo->findChild<ArtworkSource *>();
        QVERIFY(art);
        // At each address given: whether the decoded image was already there.
        QStringList asked;
        QList<bool> decodedFirst;
        connect(art, &ArtworkSource::urlChanged, this, [&] {
            asked << art->url();
            const auto request = parseArtworkImageId(art->url().mid(QStringLiteral("image://art/").size()));
            decodedFirst << (request && rig.stack->pipeline().cached(*request).has_value());
        });
        ArrivalDraws arrivals(photo, scene.window);
        rig.server.http().setLatency(200);
        const QString missing = rig.server.origin() + QStringLiteral("/Items/00000000000000000000000000000000/Images/Primary");
        photo->setProperty("source", change == QLatin1String("missing") ? missing : rig.image(0, 300));
        if (change == QLatin1String("another")) {
            QTRY_VERIFY_WITH_TIMEOUT(!rig.imageRequests().isEmpty(), 20000); // the first is on its way
            photo->setProperty("source", rig.image(1, 300));
        }
        QTRY_COMPARE_WITH_TIMEOUT(photo->property("status").toInt(), status, 20000);
        QVERIFY2(asked.size() == 1, qPrintable(asked.join(u' ')));
        const QString expected = change == QLatin1String("missing") ? missing
                                 : change == QLatin1String("another") ? rig.image(1, 300)
                                                                      : rig.image(0, 300);
        QCOMPARE(parseArtworkImageId(asked.last().mid(QStringLiteral("image://art/").size()))->source, expected);
        QCOMPARE(decodedFirst.last(), foreground && status == 1);
        QCOMPARE(arrivals.arrived, status == 1 ? 1 : 0);
        QCOMPARE(arrivals.drawnAtOnce, foreground && status == 1 ? 1 : 0);
    }

    // An engine that was given no artwork service makes one of its own.
    void engineWithoutService()
    {
        ArtworkRig rig;
        Scene scene;
        QVERIFY(scene.load(nullptr, "ArtworkImage { objectName: 'poster'; width: 64; height: 96; source: '"
                                        + rig.image(2).toUtf8() + "' }"));
        QTRY_COMPARE_WITH_TIMEOUT(scene.item(QStringLiteral("poster"))->property("status").toInt(), 1, 20000);
        QCOMPARE(rig.imageRequests().size(), 1);
        QVERIFY(!rig.imageRequests()[0].header("User-Agent").isEmpty());
    }

    // The backdrop fades the new image in over the old one, which stays
    // loaded underneath until the fade ends.
    void fullscreenBackdrop()
    {
        ArtworkRig rig;
        Scene scene;
        QVERIFY(scene.load(&rig, "property string shown: '" + rig.image(0).toUtf8()
                                     + "'\nFullscreenBackdrop { objectName: 'backdrop'; anchors.fill: parent;"
                                       " fadeDuration: 60000; source: shown }"));
        QQuickItem *backdrop = scene.item(QStringLiteral("backdrop"));
        QPointer<QQuickItem> first = scene.item(QStringLiteral("backdropLayer0"));
        QTRY_COMPARE_WITH_TIMEOUT(first->property("status").toInt(), 1, 20000);
        QCOMPARE(first->opacity(), 1.0);
        scene.root->setProperty("shown", rig.image(1));
        auto *switcher = backdrop->property("switcher").value<BackdropSwitcher *>();
        QVERIFY(switcher && switcher->fading());
        QQuickItem *second = scene.item(QStringLiteral("backdropLayer1"));
        QTRY_COMPARE_WITH_TIMEOUT(second->property("status").toInt(), 1, 20000);
        QVERIFY(second->z() > first->z());
        QVERIFY(second->opacity() < 1.0);
        QVERIFY(first->isVisible());
        switcher->completeFade();
        QCOMPARE(second->opacity(), 1.0);
        QTRY_VERIFY(!first || !first->isVisible()); // the old layer is dropped
        QCOMPARE(second->property("status").toInt(), 1); // not loaded again
        // Backdrops load at high priority and cover the box at 16:9.
        QCOMPARE(second->property("decodedWidth").toInt(), 540);
    }
};

TARVO_TEST_MAIN(ArtworkWidgetsTest)
#include "test_artwork_widgets.moc"
