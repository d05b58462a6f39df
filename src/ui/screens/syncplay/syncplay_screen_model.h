#pragma once

// What the SyncPlay screen and the player's group sheet show and do: which
// body the screen has (disabled, unsupported, the groups), the group the
// client is in with its members, state, modes and shared queue, and the
// server's group list. Every action is a call on the SyncPlayManager; the
// join confirmation is asked for here (a local queue that joining replaces)
// and the view shows its dialog.

#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class PlaybackManager;
class SyncPlayManager;
class UserPreferences;

// What the SyncPlay screen and sheet are given by the composition root.
class SyncPlayScreenServices : public QmlServices<SyncPlayScreenServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    std::shared_ptr<SyncPlayManager> manager;
    std::shared_ptr<PlaybackManager> playback;
    std::shared_ptr<UserPreferences> preferences;
};

struct SyncPlayGroupRow {
    QString groupId;
    QString name;
    QString subtitle;
    bool operator==(const SyncPlayGroupRow &) const = default;
};

struct SyncPlayQueueRow {
    QString title;
    QString itemId;
    QString playlistItemId;
    bool current = false;
    bool canMoveUp = false;
    bool canMoveDown = false;
    bool operator==(const SyncPlayQueueRow &) const = default;
};

class SyncPlayScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::SyncPlayScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(Body body READ body NOTIFY bodyChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool inGroup READ inGroup NOTIFY inGroupChanged)
    Q_PROPERTY(QString groupName READ groupName NOTIFY groupNameChanged)
    Q_PROPERTY(QStringList participants READ participants NOTIFY participantsChanged)
    Q_PROPERTY(QString participantCount READ participantCount NOTIFY participantCountChanged)
    Q_PROPERTY(GroupState groupState READ groupState NOTIFY groupStateChanged)
    Q_PROPERTY(QString groupStateLabel READ groupStateLabel NOTIFY groupStateLabelChanged)
    Q_PROPERTY(bool ignoreWait READ ignoreWait NOTIFY ignoreWaitChanged)
    Q_PROPERTY(int repeatMode READ repeatMode NOTIFY repeatModeChanged)
    Q_PROPERTY(QString repeatLabel READ repeatLabel NOTIFY repeatLabelChanged)
    Q_PROPERTY(int shuffleMode READ shuffleMode NOTIFY shuffleModeChanged)
    Q_PROPERTY(QString shuffleLabel READ shuffleLabel NOTIFY shuffleLabelChanged)
    Q_PROPERTY(QAbstractListModel *groups READ groups CONSTANT)
    Q_PROPERTY(QAbstractListModel *queue READ queue CONSTANT)
    Q_PROPERTY(bool queueEmpty READ queueEmpty NOTIFY queueEmptyChanged)

public:
    enum class Body { Disabled, Unsupported, Groups };
    Q_ENUM(Body)
    // The values of SyncPlayGroupState.
    enum class GroupState { Idle, Waiting, Paused, Playing };
    Q_ENUM(GroupState)
    // The values of SyncPlayShuffleMode.
    enum class ShuffleMode { Sorted, Shuffled };
    Q_ENUM(ShuffleMode)

    explicit SyncPlayScreenModel(QObject *parent = nullptr);
    // Tests and C++ callers hand the services in; QML takes the singleton's.
    SyncPlayScreenModel(SyncPlayScreenServices *services, QObject *parent);

    SyncPlayScreenServices *services() const { return m_services; }
    void setServices(SyncPlayScreenServices *services);
    Body body() const;
    bool loading() const;
    QString error() const;
    bool inGroup() const;
    QString groupName() const;
    QStringList participants() const;
    QString participantCount() const;
    GroupState groupState() const;
    QString groupStateLabel() const;
    bool ignoreWait() const;
    int repeatMode() const;
    QString repeatLabel() const;
    int shuffleMode() const;
    QString shuffleLabel() const;
    QAbstractListModel *groups() const { return m_groups; }
    QAbstractListModel *queue() const { return m_queue; }
    bool queueEmpty() const { return m_queue->rowCount() == 0; }

    // The page opened, or the refresh button.
    Q_INVOKABLE void refresh();
    // Creates a group of the trimmed name ("My SyncPlay Group" when blank),
    // or asks for confirmation first (confirmationRequested).
    Q_INVOKABLE void create(const QString &name);
    Q_INVOKABLE void join(const QString &groupId);
    // The answer to the confirmation: true runs the held action.
    Q_INVOKABLE void confirm(bool accepted);
    Q_INVOKABLE void setIgnoreWait(bool value);
    // A mode of the pickers (declaration order); the one already set sends nothing.
    Q_INVOKABLE void chooseRepeatMode(int mode);
    Q_INVOKABLE void chooseShuffleMode(int mode);
    Q_INVOKABLE void syncQueue();
    Q_INVOKABLE void leave();
    Q_INVOKABLE void playQueueRow(int row);
    Q_INVOKABLE void moveQueueRow(int row, int delta);
    Q_INVOKABLE void removeQueueRow(int row);
    // The picker's labels in declaration order.
    Q_INVOKABLE QStringList repeatLabels() const;
    Q_INVOKABLE QStringList shuffleLabels() const;

    // A group state text as the screen labels it ("playing" gives "Playing").
    static QString stateLabel(const QString &text);

signals:
    void servicesChanged();
    void bodyChanged();
    void loadingChanged();
    void errorChanged();
    void inGroupChanged();
    void groupNameChanged();
    void participantsChanged();
    void participantCountChanged();
    void groupStateChanged();
    void groupStateLabelChanged();
    void ignoreWaitChanged();
    void repeatModeChanged();
    void repeatLabelChanged();
    void shuffleModeChanged();
    void shuffleLabelChanged();
    void queueEmptyChanged();
    // Joining may replace the local queue: the view asks (Join / Cancel).
    void confirmationRequested();

private:
    void rebuild();
    bool needsConfirmation() const;
    void runPending();

    QPointer<SyncPlayScreenServices> m_services;
    QMetaObject::Connection m_managerConnection;
    QMetaObject::Connection m_preferenceConnection;
    std::shared_ptr<SyncPlayManager> m_manager;
    std::shared_ptr<PlaybackManager> m_playback;
    std::shared_ptr<UserPreferences> m_preferences;
    RecordListModel<SyncPlayGroupRow> *m_groups;
    RecordListModel<SyncPlayQueueRow> *m_queue;
    // The create or join waiting for the confirmation.
    struct Pending {
        bool create = false;
        QString argument;
    };
    std::optional<Pending> m_pending;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
