#pragma once

// The home row toggles page: what each family's switch and options do after
// the tile wrote them (push, home's rows again, home's stored sections kept in
// step), and the studio selection dialog over the server's studios.

#include "ui/screens/settings/settings_screen_model.h"
#include "data/home_sections/row_toggles.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SettingsServices;

struct StudioRow {
    QString id;
    QString name;
    bool selected = false;
    bool operator==(const StudioRow &) const = default;
};

class HomeRowTogglesScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The studio dialog: loading, its failure text, the shown rows.
    Q_PROPERTY(bool studiosLoading READ studiosLoading NOTIFY studiosChanged)
    Q_PROPERTY(QString studiosError READ studiosError NOTIFY studiosChanged)
    Q_PROPERTY(bool noStudios READ noStudios NOTIFY studiosChanged)
    Q_PROPERTY(QAbstractItemModel *studioRows READ studioRows CONSTANT)
    Q_PROPERTY(QString countLine READ countLine NOTIFY studiosChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY studiosChanged)
    Q_PROPERTY(bool showTv READ showTv NOTIFY studiosChanged)
    Q_PROPERTY(bool showMovies READ showMovies NOTIFY studiosChanged)
    Q_PROPERTY(bool showSelected READ showSelected NOTIFY studiosChanged)
    Q_PROPERTY(bool showUnselected READ showUnselected NOTIFY studiosChanged)

public:
    enum Filter { TvFilter, MovieFilter, SelectedFilter, UnselectedFilter };
    Q_ENUM(Filter)

    explicit HomeRowTogglesScreenModel(QObject *parent = nullptr);
    HomeRowTogglesScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~HomeRowTogglesScreenModel() override;

    // After a family's switch: the push only.
    Q_INVOKABLE void familyToggled();
    // After a sort, order, item filter, show-episodes or rewatch option.
    Q_INVOKABLE void optionChanged();
    Q_INVOKABLE void rewatchToggled();
    // The since-you-watched switch or any of its options.
    Q_INVOKABLE void sinceYouWatchedChanged();
    Q_INVOKABLE void studiosToggled();

    // Value names and labels of the sort pickers.
    Q_INVOKABLE static QStringList allSortValues();
    Q_INVOKABLE static QStringList itemsApiSortValues();
    Q_INVOKABLE static QStringList audioSortValues();
    Q_INVOKABLE static QString sortLabel(const QString &value, bool audio = false);
    Q_INVOKABLE static QString genresFilterLabel(const QString &value);

    // Opens the studio dialog with the stored selection and loads the studios.
    Q_INVOKABLE void openStudios();
    QCoro::Task<void> loadStudios();
    Q_INVOKABLE void setStudioSelected(const QString &id, bool selected);
    Q_INVOKABLE void toggleAll();
    Q_INVOKABLE void setFilter(tarvo::HomeRowTogglesScreenModel::Filter filter, bool shown);
    // Save stores a changed selection (and turns the studios row on for a
    // non-empty one); cancel keeps the stored one.
    Q_INVOKABLE void finishStudios(bool save);
    QCoro::Task<void> saveStudios(QString result);

    bool studiosLoading() const { return m_loading; }
    QString studiosError() const { return m_error; }
    bool noStudios() const { return !m_loading && m_error.isEmpty() && m_selection.studios().isEmpty(); }
    QAbstractItemModel *studioRows() const { return m_rows; }
    const QList<StudioRow> &rows() const { return m_rows->rows(); }
    QString countLine() const;
    bool allSelected() const { return m_selection.allSelected(); }
    bool showTv() const { return m_selection.showTv; }
    bool showMovies() const { return m_selection.showMovies; }
    bool showSelected() const { return m_selection.showSelected; }
    bool showUnselected() const { return m_selection.showUnselected; }
    bool dialogOpen() const { return m_dialogOpen; }

signals:
    void studiosChanged();
    void studioDialogRequested();

private:
    void push();
    void reload();
    void syncSinceYouWatched();
    void refreshRows();

    RecordListModel<StudioRow> *m_rows;
    StudioSelection m_selection;
    QString m_initial;
    QString m_error;
    bool m_loading = false;
    bool m_dialogOpen = false;
    FlowGeneration m_dialog;
};

} // namespace tarvo
