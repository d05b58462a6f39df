/*
 * Answers questions about the device through the installed hooks, giving false or an absent value
 * where a hook is empty; only systemLanguage falls back to Qt's system locale. One static instance
 * serves all callers, and install overwrites it in place, so a reference from current() sees the
 * new hooks.
 */
#include "preference/preference_platform.h"

#include <QLocale>

namespace tarvo {

namespace {

PreferencePlatform &installedPlatform()
{
    static PreferencePlatform platform;
    return platform;
}

} // namespace

bool PreferencePlatform::isTv() const
{
    // The hook is tested first because calling an empty std::function throws.
    return isTvLayout && isTvLayout();
}

bool PreferencePlatform::isPhoneLayout() const
{
    return !isTv() && isPhoneFormFactor && isPhoneFormFactor();
}

bool PreferencePlatform::prefers24HourClock() const
{
    return alwaysUse24HourFormat && alwaysUse24HourFormat();
}

QString PreferencePlatform::systemLanguage() const
{
    // A set hook has the last word: even an empty answer is returned without asking Qt.
    if (systemLanguageIso3)
        return systemLanguageIso3();
    // A locale without a language ("C") gives none.
    const QLocale::Language language = QLocale::system().language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return {};
    return QLocale::languageToCode(language, QLocale::ISO639Part2);
}

bool PreferencePlatform::memoryLooksLow() const
{
    return deviceMemoryLooksLow && deviceMemoryLooksLow();
}

std::optional<PassthroughCapabilities> PreferencePlatform::detectedAudioCapabilities() const
{
    return audioCapabilities ? audioCapabilities() : std::nullopt;
}

const PreferencePlatform &PreferencePlatform::current()
{
    return installedPlatform();
}

void PreferencePlatform::install(PreferencePlatform platform)
{
    installedPlatform() = std::move(platform);
}

} // namespace tarvo
