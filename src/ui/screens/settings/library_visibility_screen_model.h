#pragma once

// The library visibility page: per library of the signed-in user, whether it
// shows in the navigation ("MyMediaExcludes") and, except for playlists and
// collections, whether it feeds the recently added rows
// ("LatestItemsExcludes"). A switch shows its new place at once; the change
// is saved through the display configuration's save chain, which reads the
// configuration again and replaces only the two exclusion lists. Only the newest
// change's failure puts the switch back. Every accepted save marks a home
// reload for the next navigation.

#include "ui/screens/settings/settings_screen_model.h"
#include "data/models/shared_models.h"
#include "server_core/models/server_user.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class DisplayConfigurationSaves;
class HomeRefreshBus;
class SettingsServices;
class UserViewsRepository;

struct LibraryVisibilityRow {
    QString libraryId;
    QString name;
    bool inNavigation = true;
    bool latestOffered = true;
    bool inLatest = true;
    bool operator==(const LibraryVisibilityRow &) const = default;
};

class LibraryVisibilityScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *libraries READ libraries CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)

public:
    explicit LibraryVisibilityScreenModel(QObject *parent = nullptr);
    LibraryVisibilityScreenModel(SettingsServices &services, HomeRefreshBus *homeRefresh, QObject *parent = nullptr);
    ~LibraryVisibilityScreenModel() override;
    void componentComplete() override;

    QAbstractItemModel *libraries() const { return m_rows; }
    const QList<LibraryVisibilityRow> &rows() const { return m_rows->rows(); }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool empty() const { return !m_loading && !m_failed && m_libraries.empty(); }
    // The working copy: the loaded configuration with every change made here.
    const std::optional<UserConfiguration> &configuration() const { return m_configuration; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void retry();
    // A switch moved to `shown`: the library leaves or joins one exclusion list.
    Q_INVOKABLE void setShownInNavigation(const QString &libraryId, bool shown);
    Q_INVOKABLE void setShownInLatest(const QString &libraryId, bool shown);

signals:
    void stateChanged();

private:
    void beginWithEngine(QQmlEngine *engine) override;
    void attached(SettingsServices &services) override;
    static QCoro::Task<void> runLoad(LibraryVisibilityScreenModel *self, FlowTicket ticket,
                                     std::shared_ptr<UserViewsRepository> views);
    void toggleExclude(const QString &libraryId, bool exclude, bool latest);
    void showRows();

    QPointer<HomeRefreshBus> m_homeRefresh;
    std::shared_ptr<UserViewsRepository> m_views;
    std::unique_ptr<DisplayConfigurationSaves> m_saves;
    RecordListModel<LibraryVisibilityRow> *m_rows;
    std::vector<AggregatedLibrary> m_libraries;
    std::optional<UserConfiguration> m_configuration;
    bool m_loading = true;
    bool m_failed = false;
    FlowGeneration m_loads;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
