#pragma once

// "/seerr/browse": the request service's poster grid over a browse view
// model the page makes when it opens (and drops when it closes): the cards as
// the grid draws them, the grid's columns and cell sizes for its width and
// the poster size, the header's focused title, the availability chips and
// the letter picker, and the three ways more titles are asked for (scrolled
// near the end, focus near the last cards, a grid that does not fill the
// page).

#include "ui/screens/seerr/seerr_browse_layout.h"
#include "ui/components/seerr/seerr_services.h"
#include "ui/screens/seerr/seerr_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class SeerrBrowseViewModel;

struct SeerrBrowseCard {
    QString key; // the title's movie-database id
    QString title;
    QString subtitle;
    QString imageUrl; // empty: the placeholder
    QString mediaType;
    int status = -1; // the title's media status; -1: none

    bool operator==(const SeerrBrowseCard &other) const = default;
};
// The roles the views read of a card: key, title, subtitle, imageUrl, mediaType, status.
QList<RecordListModel<SeerrBrowseCard>::Role> seerrCardRoles();

class SeerrBrowseScreenModel : public SeerrScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool hasViewModel READ hasViewModel NOTIFY hasViewModelChanged)
    Q_PROPERTY(bool showSkeleton READ showSkeleton NOTIFY showSkeletonChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool noResults READ noResults NOTIFY noResultsChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(QObject *cards READ cards CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
    Q_PROPERTY(int filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY filterLabelChanged)
    Q_PROPERTY(QString letter READ letter NOTIFY letterChanged)
    Q_PROPERTY(bool isTV READ isTV CONSTANT)
    Q_PROPERTY(bool compact READ compact NOTIFY gridChanged)
    Q_PROPERTY(bool chipsInline READ chipsInline NOTIFY gridChanged)
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY gridChanged)
    Q_PROPERTY(bool focusExpansion READ focusExpansion NOTIFY gridChanged)
    // The header's focused title; empty without one.
    Q_PROPERTY(QString focusedKey READ focusedKey NOTIFY focusedChanged)
    Q_PROPERTY(QString focusedTitle READ focusedTitle NOTIFY focusedChanged)
    Q_PROPERTY(QString focusedYear READ focusedYear NOTIFY focusedChanged)
    Q_PROPERTY(QString focusedVote READ focusedVote NOTIFY focusedChanged)
    Q_PROPERTY(int focusedBadge READ focusedBadge NOTIFY focusedChanged) // seerr_browse::Badge
    Q_PROPERTY(QString focusedKind READ focusedKind NOTIFY focusedChanged)
    // Bound by the view: the window's and the grid's size and the text scale.
    Q_PROPERTY(double windowWidth MEMBER m_windowWidth WRITE setWindowWidth NOTIFY gridChanged)
    Q_PROPERTY(double windowHeight MEMBER m_windowHeight WRITE setWindowHeight NOTIFY gridChanged)
    Q_PROPERTY(double gridWidth MEMBER m_gridWidth WRITE setGridWidth NOTIFY gridChanged)
    Q_PROPERTY(double textScale MEMBER m_textScale WRITE setTextScale NOTIFY gridChanged)
    Q_PROPERTY(int columns READ columns NOTIFY gridChanged)
    Q_PROPERTY(double inset READ inset NOTIFY gridChanged)
    Q_PROPERTY(double gap READ gap NOTIFY gridChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY gridChanged)
    Q_PROPERTY(double posterHeight READ posterHeight NOTIFY gridChanged)
    Q_PROPERTY(double labelHeight READ labelHeight NOTIFY gridChanged)
    Q_PROPERTY(double headroom READ headroom NOTIFY gridChanged)
    Q_PROPERTY(double posterWidth READ posterWidth NOTIFY gridChanged)
    Q_PROPERTY(double dialogWidth READ dialogWidth NOTIFY gridChanged)

public:
    static constexpr double kScrollRoom = 600;
    static constexpr int kFocusRoom = 8;

    explicit SeerrBrowseScreenModel(QObject *parent = nullptr);
    ~SeerrBrowseScreenModel() override;

    QString title() const;
    bool hasViewModel() const { return m_vm != nullptr; }
    bool showSkeleton() const;
    QString errorText() const;
    bool noResults() const;
    bool loadingMore() const;
    QObject *cards() const { return m_cards; }
    const QList<SeerrBrowseCard> &cardRows() const { return m_rows; }
    int itemCount() const { return int(m_rows.size()); }
    int filter() const; // SeerrBrowseFilter
    QString filterLabel() const;
    QString letter() const;
    bool isTV() const { return m_tv; }
    bool compact() const;
    bool chipsInline() const { return !compact() || m_windowWidth > m_windowHeight; }
    QColor focusColor() const;
    bool focusExpansion() const;
    QString focusedKey() const;
    QString focusedTitle() const;
    QString focusedYear() const;
    QString focusedVote() const;
    int focusedBadge() const;
    QString focusedKind() const;
    void setWindowWidth(double width);
    void setWindowHeight(double height);
    void setGridWidth(double width);
    void setTextScale(double scale);
    int columns() const { return m_grid.columns; }
    double inset() const { return m_grid.inset; }
    double gap() const { return m_grid.gap; }
    double cardWidth() const { return m_grid.cellWidth; }
    double posterHeight() const { return m_grid.posterHeight; }
    double labelHeight() const { return m_grid.labelHeight; }
    double headroom() const { return m_grid.headroom; }
    double posterWidth() const;
    double dialogWidth() const { return seerr_browse::dialogWidth(m_windowWidth); }
    SeerrBrowseViewModel *viewModel() const { return m_vm.get(); }
    QString mediaType() const { return m_mediaType; }
    std::shared_ptr<UserPreferences> preferences() const;

    // The chips in order: all, available, requested.
    Q_INVOKABLE void setFilter(int filter);
    // Empty for all, "#" or a capital letter.
    Q_INVOKABLE void setLetter(const QString &letter);
    // A card took the focus (not compact: it shows in the header; near the
    // end more titles load) or the pointer (it shows in the header).
    Q_INVOKABLE void cardFocused(int index);
    Q_INVOKABLE void cardHovered(int index);
    Q_INVOKABLE void hoverEnded(int index);
    // Where a card leads.
    Q_INVOKABLE QString activate(int index) const;
    // The grid scrolled; within 600 pixels of its end more titles load.
    Q_INVOKABLE void scrolled(double offset, double maxExtent);
    // After a change has been laid out: a grid that does not fill the page
    // (its scroll range 0 or less) asks for more while there are pages left.
    Q_INVOKABLE void checkFill(double maxExtent);
    Q_INVOKABLE void retry();

signals:
    // Each property's signal is emitted only when its value moved (a page of
    // titles arriving moves the count and the loading state, not the title,
    // the filter or the letter that the header and the letter picker show).
    void titleChanged();
    void hasViewModelChanged();
    void showSkeletonChanged();
    void errorTextChanged();
    void noResultsChanged();
    void loadingMoreChanged();
    void itemCountChanged();
    void filterChanged();
    void filterLabelChanged();
    void letterChanged();
    // The grid's geometry and look, and the focused title: each follows from
    // the same few inputs and is read together.
    void gridChanged();
    void focusedChanged();
    // The view model's state changed (the sort dialog follows it).
    void changed();
    // The cards changed: the view checks, after laying them out, whether they fill the page.
    void laidOutCheckWanted();

protected:
    void begin(const QVariantMap &args) override;

private:
    QCoro::Task<void> init();
    void rebuild();
    void updateGrid();
    void loadMore();
    void setFocused(std::optional<int> index);

    // What a card shows of its title, so that a page of titles arriving
    // makes cards only for the new ones.
    struct CardSource {
        qint64 id = 0;
        std::optional<QString> title;
        std::optional<QString> name;
        std::optional<QString> posterPath;
        std::optional<QString> mediaType;
        std::optional<QString> releaseDate;
        std::optional<QString> firstAirDate;
        std::optional<double> voteAverage;
        std::optional<qint64> status;
        bool operator==(const CardSource &) const = default;
    };
    static CardSource cardSourceOf(const SeerrDiscoverItem &item);

    std::unique_ptr<SeerrBrowseViewModel> m_vm;
    RecordListModel<SeerrBrowseCard> *m_cards;
    QList<SeerrBrowseCard> m_rows;
    std::vector<CardSource> m_sources; // of m_rows
    QString m_cardsLocale;             // the catalogue and image root the cards were made with
    QString m_cardsImageRoot;
    std::optional<QString> m_filterId;
    std::optional<QString> m_filterName;
    std::optional<QString> m_filterType;
    QString m_mediaType = QStringLiteral("movie");
    std::optional<SeerrDiscoverItem> m_focused;
    bool m_tv = false;
    bool m_phone = false;
    double m_windowWidth = 1280;
    double m_windowHeight = 800;
    double m_gridWidth = 0;
    double m_textScale = 1;
    seerr_browse::Grid m_grid;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
