#pragma once

// The media bar's settings page: its stored style and interval put right
// when the page opens, and the three source pickers (libraries, collections,
// excluded genres), which run one at a time: the server's offer is read,
// saved choices it no longer offers are dropped (kept when the offer was cut
// short), and the multi-select dialog edits the choice in selection order.

#include "data/home_sections/media_bar_sources.h"
#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SettingsServices;

struct SourceOptionRow {
    QString key;
    QString label;
    bool checked = false;
    bool operator==(const SourceOptionRow &) const = default;
};

class MediaBarSettingsScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString librariesSubtitle READ librariesSubtitle NOTIFY sourcesChanged)
    Q_PROPERTY(QString collectionsSubtitle READ collectionsSubtitle NOTIFY sourcesChanged)
    Q_PROPERTY(QString genresSubtitle READ genresSubtitle NOTIFY sourcesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The open dialog's rows, sorted by label, and its title.
    Q_PROPERTY(QAbstractItemModel *options READ options CONSTANT)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY dialogChanged)

public:
    enum Source { Libraries, Collections, Genres };
    Q_ENUM(Source)

    explicit MediaBarSettingsScreenModel(QObject *parent = nullptr);
    MediaBarSettingsScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~MediaBarSettingsScreenModel() override;
    void componentComplete() override;

    QString librariesSubtitle() const;
    QString collectionsSubtitle() const;
    QString genresSubtitle() const;
    bool busy() const { return m_busy; }
    QAbstractItemModel *options() const { return m_options; }
    const QList<SourceOptionRow> &optionRows() const { return m_options->rows(); }
    QString dialogTitle() const { return m_dialogTitle; }
    QStringList selection() const { return m_selection; }

    // The stored style and interval put right; nothing is pushed.
    void normalize();
    Q_INVOKABLE void pick(tarvo::MediaBarSettingsScreenModel::Source source);
    QCoro::Task<void> runPick(Source source);
    Q_INVOKABLE void toggleOption(const QString &key);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    // The dialog closed: with Save the choice is stored, otherwise nothing.
    Q_INVOKABLE void finish(bool save);
    // The page's own push, after a picker tile's change.
    Q_INVOKABLE void pushSync();

signals:
    void sourcesChanged();
    void busyChanged();
    void dialogChanged();
    // The multi-select dialog should open now.
    void dialogRequested();

private:
    void attached(SettingsServices &services) override;
    void setBusy(bool busy);
    void saveList(Source source, const QStringList &keys);
    void refreshRows();
    QString subtitleOf(Source source, const QString &empty) const;

    RecordListModel<SourceOptionRow> *m_options;
    bool m_busy = false;
    bool m_dialogOpen = false;
    Source m_source = Libraries;
    QString m_dialogTitle;
    QList<SourceOption> m_offered; // the server's order
    QStringList m_selection;
    QStringList m_preserved;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
