#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tarvo {

class L10n;
class UserPreferences;

// What the root window derives from the preferences and the active theme: the
// text scale, the language and its direction, and where the cast mini player
// is left out.
class RootWindowState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppRoot)
    QML_SINGLETON
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)
    Q_PROPERTY(bool isTV READ isTV CONSTANT)
    Q_PROPERTY(bool pixelTheme READ pixelTheme WRITE setPixelTheme NOTIFY pixelThemeChanged)
    // True once the first frame with the first page's content is shown; what
    // the window needs only later is loaded from then on.
    Q_PROPERTY(bool firstFrameShown READ firstFrameShown NOTIFY firstFrameShownChanged)
    // The language's script is written from right to left (Arabic, Hebrew,
    // Persian, Urdu): the application's layout direction follows it, and the
    // window mirrors its layout.
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY rightToLeftChanged)

public:
    static RootWindowState *instance();
    static RootWindowState *create(QQmlEngine *, QJSEngine *);

    // Follows the preferences from now on (desktop scale, and the language,
    // which `l10n` takes up).
    void attach(UserPreferences *preferences, L10n *l10n);

    double textScale() const;
    bool isTV() const;
    bool pixelTheme() const { return m_pixelTheme; }
    void setPixelTheme(bool pixel);
    bool firstFrameShown() const { return m_firstFrameShown; }
    void setFirstFrameShown(bool shown);
    bool rightToLeft() const { return m_rightToLeft; }
    // The direction a catalogue locale ("he", "en_GB") is written in.
    static Qt::LayoutDirection directionOf(const QString &localeName);

    // The mini player stays off the player pages and the sign-in chain.
    Q_INVOKABLE static bool castMiniPlayerHidden(const QString &path);
    // The desktop scale factor times 0.6 for pixel themes.
    static double textScaleFor(double desktopScaleFactor, bool pixelTheme);

signals:
    void textScaleChanged();
    void pixelThemeChanged();
    void firstFrameShownChanged();
    void rightToLeftChanged();

private:
    explicit RootWindowState(QObject *parent = nullptr);
    void syncFromPreferences();

    // The run's settings: a later run in the same process attaches its own
    // after the first run's are gone.
    QPointer<UserPreferences> m_preferences;
    L10n *m_l10n = nullptr;
    double m_desktopScale = 1.0;
    bool m_pixelTheme = false;
    bool m_firstFrameShown = false;
    bool m_rightToLeft = false;
    QString m_languageOverride;
};

} // namespace tarvo
