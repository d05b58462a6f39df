#pragma once

// The genre grids' model for QML, for the all-genres page and for one
// library's: it makes the page's view model (the route's library, or none),
// loads it again when the grouping setting changes, turns the genres into
// cards, works out the grid and tells where a card leads.

#include "data/viewmodels/genre_grid_view_model.h"
#include "ui/components/images/browsing_backdrop.h"
#include "ui/navigation/route_screen_model.h"
#include "util/models/record_list_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class BackgroundService;
class Clock;
class UserPreferences;

class GenreGridServices : public QmlServices<GenreGridServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Factory = std::function<std::unique_ptr<GenreGridViewModel>(const std::optional<QString> &libraryId, int requestWidth)>;

    using QmlServices::QmlServices;

    Factory makeViewModel; // none without a signed-in server
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<BackgroundService> background; // none: no backdrop behind the page
    std::shared_ptr<Clock> clock;                  // the system's when none
};

struct GenreCardRow {
    QString id;
    QString name;
    int itemCount = 0;
    QString imageUrl;
    QString backdropUrl;
    QString location;
    bool operator==(const GenreCardRow &) const = default;
};

class GenreGridScreenModel : public RouteScreenModel<GenreGridServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool libraryPage READ libraryPage NOTIFY routeChanged)
    Q_PROPERTY(bool musicStyle READ musicStyle NOTIFY changed)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY changed)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed)
    Q_PROPERTY(QObject *cards READ cards CONSTANT)
    Q_PROPERTY(tarvo::BrowsingBackdrop *backdrop READ backdrop CONSTANT)

public:
    enum class Body { Loading, Failed, Empty, Grid };
    Q_ENUM(Body)

    explicit GenreGridScreenModel(QObject *parent = nullptr);
    GenreGridScreenModel(GenreGridServices *services, QObject *parent = nullptr);
    ~GenreGridScreenModel() override;


    GenreGridViewModel *viewModel() const { return m_viewModel.get(); }
    Body body() const;
    QString title() const;
    bool libraryPage() const { return m_libraryId.has_value(); }
    bool musicStyle() const { return m_viewModel && m_viewModel->isLibraryPage() && m_viewModel->isMusicLibrary(); }
    double aspectRatio() const;
    double cardWidth() const;
    QObject *cards() const;
    RecordListModel<GenreCardRow> *cardModel() const { return m_cards; }
    BrowsingBackdrop *backdrop() const { return m_backdrop; }

    // {columns, cardWidth} for the grid's width.
    Q_INVOKABLE QVariantMap geometry(double width, bool compact) const;
    Q_INVOKABLE void retry();
    // A card took the focus: its backdrop (else its picture) goes behind the
    // page once the focus rested.
    Q_INVOKABLE void cardFocused(int index);
    // The context menu's item map of a genre card: the genre of the signed-in
    // user's server; empty for no card.
    Q_INVOKABLE QVariantMap contextItem(int index) const;

    // Columns for a width, side inset, spacing and nominal card width, within the bounds.
    static int gridColumns(double width, double inset, double spacing, double cardWidth, int fewest, int most);

signals:
    void changed();

private:
    void servicesTaken(QQmlEngine *engine) override;
    void begin(const QVariantMap &args) override;
    void makeParts();
    void rebuild();
    int imageType() const;

    std::optional<QString> m_libraryId;
    std::unique_ptr<GenreGridViewModel> m_viewModel;
    RecordListModel<GenreCardRow> *m_cards;
    BrowsingBackdrop *m_backdrop = nullptr;
    bool m_grouping = false;
};

} // namespace tarvo
