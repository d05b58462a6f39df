#pragma once

// The subtitle page (which sections show, the languages offered) and the
// subtitle style page (the colour pickers' choices, the sliders' steps and
// labels, and the look the preview draws, the same the player applies).

#include <qml_singletons/engine_parts.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class SettingsServices;
class UserPreferences;

class SubtitleSettingsScreenModel : public TakesEngineParts<QmlMade<>, SettingsServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool streamSectionsShown READ streamSectionsShown NOTIFY streamSectionsShownChanged)
    Q_PROPERTY(QVariantList languageOptions READ languageOptions CONSTANT)

public:
    explicit SubtitleSettingsScreenModel(QObject *parent = nullptr);
    SubtitleSettingsScreenModel(SettingsServices &services, QObject *parent = nullptr);


    bool streamSectionsShown() const;
    // [{value, label}]: "" (None) first, then every language.
    QVariantList languageOptions() const;

signals:
    void streamSectionsShownChanged();

private:
    void takeFromEngine(SettingsServices *services) override;

    void attach(SettingsServices &services);

    std::shared_ptr<UserPreferences> m_preferences;
    bool m_shown = true;
};

class SubtitleStyleScreenModel : public TakesEngineParts<QmlMade<>, SettingsServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool hdrSeparate READ hdrSeparate NOTIFY revisionChanged)
    // {textColor, outlineColor, backgroundColor, size, offset} of the set the
    // player uses for SDR video, and of the set for HDR video.
    Q_PROPERTY(QVariantMap look READ look NOTIFY revisionChanged)
    Q_PROPERTY(QVariantMap hdrLook READ hdrLook NOTIFY revisionChanged)

public:
    explicit SubtitleStyleScreenModel(QObject *parent = nullptr);
    SubtitleStyleScreenModel(SettingsServices &services, QObject *parent = nullptr);


    int revision() const { return m_revision; }
    bool hdrSeparate() const;
    QVariantMap look() const;
    QVariantMap hdrLook() const;

    // The colours a picker offers (ARGB numbers), without the fully
    // transparent ones for a text fill key.
    Q_INVOKABLE QVariantList colorValues(const QString &key) const;
    Q_INVOKABLE double colorValue(const QString &key) const;
    // The colour's label, else its name; "" for a colour not in the table.
    Q_INVOKABLE QString colorLabel(double argb) const;
    Q_INVOKABLE static QColor swatch(double argb);
    // Writes the colour unless it is the stored one; true when it wrote.
    Q_INVOKABLE bool chooseColor(const QString &key, double argb);

    // A slider's range {minimum, maximum, step, divisions}, its shown value
    // (clamped) and label, one step Left/Right (true when it wrote) and a
    // value set by dragging.
    Q_INVOKABLE QVariantMap sliderRange(const QString &key) const;
    Q_INVOKABLE double sliderValue(const QString &key) const;
    Q_INVOKABLE QString sliderLabel(const QString &key, double value) const;
    Q_INVOKABLE bool step(const QString &key, int direction);
    Q_INVOKABLE void setSliderValue(const QString &key, double value);

signals:
    void revisionChanged();

private:
    void takeFromEngine(SettingsServices *services) override;

    void attach(SettingsServices &services);

    std::shared_ptr<UserPreferences> m_preferences;
    int m_revision = 0;
};

} // namespace tarvo
