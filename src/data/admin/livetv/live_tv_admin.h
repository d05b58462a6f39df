#pragma once

// The server's live TV set-up as the administration page edits it: the
// configuration document as received, its tuner hosts and guide providers
// as entries (each kept whole), and the forms of the recording, tuner and
// provider dialogs. A form's fields are texts and switches; building a body
// starts from the entry (or the document) as it came and writes only the
// keys the form edited, or that the entry lacks, so whatever the form does
// not show goes back unchanged. Text that is not a number marks its field
// and builds nothing.

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <exception>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;

// A JSON document or entry as received or as a form built it; held whole
// and never read above this layer.
using LiveTvJson = std::shared_ptr<const nlohmann::json>;

// The first value of the keys, in order, that is not null and not empty
// once trimmed (numbers and truth values as text); else the fallback.
QString liveTvDisplay(const nlohmann::json &map, const QStringList &keys, const QString &fallback);
// A whole number as it is, another number cut to its whole part, text
// parsed as a whole number; anything else 0.
qint64 liveTvIntValue(const nlohmann::json &value);
// The id of a tuner host or guide provider: "Id", "ID", "Guid", then "Name".
QString liveTvIdOf(const nlohmann::json &map);
// A 404, 405 or 501 answer: live TV administration is missing on the
// server; any other failure as describeError tells it.
QString liveTvFriendlyError(std::exception_ptr failure, const AppLocalizations &l10n);
// A category field: split at "|", each piece trimmed, empty pieces dropped.
QStringList liveTvSplitCategories(const QString &text);

// A tuner host or guide provider of the configuration, or a discovered
// tuner: what its row shows, and the entry as the server sent it.
struct LiveTvEntry {
    QString id; // liveTvIdOf; empty: the row's buttons do nothing
    QString title;
    QString subtitle;
    LiveTvJson raw;
    bool operator==(const LiveTvEntry &o) const { return id == o.id && title == o.title && subtitle == o.subtitle; }
};

// The recording dialog's fields. Paddings are whole minutes as text; the
// guide days 0 (automatic) or one of liveTvGuideDayChoices().
struct RecordingForm {
    QString prePadding;
    QString postPadding;
    int guideDays = 0;
    QString recordingPath;
    QString seriesPath;
    QString moviePath;
    QString postProcessor;
    QString postProcessorArguments;
    bool saveNfo = true;
    bool saveImages = true;
    bool operator==(const RecordingForm &) const = default;
};
const QList<int> &liveTvGuideDayChoices();

// Which fields hold text that is not a number.
struct FormNumberFaults {
    bool first = false;  // pre-padding; the tuner count
    bool second = false; // post-padding; the fallback bitrate
    bool any() const { return first || second; }
};

struct FormReading {
    LiveTvJson body; // null while a field is at fault
    FormNumberFaults faults;
};

class LiveTvConfiguration {
public:
    LiveTvConfiguration() = default;
    // Throws FormatError when "TunerHosts" or "ListingProviders" is there
    // but not a list; entries that are not objects are skipped.
    explicit LiveTvConfiguration(nlohmann::json document);

    const nlohmann::json &document() const { return m_document; }
    const QList<LiveTvEntry> &tunerHosts() const { return m_tuners; }
    const QList<LiveTvEntry> &listingProviders() const { return m_providers; }

    // The summary lines: recording and series paths (empty when not set),
    // the paddings in whole minutes, and the guide days (none: automatic).
    QString recordingPath() const;
    QString seriesRecordingPath() const;
    qint64 prePaddingMinutes() const;
    qint64 postPaddingMinutes() const;
    std::optional<qint64> guideDays() const;

    RecordingForm recordingForm() const;
    // The whole document with the fields that differ from recordingForm()
    // written: paddings as minutes × 60 (an empty field 0), the guide days
    // as the number or null, texts trimmed, the switches as they are.
    FormReading recordingBody(const RecordingForm &typed) const;
    // After a save: the document is the posted one; the lists stay.
    void adoptDocument(const LiveTvJson &posted);

private:
    qint64 paddingSeconds(const char *seconds, const char *minutes) const;

    nlohmann::json m_document = nlohmann::json::object();
    QList<LiveTvEntry> m_tuners;
    QList<LiveTvEntry> m_providers;
};

// Rows of discovered tuners (title "FriendlyName", "Name"; subtitle "Type",
// "TunerType"), and the rows of tuner hosts alike.
QList<LiveTvEntry> liveTvTunerEntries(const QList<nlohmann::json> &tuners, const QString &unknown);

// A tuner host type: its id and the name shown.
struct TunerType {
    QString id;
    QString name;
    bool operator==(const TunerType &) const = default;
};
// The server's types with an id, in its order; the built-in M3U and
// HDHomeRun when it gives none.
QList<TunerType> liveTvTunerTypes(const QList<nlohmann::json> &answer, const AppLocalizations &l10n);

struct TunerForm {
    QString type;
    QString url;
    QString friendlyName;
    QString userAgent;
    QString tunerCount;
    QString bitrateMbps;
    bool importFavoritesOnly = false;
    bool allowHwTranscoding = false;
    bool allowFmp4 = false;
    bool allowStreamSharing = true;
    bool enableStreamLooping = false;
    bool ignoreDts = true;
    bool readAtNativeFramerate = true;
    bool operator==(const TunerForm &) const = default;
};
// "20.0" for 20,000,000 bits per second, "1.5" for 1,500,000; empty for 0,
// below or none.
QString liveTvMbpsText(qint64 bitsPerSecond);
// Mbps text as bits per second, rounded; 0 for an empty text, none for one
// that is not a finite number.
std::optional<qint64> liveTvBitsPerSecond(const QString &mbps);

class TunerDraft {
public:
    // The seed is a configured host, a discovered one, or an empty map.
    TunerDraft(const LiveTvJson &seed, const QList<TunerType> &types);
    bool editing() const { return !m_id.isEmpty(); }
    const TunerForm &initial() const { return m_initial; }
    // The seed with the table's keys the form edited, or that it lacks.
    FormReading body(const TunerForm &typed) const;

private:
    nlohmann::json m_seed;
    QString m_id;
    TunerForm m_initial;
};

enum class ProviderKind { xmltv, schedulesDirect };

struct ProviderForm {
    ProviderKind kind = ProviderKind::xmltv;
    QString path;
    QString moviePrefix;
    QString userAgent;
    QString movieCategories;
    QString kidsCategories;
    QString newsCategories;
    QString sportsCategories;
    QString username;
    QString password; // never read from the server
    QString country;
    QString zipCode;
    QString listingsId;
    bool enableAllTuners = true;
    bool operator==(const ProviderForm &) const = default;
};

// A Schedules Direct country choice: [code, name] pairs, and a lineup.
struct LiveTvChoice {
    QString id;
    QString name;
    bool operator==(const LiveTvChoice &) const = default;
};
QList<LiveTvChoice> liveTvCountries(const QList<nlohmann::json> &answer);
QList<LiveTvChoice> liveTvLineups(const QList<nlohmann::json> &answer, const QString &unknown);

class ProviderDraft {
public:
    explicit ProviderDraft(const LiveTvJson &seed);
    bool editing() const { return m_editing; }
    const ProviderForm &initial() const { return m_initial; }
    // The id the body carries: the seed's, then the one the sign-in returned.
    QString providerId() const { return m_providerId; }
    void setProviderId(const QString &id) { m_providerId = id; }
    // The seed with the kind's keys the form edited, or that it lacks;
    // "Type" always normalised, "Password" only when typed.
    LiveTvJson body(const ProviderForm &typed) const;
    // What "Get listings" posts: id, type, user name and the password as typed.
    LiveTvJson signInBody(const ProviderForm &typed) const;

private:
    nlohmann::json fields(const ProviderForm &typed) const;

    nlohmann::json m_seed;
    bool m_editing = false;
    QString m_providerId;
    ProviderForm m_initial;
};

// The channel-mapping request typed as JSON: an object as it is, another
// value as {"Mappings": value}, an empty text {}; null when not JSON.
LiveTvJson liveTvMappingBody(const QString &text);

} // namespace tarvo
