/*
 * Declares a page model with two list models that stay the same objects for its whole life while
 * their rows are replaced. Loading and failure are separate states with separate signals, and the
 * failure is derived from the optional error text, so the flag and the message cannot disagree.
 */
#pragma once

// The parental page: the server's ratings joined with the blocked ones,
// ordered mild to strong, split into ranked ratings and those that only
// block themselves; a toggle rewrites "blocked_ratings" in canonical form.

#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class SettingsServices;
class UserPreferences;

struct ParentalRatingRow {
    QString rating;
    bool blocked = false;
    // Makes two rows equal when both rating and block state match, so a changed block counts as a
    // different row.
    bool operator==(const ParentalRatingRow &) const = default;
};

class ParentalSettingsScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *ranked READ ranked CONSTANT)
    Q_PROPERTY(QAbstractItemModel *unranked READ unranked CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadFailedChanged)

public:
    explicit ParentalSettingsScreenModel(QObject *parent = nullptr);
    ParentalSettingsScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~ParentalSettingsScreenModel() override;

    QAbstractItemModel *ranked() const { return m_ranked; }
    QAbstractItemModel *unranked() const { return m_unranked; }
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadError.has_value(); }
    // Gives an empty text when there is no error; loadFailed() is what tells the two cases apart.
    QString loadError() const { return m_loadError.value_or(QString()); }

    Q_INVOKABLE void toggle(const QString &rating);
    // Returns a task, so a caller can await the end of the load; a failed request ends up in
    // loadError() instead of being thrown.
    QCoro::Task<void> load();

signals:
    void loadingChanged();
    void loadFailedChanged();

private:
    void attached(SettingsServices &services) override;
    void rebuild();

    std::shared_ptr<UserPreferences> m_preferences;
    // Both models are created with the page as QObject parent, which deletes them; these pointers
    // do not own.
    RecordListModel<ParentalRatingRow> *m_ranked;
    RecordListModel<ParentalRatingRow> *m_unranked;
    QStringList m_serverRatings;
    // Starts true, so the page shows loading before the first answer.
    bool m_loading = true;
    std::optional<QString> m_loadError;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
