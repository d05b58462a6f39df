#pragma once

// The per-row image types page: the enabled home rows (those whose cards
// take an image type) in their order, each with its stored image type, and
// the write of one row's choice followed by the push to the companion plugin.

#include "preference/home_section_config.h"
#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class SettingsServices;
class UserPreferences;

struct RowImageTypeRow {
    QString type;      // the section type's serialized name
    QString label;
    QString imageType; // "poster", "thumb" or "banner"
    QString imageLabel;
    bool operator==(const RowImageTypeRow &) const = default;
};

namespace row_image_types {
// The rows the page lists: enabled, not mediaBar, resumeAudio,
// libraryButtons or a plugin row, by ascending order.
QList<HomeSectionConfig> listedSections(const QList<HomeSectionConfig> &sections);
} // namespace row_image_types

class HomeRowImageTypesScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)

public:
    explicit HomeRowImageTypesScreenModel(QObject *parent = nullptr);
    HomeRowImageTypesScreenModel(SettingsServices &services, QObject *parent = nullptr);

    QAbstractItemModel *rows() const { return m_rows; }
    // The picker's options, in order, and their labels.
    Q_INVOKABLE static QStringList imageTypes();
    Q_INVOKABLE static QString imageTypeLabel(const QString &imageType);
    // Stores a row type's image type (an unknown type or value does nothing)
    // and pushes after the write.
    Q_INVOKABLE void setImageType(const QString &type, const QString &imageType);

private:
    void attached(SettingsServices &services) override;
    void rebuild();

    std::shared_ptr<UserPreferences> m_prefs;
    RecordListModel<RowImageTypeRow> *m_rows;
};

} // namespace tarvo
