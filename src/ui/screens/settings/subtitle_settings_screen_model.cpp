/*
 * Backs the subtitle page and the subtitle style page with the values QML binds to, read from and
 * written to the shared user preferences. Both models get their services in the constructor or
 * later from the engine, and attach() then keeps the preferences and watches the ones the page
 * depends on. QML names a setting by its key string; the helpers below resolve that key to a
 * preference, and an unknown key leads to no write. Writes run detached, so the page follows a
 * change through the watch and not through a return value.
 */
#include "ui/screens/settings/subtitle_settings_screen_model.h"

#include "l10n/app_localizations.h"
#include "playback/profile/hdr_support.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_page_rules.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <cmath>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcSubtitleSettings, "tarvotv.settings.subtitles")

using namespace settings_pages;

// Gives null for a key outside the table, since QHash::value() falls back to a null pointer;
// callers test for that before they read or write.
const Preference<qint64> *colorPreference(const QString &key)
{
    static const QHash<QString, const Preference<qint64> *> colors{
        {QStringLiteral("subtitles_text_color"), &UserPreferences::subtitlesTextColor},
        {QStringLiteral("subtitles_text_stroke_color"), &UserPreferences::subtitleTextStrokeColor},
        {QStringLiteral("subtitles_background_color"), &UserPreferences::subtitlesBackgroundColor},
        {QStringLiteral("subtitles_hdr_text_color"), &UserPreferences::subtitlesHdrTextColor},
        {QStringLiteral("subtitles_hdr_text_stroke_color"), &UserPreferences::subtitlesHdrTextStrokeColor},
        {QStringLiteral("subtitles_hdr_background_color"), &UserPreferences::subtitlesHdrBackgroundColor},
    };
    return colors.value(key);
}

bool isTextFill(const QString &key)
{
    return key == QLatin1String("subtitles_text_color") || key == QLatin1String("subtitles_hdr_text_color");
}

// A slider's key, resolved. A null preference marks an unknown key, and size chooses between the
// size label and the offset label.
struct Slider {
    const Preference<double> *preference = nullptr;
    SliderRange range;
    bool size = false;
};

Slider sliderOf(const QString &key)
{
    if (key == QLatin1String("subtitles_text_size"))
        return {&UserPreferences::subtitlesTextSize, kSubtitleSizeRange, true};
    if (key == QLatin1String("subtitles_hdr_text_size"))
        return {&UserPreferences::subtitlesHdrTextSize, kSubtitleSizeRange, true};
    if (key == QLatin1String("subtitles_offset_position"))
        return {&UserPreferences::subtitlesOffsetPosition, kSubtitleOffsetRange, false};
    if (key == QLatin1String("subtitles_hdr_offset_position"))
        return {&UserPreferences::subtitlesHdrOffsetPosition, kSubtitleOffsetRange, false};
    return {};
}

// Colours go through swatch(), so the preview gets colours with their alpha and not the ARGB
// numbers that colorValue() returns.
QVariantMap lookMap(const SubtitleLook &look)
{
    return {{QStringLiteral("textColor"), SubtitleStyleScreenModel::swatch(look.textColor)},
            {QStringLiteral("outlineColor"), SubtitleStyleScreenModel::swatch(look.outlineColor)},
            {QStringLiteral("backgroundColor"), SubtitleStyleScreenModel::swatch(look.backgroundColor)},
            {QStringLiteral("size"), look.size},
            {QStringLiteral("weight"), look.weight},
            {QStringLiteral("offset"), look.offset}};
}

} // namespace

SubtitleSettingsScreenModel::SubtitleSettingsScreenModel(QObject *parent) : TakesEngineParts(parent) {}

SubtitleSettingsScreenModel::SubtitleSettingsScreenModel(SettingsServices &services, QObject *parent)
    : TakesEngineParts(parent)
{
    attach(services);
}

void SubtitleSettingsScreenModel::takeFromEngine(SettingsServices *services)
{
    // Preferences given in the constructor stay; the engine's are taken only while there are none.
    if (!m_preferences)
        attach(*services);
}

void SubtitleSettingsScreenModel::attach(SettingsServices &services)
{
    m_preferences = services.preferences;
    if (!m_preferences)
        return;
    // Taken before the watch begins, so the callback has a state to compare with. A mode change
    // that leaves the sections as they were then emits nothing.
    m_shown = streamSectionsShown();
    m_preferences->watch(this, [this] {
        const bool shown = streamSectionsShown();
        if (shown != m_shown) {
            m_shown = shown;
            emit streamSectionsShownChanged();
        }
    }, UserPreferences::subtitleMode);
}

bool SubtitleSettingsScreenModel::streamSectionsShown() const
{
    // Until the preferences arrive the sections count as shown, which matches m_shown's initial
    // value.
    if (!m_preferences)
        return true;
    // The rule takes the mode by name, so the enum's number indexes its table of names.
    return subtitleStreamSectionsShown(
        QString::fromLatin1(EnumTraits<pref::SubtitleMode>::names[int(m_preferences->get(UserPreferences::subtitleMode))]));
}

QVariantList SubtitleSettingsScreenModel::languageOptions() const
{
    QVariantList out;
    for (const auto &[value, label] : subtitleLanguageChoices(currentAppLocalizations()))
        out.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}});
    return out;
}

SubtitleStyleScreenModel::SubtitleStyleScreenModel(QObject *parent) : TakesEngineParts(parent) {}

SubtitleStyleScreenModel::SubtitleStyleScreenModel(SettingsServices &services, QObject *parent) : TakesEngineParts(parent)
{
    attach(services);
}

void SubtitleStyleScreenModel::takeFromEngine(SettingsServices *services)
{
    if (!m_preferences)
        attach(*services);
}

void SubtitleStyleScreenModel::attach(SettingsServices &services)
{
    m_preferences = services.preferences;
    if (!m_preferences)
        return;
    // The invokables that take a key have no notify signal of their own; a binding that also reads
    // revision runs again when one of these preferences changes. A preference left off this list
    // would change without the page following it.
    m_preferences->watch(this, [this] {
        ++m_revision;
        emit revisionChanged();
    }, UserPreferences::subtitlesTextColor, UserPreferences::subtitleTextStrokeColor,
        UserPreferences::subtitlesBackgroundColor, UserPreferences::subtitlesTextSize,
        UserPreferences::subtitlesOffsetPosition, UserPreferences::subtitlesHdrSeparate,
        UserPreferences::subtitlesHdrTextColor, UserPreferences::subtitlesHdrTextStrokeColor,
        UserPreferences::subtitlesHdrBackgroundColor, UserPreferences::subtitlesHdrTextSize,
        UserPreferences::subtitlesHdrOffsetPosition);
}

bool SubtitleStyleScreenModel::hdrSeparate() const
{
    return m_preferences && m_preferences->get(UserPreferences::subtitlesHdrSeparate);
}

QVariantMap SubtitleStyleScreenModel::look() const
{
    return m_preferences ? lookMap(subtitleLookForStream(*m_preferences, false, std::nullopt)) : lookMap({});
}

QVariantMap SubtitleStyleScreenModel::hdrLook() const
{
    // Naming HDR10 asks for the look of an HDR video, whereas look() passes no range and gets the
    // SDR one. Without preferences both fall back to a default-made SubtitleLook.
    return m_preferences ? lookMap(subtitleLookForStream(*m_preferences, false, QStringLiteral("HDR10")))
                         : lookMap({});
}

QVariantList SubtitleStyleScreenModel::colorValues(const QString &key) const
{
    QVariantList out;
    // The flag asks for the fully transparent colours as well. It is false only for the two text
    // fill keys, so an outline or a background can be made invisible but the text itself can't.
    for (const SubtitleColor &color : offeredSubtitleColors(!isTextFill(key)))
        out.append(double(color.argb));
    return out;
}

double SubtitleStyleScreenModel::colorValue(const QString &key) const
{
    const Preference<qint64> *preference = colorPreference(key);
    // The cast to quint32 keeps the number positive: a stored -16777216 is read as 4278190080,
    // opaque black, which is the form colorLabel() compares by.
    return preference && m_preferences ? double(quint32(m_preferences->get(*preference))) : 0.0;
}

QString SubtitleStyleScreenModel::colorLabel(double argb) const
{
    for (const SubtitleColor &color : subtitleColors()) {
        if (color.argb == quint32(qint64(argb)))
            return subtitleColorLabel(currentAppLocalizations(), color.name).value_or(color.name);
    }
    return {};
}

QColor SubtitleStyleScreenModel::swatch(double argb)
{
    // Goes through qint64 because converting a negative double straight to an unsigned type is
    // undefined. fromRgba() keeps the alpha: 2147483648 (0x80000000) becomes black at alpha 128,
    // where QColor's QRgb constructor would make it opaque.
    return QColor::fromRgba(QRgb(quint32(qint64(argb))));
}

bool SubtitleStyleScreenModel::chooseColor(const QString &key, double argb)
{
    const Preference<qint64> *preference = colorPreference(key);
    if (!preference || !m_preferences)
        return false;
    const qint64 value = qint64(quint32(qint64(argb)));
    // Both sides are compared as unsigned 32-bit numbers, so the signed and the unsigned spelling
    // of one colour count as equal and cause no write.
    if (quint32(m_preferences->get(*preference)) == quint32(value))
        return false;
    runDetached(m_preferences->set(*preference, value), lcSubtitleSettings, "writing a subtitle colour");
    return true;
}

QVariantMap SubtitleStyleScreenModel::sliderRange(const QString &key) const
{
    const Slider slider = sliderOf(key);
    return {{QStringLiteral("minimum"), slider.range.minimum},
            {QStringLiteral("maximum"), slider.range.maximum},
            {QStringLiteral("step"), slider.range.step},
            {QStringLiteral("divisions"), slider.range.divisions()}};
}

double SubtitleStyleScreenModel::sliderValue(const QString &key) const
{
    const Slider slider = sliderOf(key);
    if (!slider.preference || !m_preferences)
        return 0;
    return sliderShownValue(m_preferences->get(*slider.preference), slider.range);
}

QString SubtitleStyleScreenModel::sliderLabel(const QString &key, double value) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    // An unknown key has size false and so gets the offset label.
    return sliderOf(key).size ? subtitleSizeLabel(l10n, value) : subtitleOffsetLabel(l10n, value);
}

bool SubtitleStyleScreenModel::step(const QString &key, int direction)
{
    const Slider slider = sliderOf(key);
    if (!slider.preference || !m_preferences)
        return false;
    // Steps from the stored value, not from the one sliderValue() shows. No result means there is
    // nothing to write.
    const std::optional<double> next =
        steppedSliderValue(m_preferences->get(*slider.preference), slider.range, direction);
    if (!next)
        return false;
    runDetached(m_preferences->set(*slider.preference, *next), lcSubtitleSettings, "writing a subtitle slider");
    // Reports that a write was started; whether it succeeds is not awaited here.
    return true;
}

void SubtitleStyleScreenModel::setSliderValue(const QString &key, double value)
{
    const Slider slider = sliderOf(key);
    if (!slider.preference || !m_preferences)
        return;
    // Snaps to multiples of the step counted from zero, then clamps, so the limits hold even where
    // they are not multiples themselves. Were the step 0.5, a dragged 1.3 would give round(2.6) =
    // 3 steps, hence 1.5.
    const double snapped = std::clamp(std::round(value / slider.range.step) * slider.range.step,
                                      slider.range.minimum, slider.range.maximum);
    // Multiplying by the step leaves rounding noise (3 * 0.1 is not exactly 0.3), so equality is
    // tested within a thousandth of a step. This also keeps a drag inside one step from writing
    // again and again.
    if (std::abs(m_preferences->get(*slider.preference) - snapped) < slider.range.step / 1000.0)
        return;
    runDetached(m_preferences->set(*slider.preference, snapped), lcSubtitleSettings, "writing a subtitle slider");
}

} // namespace tarvo
