// The base of the drawn items and its text cache: lines laid out and drawn in
// Latin, Hebrew, Arabic and CJK; what each drawn item tells a screen reader,
// from the texts it draws; mirroring as LayoutMirroring mirrors QML items;
// and presses, of the pointer and of the keys, taken by the rules an item gives.
#include "ui/components/drawn/drawn_item.h"
#include "ui/components/drawn/drawn_text.h"
#include "ui/components/drawn/key_press.h"
#include "ui/components/chrome/expandable_icon_button.h"
#include "ui/components/media/atlas_image.h"
#include "ui/components/media/media_card_item.h"
#include "ui/components/media/track_row_item.h"
#include "ui/screens/detail/modern/details_tab_entry_item.h"
#include "ui/screens/detail/modern/modern_facts_row_item.h"
#include "ui/screens/detail/modern/season_card_item.h"
#include "ui/screens/detail/spotlight/spotlight_grid_cell_item.h"
#include "ui/screens/detail/spotlight/spotlight_summary_card_item.h"

#include "qml_scene.h"

#include <QAccessible>
#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QStandardItemModel>
#include <QStyleHints>
#include <QTest>

#include "fakes/fake_clock.h"
#include "quick_items.h"
#include "test_registry.h"

using namespace tarvo;

Q_DECLARE_METATYPE(tarvo::KeyPressRules)

namespace {

// The columns of an image where anything is drawn.
std::pair<int, int> inkColumns(const QImage &image)
{
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

QFont pixelFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

// An item that only takes presses, by the rules it is given.
class PressProbe : public DrawnItem {
public:
    PressRules rules;
    int taps = 0;
    int longPresses = 0;

    KeyPressRules keyRules;
    using DrawnItem::setKeyPressTimer;

protected:
    PressRules pressRules() const override { return rules; }
    KeyPressRules keyPressRules() const override { return keyRules; }
    void pointerTap() override { ++taps; }
    void pointerLongPress() override { ++longPresses; }
};

// A scene from QML text, in a window under the offscreen platform.
using Scene = test::QmlScene;

// Swallows its children's hover events while `swallowing`, as a StackView
// swallows every pointer event for the whole of a page's transition.
class HoverSwallower : public QQuickItem {
public:
    explicit HoverSwallower(QQuickItem *parent) : QQuickItem(parent) { setFiltersChildMouseEvents(true); }
    bool swallowing = true;

protected:
    bool childMouseEventFilter(QQuickItem *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        return swallowing && (type == QEvent::HoverEnter || type == QEvent::HoverMove || type == QEvent::HoverLeave);
    }
};

// An image node that counts what is set on it.
class RecordingImageNode : public QSGImageNode {
public:
    int textureSets = 0;
    int rectSets = 0;

    void setRect(const QRectF &rect) override
    {
        ++rectSets;
        m_rect = rect;
    }
    QRectF rect() const override { return m_rect; }
    void setSourceRect(const QRectF &rect) override { m_sourceRect = rect; }
    QRectF sourceRect() const override { return m_sourceRect; }
    void setTexture(QSGTexture *texture) override
    {
        ++textureSets;
        m_texture = texture;
    }
    QSGTexture *texture() const override { return m_texture; }
    void setFiltering(QSGTexture::Filtering) override {}
    QSGTexture::Filtering filtering() const override { return QSGTexture::Linear; }
    void setMipmapFiltering(QSGTexture::Filtering) override {}
    QSGTexture::Filtering mipmapFiltering() const override { return QSGTexture::None; }
    void setAnisotropyLevel(QSGTexture::AnisotropyLevel) override {}
    QSGTexture::AnisotropyLevel anisotropyLevel() const override { return QSGTexture::AnisotropyNone; }
    void setTextureCoordinatesTransform(TextureCoordinatesTransformMode) override {}
    TextureCoordinatesTransformMode textureCoordinatesTransform() const override { return NoTransform; }
    void setOwnsTexture(bool) override {}
    bool ownsTexture() const override { return false; }

private:
    QRectF m_rect;
    QRectF m_sourceRect;
    QSGTexture *m_texture = nullptr;
};

} // namespace

class DrawnItemsTest : public QObject {
    Q_OBJECT

private slots:
    // As a screen reader does when it starts: the drawn items make their
    // accessible objects from then on.
    void initTestCase() { QAccessible::setActive(true); }

    // The cache lays a line out in its script's direction, wraps it where
    // the script allows (between CJK letters, at Latin word boundaries), cuts
    // the last line with an ellipsis, and draws it at the start of that
    // direction: the right edge for Hebrew and Arabic.
    void textLinesOverScripts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("truncated");
        const QString latin = QStringLiteral("The quiet harbour at night");
        const QString hebrew = QString::fromUtf8("הנמל השקט בלילה");
        const QString arabic = QString::fromUtf8("الميناء الهادئ ليلا");
        const QString cjk = QString::fromUtf8("静かな港の夜の物語を語る映画");
        QTest::newRow("latin, one line") << latin << 600.0 << 1 << false << 1 << false;
        QTest::newRow("latin, wrapped at words") << latin << 120.0 << 4 << false << 3 << false;
        QTest::newRow("latin, cut") << latin << 120.0 << 1 << false << 1 << true;
        QTest::newRow("hebrew, one line") << hebrew << 600.0 << 1 << true << 1 << false;
        QTest::newRow("hebrew, wrapped") << hebrew << 70.0 << 4 << true << 3 << false;
        QTest::newRow("arabic, one line") << arabic << 600.0 << 1 << true << 1 << false;
        QTest::newRow("arabic, cut") << arabic << 80.0 << 1 << true << 1 << true;
        QTest::newRow("cjk, wrapped between letters") << cjk << 100.0 << 8 << false << 3 << false;
        QTest::newRow("cjk, cut") << cjk << 100.0 << 1 << false << 1 << true;
    }
    void textLinesOverScripts()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(int, maxLines);
        QFETCH(bool, rightToLeft);
        QFETCH(int, lines);
        QFETCH(bool, truncated);
        const QFont font = pixelFont(16);
        const drawn_text::Lines laid = drawn_text::layOut({text, font, 1, width, maxLines});
        QCOMPARE(laid.direction, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        if (lines == 3)
            QVERIFY2(laid.lines.size() >= 2, qPrintable(laid.lines.join(u'|')));
        else
            QCOMPARE(laid.lines.size(), lines);
        QCOMPARE(laid.truncated, truncated);
        // Nothing lost or doubled when it fits: the lines put together are the text.
        if (!truncated) {
            QString joined = laid.lines.join(QString());
            QString whole = text;
            QCOMPARE(joined.remove(u' '), whole.remove(u' '));
        } else {
            QVERIFY(laid.lines.last().endsWith(QChar(0x2026)));
        }
        // Drawn start-aligned in a wide box: at the left, or at the right for
        // a right-to-left script.
        const qreal box = 400;
        const drawn_text::Lines one = drawn_text::layOut({text, font, 1, box, 1});
        const QImage image = drawn_text::draw(one, font, {}, box, 1);
        const auto [left, right] = inkColumns(image);
        QVERIFY(right > left);
        if (rightToLeft)
            QVERIFY2(right > image.width() - 8 && left > 8, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
        else
            QVERIFY2(left < 8 && right < image.width() - 8, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
        // Mirrored (right, absolute): every script at the right.
        drawn_text::Style mirrored;
        mirrored.alignment = Qt::AlignRight | Qt::AlignAbsolute;
        QVERIFY(inkColumns(drawn_text::draw(one, font, mirrored, box, 1)).second > image.width() - 8);
    }

    // Arabic letters take their joined forms as they are shaped: the word
    // drawn differs from its letters kept apart by zero-width non-joiners.
    void arabicIsShapedJoined()
    {
        const QFont font = pixelFont(24);
        const QString word = QString::fromUtf8("سلام");
        QString apart;
        for (const QChar letter : word)
            apart += QString(letter) + QChar(0x200C);
        apart.chop(1);
        const auto drawnOf = [&font](const QString &text) {
            return drawn_text::draw(drawn_text::layOut({text, font, 1, 300, 1}), font, {}, 300, 1);
        };
        QVERIFY(drawnOf(word) != drawnOf(apart));
    }

    // The font scale is the layout's: the lines grow with it, and alike
    // blocks at another scale are kept apart.
    void fontScaleIsHonoured()
    {
        const QFont font = pixelFont(14);
        const drawn_text::Lines small = drawn_text::layOut({QStringLiteral("Play"), font, 1, 200, 1});
        const drawn_text::Lines large = drawn_text::layOut({QStringLiteral("Play"), font, 2, 200, 1});
        QVERIFY(large.lineHeight > 1.8 * small.lineHeight);
        const drawn_text::Drawn a = drawn_text::drawnBlock({QStringLiteral("Play"), font, 1, 200, 1}, {}, 1);
        const drawn_text::Drawn b = drawn_text::drawnBlock({QStringLiteral("Play"), font, 2, 200, 1}, {}, 1);
        QVERIFY(b.image.height() > a.image.height());
    }

    // Layouts and advances are kept by everything they depend on: after a
    // block is laid out, one that differs in a single field gets its own
    // lines, not the kept ones.
    void keptLayoutsTellAlikeBlocksApart_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *field : {"text", "font size", "font weight", "scale", "width", "lines", "direction"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }
    void keptLayoutsTellAlikeBlocksApart()
    {
        QFETCH(QString, field);
        const QString text = QStringLiteral("Quiet harbour nights, told one winter at a time");
        drawn_text::Block a{text, pixelFont(15), 1, 140, 1, Qt::LeftToRight};
        drawn_text::Block b = a;
        if (field == u"text")
            b.text = QStringLiteral("Quiet");
        else if (field == u"font size")
            b.font = pixelFont(30);
        else if (field == u"font weight")
            b.font.setWeight(QFont::Black);
        else if (field == u"scale")
            b.fontScale = 2;
        else if (field == u"width")
            b.width = 2000;
        else if (field == u"lines")
            b.maxLines = 6;
        else
            b.direction = Qt::RightToLeft;
        const drawn_text::Lines first = drawn_text::layOut(a);
        const drawn_text::Lines second = drawn_text::layOut(b);
        QVERIFY(drawn_text::layOut(a).lines == first.lines);
        QVERIFY2(second.lines != first.lines || second.lineHeight != first.lineHeight
                     || second.direction != first.direction,
                 qPrintable(second.lines.join(u'|')));
        if (field == u"text" || field == u"width" || field == u"lines")
            QVERIFY(!second.truncated);
        QCOMPARE(second.direction, field == u"direction" ? Qt::RightToLeft : Qt::LeftToRight);
        // A text's advance follows its font and text as QFontMetricsF's does.
        QCOMPARE(drawn_text::advance(a.text, a.font), QFontMetricsF(a.font).horizontalAdvance(a.text));
        const QFont scaled = drawn_text::scaledFont(b.font, b.fontScale);
        QCOMPARE(drawn_text::advance(b.text, scaled), QFontMetricsF(scaled).horizontalAdvance(b.text));
        QCOMPARE(drawn_text::advance(QString(), a.font), 0.0);
    }

    // Each drawn item tells a screen reader its role and a name made of the
    // texts it draws; a lit action button is checked.
    void itemsNameThemselves_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("checked");
        QTest::newRow("card: title, subtitle")
            << QByteArray("MediaCard { objectName: 'probe'; title: 'Heat'; subtitle: '1995' }") << int(QAccessible::Button)
            << QStringLiteral("Heat, 1995") << false;
        QTest::newRow("card without a subtitle")
            << QByteArray("MediaCard { objectName: 'probe'; title: 'Heat' }") << int(QAccessible::Button)
            << QStringLiteral("Heat") << false;
        QTest::newRow("header lines: static text")
            << QByteArray("DetailHeaderLines { objectName: 'probe'; width: 400; text: 'Heat'; facts: '1995 • 2h 50m';"
                          " tagline: 'A Los Angeles crime saga' }")
            << int(QAccessible::StaticText) << QStringLiteral("Heat, 1995 • 2h 50m, A Los Angeles crime saga") << false;
        QTest::newRow("header lines under a logo")
            << QByteArray("DetailHeaderLines { objectName: 'probe'; width: 400; text: 'Heat'; showTitle: false;"
                          " facts: '1995' }")
            << int(QAccessible::StaticText) << QStringLiteral("1995") << false;
        QTest::newRow("action button: its caption")
            << QByteArray("DetailActionButtonItem { objectName: 'probe'; label: 'Play'\n look: DetailActionButtonLook {} }")
            << int(QAccessible::Button) << QStringLiteral("Play") << false;
        QTest::newRow("pill button: its label")
            << QByteArray("ExpandableIconButton { objectName: 'probe'; icon: 'search'; label: 'Search' }")
            << int(QAccessible::Button) << QStringLiteral("Search") << false;
        QTest::newRow("track row: title, subtitle")
            << QByteArray("TrackRowItem { objectName: 'probe'; width: 400; height: 56; number: '3'; title: 'Lantern';"
                          " subtitle: 'The Band' }")
            << int(QAccessible::Button) << QStringLiteral("Lantern, The Band") << false;
        QTest::newRow("track row without a subtitle")
            << QByteArray("TrackRowItem { objectName: 'probe'; width: 400; height: 56; title: 'Lantern' }")
            << int(QAccessible::Button) << QStringLiteral("Lantern") << false;
        QTest::newRow("season card: its name")
            << QByteArray("SeasonCardItem { objectName: 'probe'; width: 150; height: 250; title: 'Season 2';"
                          " subtitle: '8 episodes' }")
            << int(QAccessible::Button) << QStringLiteral("Season 2") << false;
        QTest::newRow("facts row: static text, its facts")
            << QByteArray("ModernFactsRowItem { objectName: 'probe'; width: 400\n facts: ListModel {"
                          " ListElement { kind: 0; text: '2011' } ListElement { kind: 2; text: 'Ended'; ended: true } } }")
            << int(QAccessible::StaticText) << QStringLiteral("2011, Ended") << false;
        QTest::newRow("tab entry: its label")
            << QByteArray("DetailsTabEntryItem { objectName: 'probe'; height: 38; text: 'Episodes' }")
            << int(QAccessible::PageTab) << QStringLiteral("Episodes") << false;
        QTest::newRow("episode card: title, running time")
            << QByteArray("DetailEpisodeCardItem { objectName: 'probe'; width: 300; height: 90; title: 'Pilot';"
                          " runtime: '42m' }")
            << int(QAccessible::Button) << QStringLiteral("Pilot, 42m") << false;
        QTest::newRow("summary card: title. summary")
            << QByteArray("SpotlightSummaryCardItem { objectName: 'probe'; width: 300; height: 170; title: 'Cast';"
                          " summary: '12 people' }")
            << int(QAccessible::Button) << QStringLiteral("Cast. 12 people") << false;
        QTest::newRow("section view cell: its text")
            << QByteArray("SpotlightGridCellItem { objectName: 'probe'; width: 120; title: 'Ann';"
                          " subtitle: 'Director'; accessibleText: 'Ann, Director' }")
            << int(QAccessible::Button) << QStringLiteral("Ann, Director") << false;
    }
    void itemsNameThemselves()
    {
        QFETCH(QByteArray, qml);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(bool, checked);
        Scene scene;
        QVERIFY(scene.load(qml));
        QQuickItem *probe = scene.item(QStringLiteral("probe"));
        QVERIFY(probe);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(probe);
        QVERIFY(face);
        QCOMPARE(int(face->role()), role);
        QCOMPARE(face->text(QAccessible::Name), name);
        QCOMPARE(bool(face->state().checked), checked);
        // A focusable one reports the keyboard focus it takes.
        if (probe->activeFocusOnTab()) {
            probe->forceActiveFocus();
            QTRY_VERIFY(probe->hasActiveFocus());
            QVERIFY(face->state().focused);
        }
    }

    // A card follows its label lines and the focus its row shows on it.
    void cardFollowsItsTextsAndRowFocus()
    {
        Scene scene;
        QVERIFY(scene.load("MediaCard { objectName: 'card'; title: 'Heat'; subtitle: '1995'; isFocused: false }"));
        auto *card = qobject_cast<MediaCardItem *>(scene.item(QStringLiteral("card")));
        QVERIFY(card);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(card);
        QVERIFY(face);
        card->setProperty("title", QStringLiteral("Ronin"));
        QTRY_COMPARE(face->text(QAccessible::Name), QStringLiteral("Ronin, 1995"));
        QVERIFY(!face->state().focused);
        card->setIsFocused(true);
        QVERIFY(face->state().focused);
    }

    // Mirroring reaches a drawn item as it reaches QML items: by its own
    // LayoutMirroring or an ancestor's whose children inherit it; explicit
    // left and right swap, and a rectangle laid out from the left moves to
    // the right.
    void mirroringFollowsLayoutMirroring_data()
    {
        QTest::addColumn<QByteArray>("outer");
        QTest::addColumn<QByteArray>("inner");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("none") << QByteArray() << QByteArray() << false;
        QTest::newRow("own") << QByteArray() << QByteArray("LayoutMirroring.enabled: true") << true;
        QTest::newRow("inherited")
            << QByteArray("LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true") << QByteArray() << true;
        QTest::newRow("not inherited") << QByteArray("LayoutMirroring.enabled: true") << QByteArray() << false;
        QTest::newRow("inherited, turned off")
            << QByteArray("LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true")
            << QByteArray("LayoutMirroring.enabled: false") << false;
    }
    void mirroringFollowsLayoutMirroring()
    {
        QFETCH(QByteArray, outer);
        QFETCH(QByteArray, inner);
        QFETCH(bool, mirrored);
        Scene scene;
        QVERIFY(scene.load("Item { width: 400; height: 100; " + outer
                           + "\n Item { width: 400; height: 100\n DetailHeaderLines { objectName: 'lines'; width: 400; "
                             "text: 'Heat'; "
                           + inner + " } } }"));
        auto *lines = qobject_cast<DrawnItem *>(scene.item(QStringLiteral("lines")));
        QVERIFY(lines);
        QCOMPARE(lines->layoutMirrored(), mirrored);
        QCOMPARE(lines->effectiveAlignment(Qt::AlignLeft) & (Qt::AlignLeft | Qt::AlignRight),
                 mirrored ? Qt::AlignRight : Qt::AlignLeft);
        QCOMPARE(lines->effectiveAlignment(Qt::AlignHCenter), Qt::AlignHCenter);
        QCOMPARE(lines->mirrored(QRectF(10, 0, 50, 20)).x(), mirrored ? 340.0 : 10.0);
    }

    // A mirrored pill button reads from the right: its label before its glyph.
    void pillMirrorsItsRow()
    {
        chrome::PillContent content;
        content.glyph = QStringLiteral("X");
        content.iconSize = 24;
        content.label = QStringLiteral("Search");
        content.labelFont = pixelFont(16);
        content.labelWidth = 100;
        content.color = Qt::white;
        const chrome::PillRaster ahead = chrome::rasterPill(content, 1);
        content.mirrored = true;
        const chrome::PillRaster back = chrome::rasterPill(content, 1);
        QCOMPARE(back.rowSize, ahead.rowSize);
        QVERIFY(ahead.image != back.image);
    }

    // Where a track row's parts lie: the number's column, the texts after
    // the thumbnail's room, up to the reorder controls and the "more" icon
    // at the end (4 from the edge, 4 between them).
    void trackRowLayout_data()
    {
        QTest::addColumn<qreal>("leading");
        QTest::addColumn<qreal>("trailing");
        QTest::addColumn<bool>("more");
        QTest::addColumn<QRectF>("texts");
        QTest::addColumn<QRectF>("moreBox");
        QTest::newRow("album row, more") << 0.0 << 0.0 << true << QRectF(40, 0, 320, 56) << QRectF(360, 0, 36, 56);
        QTest::newRow("TV album row") << 0.0 << 0.0 << false << QRectF(40, 0, 356, 56) << QRectF();
        QTest::newRow("playlist row, handle, more")
            << 84.0 << 36.0 << true << QRectF(124, 0, 196, 56) << QRectF(360, 0, 36, 56);
        QTest::newRow("TV playlist row, arrows") << 84.0 << 76.0 << false << QRectF(124, 0, 196, 56) << QRectF();
    }
    void trackRowLayout()
    {
        QFETCH(qreal, leading);
        QFETCH(qreal, trailing);
        QFETCH(bool, more);
        QFETCH(QRectF, texts);
        QFETCH(QRectF, moreBox);
        const TrackRowLayout layout = tarvo::trackRowLayout(400, 56, leading, trailing, more);
        QCOMPARE(layout.number, QRectF(0, 0, 40, 56));
        QCOMPARE(layout.texts, texts);
        QCOMPARE(layout.more, moreBox);
    }

    // A track row's presses: a click on the row or on its "more" icon (at
    // the end, the start under a mirrored layout), a right click, the
    // primary held (no tap after it), and a press dragged away (a flicked
    // list) that does nothing.
    void trackRowPresses_data()
    {
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<int>("drag");
        QTest::addColumn<QString>("signal");
        const int left = Qt::LeftButton, right = Qt::RightButton;
        QTest::newRow("row") << false << 100 << left << false << 0 << QStringLiteral("tapped");
        QTest::newRow("number") << false << 10 << left << false << 0 << QStringLiteral("tapped");
        QTest::newRow("more") << false << 380 << left << false << 0 << QStringLiteral("moreTapped");
        QTest::newRow("just before more") << false << 355 << left << false << 0 << QStringLiteral("tapped");
        QTest::newRow("mirrored more") << true << 20 << left << false << 0 << QStringLiteral("moreTapped");
        QTest::newRow("mirrored, at the end") << true << 380 << left << false << 0 << QStringLiteral("tapped");
        QTest::newRow("right click") << false << 100 << right << false << 0 << QStringLiteral("secondaryTapped");
        QTest::newRow("right click on more") << false << 380 << right << false << 0 << QStringLiteral("secondaryTapped");
        QTest::newRow("held") << false << 100 << left << true << 0 << QStringLiteral("held");
        QTest::newRow("dragged away") << false << 100 << left << false << 40 << QString();
    }
    void trackRowPresses()
    {
        QFETCH(bool, mirrored);
        QFETCH(int, x);
        QFETCH(int, button);
        QFETCH(bool, hold);
        QFETCH(int, drag);
        QFETCH(QString, signal);
        Scene scene;
        QVERIFY(scene.load(QByteArray("TrackRowItem { objectName: 'row'; width: 400; height: 56; title: 'Lantern'; "
                                      "moreGlyph: 'M'; LayoutMirroring.enabled: ")
                           + (mirrored ? "true" : "false") + " }"));
        auto *row = qobject_cast<TrackRowItem *>(scene.item(QStringLiteral("row")));
        QVERIFY(row);
        QStringList seen;
        QObject::connect(row, &TrackRowItem::tapped, row, [&] { seen << QStringLiteral("tapped"); });
        QObject::connect(row, &TrackRowItem::moreTapped, row, [&] { seen << QStringLiteral("moreTapped"); });
        QObject::connect(row, &TrackRowItem::held, row, [&] { seen << QStringLiteral("held"); });
        QObject::connect(row, &TrackRowItem::secondaryTapped, row, [&] { seen << QStringLiteral("secondaryTapped"); });
        const QPoint at = row->mapToScene(QPointF(x, 28)).toPoint();
        QTest::mousePress(scene.window, Qt::MouseButton(button), Qt::NoModifier, at);
        if (hold)
            QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, QGuiApplication::styleHints()->mousePressAndHoldInterval() + 5000);
        if (drag > 0)
            QTest::mouseMove(scene.window, at + QPoint(0, drag));
        QTest::mouseRelease(scene.window, Qt::MouseButton(button), Qt::NoModifier, drag > 0 ? at + QPoint(0, drag) : at);
        QCOMPARE(seen, signal.isEmpty() ? QStringList() : QStringList{signal});
    }

    // A track row is lit while it holds the focus or the pointer is over it.
    void trackRowActiveByFocusOrHover()
    {
        Scene scene;
        QVERIFY(scene.load("TrackRowItem { objectName: 'row'; width: 400; height: 56; title: 'Lantern' }"));
        auto *row = qobject_cast<TrackRowItem *>(scene.item(QStringLiteral("row")));
        QVERIFY(row);
        QTest::mouseMove(scene.window, QPoint(500, 300));
        QTRY_VERIFY(!row->hovered());
        QVERIFY(!row->active());
        row->forceActiveFocus();
        QTRY_VERIFY(row->active());
        row->setFocus(false);
        QTRY_VERIFY(!row->hasActiveFocus());
        QVERIFY(!row->active());
        QTest::mouseMove(scene.window, row->mapToScene(QPointF(100, 28)).toPoint());
        QTRY_VERIFY(row->active());
    }

    // A card the pointer came to while an ancestor swallowed the hover's
    // enter shows its ring at the next move over it (Qt counts it as hovered
    // from the swallowed enter on and sends it moves only), and drops it when
    // the pointer leaves.
    void cardUnderThePointerLightsUpAfterASwallowedEnter()
    {
        Scene scene;
        QVERIFY(scene.load("MediaCard { objectName: 'card'; cardWidth: 120; title: 'Heat' }"));
        auto *card = qobject_cast<MediaCardItem *>(scene.item(QStringLiteral("card")));
        QVERIFY(card);
        const QPoint away(590, 390);
        QTest::mouseMove(scene.window, away);
        QTRY_VERIFY(!card->hovered());
        HoverSwallower stack(scene.window->contentItem());
        stack.setSize(scene.window->size());
        card->setParentItem(&stack);
        const QPoint on = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
        QTest::mouseMove(scene.window, on);
        QVERIFY(!card->hovered());
        stack.swallowing = false;
        QTest::mouseMove(scene.window, on + QPoint(1, 1));
        QTRY_VERIFY(card->ringShown());
        QVERIFY(card->hovered());
        QTest::mouseMove(scene.window, away);
        QTRY_VERIFY(!card->ringShown());
        QVERIFY(!card->hovered());
    }

    // Where a season card's parts lie: the name above, the 2:3 card 6 below
    // it, the badge 6 in from the card's top end corner, the count 8 above
    // its bottom and the name (when shown) 2 above the count.
    void seasonCardLayout_data()
    {
        QTest::addColumn<qreal>("badgeWidth");
        QTest::addColumn<qreal>("titleHeight");
        QTest::addColumn<QRectF>("badge");
        QTest::addColumn<QRectF>("title");
        QTest::newRow("no badge, no name") << 0.0 << 0.0 << QRectF() << QRectF();
        QTest::newRow("check mark") << 22.0 << 0.0 << QRectF(122, 26, 22, 22) << QRectF();
        QTest::newRow("wide pill, name shown") << 34.0 << 15.0 << QRectF(110, 26, 34, 22) << QRectF(8, 208, 134, 15);
    }
    void seasonCardLayout()
    {
        QFETCH(qreal, badgeWidth);
        QFETCH(qreal, titleHeight);
        QFETCH(QRectF, badge);
        QFETCH(QRectF, title);
        const SeasonCardLayout at = tarvo::seasonCardLayout(150, 14, badgeWidth, titleHeight, 12);
        QCOMPARE(at.label, QRectF(0, 0, 150, 14));
        QCOMPARE(at.card, QRectF(0, 20, 150, 225));
        QCOMPARE(at.badge, badge);
        QCOMPARE(at.subtitle, QRectF(8, 225, 134, 12));
        QCOMPARE(at.title, title);
    }

    // A season card's badge: the check mark of a watched season, else the
    // pill as wide as its count ("99+" from 100), else none.
    void seasonCardBadge_data()
    {
        QTest::addColumn<bool>("watched");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width"); // 0 none, 22 the circle, -1 wider than the circle
        QTest::newRow("watched") << true << 5 << 22;
        QTest::newRow("one unplayed") << false << 1 << 22;
        QTest::newRow("99+") << false << 150 << -1;
        QTest::newRow("none unplayed") << false << 0 << 0;
        QTest::newRow("no badge") << false << -1 << 0;
    }
    void seasonCardBadge()
    {
        QFETCH(bool, watched);
        QFETCH(int, count);
        QFETCH(int, width);
        SeasonCardItem card;
        card.setWatched(watched);
        card.setUnwatchedCount(count);
        if (width >= 0)
            QCOMPARE(card.badgeWidth(), qreal(width));
        else
            QVERIFY2(card.badgeWidth() > 22, qPrintable(QString::number(card.badgeWidth())));
    }

    // A drawn item's node shown its images again sets on its image nodes
    // only what changed: a texture or a rect set again, though the same,
    // marks the node dirty and has the renderer build its batches anew.
    void unchangedImagesLeaveTheirNodesAlone()
    {
        Scene scene;
        QVERIFY(scene.load("Item {}"));
        QImage red(24, 12, QImage::Format_ARGB32_Premultiplied);
        red.fill(Qt::red);
        QImage blue(24, 12, QImage::Format_ARGB32_Premultiplied);
        blue.fill(Qt::blue);
        struct Step {
            const char *what;
            QImage image;
            QRectF rect;
            int textureSets;
            int rectSets;
        };
        const std::vector<Step> steps{{"first", red, QRectF(0, 0, 24, 12), 1, 1},
                                      {"the same again", red, QRectF(0, 0, 24, 12), 1, 1},
                                      {"moved", red, QRectF(4, 0, 24, 12), 1, 2},
                                      {"another image", blue, QRectF(4, 0, 24, 12), 2, 2}};
        std::vector<std::pair<int, int>> seen;
        QQuickWindow *window = scene.window;
        // On the thread that renders, where textures are made and freed.
        const auto connection = connect(window, &QQuickWindow::beforeRendering, window, [&] {
            if (!seen.empty())
                return;
            auto nodes = std::make_unique<cards::SharedImageNodes>();
            auto *recording = new RecordingImageNode;
            nodes->appendChildNode(recording);
            for (const Step &step : steps) {
                const std::vector<Step> images{step};
                nodes->show(window, images, [](const Step &s) -> const QImage & { return s.image; },
                            [](const Step &s) { return s.rect; });
                seen.emplace_back(recording->textureSets, recording->rectSets);
            }
        }, Qt::DirectConnection);
        window->update();
        QTRY_COMPARE(seen.size(), steps.size());
        disconnect(connection);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            QVERIFY2(seen[i] == std::make_pair(steps[i].textureSets, steps[i].rectSets),
                     qPrintable(QStringLiteral("%1: texture set %2 times, rect %3 times")
                                    .arg(QLatin1String(steps[i].what))
                                    .arg(seen[i].first)
                                    .arg(seen[i].second)));
        }
    }

    // Items that draw alike images (two cards of one size, count and
    // state) show them from shared textures: drawing one card anew, or
    // taking it away, leaves the other's picture as it was.
    void alikeImagesShareTheirTextures()
    {
        Scene scene;
        QVERIFY(scene.load(R"(
            SeasonCardItem { objectName: "first"; x: 10; y: 10; width: 150; height: 260; labelHeight: 14; title: "Season 1"; unwatchedCount: 3 }
            SeasonCardItem { objectName: "second"; x: 200; y: 10; width: 150; height: 260; labelHeight: 14; title: "Season 1"; unwatchedCount: 3 }
        )"));
        const QRect second(200, 10, 150, 260);
        const auto picture = [&] { return scene.window->grabWindow().copy(second); };
        QImage before;
        QTRY_VERIFY((before = picture(), inkColumns(before).second >= 0));
        QQuickItem *first = scene.item(QStringLiteral("first"));
        QVERIFY(first);
        const QImage firstBefore = scene.window->grabWindow().copy(QRect(10, 10, 150, 260));
        QCOMPARE(firstBefore, before);
        first->setProperty("focused", true);
        QTRY_VERIFY(scene.window->grabWindow().copy(QRect(10, 10, 150, 260)) != firstBefore);
        QCOMPARE(picture(), before);
        first->setProperty("focused", false);
        QTRY_COMPARE(scene.window->grabWindow().copy(QRect(10, 10, 150, 260)), firstBefore);
        delete first;
        QTRY_VERIFY(!scene.item(QStringLiteral("first")));
        QCOMPARE(picture(), before);
    }

    // A season card takes a click on the card, not on its name above it (that
    // passes to what lies below); a press held or dragged away does nothing.
    void seasonCardPresses_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<int>("drag");
        QTest::addColumn<bool>("tapped");
        QTest::addColumn<bool>("below");
        QTest::newRow("card") << 120 << false << 0 << true << false;
        QTest::newRow("card's top") << 22 << false << 0 << true << false;
        QTest::newRow("name above") << 7 << false << 0 << false << true;
        QTest::newRow("held") << 120 << true << 0 << false << false;
        QTest::newRow("dragged away") << 120 << false << 40 << false << false;
    }
    void seasonCardPresses()
    {
        QFETCH(int, y);
        QFETCH(bool, hold);
        QFETCH(int, drag);
        QFETCH(bool, tapped);
        QFETCH(bool, below);
        Scene scene;
        QVERIFY(scene.load("MouseArea { objectName: 'below'; width: 400; height: 400; property int presses: 0\n"
                           " onPressed: presses++\n"
                           " SeasonCardItem { objectName: 'card'; x: 20; width: 150; height: 245; title: 'Season 1' } }"));
        auto *card = qobject_cast<SeasonCardItem *>(scene.item(QStringLiteral("card")));
        QQuickItem *under = scene.item(QStringLiteral("below"));
        QVERIFY(card && under);
        int taps = 0;
        QObject::connect(card, &SeasonCardItem::tapped, card, [&] { ++taps; });
        const QPoint at = card->mapToScene(QPointF(75, y)).toPoint();
        QTest::mousePress(scene.window, Qt::LeftButton, Qt::NoModifier, at);
        if (hold)
            QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 200);
        if (drag > 0)
            QTest::mouseMove(scene.window, at + QPoint(0, drag));
        QTest::mouseRelease(scene.window, Qt::LeftButton, Qt::NoModifier, drag > 0 ? at + QPoint(0, drag) : at);
        QCOMPARE(taps, tapped ? 1 : 0);
        QCOMPARE(under->property("presses").toInt(), below ? 1 : 0);
    }

    // The focus its grid shows on a card grows it to the look's scale and
    // back, and a screen reader reads the card as focusable, focused while
    // the grid's focus is on it, its count as the description; its press
    // opens the card as a tap does.
    void seasonCardFocusAndReader()
    {
        Scene scene;
        QVERIFY(scene.load("SeasonCardItem { objectName: 'card'; width: 150; height: 245; title: 'Season 1';"
                           " subtitle: '20 episodes'\n look: SeasonCardLook { focusScale: 1.08 } }"));
        auto *card = qobject_cast<SeasonCardItem *>(scene.item(QStringLiteral("card")));
        QVERIFY(card);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(card);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("20 episodes"));
        QVERIFY(face->state().focusable);
        QVERIFY(!face->state().focused);
        QCOMPARE(card->cardScale(), 1.0);
        card->setFocused(true);
        QTRY_COMPARE(card->cardScale(), 1.08);
        QVERIFY(face->state().focused);
        card->setFocused(false);
        QTRY_COMPARE(card->cardScale(), 1.0);
        QVERIFY(!face->state().focused);
        int opened = 0;
        QObject::connect(card, &SeasonCardItem::accessiblePressed, card, [&] { ++opened; });
        QAccessibleActionInterface *actions = face->actionInterface();
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(opened, 1);
    }

    // A tab entry is its label's advance and the room on either side, wider
    // while selected (its label demibold), and tells a screen reader so;
    // keys go to the bar's handler with the entry's place and pass on
    // unless it used them; a tap gives the entry the focus.
    void tabEntryWidthKeysAndTap()
    {
        Scene scene;
        QVERIFY(scene.load("Item { id: bar; objectName: 'bar'; property var keys: []\n"
                           " DetailsTabEntryItem { objectName: 'tab'; x: 10; height: 38; width: implicitWidth;"
                           " text: 'Episodes'; fontSize: 13; padding: 15; tabIndex: 2\n"
                           "  keyHandler: (event, index) => { bar.keys.push(index); return event.key === Qt.Key_Right } } }"));
        auto *tab = qobject_cast<DetailsTabEntryItem *>(scene.item(QStringLiteral("tab")));
        QVERIFY(tab);
        QFont medium = pixelFont(13);
        medium.setWeight(QFont::Medium);
        QFont demibold = pixelFont(13);
        demibold.setWeight(QFont::DemiBold);
        QCOMPARE(tab->implicitWidth(), QFontMetricsF(medium).horizontalAdvance(QStringLiteral("Episodes")) + 30);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tab);
        QVERIFY(face);
        QVERIFY(!face->state().selected);
        tab->setSelected(true);
        QCOMPARE(tab->implicitWidth(), QFontMetricsF(demibold).horizontalAdvance(QStringLiteral("Episodes")) + 30);
        QVERIFY(face->state().selected);

        tab->forceActiveFocus();
        QTRY_VERIFY(tab->hasActiveFocus());
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(tab, &right);
        QVERIFY(right.isAccepted());
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(tab, &down);
        QVERIFY(!down.isAccepted());
        QCOMPARE(scene.item(QStringLiteral("bar"))->property("keys").toList(), QVariantList({2, 2}));

        tab->setFocus(false);
        scene.window->contentItem()->forceActiveFocus();
        QVERIFY(!tab->hasActiveFocus());
        int taps = 0;
        QObject::connect(tab, &DetailsTabEntryItem::tapped, tab, [&] { ++taps; });
        QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, tab->mapToScene(QPointF(20, 19)).toPoint());
        QCOMPARE(taps, 1);
        QVERIFY(tab->hasActiveFocus());
    }

    // A spotlight summary card: Up (held too) is its own, select opens it
    // once per key-down, the other arrows pass to the strip; a press holds
    // `pressed` until the release opens it; a title whose long word does not
    // fit at 13 is drawn smaller, one that fits keeps 13; a missing picture
    // draws the fallback.
    void summaryCardKeysPressesAndTitle()
    {
        Scene scene;
        QVERIFY(scene.load("SpotlightSummaryCardItem { objectName: 'card'; x: 20; y: 20; width: 160; height: 120;"
                           " title: 'Cast'; summary: '3 people'; fallback: false }"));
        auto *card = qobject_cast<SpotlightSummaryCardItem *>(scene.item(QStringLiteral("card")));
        QVERIFY(card);
        int opened = 0;
        int ups = 0;
        QObject::connect(card, &SpotlightSummaryCardItem::activated, card, [&] { ++opened; });
        QObject::connect(card, &SpotlightSummaryCardItem::upPressed, card, [&] { ++ups; });
        card->forceActiveFocus();
        QTRY_VERIFY(card->active());

        const auto send = [&](QEvent::Type type, int key, bool repeat) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
            QCoreApplication::sendEvent(card, &event);
            return event.isAccepted();
        };
        QVERIFY(send(QEvent::KeyPress, Qt::Key_Up, false));
        QVERIFY(send(QEvent::KeyPress, Qt::Key_Up, true));
        QVERIFY(send(QEvent::KeyPress, Qt::Key_Up, true));
        QCOMPARE(ups, 3);
        QVERIFY(send(QEvent::KeyPress, Qt::Key_Return, false));
        (void)send(QEvent::KeyPress, Qt::Key_Return, true);
        (void)send(QEvent::KeyPress, Qt::Key_Return, true);
        (void)send(QEvent::KeyRelease, Qt::Key_Return, false);
        QCOMPARE(opened, 1);
        for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Down})
            QVERIFY2(!send(QEvent::KeyPress, key, false), qPrintable(QString::number(key)));
        QCOMPARE(ups, 3);

        const QPoint middle = card->mapToScene(QPointF(80, 60)).toPoint();
        QTest::mousePress(scene.window, Qt::LeftButton, Qt::NoModifier, middle);
        QVERIFY(card->pressed());
        QTest::mouseRelease(scene.window, Qt::LeftButton, Qt::NoModifier, middle);
        QVERIFY(!card->pressed());
        QCOMPARE(opened, 2);

        QCOMPARE(card->titleSize(), 13.0);
        // A word wider than the 114 the title may take at 13 shrinks the title.
        const QString word = QStringLiteral("Incomprehensibilities");
        QFont bold = pixelFont(13);
        bold.setWeight(QFont::Bold);
        QVERIFY(QFontMetricsF(bold).horizontalAdvance(word) > 114);
        card->setTitle(word);
        QVERIFY2(card->titleSize() < 13 && card->titleSize() >= 9, qPrintable(QString::number(card->titleSize())));
        card->setTitle(QString());
        QCOMPARE(card->titleSize(), 13.0);
        card->setCompact(true);
        card->setTitle(QString(80, u'W'));
        QCOMPARE(card->titleSize(), 8.0);

        const QRect box(20, 20, 160, 120);
        const QImage plain = scene.window->grabWindow().copy(box);
        card->setFallback(true);
        QTRY_VERIFY(scene.window->grabWindow().copy(box) != plain);
    }

    // A section view cell's picture: across the cell at its aspect, or a
    // portrait 20 narrower than the cell within 56..90, centred; the texts 8
    // under it.
    void gridCellLayout_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("round");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QRectF>("art");
        QTest::newRow("poster 2:3") << 100.0 << false << 2.0 / 3.0 << QRectF(0, 0, 100, 150);
        QTest::newRow("chapter 16:9") << 244.0 << false << 16.0 / 9.0 << QRectF(0, 0, 244, 137.25);
        QTest::newRow("portrait capped at 90") << 138.0 << false << 1.0 << QRectF(0, 0, 138, 138);
        QTest::newRow("round, 90 across") << 138.0 << true << 2.0 / 3.0 << QRectF(24, 0, 90, 90);
        QTest::newRow("round, 20 narrower") << 89.0 << true << 2.0 / 3.0 << QRectF(10, 0, 69, 69);
        QTest::newRow("round, at least 56") << 60.0 << true << 2.0 / 3.0 << QRectF(2, 0, 56, 56);
    }
    void gridCellLayout()
    {
        QFETCH(double, width);
        QFETCH(bool, round);
        QFETCH(double, aspect);
        QFETCH(QRectF, art);
        const SpotlightGridCellLayout at = spotlightGridCellLayout(width, round, aspect, 18, 14);
        QCOMPARE(at.art, art);
        QCOMPARE(at.title, QRectF(0, art.height() + 8, width, 18));
        QCOMPARE(at.subtitle.top(), at.title.bottom());
        QCOMPARE(at.height, art.height() + 8 + 18 + 14);
    }

    // A cell that can be activated opens by select (once per key-down) and by
    // a tap; one that cannot takes neither, and select passes on.
    void gridCellActivation_data()
    {
        QTest::addColumn<bool>("can");
        QTest::newRow("activatable") << true;
        QTest::newRow("not activatable") << false;
    }
    void gridCellActivation()
    {
        QFETCH(bool, can);
        Scene scene;
        QVERIFY(scene.load(QByteArray("SpotlightGridCellItem { objectName: 'cell'; x: 20; y: 20; width: 120;"
                                      " title: 'Night 1'; subtitle: '42m'; canActivate: ")
                           + (can ? "true" : "false") + " }"));
        auto *cell = qobject_cast<SpotlightGridCellItem *>(scene.item(QStringLiteral("cell")));
        QVERIFY(cell);
        QVERIFY(cell->height() > 180 + 8);
        int opened = 0;
        QObject::connect(cell, &SpotlightGridCellItem::activated, cell, [&] { ++opened; });
        cell->forceActiveFocus();
        QTRY_VERIFY(cell->active());
        QKeyEvent select(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(cell, &select);
        QCOMPARE(select.isAccepted(), can);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(cell, &repeat);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(cell, &release);
        QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, cell->mapToScene(QPointF(60, 60)).toPoint());
        QCOMPARE(opened, can ? 2 : 0);
    }

    // A wrapping row: each entry after the one before, 8 apart and after a
    // separator, until one does not fit, which starts the next line 8 under
    // the tallest of its line with no separator before it; an entry wider
    // than the row still has a line of its own.
    void factsRowLayout_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<qreal>("separator");
        QTest::addColumn<QList<QRectF>>("boxes");
        QTest::addColumn<QList<bool>>("separated");
        QTest::addColumn<qreal>("height");
        QTest::newRow("none") << QList<QSizeF>{} << 0.0 << QList<QRectF>{} << QList<bool>{} << 0.0;
        QTest::newRow("one line") << QList<QSizeF>{{40, 20}, {60, 24}} << 0.0
                                  << QList<QRectF>{{0, 0, 40, 20}, {48, 0, 60, 24}} << QList<bool>{false, true} << 24.0;
        QTest::newRow("wrapped under the tallest")
            << QList<QSizeF>{{100, 20}, {100, 24}, {100, 20}} << 0.0
            << QList<QRectF>{{0, 0, 100, 20}, {108, 0, 100, 24}, {0, 32, 100, 20}} << QList<bool>{false, true, false}
            << 52.0;
        QTest::newRow("just fits") << QList<QSizeF>{{146, 20}, {100, 20}} << 0.0
                                   << QList<QRectF>{{0, 0, 146, 20}, {154, 0, 100, 20}} << QList<bool>{false, true}
                                   << 20.0;
        QTest::newRow("wider than the row")
            << QList<QSizeF>{{300, 20}, {50, 20}} << 0.0 << QList<QRectF>{{0, 0, 300, 20}, {0, 28, 50, 20}}
            << QList<bool>{false, false} << 48.0;
        QTest::newRow("separator between two of a line")
            << QList<QSizeF>{{100, 20}, {100, 20}} << 10.0 << QList<QRectF>{{0, 0, 100, 20}, {108, 0, 110, 20}}
            << QList<bool>{false, true} << 20.0;
        // The separator's width decides the wrap, and the wrapped entry
        // starts its line bare (a separator left alone at the start read as
        // a stray mark).
        QTest::newRow("wrapped by its separator, none at the line start")
            << QList<QSizeF>{{100, 20}, {140, 20}, {60, 20}} << 10.0
            << QList<QRectF>{{0, 0, 100, 20}, {0, 28, 140, 20}, {148, 28, 70, 20}} << QList<bool>{false, false, true}
            << 48.0;
    }
    void factsRowLayout()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(qreal, separator);
        QFETCH(QList<QRectF>, boxes);
        QFETCH(QList<bool>, separated);
        QFETCH(qreal, height);
        const FactsRowLayout layout = tarvo::factsRowLayout(sizes, 254, separator);
        QCOMPARE(layout.entries, boxes);
        QCOMPARE(layout.separated, separated);
        QCOMPARE(layout.height, height);
    }

    // The facts row follows its model: its entries and height, wrapped at
    // its width; an entry with the request service's pills gets them as a
    // QML part at its end (the start under a mirrored layout), given the new
    // pills as they change and dropped when no entry has them.
    void factsRowFollowsItsModel()
    {
        Scene scene;
        QVERIFY(scene.load("Item { objectName: 'host'; width: 600; height: 200; property bool mirror: false\n"
                           " LayoutMirroring.enabled: mirror; LayoutMirroring.childrenInherit: true\n"
                           " ModernFactsRowItem { objectName: 'facts'; width: 600; fontSize: 14 } }"));
        auto *facts = qobject_cast<ModernFactsRowItem *>(scene.item(QStringLiteral("facts")));
        QVERIFY(facts);
        QStandardItemModel model;
        model.setItemRoleNames({{Qt::UserRole, "kind"}, {Qt::UserRole + 1, "text"}, {Qt::UserRole + 2, "ended"},
                                {Qt::UserRole + 3, "pills"}});
        const auto add = [&model](ModernFactsRowItem::Kind kind, const QString &text, const QVariantList &pills = {}) {
            auto *row = new QStandardItem;
            row->setData(int(kind), Qt::UserRole);
            row->setData(text, Qt::UserRole + 1);
            row->setData(false, Qt::UserRole + 2);
            row->setData(pills, Qt::UserRole + 3);
            model.appendRow(row);
        };
        add(ModernFactsRowItem::Kind::Text, QStringLiteral("2011"));
        add(ModernFactsRowItem::Kind::Status, QStringLiteral("Ended"));
        facts->setFacts(&model);
        QCOMPARE(facts->count(), 2);
        QCOMPARE(facts->entries().at(1).kind, ModernFactsRowItem::Kind::Status);
        const qreal oneLine = facts->implicitHeight();
        QVERIFY(oneLine > 10);
        QCOMPARE(facts->rowLayout().entries.at(1).top(), 0.0);
        QVERIFY(!scene.item(QStringLiteral("modernSeerrPills")));

        const QVariantList pills{QVariantMap{{QStringLiteral("text"), QStringLiteral("HD")}, {QStringLiteral("status"), 2}},
                                 QVariantMap{{QStringLiteral("text"), QStringLiteral("4K")}, {QStringLiteral("status"), 5}}};
        add(ModernFactsRowItem::Kind::SeerrPills, QString(), pills);
        QQuickItem *part = nullptr;
        QTRY_VERIFY((part = scene.item(QStringLiteral("modernSeerrPills"))));
        const auto pillTexts = [part] {
            QStringList out;
            for (QQuickItem *child : part->childItems())
                if (child->objectName() == u"modernSeerrPill")
                    out << child->property("text").toString();
            return out;
        };
        QTRY_COMPARE(pillTexts(), (QStringList{"HD", "4K"}));
        const QRectF entry = facts->rowLayout().entries.at(2);
        QTRY_VERIFY(part->implicitWidth() > 0);
        QTRY_COMPARE(part->x() + part->width(), entry.right());

        // Under a mirrored layout the pills stand at the entry's start from the right.
        scene.item(QStringLiteral("host"))->setProperty("mirror", true);
        QTRY_COMPARE(part->x(), facts->width() - entry.right());

        // New pills reach the same part.
        model.item(2)->setData(QVariantList{pills.first()}, Qt::UserRole + 3);
        QTRY_COMPARE(pillTexts(), QStringList{"HD"});
        QCOMPARE(scene.item(QStringLiteral("modernSeerrPills")), part);

        // Narrower: the row wraps and grows.
        facts->setWidth(80);
        QTRY_VERIFY(facts->implicitHeight() > oneLine);

        model.removeRow(2);
        QTRY_VERIFY(!scene.item(QStringLiteral("modernSeerrPills")));
        QCOMPARE(facts->count(), 2);
    }

    // Keys by a control's rules, timed by the fake clock: each step is a key
    // (r Return, m Menu, a arrow), its phase (d down, r repeat, u up) and the
    // time it comes at; the taps and long presses counted, the time of the
    // long press, and which keys the rules took.
    void keysFollowTheRules_data()
    {
        QTest::addColumn<KeyPressRules>("rules");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("longPresses");
        QTest::addColumn<qint64>("longPressAt");
        QTest::addColumn<QString>("taken"); // per step: + taken, - passed on
        const KeyPressRules hold{true, true, true};
        const KeyPressRules onDown{true, false, false};
        QTest::newRow("held rules, released at 200 ms: a tap on the release")
            << hold << QStringList{"rd0", "ru200"} << 1 << 0 << qint64(-1) << "++";
        QTest::newRow("held 800 ms with repeats: one long press at 500 ms, no tap")
            << hold << QStringList{"rd0", "rr300", "rr500", "rr650", "ru800"} << 0 << 1 << qint64(500) << "+++++";
        QTest::newRow("a release whose press was elsewhere") << hold << QStringList{"rr50", "ru100"} << 0 << 0
                                                             << qint64(-1) << "--";
        QTest::newRow("the context-menu key at once, on its key-down")
            << hold << QStringList{"md0", "mu10"} << 0 << 1 << qint64(0) << "+-";
        QTest::newRow("tap on key-down, its release swallowed, no hold")
            << onDown << QStringList{"rd0", "ru900"} << 1 << 0 << qint64(-1) << "++";
        QTest::newRow("no context menu by these rules") << onDown << QStringList{"md0"} << 0 << 0 << qint64(-1) << "-";
        QTest::newRow("select not taken") << KeyPressRules{false, true, true} << QStringList{"rd0", "ru700"} << 0 << 0
                                          << qint64(-1) << "--";
        QTest::newRow("arrows pass") << hold << QStringList{"ad0", "au10"} << 0 << 0 << qint64(-1) << "--";
    }

    void keysFollowTheRules()
    {
        QFETCH(KeyPressRules, rules);
        QFETCH(QStringList, steps);
        QFETCH(int, taps);
        QFETCH(int, longPresses);
        QFETCH(qint64, longPressAt);
        QFETCH(QString, taken);
        SelectKeyUpSuppressor::reset();
        FakeClock clock;
        qint64 now = 0;
        KeyPressTracker tracker(clock.createTimer());
        int tapped = 0;
        int longPressed = 0;
        qint64 firedAt = -1;
        QString took;
        for (const QString &step : steps) {
            const qint64 at = step.mid(2).toLongLong();
            while (now + 10 <= at) {
                now += 10;
                clock.advance(10);
            }
            const int key = step[0] == u'r' ? Qt::Key_Return : step[0] == u'm' ? Qt::Key_Menu : Qt::Key_Left;
            const KeyPhase phase = step[1] == u'd' ? KeyPhase::Down : step[1] == u'r' ? KeyPhase::Repeat : KeyPhase::Up;
            const KeyResult result = tracker.handle(rules, {key, phase}, [&] { ++tapped; }, [&] {
                ++longPressed;
                firedAt = now;
            });
            took += result == KeyResult::Handled ? u'+' : u'-';
        }
        QCOMPARE(took, taken);
        QCOMPARE(tapped, taps);
        QCOMPARE(longPressed, longPresses);
        QCOMPARE(firedAt, longPressAt);
        QVERIFY(!tracker.selectHeld());
        SelectKeyUpSuppressor::reset();
    }

    // A drawn item takes the keys its rules name and runs the pointer's
    // actions for them; a select held as the item loses the focus runs
    // nothing, and its release passes on.
    void drawnItemKeysAndFocusLoss()
    {
        SelectKeyUpSuppressor::reset();
        QQuickWindow window;
        window.resize(200, 200);
        PressProbe probe;
        probe.setParentItem(window.contentItem());
        QQuickItem other(window.contentItem());
        other.setFlag(QQuickItem::ItemIsFocusScope);
        probe.keyRules = {true, true, true};
        FakeClock clock;
        probe.setKeyPressTimer(clock.createTimer());
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        probe.forceActiveFocus();
        QVERIFY(probe.hasActiveFocus());

        QTest::keyPress(&window, Qt::Key_Return);
        QTest::keyRelease(&window, Qt::Key_Return);
        QCOMPARE(probe.taps, 1);
        QTest::keyPress(&window, Qt::Key_Return);
        clock.advance(KeyPressTracker::kHold.count());
        QCOMPARE(probe.longPresses, 1);
        QTest::keyRelease(&window, Qt::Key_Return);
        QCOMPARE(probe.taps, 1);
        QTest::keyClick(&window, Qt::Key_Menu);
        QCOMPARE(probe.longPresses, 2);

        QTest::keyPress(&window, Qt::Key_Return);
        clock.advance(200);
        other.forceActiveFocus();
        clock.advance(1000);
        probe.forceActiveFocus();
        QTest::keyRelease(&window, Qt::Key_Return);
        QCOMPARE(probe.taps, 1);
        QCOMPARE(probe.longPresses, 2);
        SelectKeyUpSuppressor::reset();
    }

    // Presses by the item's rules: the buttons it takes, the secondary button
    // as the long press, the primary held as the long press (no tap after),
    // a press dragged away dropped.
    void pressesFollowTheRules_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("secondaryIsLongPress");
        QTest::addColumn<bool>("holdIsLongPress");
        QTest::addColumn<bool>("dragCancels");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<int>("drag");
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("longPresses");
        const int left = Qt::LeftButton, right = Qt::RightButton, both = left | right;
        QTest::newRow("click") << left << true << false << true << left << false << 0 << 1 << 0;
        QTest::newRow("button not taken") << left << true << false << true << right << false << 0 << 0 << 0;
        QTest::newRow("secondary click") << both << true << false << true << right << false << 0 << 0 << 1;
        QTest::newRow("secondary, no long press") << both << false << false << true << right << false << 0 << 0 << 0;
        QTest::newRow("held") << left << true << true << true << left << true << 0 << 0 << 1;
        QTest::newRow("dragged away") << left << true << false << true << left << false << 40 << 0 << 0;
        QTest::newRow("dragged, kept") << left << true << false << false << left << false << 10 << 1 << 0;
    }
    void pressesFollowTheRules()
    {
        QFETCH(int, buttons);
        QFETCH(bool, secondaryIsLongPress);
        QFETCH(bool, holdIsLongPress);
        QFETCH(bool, dragCancels);
        QFETCH(int, button);
        QFETCH(bool, hold);
        QFETCH(int, drag);
        QFETCH(int, taps);
        QFETCH(int, longPresses);
        QQuickWindow window;
        window.resize(200, 200);
        PressProbe probe;
        probe.setParentItem(window.contentItem());
        probe.setSize(QSizeF(200, 200));
        probe.setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
        probe.rules = {Qt::MouseButtons(buttons), secondaryIsLongPress, holdIsLongPress, dragCancels};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint at(50, 50);
        QTest::mousePress(&window, Qt::MouseButton(button), Qt::NoModifier, at);
        if (hold)
            QTRY_COMPARE_WITH_TIMEOUT(probe.longPresses, 1, QGuiApplication::styleHints()->mousePressAndHoldInterval() + 5000);
        if (drag > 0)
            QTest::mouseMove(&window, at + QPoint(drag, 0));
        QTest::mouseRelease(&window, Qt::MouseButton(button), Qt::NoModifier, drag > 0 ? at + QPoint(drag, 0) : at);
        QCOMPARE(probe.taps, taps);
        QCOMPARE(probe.longPresses, longPresses);
        QVERIFY(!probe.pressed());
    }
};

TARVO_TEST_MAIN(DrawnItemsTest)
#include "test_drawn_items.moc"
