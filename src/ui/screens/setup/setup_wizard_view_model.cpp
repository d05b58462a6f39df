/*
 * Drives the wizard's page from the wait for settings to the jump home. prepare() fixes the list
 * of open steps, the choose methods keep answers in optionals, and finish() writes them in one
 * batch before the completion mark. A getter shows this run's answer first, then the stored value,
 * then a fixed default. The theme is the exception: it is written as soon as it is picked. The
 * coroutines check their ticket after a wait before they touch members again, because the page may
 * be gone by then.
 */
#include "ui/screens/setup/setup_wizard_view_model.h"

#include "data/tracks/language_utils.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/setup/setup_preview_data.h"
#include "ui/screens/setup/setup_preview_rules.h"

#include <design/app_color_scheme.h>
#include <design/theme_registry.h>

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/media_server_client.h>

#include <QColor>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSetupWizard, "tarvotv.setup")

namespace tarvo {

namespace {

// Ints pass between the model's enums and the preference enums by plain casts, so the numbering
// must agree. Each assertion pins a single enumerator; the others have to be kept in the same
// order by hand.
static_assert(int(SetupStep::tour) == SetupWizardViewModel::Tour);
static_assert(int(pref::BottomNavbarStyle::strip) == SetupWizardViewModel::StripBar);
static_assert(int(pref::HomeRowsStyle::v2) == SetupWizardViewModel::ModernRows);
static_assert(int(pref::DetailScreenStyle::minimalist) == SetupWizardViewModel::MinimalistDetail);
static_assert(int(pref::SubtitleMode::none) == SetupWizardViewModel::SubtitlesNone);
static_assert(int(pref::VisualThemeId::eightbitHero) == SetupWizardViewModel::ThemeEightbitHero);

constexpr int kTop = int(pref::NavbarPosition::top);
constexpr int kLeft = int(pref::NavbarPosition::left);
constexpr int kBottom = int(pref::NavbarPosition::bottom);

// Guards the casts from int to a preference enum. It takes the values to run from 0 without gaps,
// one name each: with three names 0 to 2 pass, while -1 and 3 do not.
template <class E>
bool inRange(int value)
{
    return value >= 0 && value < int(EnumTraits<E>::names.size());
}

// The answers of one run, taken before the first write.
struct SetupAnswers {
    // An empty field means the question was not answered; its stored value is then left untouched.
    std::optional<int> navbar;
    // Filled in by finish() only while the bottom bar is the position in effect.
    std::optional<int> barStyle;
    std::optional<QString> mediaBar;
    std::optional<int> homeRows;
    std::optional<int> detail;
    std::optional<int> subtitleMode;
    std::optional<QString> subtitleLanguage;
    std::optional<QString> audio;
    std::optional<bool> preferDefaultAudio;
};

// Both parameters are taken by value, so they live in the coroutine's frame across the awaits,
// whatever happens to the model. The writes run one after another, and an exception from one
// leaves the later ones undone.
QCoro::Task<void> writeSetupAnswers(std::shared_ptr<UserPreferences> p, SetupAnswers a)
{
    if (a.navbar)
        co_await p->set(UserPreferences::navbarPosition, pref::NavbarPosition(*a.navbar));
    if (a.barStyle)
        co_await p->set(UserPreferences::bottomNavbarStyle, pref::BottomNavbarStyle(*a.barStyle));
    if (a.mediaBar)
        co_await p->set(UserPreferences::mediaBarMode(), *a.mediaBar);
    if (a.homeRows)
        co_await p->set(UserPreferences::homeRowsStyle(), pref::HomeRowsStyle(*a.homeRows));
    if (a.detail)
        co_await p->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle(*a.detail));
    // Goes before the language, because the check below reads the mode back from the preferences.
    // When this run gave no mode, the one stored earlier decides.
    if (a.subtitleMode)
        co_await p->set(UserPreferences::subtitleMode, pref::SubtitleMode(*a.subtitleMode));
    // Writing the mode may adjust the stored language; a chosen one wins,
    // unless the mode now in force shows no subtitles.
    if (a.subtitleLanguage && p->get(UserPreferences::subtitleMode) != pref::SubtitleMode::none)
        co_await p->set(UserPreferences::defaultSubtitleLanguage, *a.subtitleLanguage);
    if (a.audio)
        co_await p->set(UserPreferences::defaultAudioLanguage, *a.audio);
    if (a.preferDefaultAudio)
        co_await p->set(UserPreferences::preferDefaultAudioTrack, *a.preferDefaultAudio);
}

// The completion mark; one that cannot be written defers the wizard for this
// launch, so the redirect does not bring the user back after every navigation.
QCoro::Task<void> markCompleteOrDefer(std::shared_ptr<SetupWizardGate> gate, std::shared_ptr<MediaServerClient> client)
{
    try {
        co_await gate->markComplete(client);
    } catch (const std::exception &e) {
        qCWarning(lcSetupWizard) << "the setup completion mark was not written:" << e.what();
        // markComplete() has already cleared the rerun at this point, so with the deferral set
        // shouldRun() says no until beginRerun() or the next launch.
        gate->deferThisLaunch();
    }
}

// A code without an entry in the supported languages is shown as it is.
QString languageName(const QString &code)
{
    for (const auto &[key, label] : supportedLanguageOptions())
        if (key == code)
            return label;
    return code;
}

} // namespace

// The modes that can be chosen: chooseMediaBar() refuses a string outside this list, and
// mediaBarLabel() has a branch for each entry. A new mode needs both.
const QStringList &SetupWizardViewModel::mediaBarModes()
{
    static const QStringList modes{QStringLiteral("velkora"), QStringLiteral("tovrin"), QStringLiteral("bookshelf"),
                                   QStringLiteral("gallery"), QStringLiteral("banner"),  QStringLiteral("quastel"),
                                   QStringLiteral("off")};
    return modes;
}

// Without collaborators at hand; servicesTaken() fills them in later and starts the watch.
SetupWizardViewModel::SetupWizardViewModel(QObject *parent) : RouteScreenModel(parent) { m_notifier.start(); }

SetupWizardViewModel::SetupWizardViewModel(SetupWizardCollaborators parts, QObject *parent)
    : RouteScreenModel(parent), m_parts(std::move(parts))
{
    servicesGiven();
    watchStoredValues();
    m_notifier.start();
}

// The pop guard captures this, so it must not outlive the model. The flow is closed first, which
// tells suspended coroutines through their tickets to stop.
SetupWizardViewModel::~SetupWizardViewModel()
{
    m_flow.close();
    if (route())
        route()->setPopGuard({});
}

// Copies the collaborators rather than reading them through the service each time; a later change
// to the service's parts is not seen here. Publishing makes the page read the values again.
void SetupWizardViewModel::servicesTaken(QQmlEngine *engine)
{
    if (m_services)
        m_parts = m_services->parts;
    watchStoredValues();
    m_notifier.publish();
}

void SetupWizardViewModel::watchStoredValues()
{
    // The stored values show where nothing was answered, and the theme is
    // written at once: follow them.
    if (m_parts.preferences)
        m_parts.preferences->watch(
            this, [this] { changed(); }, UserPreferences::visualTheme, UserPreferences::navbarPosition,
            UserPreferences::bottomNavbarStyle, UserPreferences::mediaBarMode(), UserPreferences::homeRowsStyle(),
            UserPreferences::detailScreenStyle, UserPreferences::subtitleMode, UserPreferences::defaultSubtitleLanguage,
            UserPreferences::defaultAudioLanguage, UserPreferences::preferDefaultAudioTrack);
}

// Says yes even with empty collaborators: prepare() finds out what is missing and leaves for home.
bool SetupWizardViewModel::hasServices() const { return true; }

// Returning false from the guard refuses the pop, so the signal is all that a back action causes
// here; the page answers it through backPressed().
void SetupWizardViewModel::begin(const QVariantMap &)
{
    // The page is never popped: a back action shows the way out, then takes it.
    if (route())
        route()->setPopGuard([this] {
            emit backRequested();
            return false;
        });
    runDetached(prepare(), lcSetupWizard, "preparing the setup wizard");
}

// A lookup that throws is treated like having no client, so callers need to handle null only.
std::shared_ptr<MediaServerClient> SetupWizardViewModel::client() const
{
    if (!m_parts.activeClient)
        return nullptr;
    try {
        return m_parts.activeClient();
    } catch (const std::exception &e) {
        qCDebug(lcSetupWizard) << "no active client:" << e.what();
        return nullptr;
    }
}

bool SetupWizardViewModel::allowBottom() const { return m_parts.gate && m_parts.gate->allowsBottomNavbar(); }

// Anything but left, or bottom where that is allowed, becomes top. A bottom position stored on a
// phone therefore shows as top on a TV. The raw value is kept and passed through here on reading
// and again on writing.
int SetupWizardViewModel::sanitize(int position) const
{
    if (position == kLeft)
        return kLeft;
    return position == kBottom && allowBottom() ? kBottom : kTop;
}

void SetupWizardViewModel::changed() { m_notifier.publish(); }

// Leaves in one of three ways: it gives up and defers when a collaborator is missing or the
// settings do not settle, goes home when no question is open, or opens the wizard by setting
// m_ready.
QCoro::Task<void> SetupWizardViewModel::prepare()
{
    const FlowTicket ticket = m_flow.start(this);
    // Held in locals so that client and gate stay alive over the awaits below.
    const std::shared_ptr<MediaServerClient> active = client();
    const std::shared_ptr<SetupWizardGate> gate = m_parts.gate;
    if (!active || !gate || !m_parts.preferences) {
        giveUpForNow();
        co_return;
    }
    const bool settled = co_await gate->waitForSettings(active);
    if (!ticket)
        co_return;
    if (!settled) {
        giveUpForNow();
        co_return;
    }
    if (m_parts.loadPreviews)
        m_parts.loadPreviews();
    // Asked after the wait, so a preference stored meanwhile no longer counts as an open question.
    const QList<SetupStep> steps = gate->remainingSteps();
    if (steps.isEmpty()) {
        // Nothing to ask counts as done; the mark is written so that later launches are settled by
        // it.
        co_await markCompleteOrDefer(gate, active);
        if (!ticket)
            co_return;
        goHome();
        co_return;
    }
    // Taken once for the whole run. The list may hold the bar-style step even while steps() hides
    // it.
    m_allSteps = steps;
    m_ready = true;
    changed();
}

// The deferral is set before leaving, otherwise shouldRun() could still say yes on arrival at
// home. No mark is written, so the next launch may ask again.
void SetupWizardViewModel::giveUpForNow()
{
    if (m_parts.gate)
        m_parts.gate->deferThisLaunch();
    goHome();
}

void SetupWizardViewModel::goHome()
{
    // m_leaving is never reset, so the page asks for home at most once.
    if (m_leaving)
        return;
    m_leaving = true;
    changed();
    emit goRequested(QStringLiteral("/home"));
}

// Worked out anew on each call, because the position chosen in the first step changes the length.
// In a rerun on a phone there are six steps with the bottom bar and five with top or left.
QList<SetupStep> SetupWizardViewModel::steps() const
{
    return visibleSetupSteps(m_allSteps, pref::NavbarPosition(effectiveNavbar()));
}

QVariantList SetupWizardViewModel::stepsVariant() const
{
    QVariantList out;
    for (SetupStep step : steps())
        out.append(int(step));
    return out;
}

// The index is clamped, since the list can be shorter than when the index was set: index 5 in a
// list of five gives the step at 4.
std::optional<SetupStep> SetupWizardViewModel::currentStep() const
{
    const QList<SetupStep> list = steps();
    if (!m_ready || list.isEmpty())
        return std::nullopt;
    return list.at(qBound(0, m_index, int(list.size()) - 1));
}

// -1 stands for no step, as before prepare() has finished.
int SetupWizardViewModel::currentStepValue() const
{
    const std::optional<SetupStep> step = currentStep();
    return step ? int(*step) : -1;
}

bool SetupWizardViewModel::lastStep() const { return m_ready && m_index >= int(steps().size()) - 1; }

QVariantList SetupWizardViewModel::navbarOptions() const
{
    QVariantList out{kTop, kLeft};
    if (allowBottom())
        out.append(kBottom);
    return out;
}

// Sanitised in both cases, so steps() and finish() never see a bottom bar that this interface does
// not offer.
int SetupWizardViewModel::effectiveNavbar() const
{
    if (m_navbar)
        return sanitize(*m_navbar);
    return m_parts.preferences ? sanitize(int(m_parts.preferences->get(UserPreferences::navbarPosition))) : kTop;
}

int SetupWizardViewModel::barStyle() const
{
    if (m_barStyle)
        return *m_barStyle;
    return m_parts.preferences ? int(m_parts.preferences->get(UserPreferences::bottomNavbarStyle)) : DockBar;
}

QString SetupWizardViewModel::mediaBarMode() const
{
    if (m_mediaBar)
        return *m_mediaBar;
    return m_parts.preferences ? m_parts.preferences->get(UserPreferences::mediaBarMode()) : QString();
}

int SetupWizardViewModel::homeRowsStyle() const
{
    if (m_homeRows)
        return *m_homeRows;
    return m_parts.preferences ? int(m_parts.preferences->get(UserPreferences::homeRowsStyle())) : ModernRows;
}

int SetupWizardViewModel::detailStyle() const
{
    if (m_detail)
        return *m_detail;
    return m_parts.preferences ? int(m_parts.preferences->get(UserPreferences::detailScreenStyle)) : ModernDetail;
}

int SetupWizardViewModel::theme() const
{
    return m_parts.preferences ? int(m_parts.preferences->get(UserPreferences::visualTheme)) : ThemeVelkora;
}

QString SetupWizardViewModel::audioLanguage() const
{
    if (m_audio)
        return *m_audio;
    return m_parts.preferences ? m_parts.preferences->get(UserPreferences::defaultAudioLanguage)
                               : QStringLiteral("auto");
}

QString SetupWizardViewModel::subtitleLanguage() const
{
    if (m_subtitleLanguage)
        return *m_subtitleLanguage;
    return m_parts.preferences ? m_parts.preferences->get(UserPreferences::defaultSubtitleLanguage) : QString();
}

int SetupWizardViewModel::subtitleMode() const
{
    if (m_subtitleMode)
        return *m_subtitleMode;
    return m_parts.preferences ? int(m_parts.preferences->get(UserPreferences::subtitleMode)) : SubtitlesFlagged;
}

bool SetupWizardViewModel::preferDefaultAudio() const
{
    if (m_preferDefaultAudio)
        return *m_preferDefaultAudio;
    return m_parts.preferences && m_parts.preferences->get(UserPreferences::preferDefaultAudioTrack);
}

// With subtitles off the language would say nothing, so the summary has two parts instead of
// three: audio and mode.
QString SetupWizardViewModel::playbackSummary() const
{
    QStringList parts{audioLabel(audioLanguage())};
    if (subtitleMode() != SubtitlesNone)
        parts.append(subtitleLanguageLabel(subtitleLanguage()));
    parts.append(modeLabel(subtitleMode()));
    return parts.join(QStringLiteral(" \u00b7 "));
}

void SetupWizardViewModel::setPickerOpen(bool open)
{
    m_pickerOpen = open;
    changed();
}

// Looks at this run's answers alone; a value that is merely stored does not count. The tour is
// answered as soon as one of its four playback settings was changed.
bool SetupWizardViewModel::answered(SetupStep step) const
{
    switch (step) {
    case SetupStep::navbar: return m_navbar.has_value();
    case SetupStep::navbarStyle: return m_barStyle.has_value();
    case SetupStep::mediaBar: return m_mediaBar.has_value();
    case SetupStep::homeRows: return m_homeRows.has_value();
    case SetupStep::detailStyle: return m_detail.has_value();
    case SetupStep::tour:
        return m_audio || m_subtitleLanguage || m_subtitleMode || m_preferDefaultAudio;
    }
    return false;
}

// With five steps, indexes 0 to 3 move on and index 4 starts finish(). m_finishing keeps a second
// press from starting the writes again.
void SetupWizardViewModel::advance()
{
    if (!m_ready || m_leaving || m_finishing)
        return;
    if (m_index < int(steps().size()) - 1) {
        // Called in prepare() and again at each step forward, so the callback has to bear repeated
        // calls.
        if (m_parts.loadPreviews)
            m_parts.loadPreviews();
        // Set before the change is published, so the page knows the direction when the step
        // changes.
        m_forward = true;
        ++m_index;
        changed();
        return;
    }
    runDetached(finish(), lcSetupWizard, "finishing the setup wizard");
}

void SetupWizardViewModel::goBack()
{
    if (!m_ready || m_leaving || m_index == 0)
        return;
    m_forward = false;
    --m_index;
    changed();
}

// Does not ask for m_ready, so the user can leave while prepare() is still waiting for the
// settings.
void SetupWizardViewModel::skip()
{
    if (m_leaving || m_finishing)
        return;
    runDetached(skipFlow(), lcSetupWizard, "skipping the setup wizard");
}

// The first back action moves the focus to the skip button; another one with the focus there
// skips.
void SetupWizardViewModel::backPressed(bool skipFocused)
{
    if (skipFocused)
        skip();
    else
        emit focusSkipRequested();
}

// Drops the answers given so far but still writes the completion mark, so the questions do not
// return. A theme already picked stays, as it was written at once.
QCoro::Task<void> SetupWizardViewModel::skipFlow()
{
    const FlowTicket ticket = m_flow.start(this);
    m_finishing = true;
    const std::shared_ptr<MediaServerClient> active = client();
    if (active && m_parts.gate) {
        co_await markCompleteOrDefer(m_parts.gate, active);
        if (!ticket)
            co_return;
    }
    goHome();
}

// Copies everything it needs into locals before the first await. The order matters: answers first,
// then the chrome's bar, then the mark, so answers that failed to write are never marked as
// complete.
QCoro::Task<void> SetupWizardViewModel::finish()
{
    const FlowTicket ticket = m_flow.start(this);
    m_finishing = true;
    const std::shared_ptr<MediaServerClient> active = client();
    const std::shared_ptr<UserPreferences> preferences = m_parts.preferences;
    const std::shared_ptr<SetupWizardGate> gate = m_parts.gate;
    const std::optional<int> position = m_navbar;
    SetupAnswers answers;
    answers.navbar = m_navbar ? std::optional<int>(sanitize(*m_navbar)) : std::nullopt;
    // A style chosen for the bottom bar is dropped when the user went back and picked top or left
    // afterwards.
    if (effectiveNavbar() == kBottom)
        answers.barStyle = m_barStyle;
    answers.mediaBar = m_mediaBar;
    answers.homeRows = m_homeRows;
    answers.detail = m_detail;
    answers.subtitleMode = m_subtitleMode;
    answers.subtitleLanguage = m_subtitleLanguage;
    answers.audio = m_audio;
    answers.preferDefaultAudio = m_preferDefaultAudio;
    // Captures copies and hands them on by value, so the writes need neither the model nor this
    // closure once started.
    const std::function<QCoro::Task<void>()> writes = [preferences, answers] {
        return writeSetupAnswers(preferences, answers);
    };
    try {
        co_await preferences->batchNotifications(writes);
    } catch (const std::exception &e) {
        qCWarning(lcSetupWizard) << "the setup answers were not written:" << e.what();
        // The answers are still in memory and the page stays where it is; clearing the flag lets
        // the user try again.
        if (ticket) {
            m_finishing = false;
            changed();
        }
        co_return;
    }
    if (!ticket)
        co_return;
    // Done only if the position was answered in this run, and after its write succeeded, so the
    // visible bar does not run ahead of the stored value.
    if (position && m_parts.publishNavbarPosition)
        m_parts.publishNavbarPosition(sanitize(*position));
    if (active && gate) {
        co_await markCompleteOrDefer(gate, active);
        if (!ticket)
            co_return;
    }
    goHome();
}

// Picking the value already shown still counts as an answer and is written at the end, unlike with
// the languages and the subtitle mode below.
void SetupWizardViewModel::chooseNavbar(int position)
{
    if (!inRange<pref::NavbarPosition>(position))
        return;
    m_navbar = position;
    changed();
}

void SetupWizardViewModel::chooseBarStyle(int style)
{
    if (!inRange<pref::BottomNavbarStyle>(style))
        return;
    m_barStyle = style;
    changed();
}

void SetupWizardViewModel::chooseMediaBar(const QString &mode)
{
    if (!mediaBarModes().contains(mode))
        return;
    m_mediaBar = mode;
    changed();
}

void SetupWizardViewModel::chooseHomeRows(int style)
{
    if (!inRange<pref::HomeRowsStyle>(style))
        return;
    m_homeRows = style;
    changed();
}

void SetupWizardViewModel::chooseDetailStyle(int style)
{
    if (!inRange<pref::DetailScreenStyle>(style))
        return;
    m_detail = style;
    changed();
}

// Choosing what is already in effect is ignored, so the tour does not become answered and nothing
// is written for it.
void SetupWizardViewModel::chooseAudioLanguage(const QString &code)
{
    if (code == audioLanguage() || !audioLanguageOptions().contains(code))
        return;
    m_audio = code;
    changed();
}

// The empty code is a valid choice here: it is the first option and is labelled as none.
void SetupWizardViewModel::chooseSubtitleLanguage(const QString &code)
{
    if (code == subtitleLanguage() || !subtitleLanguageOptions().contains(code))
        return;
    m_subtitleLanguage = code;
    changed();
}

void SetupWizardViewModel::chooseSubtitleMode(int mode)
{
    if (mode == subtitleMode() || !inRange<pref::SubtitleMode>(mode))
        return;
    m_subtitleMode = mode;
    changed();
}

// Flips the value in effect and stores the result as an answer. Starting from a stored false, one
// press gives true and a second gives false, which still counts as answered and is written.
void SetupWizardViewModel::togglePreferDefaultAudio()
{
    m_preferDefaultAudio = !preferDefaultAudio();
    changed();
}

void SetupWizardViewModel::togglePlaybackSection()
{
    m_playbackExpanded = !m_playbackExpanded;
    changed();
}

// Without preferences nothing may start, since writeTheme() uses them unchecked.
void SetupWizardViewModel::pickTheme(int theme)
{
    if (!inRange<pref::VisualThemeId>(theme) || !m_parts.preferences)
        return;
    runDetached(writeTheme(theme), lcSetupWizard, "writing the picked theme");
}

// Uses a ticket source of its own, apart from the m_flow that prepare(), skipFlow() and finish()
// share.
QCoro::Task<void> SetupWizardViewModel::writeTheme(int theme)
{
    const FlowTicket ticket = m_themeWrite.start(this);
    const std::shared_ptr<UserPreferences> preferences = m_parts.preferences;
    co_await preferences->set(UserPreferences::visualTheme, pref::VisualThemeId(theme));
    if (!ticket)
        co_return;
    changed();
}

// "auto" comes first and is no language code; audioLabel() gives it its own text.
QStringList SetupWizardViewModel::audioLanguageOptions() const
{
    QStringList out{QStringLiteral("auto")};
    for (const auto &option : supportedLanguageOptions())
        out.append(option.first);
    return out;
}

QStringList SetupWizardViewModel::subtitleLanguageOptions() const
{
    QStringList out{QString()};
    for (const auto &option : supportedLanguageOptions())
        out.append(option.first);
    return out;
}

QString SetupWizardViewModel::audioLabel(const QString &code) const
{
    return code == QLatin1String("auto") ? currentAppLocalizations().autoServerDefault() : languageName(code);
}

QString SetupWizardViewModel::subtitleLanguageLabel(const QString &code) const
{
    return code.isEmpty() ? currentAppLocalizations().none() : languageName(code);
}

// A number outside the five modes gives an empty text.
QString SetupWizardViewModel::modeLabel(int mode) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    switch (mode) {
    case SubtitlesFlagged: return l10n.subtitleModeFlagged();
    case SubtitlesAlways: return l10n.subtitleModeAlways();
    case SubtitlesForeign: return l10n.subtitleModeForeign();
    case SubtitlesForced: return l10n.subtitleModeForced();
    case SubtitlesNone: return l10n.none();
    }
    return {};
}

QString SetupWizardViewModel::modeDescription(int mode) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    switch (mode) {
    case SubtitlesFlagged: return l10n.subtitleModeFlaggedDescription();
    case SubtitlesAlways: return l10n.subtitleModeAlwaysDescription();
    case SubtitlesForeign: return l10n.subtitleModeForeignDescription();
    case SubtitlesForced: return l10n.subtitleModeForcedDescription();
    case SubtitlesNone: return l10n.subtitleModeNoneDescription();
    }
    return {};
}

// A mode without a label, such as a stored one that is not offered here, is shown by its raw name.
QString SetupWizardViewModel::mediaBarLabel(const QString &mode) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    if (mode == QLatin1String("velkora"))
        return l10n.screensaverBackdropVelkora();
    if (mode == QLatin1String("tovrin"))
        return l10n.mediaBarModeTovrin();
    if (mode == QLatin1String("bookshelf"))
        return l10n.mediaBarModeBookshelf();
    if (mode == QLatin1String("gallery"))
        return l10n.mediaBarModeGallery();
    if (mode == QLatin1String("banner"))
        return l10n.imageTypeBanner();
    if (mode == QLatin1String("quastel"))
        return l10n.mediaBarModeQuastel();
    if (mode == QLatin1String("off"))
        return l10n.mediaBarModeOff();
    return mode;
}

// The collaborators keep ownership; the result is null when there are no previews.
QObject *SetupWizardViewModel::previews() const { return m_parts.previews.get(); }

// Without preferences the overlay is gray at half opacity and the map has no "navbarSurface" key,
// so a reader must cope with its absence.
QVariantMap SetupWizardViewModel::previewLook() const
{
    QVariantMap look{{QStringLiteral("overlayColor"), OverlayColorPalette::resolveColor(QStringLiteral("gray"))},
                     {QStringLiteral("overlayOpacity"), 0.5}};
    if (m_parts.preferences) {
        const UserPreferences &p = *m_parts.preferences;
        look[QStringLiteral("overlayColor")] = OverlayColorPalette::resolveColor(p.get(UserPreferences::mediaBarOverlayColor));
        // The stored value is a percentage: 50 becomes 0.5.
        look[QStringLiteral("overlayOpacity")] = setup_preview::overlayOpacity(p.get(UserPreferences::mediaBarOverlayOpacity));
        QColor surface = OverlayColorPalette::resolveColor(p.get(UserPreferences::navbarColor));
        surface.setAlphaF(float(setup_preview::overlayOpacity(p.get(UserPreferences::navbarOpacity))));
        look[QStringLiteral("navbarSurface")] = surface;
    }
    look[QStringLiteral("userName")] = m_parts.userName ? m_parts.userName() : QString();
    return look;
}

// The theme number is the index into the ids, so their order must follow the theme enum: 3 looks
// up "8bit_hero", while -1 and 4 give an empty map. So does an id the registry does not resolve.
QVariantMap SetupWizardViewModel::swatchColors(int theme) const
{
    static const char *const ids[] = {"velkora", "neon_pulse", "glass", "8bit_hero"};
    if (!m_parts.themes || theme < 0 || theme >= int(std::size(ids)))
        return {};
    const ThemeSpecPtr spec = m_parts.themes->resolveById(QLatin1String(ids[theme]));
    if (!spec)
        return {};
    return {{QStringLiteral("surface"), spec->colors.surface.toQColor()},
            {QStringLiteral("background"), spec->colors.background.toQColor()},
            {QStringLiteral("accent"), spec->colors.accent.toQColor()},
            {QStringLiteral("onSurface"), spec->colors.onSurface.toQColor()}};
}

} // namespace tarvo
