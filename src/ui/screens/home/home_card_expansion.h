#pragma once

// Which cards of home's modern rows are drawn expanded, and the additional
// ratings their items show. A card expands under the pointer, when tapped on
// the phone with the pointer last, or once the focus rested on it (at once
// without the delay setting, after 70 ms with it). The ratings of a card's
// item are asked for once and kept by the card's ratings key. The screen
// model tells it which card has the focus, is hovered or tapped, and which
// items to ask ratings for; QML reads it as `homeModel.cardExpansion`.

#include "async_support/flow_guard.h"
#include "ui/screens/home/home_row_geometry.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tarvo {

class AggregatedItem;
class Clock;
class Timer;

class HomeCardExpansion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of HomeScreenModel")
    // The cards drawn expanded, by card key.
    Q_PROPERTY(QStringList expandedCardKeys READ expandedCardKeys NOTIFY expandedCardsChanged)
    // How long a card takes to expand or collapse.
    Q_PROPERTY(int cardTransitionMs READ cardTransitionMs NOTIFY transitionChanged)
    // The last input came from a pointer (mouse, touch): on the phone a card
    // then expands by a tap instead of by focus.
    Q_PROPERTY(bool pointerInput READ pointerInput WRITE setPointerInput NOTIFY pointerInputChanged)
    // The additional ratings of the items of expanded cards, by the cards'
    // ratings key: a map from rating source to value each.
    Q_PROPERTY(QVariantMap additionalRatings READ additionalRatings NOTIFY additionalRatingsChanged)

public:
    // The ratings of an item (episode ratings when asked); empty when it has none.
    using RatingsSource = std::function<QCoro::Task<QMap<QString, double>>(AggregatedItem item, bool episodeRatings)>;

    explicit HomeCardExpansion(QObject *parent = nullptr);
    ~HomeCardExpansion() override;

    // What the focus delay waits on; none: the focus expands at once.
    void setClock(const std::shared_ptr<Clock> &clock);
    void setRatingsSource(RatingsSource source) { m_ratingsOf = std::move(source); }
    // The layout and the two settings, as read again.
    void setSettings(const home::Settings &settings, bool delayExpansion, int transitionMs);

    QStringList expandedCardKeys() const { return m_expandedKeys; }
    int cardTransitionMs() const { return m_cardTransitionMs; }
    bool pointerInput() const { return m_pointerInput; }
    void setPointerInput(bool pointer);
    QVariantMap additionalRatings() const { return m_additionalRatings; }

    // The focused card (empty: none has the focus).
    const QString &focusedCardKey() const { return m_focusedCardKey; }
    void setFocusedCard(const QString &key);
    // The pointer entered or left the card.
    void setHovered(const QString &key, bool entered);
    // A tap on a card: true when the tap only expanded it (on the phone with
    // the pointer last, the first tap); otherwise the tap opens it and no
    // card stays expanded by tap or pointer.
    bool tapExpandsOnly(const QString &key);

    // Asks once for the ratings of the item of the card with that ratings key.
    void requestRatings(const AggregatedItem &item, const QString &key, bool episodeRatings);

signals:
    void expandedCardsChanged();
    void transitionChanged();
    void pointerInputChanged();
    void additionalRatingsChanged();

private:
    void update();
    QCoro::Task<void> loadRatings(AggregatedItem item, QString key, bool episodeRatings);

    home::Settings m_settings;
    home::ExpansionKeys m_keys;
    QString m_focusedCardKey;
    QStringList m_expandedKeys;
    bool m_delayExpansion = false;
    bool m_pointerInput = false;
    int m_cardTransitionMs = 250;
    std::unique_ptr<Timer> m_delay;
    RatingsSource m_ratingsOf;
    QVariantMap m_additionalRatings;
    QSet<QString> m_ratingsInFlight;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
