#pragma once

// The guide header on TV as bands stacked top to bottom: the toolbar (in the
// mini-player guide the programme header with the mini player), the category
// rail, the focused programme's preview, the control bar and the channel
// facets. Up and Down move between bands by a fixed table; entering a band
// gives focus back to the control that last had it there, else to its first
// control that can take focus, else to the fallback band. The band focus
// entered last is kept for the screen's life, so Up from the grid's first
// row returns to it (the facets before any band was entered).

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace tarvo {

class GuideHeaderBands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool miniPlayerGuide READ miniPlayerGuide WRITE setMiniPlayerGuide NOTIFY changed)
    Q_PROPERTY(Band lastBand READ lastBand NOTIFY changed)

public:
    enum class Band { None, Top, Type, Hero, Search, Facet };
    Q_ENUM(Band)
    // Where a move goes: a band, and the band to try when it has nothing
    // to focus. None as target: the key is not the header's (it passes on,
    // or, below the facets, goes to the grid).
    struct Move {
        Band target = Band::None;
        Band fallback = Band::None;
        bool operator==(const Move &) const = default;
    };

    explicit GuideHeaderBands(QObject *parent = nullptr);

    static Move above(Band from, bool miniPlayerGuide);
    static Move below(Band from, bool miniPlayerGuide);
    // Up from the grid's first row.
    Move fromGrid() const { return {m_last == Band::None ? Band::Facet : m_last, Band::None}; }

    // The moves for QML: {target, fallback}.
    Q_INVOKABLE QVariantMap up(tarvo::GuideHeaderBands::Band from) const;
    Q_INVOKABLE QVariantMap down(tarvo::GuideHeaderBands::Band from) const;
    Q_INVOKABLE QVariantMap upFromGrid() const;
    // Focus entered a band by any route.
    Q_INVOKABLE void entered(tarvo::GuideHeaderBands::Band band);

    // Moves focus into the band's scope: its remembered control, else its
    // first control that is visible, enabled and takes focus (in child
    // order); a scope with none tries the fallback once. False when focus
    // went nowhere.
    Q_INVOKABLE static bool focusScope(QQuickItem *scope, QQuickItem *fallback = nullptr);

    bool miniPlayerGuide() const { return m_mini; }
    void setMiniPlayerGuide(bool mini);
    Band lastBand() const { return m_last; }

signals:
    void changed();

private:
    static QVariantMap toMap(Move move);
    bool m_mini = false;
    Band m_last = Band::None;
};

} // namespace tarvo
