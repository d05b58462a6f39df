// The Quastel card of the home media bar over the real artwork pipeline and
// the loopback fake server: a new slide fades in only once its picture is
// decoded, of two changes made while a picture is still loading only the
// later one is shown, and each picture has a depth zoom of its own while the
// card is active.

#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "design/theme_system.h"
#include <async_support/clock.h>
#include "preference/user_preferences.h"
#include "ui/components/images/artwork_service.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

struct QuastelSlides final : MediaBarSource {
    std::vector<MediaBarSlideItem> slides;
    QCoro::Task<MediaBarState> loadItems(EarlyResult) override { co_return MediaBarReady{slides}; }
    std::chrono::milliseconds timeBudget() const override { return std::chrono::minutes(1); }
};

const char *kCard = R"(
import QtQuick
import TarvoTV
Window {
    id: card
    property MediaBarController controller
    property bool focused: false
    width: 800
    height: 450
    visible: true
    QuastelSlideshow { anchors.fill: parent; controller: card.controller; focused: card.focused }
}
)";

} // namespace

class QuastelCardTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeMediaServer m_server;
    QStringList m_ids;
    std::unique_ptr<PreferenceStore> m_store;
    std::shared_ptr<UserPreferences> m_prefs;
    std::unique_ptr<ArtworkStack> m_stack;
    std::unique_ptr<ArtworkService> m_artwork;
    std::unique_ptr<ThemeSystem> m_theme;
    std::shared_ptr<MediaBarViewModel> m_bar;
    std::unique_ptr<MediaBarController> m_controller;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_window;

    QString backdrop(int i) const { return QStringLiteral("/Items/%1/Images/Backdrop").arg(m_ids.value(i)); }
    // The slide the card shows in full: the address of its base layer.
    QString shown() const
    {
        for (QQuickItem *layer : layers()) {
            if (layer->property("base").toBool())
                return QUrl(layer->property("url").toString()).path();
        }
        return {};
    }
    bool fading() const
    {
        for (QQuickItem *layer : layers()) {
            if (layer->property("incoming").toBool())
                return true;
        }
        return false;
    }
    QQuickItem *layerShowing(const QString &path, const char *role) const
    {
        for (QQuickItem *layer : layers()) {
            if (layer->property(role).toBool() && QUrl(layer->property("url").toString()).path() == path)
                return layer;
        }
        return nullptr;
    }
    QList<QQuickItem *> layers() const
    {
        QList<QQuickItem *> out;
        auto *window = qobject_cast<QQuickWindow *>(m_window.get());
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("mediaBarQuastelLayer"))
                out << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        if (window)
            walk(window->contentItem());
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_ids = m_server.itemIds(QStringLiteral("Movie"));
        QVERIFY(m_ids.size() >= 3);
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath(QStringLiteral("p.json")));
        m_store->initBlocking();
        m_prefs = std::make_shared<UserPreferences>(*m_store);
        awaitTask(m_prefs->set(UserPreferences::mediaBarMode(), QStringLiteral("quastel")));
        awaitTask(m_prefs->set(UserPreferences::mediaBarAutoAdvance, false));

        ArtworkStack::Options options;
        options.folder = m_dir.filePath(QStringLiteral("libCachedImageData"));
        options.userAgent = "TarvoTV-test/1.0";
        m_stack = std::make_unique<ArtworkStack>(std::move(options));
        QVERIFY(QCoro::waitFor(m_stack->index().open()));

        auto source = std::make_shared<QuastelSlides>();
        for (int i = 0; i < 3; ++i) {
            MediaBarSlideItem slide;
            slide.id = m_ids[i];
            slide.name = QStringLiteral("Film %1").arg(i + 1);
            slide.backdropUrl = m_server.origin() + backdrop(i) + QStringLiteral("?maxWidth=1280&tag=q%1").arg(i);
            source->slides.push_back(slide);
        }
        m_bar = std::make_shared<MediaBarViewModel>(MediaBarViewModel::Collaborators{source, m_prefs, {}, {}, {}, {}});
        awaitTask(m_bar->loadNow());
        MediaBarController::Collaborators c;
        c.preferences = m_prefs;
        c.clock = Clock::system();
        m_controller = std::make_unique<MediaBarController>(std::move(c));
        m_controller->setViewModel(m_bar);

        m_engine = std::make_unique<QQmlEngine>();
        m_theme = std::make_unique<ThemeSystem>();
        m_theme->provideTo(m_engine.get());
        m_artwork = std::make_unique<ArtworkService>(&m_stack->pipeline());
        provideQmlSingleton(m_engine.get(), m_artwork.get());
        m_artwork->installInto(m_engine.get());
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(m_engine.get());
        component.setData(kCard, QUrl());
        m_window.reset(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(m_controller.get())}}));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QCOMPARE(layers().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(shown(), backdrop(0), 10000);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_engine.reset();
        m_controller.reset();
        if (m_bar)
            m_bar->dispose();
    }

    // The next slide waits, unseen, for its picture; once it arrives the
    // slide fades in.
    void aSlideFadesInOnceItsPictureIsDecoded()
    {
        std::shared_ptr<FakeHold> held = m_server.http().hold("GET", QLatin1Char('^') + backdrop(1), 1);
        m_controller->next();
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        QCOMPARE(shown(), backdrop(0));
        QVERIFY(!fading());
        held->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(fading(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shown(), backdrop(1), 10000);
        QTRY_VERIFY(!fading());
    }

    // A change made while the picture of the one before is still loading:
    // that one is dropped, and only the later slide fades in.
    void aLaterChangeDropsTheSlideStillLoading()
    {
        m_controller->goToPage(0); // decoded before: at once
        QTRY_COMPARE_WITH_TIMEOUT(shown(), backdrop(0), 10000);
        QTRY_VERIFY(!fading());
        // Slide 2 has not been asked for yet: it waits for its picture.
        std::shared_ptr<FakeHold> held = m_server.http().hold("GET", QLatin1Char('^') + backdrop(2), 1);
        m_controller->goToPage(2);
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        m_controller->goToPage(1); // decoded in the test before
        QTRY_COMPARE_WITH_TIMEOUT(shown(), backdrop(1), 10000);
        QTRY_VERIFY(!fading());
        QCOMPARE(shown(), backdrop(1));
        held->releaseAll();
    }

    // Focus raises the shown picture's depth; a slide arriving meanwhile
    // starts deep and settles; losing focus flattens every picture at once.
    void depthZoomFollowsActivity()
    {
        m_controller->goToPage(0);
        QTRY_COMPARE_WITH_TIMEOUT(shown(), backdrop(0), 10000);
        QTRY_VERIFY(!fading());
        m_window->setProperty("focused", true);
        QQuickItem *base = layerShowing(backdrop(0), "base");
        QVERIFY(base);
        QTRY_VERIFY(base->property("depth").toDouble() > 0.5);
        m_controller->goToPage(1); // decoded before: it fades in at once
        QTRY_VERIFY_WITH_TIMEOUT(layerShowing(backdrop(1), "incoming"), 10000);
        QVERIFY(layerShowing(backdrop(1), "incoming")->property("depth").toDouble() > 0.9);
        QTRY_COMPARE(shown(), backdrop(1));
        m_window->setProperty("focused", false);
        for (QQuickItem *layer : layers())
            QCOMPARE(layer->property("depth").toDouble(), 0.0);
    }
};

TARVO_TEST_MAIN(QuastelCardTest)
#include "test_quastel_card.moc"
