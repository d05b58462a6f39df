#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

namespace tarvo {

// The rules behind the settings tiles and the settings panel, kept out of QML
// so that they can be tested without a window.
class SettingsTiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // True while a settings panel is open.
    Q_PROPERTY(bool panelOpen READ panelOpen WRITE setPanelOpen NOTIFY panelOpenChanged)
    // The open panel (it has backDismiss()), for the application's back
    // handling; null when none is open.
    Q_PROPERTY(QObject *activePanel READ activePanel WRITE setActivePanel NOTIFY panelOpenChanged)
    // The font family of settings pages (the system's Noto Sans through
    // fontconfig; other fonts stand in for glyphs it lacks).
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    // No default argument: QML makes the singleton through create().
    explicit SettingsTiles(QObject *parent) : QObject(parent) {}
    // One per engine: the application's, else the engine's own.
    static SettingsTiles *create(QQmlEngine *engine, QJSEngine *);

    bool panelOpen() const { return m_panelOpen; }
    void setPanelOpen(bool open);
    QObject *activePanel() const { return m_activePanel; }
    void setActivePanel(QObject *panel);

    static QString fontFamily();
    // The font a control placed at `item` would inherit: that of the nearest
    // enclosing control or popup, else the window's, else the application's.
    // Dialogs opened from a tile take it, so they read like the page.
    Q_INVOKABLE static QFont inheritedFont(QQuickItem *item);
    // The row under `page` that stands for the setting `key` (a settings
    // search result): the first shown item, in the page's order, that takes
    // the keys and whose "searchKey", else "key", property is `key`; null
    // when none does.
    Q_INVOKABLE static QQuickItem *rowFor(QQuickItem *page, const QString &key);
    // Settings pages lighten their background under the Apple phone and
    // desktop idioms.
    Q_INVOKABLE static bool lightensPageBackground(const QString &idiom);

    // One arrow press on a slider: 1 below one division, else the rounded
    // span per division (at least 1).
    Q_INVOKABLE static int sliderStep(double minimum, double maximum, int divisions);
    // The value after an arrow press (direction -1 or +1), clamped to the
    // rounded bounds.
    Q_INVOKABLE static int sliderKeyValue(int current, double minimum, double maximum, int divisions, int direction);
    // What Left or Right does to a slider's value (-1, +1; 0 for any other
    // key): the key moves toward that end of the slider as drawn, so on a
    // mirrored slider, whose low end is at the right, Right lowers.
    Q_INVOKABLE static int sliderKeyDirection(int key, bool mirrored);
    // Where the picker's focus starts: the current value's position, else 0.
    Q_INVOKABLE static int initialIndex(const QVariantList &values, const QVariant &current);
    // The value an enum tile shows: the stored one when offered, else the
    // first offered.
    Q_INVOKABLE static QVariant shownValue(const QVariant &stored, const QVariantList &offered);
    // The trailing value bubble: 42 % of the screen, within 120 to 280.
    Q_INVOKABLE static double selectionBubbleWidth(double screenWidth);
    // The bubble as wide as its label on one line needs (with its padding,
    // never below a pill's width), within the widest it may be and the room
    // `maxWidth` the tile leaves it: a short value gives the tile's title
    // the rest of the row.
    Q_INVOKABLE static double fittedSelectionBubbleWidth(double screenWidth, double labelWidth, double maxWidth);
    // The bubble beside a title that shares `sharedRoom` with it (the title,
    // its gap and the bubble): the fitted width, narrowed while the title
    // would need more than its two lines, as long as the label keeps to its
    // three lines and the bubble to a pill's width.
    Q_INVOKABLE static double selectionBubbleWidthBesideTitle(double screenWidth, const QString &label,
                                                              const QFont &labelFont, double maxWidth,
                                                              const QString &title, const QFont &titleFont,
                                                              double sharedRoom);
    // The lines `text` takes at `width` when wrapped as the tiles wrap
    // (at word boundaries, inside a word too long for its line).
    static int wrappedLineCount(const QString &text, const QFont &font, double width);

    // Panel geometry: full width on a phone layout, or when wide on a screen
    // narrower than 720; else screen - 48 within 480..560 (wide) or
    // screen - 16 within 320..420.
    Q_INVOKABLE static bool panelTakesFullWidth(double screenWidth, bool wide, bool phoneLayout);
    Q_INVOKABLE static double panelWidth(double screenWidth, bool wide, bool phoneLayout);
    // Rounded left corners, square when the panel is full width.
    Q_INVOKABLE static double panelCornerRadius(double screenWidth, bool wide, bool phoneLayout);

signals:
    void panelOpenChanged();

private:
    bool m_panelOpen = false;
    QPointer<QObject> m_activePanel;
};

} // namespace tarvo
