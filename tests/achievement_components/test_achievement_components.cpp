// The achievements tiles and chat bubbles on one page: a bubble's emoji
// runs, a received photo decoded at the size shown, a photo that cannot be
// shown, the read mark, and on a TV the select key on bubbles and the photo
// viewer. With TARVO_E2E_SHOTS naming a folder the page is saved in the TV,
// desktop and phone sizes.
#include "ui/components/achievements/chat_photo.h"
#include "ui/components/achievements/emoji_text_item.h"
#include "util/device/platform_detection.h"
#include "util/focus/focus_system.h"
#include "util/focus/input_mode_tracker.h"

#include "compare_eq.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAccessible>
#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace tarvo;

namespace {

QByteArray galleryPhoto()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 1200);
    sky.setColorAt(0, QColor(255, 170, 90));
    sky.setColorAt(1, QColor(40, 60, 140));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 230, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(1100, 500), 160, 160);
    painter.setBrush(QColor(20, 30, 50));
    painter.drawRect(0, 850, 1600, 350);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return bytes;
}

} // namespace

class TestAchievementComponents : public QObject {
    Q_OBJECT

    std::unique_ptr<FocusSystem> m_focus;
    std::unique_ptr<QQuickView> m_view;

    bool show(QSize size)
    {
        m_view.reset();
        m_view = std::make_unique<QQuickView>();
        m_focus->provideTo(m_view->engine());
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(size);
        m_view->setInitialProperties({{QStringLiteral("photoBytes"), galleryPhoto()}});
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(ACHIEVEMENT_COMPONENTS_DATA "/AchievementGallery.qml")));
        if (m_view->status() != QQuickView::Ready) {
            qWarning() << m_view->errors();
            return false;
        }
        m_view->show();
        m_view->requestActivate();
        m_focus->inputMode().attach();
        m_focus->inputMode().keyUsed();
        return QTest::qWaitForWindowExposed(m_view.get());
    }
    QQuickItem *named(const QString &name) const { return test::findNamedItem(m_view->contentItem(), name); }
    QQuickItem *inside(const QString &owner, const QString &name) const
    {
        QQuickItem *o = named(owner);
        return o ? test::findNamedItem(o, name) : nullptr;
    }
    int photoStatus(const QString &bubble) const
    {
        QQuickItem *photo = inside(bubble, QStringLiteral("chatPhoto"));
        return photo ? photo->property("status").toInt() : -1;
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        // Let the photo and the drawn texts reach the screen.
        QTRY_VERIFY_WITH_TIMEOUT(photoStatus(QStringLiteral("photoBubble")) == int(ChatPhotoItem::Status::Ready), 20000);
        QTest::qWait(0);
        m_view->grabWindow().save(folder + QStringLiteral("/achievement-gallery-") + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        QAccessible::setActive(true);
        m_focus = std::make_unique<FocusSystem>(QCoreApplication::instance());
    }
    void cleanup()
    {
        m_view.reset();
        PlatformDetection::setInterfaceLayout(InterfaceLayout::desktop);
    }

    void bubblesAndTiles_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QString>("name");
        QTest::newRow("desktop") << QSize(1280, 800) << false << "desktop";
        QTest::newRow("phone") << QSize(412, 860) << false << "phone";
        QTest::newRow("tv") << QSize(1920, 1080) << true << "tv";
    }
    void bubblesAndTiles()
    {
        QFETCH(QSize, size);
        QFETCH(bool, tv);
        QFETCH(QString, name);
        PlatformDetection::setInterfaceLayout(tv ? InterfaceLayout::tv : InterfaceLayout::desktop);
        QVERIFY(show(size));

        // "👋🏽 🇪🇪 1️⃣ ©️" between words: four emoji runs in one drawn text.
        auto *text = qobject_cast<EmojiTextItem *>(inside(QStringLiteral("emojiBubble"), QStringLiteral("bubbleText")));
        QVERIFY(text);
        QCOMPARE(text->emojiRunCount(), 4);
        QVERIFY(text->width() > 0 && text->height() > 0);
        QVERIFY(inside(QStringLiteral("emojiBubble"), QStringLiteral("bubbleSender"))->isVisible());

        // The photo decoded at the size it is shown: within 336 x 280.
        QTRY_COMPARE_WITH_TIMEOUT(photoStatus(QStringLiteral("photoBubble")), int(ChatPhotoItem::Status::Ready), 20000);
        QQuickItem *photo = inside(QStringLiteral("photoBubble"), QStringLiteral("chatPhoto"));
        QVERIFY(photo->height() <= 280 && photo->height() > 200);
        QVERIFY(photo->width() <= 336);
        QVERIFY(photo->isVisible());

        // A picture whose bytes did not come: the broken-picture icon.
        QVERIFY(inside(QStringLiteral("brokenBubble"), QStringLiteral("chatPhotoBroken"))->isVisible());
        QVERIFY(!inside(QStringLiteral("brokenBubble"), QStringLiteral("bubbleText"))->isVisible());
        QCOMPARE(photoStatus(QStringLiteral("brokenBubble")), int(ChatPhotoItem::Status::Failed));

        // Own messages sit at the right edge with their read mark, others' at the left.
        QQuickItem *own = inside(QStringLiteral("ownBubble"), QStringLiteral("bubbleFrame"));
        QQuickItem *other = inside(QStringLiteral("emojiBubble"), QStringLiteral("bubbleFrame"));
        QCOMPARE(own->x() + own->width(), own->parentItem()->width());
        QCOMPARE(other->x(), 0.0);
        QQuickItem *mark = inside(QStringLiteral("ownBubble"), QStringLiteral("bubbleReadMark"));
        QVERIFY(mark->isVisible());
        QAccessibleInterface *markAccessible = QAccessible::queryAccessibleInterface(mark);
        QVERIFY(markAccessible);
        QCOMPARE(markAccessible->text(QAccessible::Name), QStringLiteral("Seen"));
        QVERIFY(!inside(QStringLiteral("emojiBubble"), QStringLiteral("bubbleReadMark"))->isVisible());

        shot(name);
        if (size.width() < 600) {
            // On a phone the chat stands below the tiles: its own picture.
            QQuickItem *flick = named(QStringLiteral("galleryFlick"));
            QQuickItem *threads = named(QStringLiteral("emojiBubble"));
            const qreal top = threads->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
            flick->setProperty("contentY", std::max<qreal>(0, top - 300));
            shot(name + QStringLiteral("-chat"));
        }
    }

    void tvSelectKeyOnBubbles()
    {
        PlatformDetection::setInterfaceLayout(InterfaceLayout::tv);
        QVERIFY(show(QSize(1920, 1080)));
        QQuickItem *root = m_view->rootObject();
        QTRY_COMPARE_WITH_TIMEOUT(photoStatus(QStringLiteral("photoBubble")), int(ChatPhotoItem::Status::Ready), 20000);

        // Another person's picture message: select opens the viewer, select closes it.
        QQuickItem *photoBubble = named(QStringLiteral("photoBubble"));
        photoBubble->forceActiveFocus();
        QTRY_VERIFY(photoBubble->hasActiveFocus());
        // The focus draws the border without moving the text.
        QQuickItem *frame = inside(QStringLiteral("photoBubble"), QStringLiteral("bubbleFrame"));
        QObject *border = frame->property("border").value<QObject *>();
        QTRY_VERIFY(border->property("color").value<QColor>().alpha() > 0);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_VERIFY(named(QStringLiteral("photoViewer")) && named(QStringLiteral("photoViewer"))->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_VERIFY(photoBubble->hasActiveFocus());

        // The user's own message runs its action once, even when the key is held.
        QQuickItem *ownBubble = named(QStringLiteral("ownBubble"));
        ownBubble->forceActiveFocus();
        QTRY_VERIFY(ownBubble->hasActiveFocus());
        QTest::keyPress(m_view.get(), Qt::Key_Return);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(m_view.get(), &repeat);
        QTest::keyRelease(m_view.get(), Qt::Key_Return);
        QTRY_COMPARE(root->property("ownActions").toInt(), 1);

        // A text message of someone else has no select action: nothing opens.
        QQuickItem *emojiBubble = named(QStringLiteral("emojiBubble"));
        emojiBubble->forceActiveFocus();
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QVERIFY(!named(QStringLiteral("photoViewer")));
        QCOMPARE(root->property("ownActions").toInt(), 1);

        // A shop tile that can be bought runs its buy on select; one the
        // score does not cover is disabled and never takes the focus.
        QQuickItem *dear = named(QStringLiteral("dearShopTile"));
        QVERIFY(!dear->isEnabled());
        dear->forceActiveFocus();
        QVERIFY(!dear->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QCOMPARE(root->property("buys").toInt(), 0);
        QQuickItem *shop = named(QStringLiteral("shopTile"));
        shop->forceActiveFocus();
        QTRY_VERIFY(shop->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_COMPARE(root->property("buys").toInt(), 1);
        QTest::qWait(0);
        QCOMPARE(root->property("buys").toInt(), 1);
        // On a TV a tile has no tap of its own: a click buys nothing more.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, shop->mapToScene(QPointF(shop->width() / 2, shop->height() / 2)).toPoint());
        QTest::qWait(0);
        QCOMPARE(root->property("buys").toInt(), 1);

        // A focused tile on a TV is drawn inverted.
        QQuickItem *badge = named(QStringLiteral("badgeUnlocked"));
        badge->forceActiveFocus();
        QTRY_VERIFY(badge->property("inverted").toBool());
        photoBubble->forceActiveFocus();
        QTRY_VERIFY(photoBubble->hasActiveFocus());
        badge->forceActiveFocus();
        QTRY_VERIFY(badge->hasActiveFocus());
        shot(QStringLiteral("tv-focused"));

        // The composer on a TV: select opens its keyboard.
        QQuickItem *composer = named(QStringLiteral("composer"));
        composer->forceActiveFocus();
        QTRY_VERIFY(composer->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_VERIFY(composer->property("keyboardOpen").toBool());
        // Its limit holds there too.
        QQuickItem *tvField = inside(QStringLiteral("composer"), QStringLiteral("socialTextFieldTv"));
        tvField->setProperty("text", QString(130, QLatin1Char('y')));
        QTRY_COMPARE(composer->property("text").toString().size(), 100);
        QCOMPARE(tvField->property("text").toString().size(), 100);
    }

    void composerDrawsEmojiAndKeepsItsLimit()
    {
        QVERIFY(show(QSize(1280, 800)));
        QQuickItem *composer = named(QStringLiteral("composer"));
        QQuickItem *input = inside(QStringLiteral("composer"), QStringLiteral("socialTextFieldInput"));
        QVERIFY(input);
        input->forceActiveFocus();
        QTRY_VERIFY(input->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_H);
        input->setProperty("text", QStringLiteral("hi 👋🏽 and 🇪🇪"));
        QTRY_COMPARE(composer->property("emojiRuns").toInt(), 2);
        QCOMPARE(composer->property("text").toString(), QStringLiteral("hi 👋🏽 and 🇪🇪"));
        // Elsewhere a tap runs a tile's action, once; an offer that cannot be bought takes none.
        QObject *root = m_view->rootObject();
        for (const char *tile : {"shopTile", "dearShopTile"}) {
            QQuickItem *item = named(QLatin1String(tile));
            QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        }
        QTRY_COMPARE(root->property("buys").toInt(), 1);
        QTest::qWait(0);
        QCOMPARE(root->property("buys").toInt(), 1);
        // Pasted text past 100 characters is cut at 100.
        input->setProperty("text", QString(130, QLatin1Char('x')));
        QTRY_COMPARE(composer->property("text").toString().size(), 100);
        QCOMPARE(input->property("text").toString().size(), 100);
    }
};

TARVO_TEST_MAIN(TestAchievementComponents)
#include "test_achievement_components.moc"
