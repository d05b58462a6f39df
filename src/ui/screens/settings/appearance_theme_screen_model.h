#pragma once

// The theme picker: one preview card for the default built-in theme and for
// every store and server theme the registry holds, the current one marked;
// activating a card applies its theme. The cards follow the theme
// preferences and the registry's themes as they change.

#include "preference/preference_enum_types.h"
#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/record_list_model.h"

#include <design/theme_spec.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>
#include <vector>

namespace tarvo {

class AppLocalizations;
class SettingsServices;

struct ThemeCardRow {
    QString id;
    QString title;
    QString subtitle;
    bool hasSubtitle = false;
    bool selected = false;
    // The previewed theme's background, surface, accent and range progress.
    QColor background;
    QColor surface;
    QColor accent;
    QColor progress;
    bool operator==(const ThemeCardRow &) const = default;
};

namespace appearance_themes {

// The id the preferences select: the custom theme's when set, else the
// built-in visual theme's.
QString currentThemeId(pref::VisualThemeId visualTheme, const QString &customThemeId);
// The cards of the available themes: of the built-ins only velkora, then by
// rank (velkora, the other built-ins, the rest) and lower-cased name.
QList<ThemeCardRow> themeCards(const std::vector<std::pair<QString, ThemeSpecPtr>> &available,
                               const QString &currentId, const AppLocalizations &l10n);

} // namespace appearance_themes

class AppearanceThemeScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *cards READ cards CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    explicit AppearanceThemeScreenModel(QObject *parent = nullptr);
    AppearanceThemeScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~AppearanceThemeScreenModel() override;

    QAbstractItemModel *cards() const { return m_cards; }
    int selectedIndex() const { return m_selectedIndex; }

    // Applies the card's theme; nothing for a row out of range.
    Q_INVOKABLE void activate(int row);

signals:
    void selectedIndexChanged();

private:
    void attached(SettingsServices &services) override;
    void rebuild();

    RecordListModel<ThemeCardRow> *m_cards;
    int m_selectedIndex = -1;
};

} // namespace tarvo
