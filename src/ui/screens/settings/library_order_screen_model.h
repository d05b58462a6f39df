#pragma once

// The library order page: every library of the signed-in user (hidden ones
// marked) in the server account's order, moved one place at a time or by a
// drop. A burst of moves is saved once, 600 ms after the last, through the
// display configuration's save chain; leaving the page saves a pending move
// at once. Only the newest save's failure puts back the order the server
// last accepted and reports it. Every accepted save asks home to reload.

#include "ui/screens/settings/settings_screen_model.h"
#include "data/models/shared_models.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>

#include <optional>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tarvo {

class Clock;
class DisplayConfigurationSaves;
class HomeRefreshBus;
class SettingsServices;
class Timer;
class UserViewsRepository;
namespace games {
class GameLibraryRegistry;
}

struct LibraryOrderRow {
    QString libraryId;
    QString name;
    QString icon;
    bool hidden = false;
    bool first = false;
    bool last = false;
    bool operator==(const LibraryOrderRow &) const = default;
};

// The icon of a library's row: the gamepad for a games library (those the
// companion plugin lists once known, else judged by name), else by its
// collection type.
QString libraryRowIcon(const AggregatedLibrary &library, const std::optional<QSet<QString>> &gameLibraryIds);

class LibraryOrderScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *libraries READ libraries CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
    Q_PROPERTY(QString initialFocusId READ initialFocusId NOTIFY stateChanged)
    Q_PROPERTY(bool tvLayout READ tvLayout CONSTANT)
    Q_PROPERTY(bool phoneLayout READ phoneLayout CONSTANT)

public:
    static constexpr std::chrono::milliseconds kSaveDelay{600};

    explicit LibraryOrderScreenModel(QObject *parent = nullptr);
    LibraryOrderScreenModel(SettingsServices &services, HomeRefreshBus *homeRefresh, QObject *parent = nullptr);
    ~LibraryOrderScreenModel() override;
    void componentComplete() override;

    QAbstractItemModel *libraries() const { return m_rows; }
    const QList<LibraryOrderRow> &rows() const { return m_rows->rows(); }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool empty() const { return !m_loading && !m_failed && m_order.empty(); }
    QString initialFocusId() const { return m_initialFocusId; }
    bool tvLayout() const;
    bool phoneLayout() const;
    bool savePending() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void retry();
    // Moves the library at `from` to `to` (its index after the move).
    Q_INVOKABLE void moveTo(int from, int to);
    // The page closes: a pending save runs now.
    Q_INVOKABLE void flush();

signals:
    void stateChanged();
    // The library now at this index should take the focus.
    void focusRequested(int index);
    // The newest save failed and the order was put back.
    void saveFailed(const QString &message);

private:
    void beginWithEngine(QQmlEngine *engine) override;
    void attached(SettingsServices &services) override;
    static QCoro::Task<void> runLoad(LibraryOrderScreenModel *self, FlowTicket ticket,
                                     std::shared_ptr<UserViewsRepository> views,
                                     std::shared_ptr<games::GameLibraryRegistry> gameLibraries);
    void save();
    void showOrder();

    QPointer<HomeRefreshBus> m_homeRefresh;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<UserViewsRepository> m_views;
    std::unique_ptr<DisplayConfigurationSaves> m_saves;
    std::unique_ptr<Timer> m_saveTimer;
    RecordListModel<LibraryOrderRow> *m_rows;
    std::vector<AggregatedLibrary> m_order;
    std::vector<AggregatedLibrary> m_lastSaved;
    QSet<QString> m_hidden;
    std::optional<QSet<QString>> m_gameLibraryIds;
    bool m_loaded = false;
    bool m_loading = true;
    bool m_failed = false;
    QString m_initialFocusId;
    FlowGeneration m_loads;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
