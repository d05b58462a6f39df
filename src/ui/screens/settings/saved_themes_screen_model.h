#pragma once

// The saved themes page: the signed-in server's cached plugin themes read
// off the UI thread, the applied one marked; a row applies its theme, or
// deletes its file behind a confirmation (the built-in theme comes back when
// the deleted one was applied). One load, and one deletion, at a time.

#include "data/services/plugin_themes.h"
#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SettingsServices;

struct SavedThemeRow {
    QString id;
    QString title;
    QString subtitle;
    bool busy = false;
    bool operator==(const SavedThemeRow &) const = default;
};

class SavedThemesScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(QAbstractItemModel *themes READ themes CONSTANT)
    // The actions of the row whose dialog was asked for last.
    Q_PROPERTY(QObject *actions READ actions CONSTANT)

public:
    enum Action { Apply, Delete, Cancel };
    Q_ENUM(Action)

    explicit SavedThemesScreenModel(QObject *parent = nullptr);
    SavedThemesScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~SavedThemesScreenModel() override;

    void componentComplete() override;

    bool loading() const { return m_loading; }
    bool busy() const { return !m_busyId.isEmpty(); }
    QString statusMessage() const { return m_status; }
    QAbstractItemModel *themes() const { return m_rows; }
    QObject *actions() const { return m_actions; }

    // Reads the folder again (the refresh button); nothing while a load runs.
    Q_INVOKABLE void load();
    // Fills `actions` for the row's dialog and gives its title; empty out of range.
    Q_INVOKABLE QString dialogFor(int row);
    // Apply applies at once; Delete asks for the confirmation.
    Q_INVOKABLE void choose(int row, int action);
    // Applies the row's theme (a row's press off TV).
    Q_INVOKABLE void apply(int row);
    // The confirmation's question for the row.
    Q_INVOKABLE QString deleteQuestion(int row) const;
    // Deletes the row's file (after a yes); nothing while one runs.
    Q_INVOKABLE void deleteTheme(int row);

signals:
    void loadingChanged();
    void busyChanged();
    void statusMessageChanged();
    // The row's Delete was chosen in its dialog: the view asks.
    void deleteConfirmationRequested(int row);

private:
    QCoro::Task<void> runLoad();
    QCoro::Task<void> runDelete(plugin_themes::ThemeFile file);
    void publishRows();
    void setStatus(const QString &text);

    QList<plugin_themes::ThemeFile> m_files;
    RecordListModel<SavedThemeRow> *m_rows;
    RecordListModelBase *m_actions;
    bool m_loading = true;
    bool m_started = false;
    QString m_busyId;
    QString m_status;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
