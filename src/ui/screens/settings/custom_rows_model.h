#pragma once

// The custom home rows: public lists (a movie-database list or collection,
// a Letterboxd diary, a list-service list) the companion plugin resolves to
// items, kept as plugin-dynamic entries of home's sections. CustomRowsModel
// lists, switches and deletes them; CustomRowEditor is the add/edit
// dialog's form, which stores a row only after the plugin answered it with
// items.

#include "ui/screens/settings/settings_screen_model.h"
#include "data/services/custom_row_form.h"
#include "preference/home_section_config.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class SettingsServices;

class CustomRowsModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // [{id (the stable id), name, subtitle, enabled}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    explicit CustomRowsModel(QObject *parent = nullptr);
    CustomRowsModel(SettingsServices &services, QObject *parent = nullptr);
    ~CustomRowsModel() override;

    QVariantList rows() const;
    Q_INVOKABLE void toggle(const QString &id, bool enabled);
    Q_INVOKABLE void remove(const QString &id);
    QCoro::Task<void> runToggle(QString id, bool enabled);
    QCoro::Task<void> runRemove(QString id);

signals:
    void rowsChanged();

private:
    void attached(SettingsServices &services) override;
    FlowGeneration m_lifetime;
};

class CustomRowEditor : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool editing READ editing NOTIFY formChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY formChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY formChanged)
    Q_PROPERTY(QString sortBy READ sortBy WRITE setSortBy NOTIFY formChanged)
    Q_PROPERTY(QString sortOrder READ sortOrder WRITE setSortOrder NOTIFY formChanged)
    Q_PROPERTY(bool showUserRatings READ showUserRatings WRITE setShowUserRatings NOTIFY formChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString letterboxdUser READ letterboxdUser WRITE setLetterboxdUser NOTIFY formChanged)
    Q_PROPERTY(QString tmdbField READ tmdbField WRITE setTmdbField NOTIFY formChanged)
    Q_PROPERTY(QString mdbListUser READ mdbListUser WRITE setMdbListUser NOTIFY formChanged)
    Q_PROPERTY(QString mdbListField READ mdbListField WRITE setMdbListField NOTIFY formChanged)
    // [{value, label}] of the type picker; empty when the source has one type.
    Q_PROPERTY(QVariantList typeOptions READ typeOptions NOTIFY formChanged)
    // [{value, label}] of the sort order; empty for "none" and "shuffle".
    Q_PROPERTY(QVariantList sortOrderOptions READ sortOrderOptions NOTIFY formChanged)
    // The missing-key warning of the source, empty when none.
    Q_PROPERTY(QString warning READ warning NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    explicit CustomRowEditor(QObject *parent = nullptr);
    CustomRowEditor(SettingsServices &services, QObject *parent = nullptr);
    ~CustomRowEditor() override;

    // Starts a new row (empty id) or the stored row of that stable id.
    Q_INVOKABLE void begin(const QString &id);
    // Checks the row with the plugin, then stores it; an empty name does
    // nothing. saved() or validationFailed() tells the dialog.
    Q_INVOKABLE void save();
    QCoro::Task<void> runSave();

    bool editing() const { return m_editing.has_value(); }
    const custom_rows::Form &form() const { return m_form; }
    QString source() const { return m_form.source; }
    QString type() const { return m_form.type; }
    QString sortBy() const { return m_form.sortBy; }
    QString sortOrder() const { return m_form.sortOrder; }
    bool showUserRatings() const { return m_form.showUserRatings; }
    QString name() const { return m_form.name; }
    QString letterboxdUser() const { return m_form.letterboxdUser; }
    QString tmdbField() const { return m_form.tmdbField; }
    QString mdbListUser() const { return m_form.mdbListUser; }
    QString mdbListField() const { return m_form.mdbListField; }
    void setSource(const QString &source);
    void setType(const QString &type);
    void setSortBy(const QString &sortBy);
    void setSortOrder(const QString &order);
    void setShowUserRatings(bool show);
    void setName(const QString &text);
    void setLetterboxdUser(const QString &text);
    void setTmdbField(const QString &text);
    void setMdbListUser(const QString &text);
    void setMdbListField(const QString &text);
    QVariantList typeOptions() const;
    QVariantList sortOrderOptions() const;
    QString warning() const;
    bool saving() const { return m_saving; }

signals:
    void formChanged();
    void savingChanged();
    void saved();
    void validationFailed(const QString &address, const QString &details);

private:
    void change(QString custom_rows::Form::*field, const QString &value);
    void setSaving(bool saving);

    custom_rows::Form m_form;
    std::optional<HomeSectionConfig> m_editing;
    bool m_saving = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
