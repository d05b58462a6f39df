#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvo {

// A label's text broken into at most `maximumLineCount` lines of `width`
// at its spaces only, in the largest pixel size from the font's own down to
// `minimumPixelSize` at which every word fits; when even that leaves words
// over, the last line is cut after a whole word with an ellipsis. A name
// never breaks or ends inside a word ("Nintendo Entertainment System" on
// two smaller lines, never "PlayStatio / n" or "Entertai…"). The label shows
// `lines` in `fittedPixelSize`.
class WordBoundLines : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputsChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY inputsChanged)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY inputsChanged)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY inputsChanged)
    Q_PROPERTY(int minimumPixelSize READ minimumPixelSize WRITE setMinimumPixelSize NOTIFY inputsChanged)
    Q_PROPERTY(int fittedPixelSize READ fittedPixelSize NOTIFY linesChanged)
    Q_PROPERTY(QString lines READ lines NOTIFY linesChanged)
    Q_PROPERTY(bool cut READ cut NOTIFY linesChanged)

public:
    explicit WordBoundLines(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    int maximumLineCount() const { return m_maxLines; }
    void setMaximumLineCount(int count);
    int minimumPixelSize() const { return m_minPixelSize; }
    void setMinimumPixelSize(int size);
    int fittedPixelSize() const { return m_fittedPixelSize; }
    // The lines joined by "\n".
    QString lines() const { return m_lines; }
    // Words were left out.
    bool cut() const { return m_cut; }

    struct Broken {
        QStringList lines;
        bool cut = false;
    };
    // `advance` measures a text's width on one line.
    static Broken breakAtWords(const QString &text, qreal width, int maximumLineCount,
                               const std::function<qreal(const QString &)> &advance);
    // Every word fits a line, and no word is left over.
    static bool fitsWhole(const Broken &broken, qreal width, const std::function<qreal(const QString &)> &advance);

signals:
    void inputsChanged();
    void linesChanged();

private:
    void update();

    QString m_text;
    QFont m_font;
    qreal m_width = 0;
    int m_maxLines = 2;
    int m_minPixelSize = 0;
    int m_fittedPixelSize = 0;
    QString m_lines;
    bool m_cut = false;
};

} // namespace tarvo
