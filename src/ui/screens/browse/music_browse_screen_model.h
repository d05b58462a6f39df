#pragma once

// The music library page's model for QML: it makes the visit's view model,
// turns its rows into square cards, tells the header the focused item,
// sends the resting card to the backdrop, starts a track inside its album
// through the one start entry (any other card opens its page), pages a row
// as focus nears its end, and reads and writes the row dialog's choices.

#include "data/viewmodels/music_browse_view_model.h"
#include "playback/services/detail_play_request.h"
#include "ui/navigation/route_screen_model.h"
#include "util/models/record_list_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class BackgroundService;
class BrowsingBackdrop;
class Clock;
class UserPreferences;

class MusicBrowseServices : public QmlServices<MusicBrowseServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Factory = std::function<std::unique_ptr<MusicBrowseViewModel>(const QString &libraryId)>;
    using Play = std::function<QCoro::Task<void>(RoutePage *page, AggregatedItem item, DetailPlayRequest request)>;

    using QmlServices::QmlServices;

    Factory makeViewModel; // none without a signed-in server
    Play play;             // the item pages' start entry
    std::function<void(const QString &)> showMessage;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<BackgroundService> background;
    std::shared_ptr<Clock> clock;
};

struct MusicRowEntry {
    QString rowId;
    QString title;
    QString seeAll; // the see-all link's location, empty for none
    QVariantList cards;
    bool operator==(const MusicRowEntry &) const = default;
};

class MusicBrowseScreenModel : public RouteScreenModel<MusicBrowseServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
    Q_PROPERTY(QString libraryName READ libraryName NOTIFY changed)
    Q_PROPERTY(QString focusedTitle READ focusedTitle NOTIFY changed)
    Q_PROPERTY(QString focusedSubtitle READ focusedSubtitle NOTIFY changed)
    Q_PROPERTY(QVariantMap hero READ hero NOTIFY changed)
    Q_PROPERTY(QObject *rows READ rows CONSTANT)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY routeChanged)
    Q_PROPERTY(tarvo::BrowsingBackdrop *backdrop READ backdrop CONSTANT)
    Q_PROPERTY(QString sortOption READ sortOption NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList rowSwitches READ rowSwitches NOTIFY choicesChanged)
    Q_PROPERTY(bool cardFocusExpansion READ cardFocusExpansion NOTIFY choicesChanged)

public:
    explicit MusicBrowseScreenModel(QObject *parent = nullptr);
    MusicBrowseScreenModel(MusicBrowseServices *services, QObject *parent = nullptr);
    ~MusicBrowseScreenModel() override;

    MusicBrowseViewModel *viewModel() const { return m_viewModel.get(); }
    bool loading() const;
    bool starting() const { return m_starting; }
    QString libraryName() const;
    QString focusedTitle() const;
    QString focusedSubtitle() const;
    QVariantMap hero() const { return m_hero; }
    QObject *rows() const;
    int rowCount() const;
    QVariantList categories() const;
    BrowsingBackdrop *backdrop() const { return m_backdrop; }
    QString sortOption() const;
    QVariantList rowSwitches() const;
    bool cardFocusExpansion() const;

    Q_INVOKABLE void cardFocused(int row, int index);
    Q_INVOKABLE void cardHovered(int row, int index);
    Q_INVOKABLE void heroFocused();
    // A track starts inside its album (the answer is empty); any other item
    // answers the location of its page.
    Q_INVOKABLE QString activate(int row, int index);
    // The hero: its track starts, any other item opens its page with play on.
    Q_INVOKABLE QString activateHero();
    // Focus reached a card: from 8 before a row's end its next page loads.
    Q_INVOKABLE void loadMoreNear(int row, int index);
    Q_INVOKABLE void refresh();
    // The row dialog: "name", "release_year" or "date_added"; choosing the
    // current one again changes nothing.
    Q_INVOKABLE void chooseSort(const QString &option);
    // Switches a row (0 to 6, in the dialog's order) on or off.
    Q_INVOKABLE void toggleRow(int index);

    static QString seeAllLocation(const QString &rowId, const QString &libraryId);

signals:
    void changed();
    void startingChanged();
    void choicesChanged();

private:
    void servicesTaken(QQmlEngine *engine) override;
    void begin(const QVariantMap &args) override;
    void makeParts();
    void rebuild();
    void reload();
    const AggregatedItem *itemAt(int row, int index) const;
    void startTrack(const AggregatedItem &track);
    void endStarting(const FlowTicket &start);
    QCoro::Task<void> writeThenReload(QCoro::Task<void> write);

    QString m_libraryId;
    std::unique_ptr<MusicBrowseViewModel> m_viewModel;
    RecordListModel<MusicRowEntry> *m_rows;
    BrowsingBackdrop *m_backdrop = nullptr;
    QVariantMap m_hero;
    bool m_initialBackdropSent = false;
    QString m_switchesLibraryName;
    // The spinner shows from a track's start until the player's page covers
    // this one (or the start fails), not while the player stays open.
    bool m_starting = false;
    FlowGeneration m_starts;
    QMetaObject::Connection m_startCovered;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
