#pragma once

#include "ui/navigation/route_screen_model.h"
#include "ui/screens/setup/setup_wizard_gate.h"
#include "ui/screens/setup/setup_wizard_services.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

// The setup wizard's page: the questions still open, one in-memory answer per
// question, the step shown, and the exits (Done writes every answer in one
// batch, Skip only the completion mark, a wizard that cannot run defers
// itself). Leaving asks the view to go home, at most once.
class SetupWizardViewModel : public RouteScreenModel<SetupWizardServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool leaving READ leaving NOTIFY leavingChanged)
    Q_PROPERTY(QVariantList steps READ stepsVariant NOTIFY stepsChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int currentStep READ currentStepValue NOTIFY currentStepChanged)
    Q_PROPERTY(bool lastStep READ lastStep NOTIFY lastStepChanged)
    Q_PROPERTY(bool forward READ forward NOTIFY forwardChanged)
    Q_PROPERTY(QVariantList navbarOptions READ navbarOptions NOTIFY navbarOptionsChanged)
    Q_PROPERTY(int navbarPosition READ effectiveNavbar NOTIFY navbarPositionChanged)
    Q_PROPERTY(int barStyle READ barStyle NOTIFY barStyleChanged)
    Q_PROPERTY(QString mediaBarMode READ mediaBarMode NOTIFY mediaBarModeChanged)
    Q_PROPERTY(int homeRowsStyle READ homeRowsStyle NOTIFY homeRowsStyleChanged)
    Q_PROPERTY(int detailStyle READ detailStyle NOTIFY detailStyleChanged)
    Q_PROPERTY(int theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(QString audioLanguage READ audioLanguage NOTIFY audioLanguageChanged)
    Q_PROPERTY(QString subtitleLanguage READ subtitleLanguage NOTIFY subtitleLanguageChanged)
    Q_PROPERTY(int subtitleMode READ subtitleMode NOTIFY subtitleModeChanged)
    Q_PROPERTY(bool preferDefaultAudio READ preferDefaultAudio NOTIFY preferDefaultAudioChanged)
    Q_PROPERTY(bool playbackExpanded READ playbackExpanded NOTIFY playbackExpandedChanged)
    Q_PROPERTY(QString playbackSummary READ playbackSummary NOTIFY playbackSummaryChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen WRITE setPickerOpen NOTIFY pickerOpenChanged)
    // The previews' items (a SetupPreviewData); null: every preview stays a skeleton.
    Q_PROPERTY(QObject *previews READ previews NOTIFY previewsChanged)

public:
    enum Step { Navbar, NavbarStyle, MediaBar, HomeRows, DetailStyle, Tour };
    Q_ENUM(Step)
    enum BarStyle { DockBar, SplitBar, StripBar };
    Q_ENUM(BarStyle)
    enum RowsStyle { ClassicRows, ModernRows };
    Q_ENUM(RowsStyle)
    enum DetailLayout { ClassicDetail, ModernDetail, SpotlightDetail, NouveauDetail, MinimalistDetail };
    Q_ENUM(DetailLayout)
    enum SubtitleChoice { SubtitlesFlagged, SubtitlesAlways, SubtitlesForeign, SubtitlesForced, SubtitlesNone };
    Q_ENUM(SubtitleChoice)
    enum Theme { ThemeVelkora, ThemeNeonPulse, ThemeGlass, ThemeEightbitHero };
    Q_ENUM(Theme)

    // The media-bar modes the wizard offers, in their order.
    static const QStringList &mediaBarModes();

    explicit SetupWizardViewModel(QObject *parent = nullptr);
    // Tests and C++ callers: the services given, the component complete.
    SetupWizardViewModel(SetupWizardCollaborators parts, QObject *parent = nullptr);
    ~SetupWizardViewModel() override;

    bool ready() const { return m_ready; }
    bool leaving() const { return m_leaving; }
    QList<SetupStep> steps() const;
    QVariantList stepsVariant() const;
    int index() const { return m_index; }
    std::optional<SetupStep> currentStep() const;
    int currentStepValue() const;
    bool lastStep() const;
    bool forward() const { return m_forward; }
    QVariantList navbarOptions() const;
    int effectiveNavbar() const;
    int barStyle() const;
    QString mediaBarMode() const;
    int homeRowsStyle() const;
    int detailStyle() const;
    int theme() const;
    QString audioLanguage() const;
    QString subtitleLanguage() const;
    int subtitleMode() const;
    bool preferDefaultAudio() const;
    bool playbackExpanded() const { return m_playbackExpanded; }
    QString playbackSummary() const;
    bool pickerOpen() const { return m_pickerOpen; }
    void setPickerOpen(bool open);
    QObject *previews() const;

    // Whether a question was answered in this run (the tests read it).
    bool answered(SetupStep step) const;

    Q_INVOKABLE void advance();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void skip();
    // A back key or a refused pop: with Skip focused the wizard is skipped,
    // otherwise the view is asked to focus Skip.
    Q_INVOKABLE void backPressed(bool skipFocused);

    Q_INVOKABLE void chooseNavbar(int position);
    Q_INVOKABLE void chooseBarStyle(int style);
    Q_INVOKABLE void chooseMediaBar(const QString &mode);
    Q_INVOKABLE void chooseHomeRows(int style);
    Q_INVOKABLE void chooseDetailStyle(int style);
    // Picker answers: the current value again changes nothing.
    Q_INVOKABLE void chooseAudioLanguage(const QString &code);
    Q_INVOKABLE void chooseSubtitleLanguage(const QString &code);
    Q_INVOKABLE void chooseSubtitleMode(int mode);
    Q_INVOKABLE void togglePreferDefaultAudio();
    Q_INVOKABLE void togglePlaybackSection();
    // Written at once, not at Done.
    Q_INVOKABLE void pickTheme(int theme);

    // The pickers' options and labels.
    Q_INVOKABLE QStringList audioLanguageOptions() const;
    Q_INVOKABLE QStringList subtitleLanguageOptions() const;
    Q_INVOKABLE QString audioLabel(const QString &code) const;
    Q_INVOKABLE QString subtitleLanguageLabel(const QString &code) const;
    Q_INVOKABLE QString modeLabel(int mode) const;
    Q_INVOKABLE QString modeDescription(int mode) const;
    Q_INVOKABLE QString mediaBarLabel(const QString &mode) const;
    // A built-in theme's surface, background, accent and onSurface colours.
    Q_INVOKABLE QVariantMap swatchColors(int theme) const;
    // What the previews read of the preferences at each build: the media
    // bar's overlay {overlayColor, overlayOpacity}, the navigation bar's
    // surface {navbarSurface} and the signed-in user's name {userName}.
    Q_INVOKABLE QVariantMap previewLook() const;

signals:
    void readyChanged();
    void leavingChanged();
    void stepsChanged();
    void indexChanged();
    void currentStepChanged();
    void lastStepChanged();
    void forwardChanged();
    void navbarOptionsChanged();
    void navbarPositionChanged();
    void barStyleChanged();
    void mediaBarModeChanged();
    void homeRowsStyleChanged();
    void detailStyleChanged();
    void themeChanged();
    void audioLanguageChanged();
    void subtitleLanguageChanged();
    void subtitleModeChanged();
    void preferDefaultAudioChanged();
    void playbackExpandedChanged();
    void playbackSummaryChanged();
    void pickerOpenChanged();
    void previewsChanged();
    // The view carries these out.
    void goRequested(const QString &location);
    void focusSkipRequested();
    // A back action the page refused to be popped by (the system's back).
    void backRequested();

protected:
    void servicesTaken(QQmlEngine *engine) override;
    bool hasServices() const override;
    void begin(const QVariantMap &args) override;

private:
    QCoro::Task<void> prepare();
    QCoro::Task<void> finish();
    QCoro::Task<void> skipFlow();
    QCoro::Task<void> writeTheme(int theme);
    void giveUpForNow();
    void goHome();
    std::shared_ptr<MediaServerClient> client() const;
    bool allowBottom() const;
    int sanitize(int position) const;
    void changed();
    void watchStoredValues();

    SetupWizardCollaborators m_parts;
    QList<SetupStep> m_allSteps;
    int m_index = 0;
    bool m_ready = false;
    bool m_leaving = false;
    bool m_forward = true;
    bool m_playbackExpanded = false;
    bool m_pickerOpen = false;
    bool m_finishing = false;
    std::optional<int> m_navbar;
    std::optional<int> m_barStyle;
    std::optional<QString> m_mediaBar;
    std::optional<int> m_homeRows;
    std::optional<int> m_detail;
    std::optional<QString> m_audio;
    std::optional<QString> m_subtitleLanguage;
    std::optional<int> m_subtitleMode;
    std::optional<bool> m_preferDefaultAudio;
    FlowGeneration m_flow;
    FlowGeneration m_themeWrite;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
