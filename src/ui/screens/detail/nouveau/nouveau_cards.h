#pragma once

// The nouveau rails' cards, each a drawn item that the rail's row shows as
// focused (the row keeps the keyboard focus): the poster card, the media
// rail card (16:9 artwork, title and subtitle below) and the landscape
// media card, whose details part under the artwork takes the focus itself.
// The views lay out the artwork and the texts; these items hold the state,
// the pointer, the keys of the details part and what a screen reader reads.
//
// The poster and the landscape card show a second, stronger emphasis of
// their artwork only once the focus has rested on them for 120 ms (at once
// under the pointer), so that focus sweeping along a rail zooms no card.

#include "ui/components/drawn/drawn_item.h"
#include "ui/components/focus/live_hover.h"
#include "ui/screens/detail/nouveau/nouveau_vertical_actions.h"

#include <QJSValue>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvo {

class Clock;
class Timer;

// The resting-focus emphasis: shown at once when hovered; after 120 ms of
// focus without hover; hidden once neither holds. `changed` is told each
// change of `shown()`.
class NouveauCardEmphasis {
public:
    static constexpr std::chrono::milliseconds kDwell{120};

    explicit NouveauCardEmphasis(std::function<void()> changed);
    ~NouveauCardEmphasis();
    NouveauCardEmphasis(const NouveauCardEmphasis &) = delete;
    NouveauCardEmphasis &operator=(const NouveauCardEmphasis &) = delete;

    void setClock(std::shared_ptr<Clock> clock) { m_clock = std::move(clock); }
    // The card as it is made: a focused one waits its 120 ms at once.
    void start(bool focused);
    // The focus the emphasis follows (the landscape card's artwork focus)
    // and the hover changed (either or both).
    void update(bool focused, bool hovered);
    // The card goes: a pending expiry does nothing.
    void stop();

    bool shown() const { return m_shown; }
    bool pending() const { return bool(m_timer); }

private:
    void schedule(bool active);
    void setShown(bool shown);

    std::function<void()> m_changed;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Timer> m_timer;
    bool m_focused = false;
    bool m_hovered = false;
    bool m_shown = false;
};

// What the poster and media rail cards share: the texts (trimmed), the
// row's focus, the played mark and progress, the hover and the pointer.
class NouveauCardItem : public DrawnItem {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY textsChanged FINAL)
    // The rail's row holds the focus and this card is its current one.
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged FINAL)
    Q_PROPERTY(bool watched READ watched WRITE setWatched NOTIFY watchedChanged FINAL)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged FINAL)
    // Focused or hovered.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged FINAL)
    Q_PROPERTY(bool pointerOver READ pointerHover NOTIFY activeChanged FINAL)
    // The progress bar shows only strictly between 0 and 1.
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY progressChanged FINAL)
    Q_PROPERTY(double shownProgress READ shownProgress NOTIFY progressChanged FINAL)

public:
    explicit NouveauCardItem(QQuickItem *parent = nullptr);
    ~NouveauCardItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    bool watched() const { return m_watched; }
    void setWatched(bool watched);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    bool active() const { return m_focused || pointerHover(); }
    bool pointerHover() const { return m_hover.counts(hovered()); }
    bool showsProgress() const { return shownProgress() > 0 && shownProgress() < 1; }
    // Clamped to 0..1; 0 when infinite or not a number.
    double shownProgress() const;

signals:
    void textsChanged();
    void focusedChanged();
    void watchedChanged();
    void progressChanged();
    void activeChanged();
    // A tap of the pointer; the long press (or secondary tap) where taken.
    void tapped();
    void longPressed();

protected:
    PressRules pressRules() const override;
    void pointerTap() override { emit tapped(); }
    void pointerLongPress() override;
    void hoverChanged() override;
    void updateAccessibility() override;
    // The focus or hover changed (before activeChanged).
    virtual void activityChanged() {}
    virtual bool takesLongPress() const { return false; }

private:
    QString m_title;
    QString m_subtitle;
    bool m_focused = false;
    bool m_watched = false;
    double m_progress = 0;
    LiveHover m_hover;
};

// The portrait poster: its overlay of title and subtitle and its stronger
// zoom come with the resting-focus emphasis.
class NouveauPosterCardItem : public NouveauCardItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(NouveauPosterCardBase)
    Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY favoriteChanged FINAL)
    // The collection rail gives a long press; the other rails none.
    Q_PROPERTY(bool longPressEnabled READ longPressEnabled WRITE setLongPressEnabled NOTIFY longPressEnabledChanged FINAL)
    Q_PROPERTY(bool emphasised READ emphasised NOTIFY emphasisChanged FINAL)
    // 1.034 emphasised, 1.016 active, else 1.
    Q_PROPERTY(double imageScale READ imageScale NOTIFY emphasisChanged FINAL)
    // No overlay at all without a title (a subtitle alone never shows).
    Q_PROPERTY(bool hasOverlay READ hasOverlay NOTIFY textsChanged FINAL)
    Q_PROPERTY(bool hasSubtitle READ hasSubtitle NOTIFY textsChanged FINAL)

public:
    explicit NouveauPosterCardItem(QQuickItem *parent = nullptr);
    ~NouveauPosterCardItem() override;

    bool favorite() const { return m_favorite; }
    void setFavorite(bool favorite);
    bool longPressEnabled() const { return m_longPress; }
    void setLongPressEnabled(bool enabled);
    bool emphasised() const { return m_emphasis.shown(); }
    double imageScale() const;
    bool hasOverlay() const { return !title().isEmpty(); }
    bool hasSubtitle() const { return !subtitle().isEmpty(); }
    // Tests hand in their clock.
    void setClock(std::shared_ptr<Clock> clock) { m_emphasis.setClock(std::move(clock)); }
    bool emphasisPending() const { return m_emphasis.pending(); }

signals:
    void favoriteChanged();
    void longPressEnabledChanged();
    void emphasisChanged();

protected:
    void componentComplete() override;
    void activityChanged() override;
    bool takesLongPress() const override { return m_longPress; }

private:
    NouveauCardEmphasis m_emphasis;
    bool m_favorite = false;
    bool m_longPress = false;
};

// The chapters' and extras' card: scales while active, no long press.
class NouveauMediaRailCardItem : public NouveauCardItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(NouveauMediaRailCardBase)
    // Shown upper-cased where there is no artwork; blank: an icon.
    Q_PROPERTY(QString placeholderLabel READ placeholderLabel WRITE setPlaceholderLabel NOTIFY placeholderLabelChanged FINAL)

public:
    explicit NouveauMediaRailCardItem(QQuickItem *parent = nullptr);
    ~NouveauMediaRailCardItem() override;

    QString placeholderLabel() const { return m_placeholder; }
    void setPlaceholderLabel(const QString &label);

signals:
    void placeholderLabelChanged();

private:
    QString m_placeholder;
};

class NouveauLandscapeDetailsPart;

// The landscape media card's artwork part (the card's root): focused by
// the rail's row, except while the focus is on its details part.
class NouveauLandscapeMediaCardItem : public DrawnItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(NouveauLandscapeMediaCardBase)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString overview READ overview WRITE setOverview NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString itemType READ itemType WRITE setItemType NOTIFY textsChanged FINAL)
    // The episode's number; below 0 when none (no chip).
    Q_PROPERTY(int episodeNumber READ episodeNumber WRITE setEpisodeNumber NOTIFY textsChanged FINAL)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY stateChanged FINAL)
    // The rail records that the focus is on the details part.
    Q_PROPERTY(bool detailsFocused READ detailsFocused WRITE setDetailsFocused NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool nextUp READ nextUp WRITE setNextUp NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool played READ played WRITE setPlayed NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY stateChanged FINAL)
    // "UserData"."PlayedPercentage"; NaN when absent.
    Q_PROPERTY(double playedPercentage READ playedPercentage WRITE setPlayedPercentage NOTIFY stateChanged FINAL)
    Q_PROPERTY(tarvo::NouveauLandscapeDetailsPart *details READ details WRITE setDetails NOTIFY detailsChanged FINAL)
    Q_PROPERTY(bool artworkFocused READ artworkFocused NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool artworkActive READ artworkActive NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool pointerOver READ pointerHover NOTIFY stateChanged FINAL)
    // The zoom of the image and the play badge (always on a compact card).
    Q_PROPERTY(bool emphasised READ emphasised NOTIFY emphasisChanged FINAL)
    Q_PROPERTY(bool showsPlayBadge READ showsPlayBadge NOTIFY emphasisChanged FINAL)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY stateChanged FINAL)
    Q_PROPERTY(double shownProgress READ shownProgress NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsNextUp READ showsNextUp NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsEpisodeChip READ showsEpisodeChip NOTIFY textsChanged FINAL)

public:
    explicit NouveauLandscapeMediaCardItem(QQuickItem *parent = nullptr);
    ~NouveauLandscapeMediaCardItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString overview() const { return m_overview; }
    void setOverview(const QString &overview);
    QString itemType() const { return m_type; }
    void setItemType(const QString &type);
    int episodeNumber() const { return m_episode; }
    void setEpisodeNumber(int number);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    bool detailsFocused() const { return m_detailsFocused; }
    void setDetailsFocused(bool focused);
    bool nextUp() const { return m_nextUp; }
    void setNextUp(bool nextUp);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool played() const { return m_played; }
    void setPlayed(bool played);
    bool favorite() const { return m_favorite; }
    void setFavorite(bool favorite);
    double playedPercentage() const { return m_percentage; }
    void setPlayedPercentage(double percentage);
    NouveauLandscapeDetailsPart *details() const;
    void setDetails(NouveauLandscapeDetailsPart *details);

    bool artworkFocused() const { return m_focused && !m_detailsFocused; }
    bool artworkActive() const { return artworkFocused() || pointerHover(); }
    bool pointerHover() const { return m_hover.counts(hovered()); }
    bool emphasised() const { return m_emphasis.shown(); }
    bool showsPlayBadge() const { return m_compact || emphasised(); }
    bool showsProgress() const;
    double shownProgress() const;
    bool showsNextUp() const { return m_nextUp && !m_played; }
    bool showsEpisodeChip() const { return m_type == u"Episode" && m_episode >= 0; }

    // The focus onto the details part, when it can take it (shown, in a
    // window); false otherwise, so the rail can try another target.
    Q_INVOKABLE bool requestDetailsFocus();

    void setClock(std::shared_ptr<Clock> clock) { m_emphasis.setClock(std::move(clock)); }
    bool emphasisPending() const { return m_emphasis.pending(); }

signals:
    void textsChanged();
    void stateChanged();
    void emphasisChanged();
    void detailsChanged();
    void artworkTapped();
    void contextMenuRequested();

protected:
    void componentComplete() override;
    PressRules pressRules() const override;
    void pointerTap() override { emit artworkTapped(); }
    void pointerLongPress() override { emit contextMenuRequested(); }
    void hoverChanged() override;
    void updateAccessibility() override;

private:
    void changeState(const std::function<void()> &change);

    NouveauCardEmphasis m_emphasis;
    QString m_title;
    QString m_overview;
    QString m_type;
    int m_episode = -1;
    bool m_focused = false;
    bool m_detailsFocused = false;
    bool m_nextUp = false;
    bool m_compact = false;
    bool m_played = false;
    bool m_favorite = false;
    double m_percentage = 0;
    QPointer<NouveauLandscapeDetailsPart> m_details;
    LiveHover m_hover;
};

// The landscape card's details part: a focus stop of its own, skipped by
// Tab (the rail moves the focus into it). Up and Down go to the rail's
// actions and are taken only when those say so; Left and Right (mirrored
// right to left) to the rail's previous and next, left alone where none is
// given; select or a tap opens, select held 500 ms or a long press is the
// context menu.
class NouveauLandscapeDetailsPart : public NouveauVerticalActionsItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString overview READ overview WRITE setOverview NOTIFY textsChanged FINAL)
    // (): the previous and next card; none on the first and last.
    Q_PROPERTY(QJSValue previousAction READ previousAction WRITE setPreviousAction NOTIFY actionsChanged FINAL)
    Q_PROPERTY(QJSValue nextAction READ nextAction WRITE setNextAction NOTIFY actionsChanged FINAL)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged FINAL)

public:
    explicit NouveauLandscapeDetailsPart(QQuickItem *parent = nullptr);
    ~NouveauLandscapeDetailsPart() override;
    QJSValue previousAction() const { return m_previous; }
    void setPreviousAction(const QJSValue &action)
    {
        m_previous = action;
        emit actionsChanged();
    }
    QJSValue nextAction() const { return m_next; }
    void setNextAction(const QJSValue &action)
    {
        m_next = action;
        emit actionsChanged();
    }

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString overview() const { return m_overview; }
    void setOverview(const QString &overview);
    bool active() const { return hasActiveFocus() || m_hover.counts(hovered()); }

signals:
    void textsChanged();
    void activeChanged();
    void activated();
    void contextMenuRequested();
    // Every change of the part's focus.
    void detailsFocusChanged(bool hasFocus);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    PressRules pressRules() const override;
    KeyPressRules keyPressRules() const override { return {true, true, true}; }
    void pointerTap() override { emit activated(); }
    void pointerLongPress() override { emit contextMenuRequested(); }
    void hoverChanged() override;
    void updateAccessibility() override;

private:
    QString m_title;
    QString m_overview;
    QJSValue m_previous;
    QJSValue m_next;
    bool m_hadFocus = false;
    LiveHover m_hover;
};

} // namespace tarvo
