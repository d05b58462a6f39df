/*
 * Turns a download's progress, byte counts and available width into the caption strings of a
 * progress bar. The free functions hold the rules and keep no state; the QML object stores the
 * inputs and the last computed text. Setters that see a new value, and a change of the translation
 * catalogue, lead to update(), which rebuilds the whole text and publishes it through the
 * notifier. The default scale is kept apart from that text and is worked out from the platform and
 * the preferences when it is read.
 */
#include "ui/components/seerr/seerr_download_caption.h"

#include "data/downloads/download_helpers.h"
#include "l10n/l10n_qml.h"
#include "l10n/message_format.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/chrome_services.h"
#include "util/device/platform_detection.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

constexpr qint64 kGiB = 1073741824;
constexpr double kFullCaptionWidth = 260;
constexpr double kShortCaptionWidth = 90;

QString seerrPrefixed(const QString &prefix, const QString &text)
{
    return prefix.isEmpty() ? text : prefix + QStringLiteral(" · ") + text;
}

} // namespace

// The unit is picked from the total, not from `bytes`, so both figures of a caption can be
// compared. With 1610612736 of 3221225472 bytes the two calls give "1.5 GB" and "3.0 GB". The
// division is by 1073741824, and the decimal sign is a point in every language because the
// placeholder is not a localized one.
QString seerrDownloadSize(qint64 bytes, qint64 totalBytes)
{
    if (totalBytes >= kGiB)
        return QStringLiteral("%1 GB").arg(double(bytes) / double(kGiB), 0, 'f', 1);
    return formatBytes(bytes);
}

SeerrDownloadCaptionText seerrDownloadCaption(const AppLocalizations &l10n, double progress, bool importing,
                                              qint64 downloadedBytes, qint64 totalBytes, const QString &labelPrefix,
                                              double availableWidth)
{
    SeerrDownloadCaptionText text;
    if (importing) {
        text.importing = seerrPrefixed(labelPrefix, l10n.seerrImportingStatus());
        return text;
    }
    // Clamping comes before scaling, so a progress of 1.2 reads 100 and -0.1 reads 0; 0.404 rounds
    // to 40.
    text.percent = l10n.seerrPercentValue(int(std::lround(std::clamp(progress, 0.0, 1.0) * 100)));
    // Each size reads left to right as a whole inside a right-to-left
    // sentence: its figure stays before its unit.
    const QString downloaded = leftToRightIsolate(seerrDownloadSize(downloadedBytes, totalBytes));
    const QString total = leftToRightIsolate(seerrDownloadSize(totalBytes, totalBytes));
    // Without a known total there is no ratio of sizes to show, so the plain downloading text
    // stands in from a width of 90 on. The percentage is already set and is returned either way.
    if (totalBytes <= 0) {
        if (availableWidth >= kShortCaptionWidth)
            text.leading = seerrPrefixed(labelPrefix, l10n.seerrDownloading());
        return text;
    }
    if (availableWidth >= kFullCaptionWidth)
        text.leading = seerrPrefixed(labelPrefix, l10n.seerrDownloadingSize(downloaded, total));
    else if (availableWidth >= kShortCaptionWidth)
        text.leading = seerrPrefixed(labelPrefix, l10n.seerrDownloadedOfTotal(downloaded, total));
    return text;
}

double seerrDownloadBarScale(std::optional<double> desktopScale)
{
    // TV is asked first, so it wins over the form factor test; the desktop preference counts only
    // when neither applies.
    if (PlatformDetection::isTV())
        return 1.1;
    if (PlatformDetection::hasMobileFormFactor())
        return 1.0;
    return desktopScale.value_or(1.0);
}

SeerrDownloadCaption::SeerrDownloadCaption(QObject *parent) : TakesEngineParts(parent), m_notifier(this)
{
    // With the default members this first text is a zero percentage alone: the width is 0, so no
    // leading text fits.
    update();
    m_notifier.start();
}

void SeerrDownloadCaption::takeFromEngine(L10n *l10n, ChromeServices *services)
{
    if (!engineOf(this))
        return;
    // Until a catalogue owner arrives, update() falls back to currentAppLocalizations(). The
    // connection rebuilds the stored strings when the language changes, since they are already
    // translated text.
    if (l10n) {
        m_l10n = l10n;
        connect(l10n, &L10n::catalogueChanged, this, &SeerrDownloadCaption::update);
    }
    m_services = services;
    update();
}

double SeerrDownloadCaption::defaultScale() const
{
    UserPreferences *preferences = m_services ? m_services->preferences() : nullptr;
    return seerrDownloadBarScale(preferences ? std::optional<double>(pref::scaleFactor(preferences->get(UserPreferences::desktopUiScale)))
                                             : std::nullopt);
}

bool SeerrDownloadCaption::widthLimited() const { return !PlatformDetection::useMobileUi(); }

void SeerrDownloadCaption::update()
{
    const AppLocalizations l10n = m_l10n ? m_l10n->catalogue() : currentAppLocalizations();
    m_text = seerrDownloadCaption(l10n, m_progress, m_importing, qint64(m_downloaded), qint64(m_total), m_prefix, m_width);
    m_notifier.publish();
}

// The equality test ends the call when a binding writes the value already held, so nothing is
// recomputed or published for it.
#define TARVO_CAPTION_SETTER(Setter, member, type)                                                                     \
    void SeerrDownloadCaption::Setter(type value)                                                                     \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        update();                                                                                                      \
    }

TARVO_CAPTION_SETTER(setProgress, m_progress, double)
TARVO_CAPTION_SETTER(setImporting, m_importing, bool)
TARVO_CAPTION_SETTER(setDownloadedBytes, m_downloaded, double)
TARVO_CAPTION_SETTER(setTotalBytes, m_total, double)
TARVO_CAPTION_SETTER(setLabelPrefix, m_prefix, const QString &)
TARVO_CAPTION_SETTER(setAvailableWidth, m_width, double)

#undef TARVO_CAPTION_SETTER

} // namespace tarvo
