#pragma once

// The caption rule of the request service's download progress bar: the
// downloaded and total sizes in one unit (when there is room) and the whole
// percentage, or "Importing" once nothing is left to fetch; and the bar's
// default size factor on this layout.

#include "l10n/app_localizations.h"
#include <qml_singletons/engine_parts.h>
#include "util/models/property_notifier.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class ChromeServices;
class L10n;

// What the caption shows at an available width.
struct SeerrDownloadCaptionText {
    QString leading;  // the sizes (with the prefix); empty when there is no room
    QString percent;  // "40%"; empty while importing
    QString importing; // the prefixed importing text; empty otherwise

    bool operator==(const SeerrDownloadCaptionText &) const = default;
};

// Both sizes against the total: from 1 GiB on, gigabytes with one decimal
// (so half a gigabyte of 4.2 reads 0.5 GB); below it, each in its own unit.
QString seerrDownloadSize(qint64 bytes, qint64 totalBytes);
// The caption at `availableWidth`: at 260 or more "Downloading · d / t", at
// 90 or more "d / t", below that the percentage alone.
SeerrDownloadCaptionText seerrDownloadCaption(const AppLocalizations &l10n, double progress, bool importing,
                                              qint64 downloadedBytes, qint64 totalBytes, const QString &labelPrefix,
                                              double availableWidth);
// 1.1 on TV, 1 on the phone form factor, else the desktop interface scale
// (1 when no preferences are known).
double seerrDownloadBarScale(std::optional<double> desktopScale);

class SeerrDownloadCaption : public TakesEngineParts<QmlMade<>, L10n, ChromeServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool importing READ importing WRITE setImporting NOTIFY importingChanged)
    Q_PROPERTY(double downloadedBytes READ downloadedBytes WRITE setDownloadedBytes NOTIFY downloadedBytesChanged)
    Q_PROPERTY(double totalBytes READ totalBytes WRITE setTotalBytes NOTIFY totalBytesChanged)
    Q_PROPERTY(QString labelPrefix READ labelPrefix WRITE setLabelPrefix NOTIFY labelPrefixChanged)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY availableWidthChanged)
    Q_PROPERTY(QString leadingText READ leadingText NOTIFY leadingTextChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY percentTextChanged)
    Q_PROPERTY(QString importingText READ importingText NOTIFY importingTextChanged)
    Q_PROPERTY(double defaultScale READ defaultScale NOTIFY defaultScaleChanged)
    // The phone layout lets the bar span the width; elsewhere it stops at 320.
    Q_PROPERTY(bool widthLimited READ widthLimited CONSTANT)
public:
    static constexpr double kMaxWidth = 320;

    explicit SeerrDownloadCaption(QObject *parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double value);
    bool importing() const { return m_importing; }
    void setImporting(bool value);
    double downloadedBytes() const { return m_downloaded; }
    void setDownloadedBytes(double value);
    double totalBytes() const { return m_total; }
    void setTotalBytes(double value);
    QString labelPrefix() const { return m_prefix; }
    void setLabelPrefix(const QString &value);
    double availableWidth() const { return m_width; }
    void setAvailableWidth(double value);

    QString leadingText() const { return m_text.leading; }
    QString percentText() const { return m_text.percent; }
    QString importingText() const { return m_text.importing; }
    double defaultScale() const;
    bool widthLimited() const;

signals:
    void progressChanged();
    void importingChanged();
    void downloadedBytesChanged();
    void totalBytesChanged();
    void labelPrefixChanged();
    void availableWidthChanged();
    void leadingTextChanged();
    void percentTextChanged();
    void importingTextChanged();
    void defaultScaleChanged();

private:
    void takeFromEngine(L10n *l10n, ChromeServices *services) override;

    void update();

    double m_progress = 0;
    bool m_importing = false;
    double m_downloaded = 0;
    double m_total = 0;
    QString m_prefix;
    double m_width = 0;
    SeerrDownloadCaptionText m_text;
    QPointer<L10n> m_l10n;
    QPointer<ChromeServices> m_services;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
