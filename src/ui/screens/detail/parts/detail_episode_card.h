#pragma once

// The root of DetailEpisodeCard: the wide episode card of a season's list
// and the series' next-up card. It takes hover, taps, the secondary click
// and the keys itself (select opens on release; held 500 ms, the context-menu
// key or the secondary click runs the long-press action; the next-up card
// opens on the select key-down and has no long press), grows while active,
// and makes the parts that show only sometimes while they show: the
// progress bar and the played mark over the thumbnail, the play mark of the
// next-up card and the focus or current border. The view lays out the
// thumbnail and the texts; the title and the running time it shows name the
// card's button to a screen reader.

#include "util/focus/dpad_keys.h"

#include <QColor>
#include <QImage>
#include <QJSValue>
#include <QPointer>
#include "ui/components/drawn/drawn_item.h"
#include "ui/components/focus/live_hover.h"
#include "ui/screens/detail/parts/detail_themed_item.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>


namespace tarvo {


class DetailEpisodeCardItem : public DetailThemedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged FINAL)
    // The texts the view shows first: they name the card.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged FINAL)
    Q_PROPERTY(QString runtime READ runtime WRITE setRuntime NOTIFY runtimeChanged FINAL)
    Q_PROPERTY(double playedPercentage READ playedPercentage WRITE setPlayedPercentage NOTIFY playedPercentageChanged FINAL)
    Q_PROPERTY(bool played READ played WRITE setPlayed NOTIFY playedChanged FINAL)
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY currentChanged FINAL)
    Q_PROPERTY(bool nextUp READ nextUp WRITE setNextUp NOTIFY nextUpChanged FINAL)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY metricsChanged FINAL)
    Q_PROPERTY(double uiScale READ uiScale WRITE setUiScale NOTIFY metricsChanged FINAL)
    Q_PROPERTY(bool growOnFocus READ growOnFocus WRITE setGrowOnFocus NOTIFY growOnFocusChanged FINAL)
    // function(event, released) returning true when the owner used the key.
    Q_PROPERTY(QJSValue keyHandler READ keyHandler WRITE setKeyHandler NOTIFY keyHandlerChanged FINAL)
    Q_PROPERTY(QJSValue longPressAction READ longPressAction WRITE setLongPressAction NOTIFY longPressActionChanged FINAL)
    // The thumbnail's box, where the progress bar and the played mark go.
    Q_PROPERTY(QQuickItem *thumbnail READ thumbnail WRITE setThumbnail NOTIFY thumbnailChanged FINAL)
    // The border's line and corner, and whether it rings the thumbnail
    // alone (a card whose texts stand under its picture) or the whole card.
    Q_PROPERTY(double ringWidth READ ringWidth WRITE setRingWidth NOTIFY lookChanged FINAL)
    Q_PROPERTY(double ringRadius READ ringRadius WRITE setRingRadius NOTIFY lookChanged FINAL)
    Q_PROPERTY(bool ringOnThumbnail READ ringOnThumbnail WRITE setRingOnThumbnail NOTIFY lookChanged FINAL)
    // Shown as focused by a row that keeps the keyboard focus itself.
    Q_PROPERTY(bool highlighted READ highlighted WRITE setHighlighted NOTIFY highlightedChanged FINAL)
    // Focused (or highlighted), or hovered while the pointer is the input
    // in use; the card then draws its focus frame.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged FINAL)
    Q_PROPERTY(bool framed READ active NOTIFY activeChanged FINAL)
    // The gap between the thumbnail, the texts and the play mark, and the
    // play mark's size.
    Q_PROPERTY(double gap READ gap NOTIFY metricsChanged FINAL)
    Q_PROPERTY(double playMarkSize READ playMarkSize NOTIFY metricsChanged FINAL)

public:
    enum Part { ProgressPart, PlayedPart, PlayMarkPart, BorderPart, PartCount };

    explicit DetailEpisodeCardItem(QQuickItem *parent = nullptr);
    ~DetailEpisodeCardItem() override;

    QString route() const { return m_route; }
    void setRoute(const QString &route);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString runtime() const { return m_runtime; }
    void setRuntime(const QString &runtime);
    double playedPercentage() const { return m_playedPercentage; }
    void setPlayedPercentage(double percentage);
    bool played() const { return m_played; }
    void setPlayed(bool played);
    bool current() const { return m_current; }
    void setCurrent(bool current);
    bool nextUp() const { return m_nextUp; }
    void setNextUp(bool nextUp);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    double uiScale() const { return m_uiScale; }
    void setUiScale(double scale);
    bool growOnFocus() const { return m_growOnFocus; }
    void setGrowOnFocus(bool grow);
    QJSValue keyHandler() const { return m_keyHandler; }
    void setKeyHandler(const QJSValue &handler);
    QJSValue longPressAction() const { return m_longPressAction; }
    void setLongPressAction(const QJSValue &action);
    QQuickItem *thumbnail() const { return m_thumbnail; }
    void setThumbnail(QQuickItem *thumbnail);
    double ringWidth() const { return m_ringWidth; }
    void setRingWidth(double width);
    double ringRadius() const { return m_ringRadius; }
    void setRingRadius(double radius);
    bool ringOnThumbnail() const { return m_ringOnThumbnail; }
    void setRingOnThumbnail(bool onThumbnail);
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool active() const { return m_hover.counts(hovered()) || hasActiveFocus() || m_highlighted; }
    double gap() const { return 16 * metricScale(); }
    double playMarkSize() const { return 40 * metricScale(); }

    // Opens the episode; false without a route.
    Q_INVOKABLE bool open();
    // The part made for this card, or null while it is not shown (for tests).
    QQuickItem *part(Part which) const { return m_parts[which]; }

signals:
    void routeChanged();
    void titleChanged();
    void runtimeChanged();
    void playedPercentageChanged();
    void playedChanged();
    void currentChanged();
    void nextUpChanged();
    void metricsChanged();
    void growOnFocusChanged();
    void keyHandlerChanged();
    void longPressActionChanged();
    void thumbnailChanged();
    void activeChanged();
    void highlightedChanged();
    void openRequested(const QString &route);

protected:
    void themeMoved(bool accent) override;
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A tap opens the episode; the secondary click is the long press, except
    // on the next-up card.
    PressRules pressRules() const override
    {
        return {m_nextUp ? Qt::MouseButtons(Qt::LeftButton) : (Qt::LeftButton | Qt::RightButton), true, false, false};
    }
    void pointerTap() override { open(); }
    void pointerLongPress() override { callLongPress(); }
    KeyPressRules keyPressRules() const override;
    void hoverChanged() override;

private:
    double metricScale() const { return m_compact ? 1 : m_uiScale; }
    void updateAccessibility() override;
    void updateActive();
    void updateParts();
    void showPart(Part which, bool shown);
    QQuickItem *createPart(Part which);
    bool callLongPress();
    bool callKeyHandler(QKeyEvent *event, bool released);

    QString m_route;
    QString m_title;
    QString m_runtime;
    QJSValue m_keyHandler;
    QJSValue m_longPressAction;
    QPointer<QQuickItem> m_thumbnail;
    QQuickItem *m_parts[PartCount] = {};
    double m_playedPercentage = 0;
    double m_uiScale = 1;
    double m_ringWidth = 1.5;
    double m_ringRadius = 8;
    bool m_ringOnThumbnail = false;
    bool m_highlighted = false;
    bool m_played = false;
    bool m_current = false;
    bool m_nextUp = false;
    bool m_compact = false;
    bool m_growOnFocus = false;
    bool m_wasActive = false;
    bool m_completed = false;
    LiveHover m_hover; // whether the pointer's hover counts
};

// The thin bar along the bottom of the thumbnail: the watched share in the
// accent colour over a dark track, filled from the start of the layout's
// direction.
class DetailEpisodeProgress : public DrawnItem {
    Q_OBJECT

public:
    explicit DetailEpisodeProgress(DetailEpisodeCardItem *card, QQuickItem *parent);
    void refresh();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    DetailEpisodeCardItem *m_card;
};

// The card's border while it is active, or marks the page's own episode: a
// rounded ring drawn into an image.
class DetailEpisodeBorder : public DrawnItem {
    Q_OBJECT
    // The ring reads as a focus frame: the active card's, in the focus
    // colour, or a mark as strong as one.
    Q_PROPERTY(bool framed READ framed NOTIFY framedChanged FINAL)

public:
    explicit DetailEpisodeBorder(DetailEpisodeCardItem *card);
    void refresh();
    QColor ringColor() const;
    bool framed() const;

signals:
    void framedChanged();

protected:
    void drawImages(QList<DrawnImage> &images) override;

private:
    DetailEpisodeCardItem *m_card;
};

} // namespace tarvo
