#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tarvo {

// What the audio route can pass through undecoded.
struct PassthroughCapabilities {
    bool ac3 = false;
    bool eac3 = false;
    bool dts = false;
    bool dtsHd = false;
    bool trueHd = false;
};

// The few facts about the device that preference defaults and derived settings
// depend on. The start-up code installs the real answers (form factor, audio
// probe, locale) before the first preference is read; every hook left empty
// answers like a desktop computer with nothing detected.
struct PreferencePlatform {
    std::function<bool()> isTvLayout;
    std::function<bool()> isPhoneFormFactor;
    std::function<bool()> alwaysUse24HourFormat;
    // The platform locale's language as a three-letter code ("eng"); empty
    // when the locale has no language ("C").
    std::function<QString()> systemLanguageIso3;
    std::function<bool()> deviceMemoryLooksLow;
    // Empty until the audio capabilities have been detected.
    std::function<std::optional<PassthroughCapabilities>()> audioCapabilities;

    bool isTv() const;
    // The phone form factor outside the TV layout.
    bool isPhoneLayout() const;
    bool prefers24HourClock() const;
    QString systemLanguage() const;
    bool memoryLooksLow() const;
    std::optional<PassthroughCapabilities> detectedAudioCapabilities() const;

    static const PreferencePlatform &current();
    static void install(PreferencePlatform platform);
};

} // namespace tarvo
