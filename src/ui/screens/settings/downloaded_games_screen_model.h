#pragma once

// The downloaded games page: the games copied to this device, largest first,
// with their sizes and the total, read off the UI thread; one game or all of
// them removed behind a confirmation, then the list read again. A listing or
// a removal that fails is told; the list stays as it was.

#include "data/games/game_storage.h"
#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class SettingsServices;

struct DownloadedGameRow {
    QString title;
    QString detail; // the system and size, or the size alone
    bool operator==(const DownloadedGameRow &) const = default;
};

class DownloadedGamesScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // No list yet: the page shows its progress ring (or the failure).
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY stateChanged)
    Q_PROPERTY(QAbstractItemModel *games READ games CONSTANT)

public:
    explicit DownloadedGamesScreenModel(QObject *parent = nullptr);
    DownloadedGamesScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~DownloadedGamesScreenModel() override;

    void componentComplete() override;

    bool loading() const { return !m_loaded && m_loadError.isEmpty(); }
    QString loadError() const { return m_loadError; }
    bool busy() const { return m_busy; }
    QString totalText() const;
    QAbstractItemModel *games() const { return m_rows; }

    // Reads the games again (the failure's retry).
    Q_INVOKABLE void load();
    // The confirmation's question for one game, or for all of them.
    Q_INVOKABLE QString removeQuestion(int row) const;
    Q_INVOKABLE QString removeAllQuestion() const;
    // After a yes; nothing while a removal runs.
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void removeAll();

signals:
    void stateChanged();
    // A short outcome for the snack bar.
    void message(const QString &text);

private:
    QCoro::Task<void> runLoad();
    QCoro::Task<void> runRemove(std::optional<games::CachedGame> game);

    QList<games::CachedGame> m_games;
    RecordListModel<DownloadedGameRow> *m_rows;
    bool m_loaded = false;
    bool m_busy = false;
    QString m_loadError;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
