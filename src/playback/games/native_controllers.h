#pragma once

// The controllers of a natively played game: the remappable devices, their
// mappings as stored on the server (a device whose stored mapping could not
// be read is never written back), the controller types the core offers per
// port, the core's names of its buttons and the players' assignments. Every
// change publishes a new, complete mapping table; the mapping screen's edits
// come back here to be applied to the core and stored.

#include "data/games/native_controller_mapping.h"
#include "playback/games/game_host_records.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace tarvo {

class Clock;
class GamesApi;

namespace games {

class NativeGamePlayer;

class NativeControllers : public QObject {
    Q_OBJECT
public:
    using Mappings = QMap<QString, NativeControllerMapping>;
    using TypesByPort = QMap<int, QList<CoreControllerType>>;

    struct Collaborators {
        std::shared_ptr<GamesApi> api; // none: nothing is read or stored
        NativeGamePlayer *player = nullptr;
        std::shared_ptr<Clock> clock;
        QString coreId; // the libretro core id; empty when there is none
        QString gameId;
    };

    NativeControllers(Collaborators collaborators, QObject *parent = nullptr);
    ~NativeControllers() override;

    QList<NativeControllerDevice> devices() const { return m_devices; }
    std::shared_ptr<const Mappings> mappings() const { return m_mappings; }
    std::optional<NativeControllerMapping> mappingOf(const QString &deviceId) const;
    bool canPersist(const QString &deviceId) const { return !m_unreadable.contains(deviceId); }
    TypesByPort typesByPort() const { return m_types; }
    CoreInputDescriptors inputDescriptors() const { return m_descriptors; }
    NativeControllerPlayerAssignments playerAssignments() const { return m_assignments; }
    bool playerAssignmentsReadable() const { return m_assignmentsReadable; }
    bool supportedAt(int port, int typeId) const;

    // The players' assignments, then a refresh.
    QCoro::Task<void> load(QList<NativeControllerDevice> devices);
    // Reads the mappings of listed devices not known yet; only the newest of
    // overlapping refreshes publishes, merged with mappings changed meanwhile.
    QCoro::Task<void> refresh(QList<NativeControllerDevice> devices);
    // After "load": the core's controller types, pushed to the host, and its button names.
    QCoro::Task<void> loadControllerTypes();
    QCoro::Task<void> refreshInputDescriptors();

    // The mapping screen's edits.
    QCoro::Task<void> updateMapping(QString deviceId, NativeControllerMapping mapping);
    QCoro::Task<void> updateControllerType(QString deviceId, int typeId);
    QCoro::Task<void> copyMapping(QString sourceId);

Q_SIGNALS:
    // Devices, mappings, types or descriptors were published.
    void changed();
    // A transient message for the user.
    void message(const QString &text);

private:
    // Mappings whose core type is no longer offered at their port go back to
    // type 1; the ids of those changed.
    QSet<QString> cleanTypes(Mappings &mappings) const;
    QCoro::Task<void> syncControllerTypes();
    QCoro::Task<bool> save(QString deviceId, NativeControllerMapping mapping);
    QCoro::Task<void> saveQuietly(QSet<QString> ids);
    const NativeControllerDevice *device(const QString &id) const;
    void publish(Mappings mappings);

    Collaborators m_c;
    QList<NativeControllerDevice> m_devices;
    std::shared_ptr<const Mappings> m_mappings = std::make_shared<const Mappings>();
    QSet<QString> m_unreadable;
    TypesByPort m_types;
    CoreInputDescriptors m_descriptors;
    NativeControllerPlayerAssignments m_assignments;
    bool m_assignmentsReadable = true;
    FlowGeneration m_refreshes;
    FlowGeneration m_lifetime;
};

} // namespace games
} // namespace tarvo
