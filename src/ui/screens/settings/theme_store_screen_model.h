#pragma once

// The theme store screen: the public theme catalogue's entries with their
// saved and busy marks, each entry's actions (save, save and apply, apply,
// delete), and the messages that report how they went. One catalogue load,
// and one save or delete, at a time.

#include "data/services/plugin_themes.h"
#include <qml_singletons/engine_parts.h>
#include "util/models/record_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tarvo {

class SettingsServices;
class SettingsThemeChoice;

struct ThemeStoreRow {
    QString id;
    QString title;
    QString subtitle;
    bool saved = false;
    bool busy = false;
    bool operator==(const ThemeStoreRow &) const = default;
};

// What the screen works with; filled from the settings panel's services.
struct ThemeStoreScreenServices {
    std::shared_ptr<ThemeStoreService> store;
    // None: nothing is applied.
    std::shared_ptr<SettingsThemeChoice> themes;
};

class ThemeStoreScreenModel : public TakesEngineParts<QmlMade<>, SettingsServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *entries READ entries CONSTANT)
    // The actions of the entry whose dialog was asked for last.
    Q_PROPERTY(QObject *actions READ actions CONSTANT)

public:
    // The actions an entry's dialog offers, in the dialog's order.
    enum Action { Apply, Delete, Save, SaveAndApply, Cancel };
    Q_ENUM(Action)

    explicit ThemeStoreScreenModel(QObject *parent = nullptr);
    ThemeStoreScreenModel(ThemeStoreScreenServices services, QObject *parent = nullptr);
    ~ThemeStoreScreenModel() override;

    void componentComplete() override;

    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool busy() const { return !m_busyId.isEmpty(); }
    QAbstractItemModel *entries() const { return m_rows; }
    QObject *actions() const { return m_actions; }

    // Loads the catalogue again (the screen's refresh); nothing while a load runs.
    Q_INVOKABLE void load();
    // Fills `actions` with the row's and gives its dialog's "title" and
    // "description" (may be empty); empty for a row out of range.
    Q_INVOKABLE QVariantMap dialogFor(int row);
    Q_INVOKABLE void choose(int row, int action);

signals:
    void changed();
    void loadingChanged();
    // A message for a snack bar (replacing any shown).
    void message(const QString &text);

private:
    void takeFromEngine(SettingsServices *settings) override;

    QCoro::Task<void> runLoad();
    QCoro::Task<void> runSave(ThemeStoreCatalogEntry entry, bool apply);
    QCoro::Task<void> runDelete(ThemeStoreCatalogEntry entry);
    void publishRows();
    // The entry a save or delete runs on (empty: none); its row shows it.
    void setBusyId(const QString &id);

    ThemeStoreScreenServices m_services;
    QList<ThemeStoreCatalogEntry> m_entries;
    RecordListModel<ThemeStoreRow> *m_rows;
    RecordListModelBase *m_actions;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_started = false;
    QString m_busyId;
};

} // namespace tarvo
