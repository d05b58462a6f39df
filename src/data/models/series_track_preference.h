#pragma once

#include "server_core/json_readers.h"
#include "server_core/models/media_stream.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvo {

class AggregatedItem;

// The remembered audio or subtitle choice of a series: the chosen stream's
// language, its normalised title and its rank among streams of that language.
class SeriesTrackPreference {
public:
    SeriesTrackPreference() = default;
    SeriesTrackPreference(QString language, QString title, int relativeIndex = 0)
        : m_language(std::move(language)), m_title(std::move(title)), m_relativeIndex(relativeIndex) {}

    static SeriesTrackPreference none() { return SeriesTrackPreference(QStringLiteral("none"), QString(), 0); }
    static SeriesTrackPreference fromRawString(const QString &stored);
    // Reads the stored object form; absent when a key holds the wrong type.
    static std::optional<SeriesTrackPreference> fromJson(const Json &object);

    QString toRawString() const;
    Json toJson() const;
    QString toString() const;

    const QString &language() const { return m_language; }
    const QString &title() const { return m_title; }
    int relativeIndex() const { return m_relativeIndex; }
    bool isNone() const { return m_language.toLower() == QLatin1String("none"); }
    bool isNotEmpty() const { return !m_language.isEmpty() || !m_title.isEmpty(); }

    bool operator==(const SeriesTrackPreference &o) const = default;

private:
    QString m_language;
    QString m_title;
    int m_relativeIndex = 0;
};

// The preference keys of one series (not scoped per profile).
QString seriesAudioPreferenceKey(const QString &seriesId);
QString seriesSubtitlePreferenceKey(const QString &seriesId);

// Title normalisation: drop a leading "NN - " track number, trim, lower-case.
QString normalizeTrackTitle(const QString &title);

SeriesTrackPreference createSeriesTrackPreferenceFromStream(int chosenIndex, const MediaStreamList &streams);
// The subtitle streams of an item's chosen version (the first version when
// none or another is chosen; the item's own list when the version has none),
// as the preference reads them.
MediaStreamList subtitleStreamsOfVersion(const AggregatedItem &item, const std::optional<QString> &mediaSourceId);
// A stream index, -1 (subtitles off) or absent (no match).
std::optional<int> matchSeriesTrackIndex(const SeriesTrackPreference &preference, const MediaStreamList &streams);

} // namespace tarvo
