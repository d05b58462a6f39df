#pragma once

// The reader's look: the page theme, the type and the tints that the one
// settings value ("book_reader_settings_v1") holds, the invert choice of the
// fixed-layout books ("book_reader_fixed_layout_invert"), and the colours of
// the page and of the bars that follow from them. Each setter hands a
// complete new value to the page and stores it.

#include "data/models/reader_settings.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvo {

class BookReaderScreenModel;

class ReaderLookState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BookReaderScreenModel")

    Q_PROPERTY(int pageTheme READ pageTheme NOTIFY appearanceChanged)
    Q_PROPERTY(int fontFamily READ fontFamily NOTIFY appearanceChanged)
    Q_PROPERTY(double fontScale READ fontScale NOTIFY appearanceChanged)
    Q_PROPERTY(int lineSpacing READ lineSpacing NOTIFY appearanceChanged)
    Q_PROPERTY(int margin READ margin NOTIFY appearanceChanged)
    Q_PROPERTY(bool justify READ justify NOTIFY appearanceChanged)
    Q_PROPERTY(bool bold READ bold NOTIFY appearanceChanged)
    Q_PROPERTY(double brightness READ brightness NOTIFY appearanceChanged)
    Q_PROPERTY(double warmth READ warmth NOTIFY appearanceChanged)
    Q_PROPERTY(int fontSizePx READ fontSizePx NOTIFY appearanceChanged)
    Q_PROPERTY(double lineHeight READ lineHeight NOTIFY appearanceChanged)
    Q_PROPERTY(int paddingPx READ paddingPx NOTIFY appearanceChanged)
    Q_PROPERTY(QString fontFamilyName READ fontFamilyName NOTIFY appearanceChanged)
    Q_PROPERTY(QString styleKey READ styleKey NOTIFY appearanceChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor pageForeground READ pageForeground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor pageLink READ pageLink NOTIFY appearanceChanged)
    Q_PROPERTY(bool pageDark READ pageDark NOTIFY appearanceChanged)
    Q_PROPERTY(double dimOpacity READ dimOpacity NOTIFY appearanceChanged)
    Q_PROPERTY(double warmthOpacity READ warmthOpacity NOTIFY appearanceChanged)
    // The chrome of the bars: the page colours, or for PDF and comics the
    // fixed-layout pair chosen by the invert setting.
    Q_PROPERTY(QColor chromeBackground READ chromeBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor chromeForeground READ chromeForeground NOTIFY appearanceChanged)
    Q_PROPERTY(bool chromeDark READ chromeDark NOTIFY appearanceChanged)
    Q_PROPERTY(bool invert READ invert NOTIFY appearanceChanged)
    // Whether the application's colours are dark (the original theme follows it).
    Q_PROPERTY(bool appDark READ appDark WRITE setAppDark NOTIFY appearanceChanged)

public:
    explicit ReaderLookState(BookReaderScreenModel &session);

    int pageTheme() const { return int(m_settings.pageTheme); }
    int fontFamily() const { return int(m_settings.fontFamily); }
    double fontScale() const { return m_settings.forLayout().fontScale; }
    int lineSpacing() const { return int(m_settings.lineSpacing); }
    int margin() const { return int(m_settings.margin); }
    bool justify() const { return m_settings.justify; }
    bool bold() const { return m_settings.bold; }
    double brightness() const { return m_settings.forLayout().brightness; }
    double warmth() const { return m_settings.forLayout().warmth; }
    int fontSizePx() const { return m_settings.forLayout().fontSizePx(); }
    double lineHeight() const;
    int paddingPx() const;
    QString fontFamilyName() const;
    QString styleKey() const { return m_settings.forLayout().epubStyleKey(); }
    QColor pageBackground() const { return pageColors().background; }
    QColor pageForeground() const { return pageColors().foreground; }
    QColor pageLink() const { return pageColors().link; }
    bool pageDark() const { return pageColors().isDark; }
    double dimOpacity() const;
    double warmthOpacity() const;
    QColor chromeBackground() const { return chromeColors().background; }
    QColor chromeForeground() const { return chromeColors().foreground; }
    bool chromeDark() const { return chromeColors().isDark; }
    bool invert() const { return m_invert; }
    bool appDark() const { return m_appDark; }
    void setAppDark(bool dark);

    ReaderThemeColors pageColors() const;
    ReaderThemeColors chromeColors() const;

    Q_INVOKABLE void setPageTheme(int theme);
    Q_INVOKABLE void setFontFamily(int family);
    Q_INVOKABLE void setFontScale(double scale);
    Q_INVOKABLE void setLineSpacing(int spacing);
    Q_INVOKABLE void setMargin(int margin);
    Q_INVOKABLE void setJustify(bool on);
    Q_INVOKABLE void setBold(bool on);
    Q_INVOKABLE void setBrightness(double value);
    Q_INVOKABLE void setWarmth(double value);
    Q_INVOKABLE void setInvert(bool on);
    void applyReaderSettings(const ReaderSettings &settings);
    const ReaderSettings &readerSettings() const { return m_settings; }

    // The stored settings and invert choice, read once at start.
    void loadPreferences();

signals:
    void appearanceChanged();
    // The chapters' style changed (the settings' style key, or the original
    // theme following the application's colours).
    void chapterStyleChanged();

private:
    void change(const std::function<void(ReaderSettings::Changes &)> &edit);

    BookReaderScreenModel &m_session;
    ReaderSettings m_settings;
    bool m_invert = false;
    bool m_appDark = false;
};

} // namespace tarvo
