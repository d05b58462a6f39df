#pragma once

// The library page's grids in its layouts (the vertical grid, its playlist
// sections, the horizontal grid, the grouped rows) on the TV, the desktop
// and the phone: the card width and ratio the display choices pick, each
// grid's geometry, where a key on a card leads, and where the lists scroll
// to keep a card in view. Its sizes change with the page's layout signal.

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class LibraryBrowseViewModel;
class UserPreferences;
struct LibraryKeyMove;

class LibraryGrids : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LibraryBrowseScreenModel")
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed)
    Q_PROPERTY(double baseRatio READ baseRatio NOTIFY changed)
    // A card of the shown list has a line under its title: every card makes room for one.
    Q_PROPERTY(bool hasSubtitles READ hasSubtitles NOTIFY changed)

public:
    explicit LibraryGrids(QObject *parent = nullptr);

    // The page's view model (none: the nominal sizes, no further pages) and
    // the preferences the focus growth follows.
    void setSources(LibraryBrowseViewModel *viewModel, std::shared_ptr<UserPreferences> preferences);
    // The cards of each playlist section, in order.
    void setSectionCounts(QList<int> counts) { m_sectionCounts = std::move(counts); }
    void setHasSubtitles(bool subtitles) { m_hasSubtitles = subtitles; }

    double cardWidth() const;
    double baseRatio() const;
    bool hasSubtitles() const { return m_hasSubtitles; }

    Q_INVOKABLE QVariantMap verticalGeometry(double width, bool compact, bool tv) const;
    Q_INVOKABLE QVariantMap horizontalGeometry(double height, bool compact, bool tv) const;
    Q_INVOKABLE double groupedRowHeight(bool compact, bool tv) const;

    // ---- keys on the cards: true when the key was used ----
    // Card `index` of `count` in a grid of `columns` (Up out of it asks
    // `upRequested`, Down past the end pages).
    Q_INVOKABLE bool gridKey(int key, int index, int columns, int count, bool tv);
    // A card of a playlist section: crossing into another section asks `sectionCardRequested`.
    Q_INVOKABLE bool sectionKey(int key, int section, int position, int columns);
    // A card of a grouped row.
    Q_INVOKABLE bool groupedRowKey(int key, int position, int count, bool tv);
    // Where the sections' list scrolls to keep a focused card in view.
    Q_INVOKABLE double revealScroll(double top, double height, double contentY, double viewHeight, double originY) const;
    // Where an arrow button moves the horizontal grid (see libraryNudgeScroll).
    Q_INVOKABLE double nudgeScroll(double contentX, double delta, double originX, double leadingMargin,
                                   double contentWidth, double trailingMargin, double viewWidth) const;

signals:
    void changed();
    // A key left the grid upwards: the header takes focus.
    void upRequested();
    // The card at `position` of section `section` takes focus.
    void sectionCardRequested(int section, int position);

private:
    bool carryOut(const LibraryKeyMove &move);
    bool focusExpansion() const;

    LibraryBrowseViewModel *m_viewModel = nullptr;
    std::shared_ptr<UserPreferences> m_preferences;
    QList<int> m_sectionCounts;
    bool m_hasSubtitles = false;
};

} // namespace tarvo
