#pragma once

// What the settings category screens ask beyond their tiles: which
// conditional rows show (SettingsRow gates over the device, the plugin and
// the other settings), the texts a row computes (the bottom tabs' summary,
// the time-layout preview, a camel-case value written out), and what some
// rows do after their tile wrote (push the profile to the companion plugin,
// reload home's rows, keep home sections in step with a switch). `revision`
// moves whenever a setting, the plugin or the user changed: a binding that
// reads it follows at once.

#include "ui/screens/settings/settings_category_rules.h"
#include "ui/screens/settings/settings_screen_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SettingsServices;

class SettingsCategoryModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool tvLayout READ tvLayout CONSTANT)
    Q_PROPERTY(bool phoneLayout READ phoneLayout CONSTANT)
    Q_PROPERTY(bool desktopLayout READ desktopLayout CONSTANT)
    Q_PROPERTY(double timePreviewProgress READ timePreviewProgress CONSTANT)

public:
    explicit SettingsCategoryModel(QObject *parent = nullptr);
    SettingsCategoryModel(SettingsServices &services, QObject *parent = nullptr);
    ~SettingsCategoryModel() override;

    int revision() const { return m_revision; }
    bool tvLayout() const;
    bool phoneLayout() const;
    bool desktopLayout() const { return !tvLayout() && !phoneLayout(); }
    double timePreviewProgress() const { return settings_rules::kPlaybackTimePreviewProgress; }

    settings_rules::SettingsRowContext context() const;
    Q_INVOKABLE bool shows(tarvo::SettingsRows::Row row) const;

    // "topBar", "leftSidebar", "bottomBar" value names offered here.
    Q_INVOKABLE QVariantList navbarPositions() const;
    Q_INVOKABLE QString bottomTabsSummary() const;
    // The local previews page's trailer switch: held back on the reduced tier.
    Q_INVOKABLE QString trailerPreviewSubtitle() const;
    // {key, minimum, maximum, divisions} of the home rows' spacing slider.
    Q_INVOKABLE QVariantMap homeRowsPadding() const;
    // The preview of one time place, by its preference key.
    Q_INVOKABLE QString timePreview(const QString &slotKey) const;
    // Audio languages offered as [{value, label}]: "auto" (the server's
    // default) first, or the empty text (none) first for the fallback.
    Q_INVOKABLE QVariantList audioLanguageOptions(bool fallback) const;
    // The passthrough modes offered here, and writing one (manual seeds the
    // switches never stored from the audio output's capabilities).
    Q_INVOKABLE QVariantList passthroughModes() const;
    Q_INVOKABLE void applyPassthroughMode(const QString &mode);
    // "AAC, AC3, ..." the server may transcode audio to, after the stored
    // fallback codec.
    Q_INVOKABLE QString transcodeTargetCodecs() const;
    // A segment type's three choices as [{value, label}], each value the
    // whole text it stores ("intro", "recap", "preview", "commercial", "outro").
    Q_INVOKABLE QVariantList segmentActionOptions(const QString &type) const;
    // The player's buttons offered on this layout as ButtonLayoutList entries.
    Q_INVOKABLE QVariantList osdButtonEntries() const;
    // The detail page's buttons and metadata items offered here, and its
    // sections the stored style can show, as [{title, entries}] per group.
    Q_INVOKABLE QVariantList detailButtonEntries() const;
    Q_INVOKABLE QVariantList detailMetadataEntries() const;
    Q_INVOKABLE QVariantList detailSectionGroups() const;

    // After a home-row switch stored its value: the built-in section of that
    // type (its stored name, "tmdbPopularMovies") follows, then the profile
    // is pushed; the seasonal row also moves to its place.
    Q_INVOKABLE void syncHomeSection(const QString &type, bool enabled);
    Q_INVOKABLE void syncSeasonalSection(bool enabled);
    // The seasonal row's holidays: [{id, title, hidden}] in their fixed order,
    // and toggling one.
    Q_INVOKABLE QVariantList seasonalHolidays() const;
    Q_INVOKABLE void toggleHoliday(const QString &id);
    // With both calendars not on, a stored merge goes off.
    Q_INVOKABLE void repairCalendarMerge();

    // The companion plugin offers the movie database's lists.
    Q_INVOKABLE bool tmdbAvailable() const;

    // After the grouping switch stored its value: pushes the profile and,
    // when grouping went on and the server does not group both films and
    // series, asks for the notice (groupingNoticeRequested).
    Q_INVOKABLE void checkGrouping();
    QCoro::Task<void> runGroupingCheck();

    // The screen a section id opens (a SettingsPanelModel::Screen).
    Q_INVOKABLE int screenOf(const QString &section) const;
    // The achievements plugin is asked again while it has not answered.
    Q_INVOKABLE void refreshAchievements();
    // darkBlue -> "Dark Blue".
    Q_INVOKABLE static QString camelCaseLabel(const QString &name);

    // A stored bottom position on a device without the bottom bar goes back
    // to the top bar once (published and pushed); true when it did.
    Q_INVOKABLE bool repairNavbarPosition();
    Q_INVOKABLE void pushPersonalizationSync();
    Q_INVOKABLE void reloadHomeRows();

signals:
    void revisionChanged();
    void groupingNoticeRequested();

private:
    void attached(SettingsServices &services) override;
    void bump();

    int m_revision = 0;
    bool m_repairPending = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
