#pragma once

// The request service's settings page: the user's own switch (written per
// user first, then per profile), the link's status as the companion plugin
// reports it (only the newest load counts), the content options, the four
// notification choices (all four sent together after each change) and the
// 13 rows of the request service's discovery page, switched-on ones first,
// moved and switched like the other reorderable lists. Row saves run one
// after another, each storing the list as it stands when it starts, so the
// newest list is stored last.

#include "preference/seerr_row_config.h"
#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SettingsServices;

struct SeerrRowTileRow {
    int kind = 0;
    QString title;
    bool rowEnabled = true;
    bool first = false;
    bool last = false;
    bool operator==(const SeerrRowTileRow &) const = default;
};

// The request-service user may see and handle others' requests: the
// administrator (2) or the manage-requests (16) permission.
bool seerrCanManageRequests(qint64 permissions);

class SeerrConfigScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool pluginReady READ pluginReady NOTIFY changed)
    Q_PROPERTY(bool serviceOn READ serviceOn NOTIFY changed)
    Q_PROPERTY(bool statusLoading READ statusLoading NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // A status was read and the plugin reports the request service switched off.
    Q_PROPERTY(bool statusDisabled READ statusDisabled NOTIFY changed)
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed)
    Q_PROPERTY(bool canManageRequests READ canManageRequests NOTIFY changed)
    Q_PROPERTY(bool blockNsfw READ blockNsfw NOTIFY changed)
    Q_PROPERTY(bool showMissingCollectionItems READ showMissingCollectionItems NOTIFY changed)
    Q_PROPERTY(bool showAvailabilityBadges READ showAvailabilityBadges NOTIFY changed)
    Q_PROPERTY(bool notifyNewRequests READ notifyNewRequests NOTIFY changed)
    Q_PROPERTY(bool notifyLibraryAdded READ notifyLibraryAdded NOTIFY changed)
    Q_PROPERTY(bool notifyIssues READ notifyIssues NOTIFY changed)
    Q_PROPERTY(bool notifyNewMedia READ notifyNewMedia NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool tvLayout READ tvLayout CONSTANT)
    Q_PROPERTY(bool phoneLayout READ phoneLayout CONSTANT)

public:
    enum Option { BlockNsfw, MissingCollectionItems, AvailabilityBadges, NotifyNewRequests, NotifyLibraryAdded,
                  NotifyIssues, NotifyNewMedia };
    Q_ENUM(Option)

    explicit SeerrConfigScreenModel(QObject *parent = nullptr);
    SeerrConfigScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~SeerrConfigScreenModel() override;
    void componentComplete() override;

    QString title() const;
    bool pluginReady() const;
    bool serviceOn() const;
    bool statusLoading() const { return m_statusLoading; }
    bool signedIn() const { return m_authenticated; }
    bool statusDisabled() const { return m_statusKnown && !m_statusEnabled; }
    QString accountName() const { return m_accountName; }
    bool canManageRequests() const { return m_canManage; }
    bool blockNsfw() const;
    bool showMissingCollectionItems() const;
    bool showAvailabilityBadges() const;
    bool notifyNewRequests() const;
    bool notifyLibraryAdded() const;
    bool notifyIssues() const;
    bool notifyNewMedia() const;
    QAbstractItemModel *rows() const { return m_rowModel; }
    const QList<SeerrRowConfig> &rowConfigs() const { return m_rows; }
    bool tvLayout() const;
    bool phoneLayout() const;
    bool saving() const { return m_saving; }

    // The page opened: the stored rows put in order (saved when that moved
    // any) and the status loaded.
    void open();
    Q_INVOKABLE void setEnabled(bool on);
    Q_INVOKABLE void setOption(tarvo::SeerrConfigScreenModel::Option option, bool on);
    Q_INVOKABLE void toggleRow(int index);
    Q_INVOKABLE void moveRow(int from, int to);
    Q_INVOKABLE void resetRows();
    QCoro::Task<void> loadStatus(bool showLoading);
    QCoro::Task<void> runSetEnabled(bool on);
    QCoro::Task<void> runSetOption(Option option, bool on);

signals:
    void changed();
    void focusRequested(int index);

private:
    void attached(SettingsServices &services) override;
    void readRows();
    void showRows();
    void saveRows();
    QCoro::Task<void> drainRowSaves();

    RecordListModel<SeerrRowTileRow> *m_rowModel;
    QList<SeerrRowConfig> m_rows;
    bool m_statusLoading = false;
    bool m_authenticated = false;
    bool m_statusKnown = false;
    bool m_statusEnabled = false;
    QString m_accountName;
    bool m_canManage = false;
    bool m_saving = false;
    bool m_saveAgain = false;
    FlowGeneration m_statusLoads;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
