/*
 * Reads the server's live TV JSON into lists and form values, and turns edited forms back into
 * request bodies. The configuration and both drafts keep the received document whole; a body
 * starts as a copy of it, so keys the form does not show go back untouched. An initial form is
 * derived from the same document, and comparing the typed form with it decides which keys are
 * rewritten. The drafts also fill in keys the document lacks, while the recording settings send
 * just the changes. Number fields that cannot be read are reported as faults instead of a body.
 */
#include "data/admin/livetv/live_tv_admin.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <server_core/errors.h>
#include <server_core/http_client_exception.h>

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

using nlohmann::json;

// Counted in QString's UTF-16 units after trimming, so a text of exactly 1048576 units still
// passes.
constexpr qsizetype kMappingTextLimit = 1024 * 1024;
constexpr int kMappingDepthLimit = 64;

// Brackets outside strings nested deeper than the limit.
bool nestedTooDeep(const QString &text)
{
    // Counts brackets without building anything, so the limit is applied before the JSON parser
    // sees the text. 64 open brackets pass, the 65th gives true. Whether brackets match is left to
    // the parser.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string
            // and brackets behind it are still read as text.
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'[' || c == u'{') {
            if (++depth > kMappingDepthLimit)
                return true;
        } else if (c == u']' || c == u'}') {
            --depth;
        }
    }
    return false;
}

std::string key(const char *name) { return std::string(name); }

// The member of that key; a member whose name differs only in case when
// there is none (Schedules Direct's own entries are spelled in camel case).
const json *member(const json &map, const QString &name)
{
    // The result points into map, so it is valid only while map lives and that member is not
    // removed. Null stands for a missing member and also for a map that is not an object.
    if (!map.is_object())
        return nullptr;
    const std::string wanted = name.toStdString();
    if (auto it = map.find(wanted); it != map.end())
        return &*it;
    // Reached only without an exact match, so "Name" wins over "name" when both exist. Among
    // several case variants the first in the object's iteration order is taken.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (QString::fromStdString(it.key()).compare(name, Qt::CaseInsensitive) == 0)
            return &*it;
    }
    return nullptr;
}

// Text form of a scalar. Null, arrays and objects give an empty string, which liveTvDisplay treats
// like a missing value.
QString valueText(const json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Must come before the general number test, which integers pass too: as a double with 15
    // digits, a long numeric id would lose its last digits.
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(value.get<double>(), 'g', 15);
    return {};
}

// Only a JSON boolean counts. The string "true" or the number 1 gives the fallback, just as a
// missing key does.
bool switchOf(const json &map, const char *name, bool fallback)
{
    const json *v = member(map, QString::fromLatin1(name));
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

// Unlike liveTvDisplay this neither trims nor falls back to another key, so a form filled from it
// shows the stored text exactly.
QString storedText(const json &map, const char *name)
{
    const json *v = member(map, QString::fromLatin1(name));
    return v ? valueText(*v) : QString();
}

// Joins a stored list for a single text field: ["News","Sport"] becomes "News|Sport", which
// categoriesJson splits again when saving. A value that is already plain text is shown as it is,
// and null entries are left out.
QString categoriesText(const json &map, const char *name)
{
    const json *v = member(map, QString::fromLatin1(name));
    if (!v || !v->is_array())
        return v ? valueText(*v) : QString();
    QStringList pieces;
    for (const json &piece : *v) {
        if (!piece.is_null())
            pieces << valueText(piece);
    }
    return pieces.join(u'|');
}

// A blank field becomes JSON null rather than an empty string; other text is trimmed first.
json textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? json(nullptr) : json(trimmed.toStdString());
}

// A blank text gives an empty array, not null.
json categoriesJson(const QString &text)
{
    json list = json::array();
    for (const QString &piece : liveTvSplitCategories(text))
        list.push_back(piece.toStdString());
    return list;
}

// An empty field 0; none for text that is not a whole number.
std::optional<qint64> wholeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    // The whole text must be a number within 64 bits: " 5 " gives 5, while "2.5" and "5 min" give
    // none.
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A missing or null list counts as empty and entries that are not objects are skipped, but another
// type under that name throws FormatError. The configuration's constructor calls this, so such a
// document yields no configuration at all. The document must be an object.
QList<json> entriesOf(const json &document, const char *name)
{
    QList<json> out;
    auto it = document.find(name);
    if (it == document.end() || it->is_null())
        return out;
    if (!it->is_array())
        throw FormatError(std::string("The live TV configuration's ") + name + " is not a list");
    for (const json &entry : *it) {
        if (entry.is_object())
            out << entry;
    }
    return out;
}

} // namespace

// The order of keys is their priority, and a blank value passes the turn to the next key: with
// {"Id": " ", "Guid": "a1"} and the keys Id, Guid the result is "a1". Found text is trimmed and
// numbers are turned into text; the fallback is returned unchanged.
QString liveTvDisplay(const json &map, const QStringList &keys, const QString &fallback)
{
    for (const QString &name : keys) {
        const json *v = member(map, name);
        if (!v || v->is_null())
            continue;
        const QString text = valueText(*v).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return fallback;
}

// Anything unreadable counts as 0, so callers cannot tell it from a stored 0. Fractions are cut
// toward zero (2.9 gives 2, -2.9 gives -2), and a string must hold a whole number: "12" gives 12,
// "2.9" gives 0.
qint64 liveTvIntValue(const json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

QString liveTvIdOf(const json &map)
{
    // The name is the last resort, for entries that carry no id of their own. The result is empty
    // when none of the four keys holds text.
    return liveTvDisplay(map, {QStringLiteral("Id"), QStringLiteral("ID"), QStringLiteral("Guid"), QStringLiteral("Name")}, {});
}

// The pointer must hold an exception, since rethrowing an empty one is undefined. The type of the
// failure can be examined only by throwing it again.
QString liveTvFriendlyError(std::exception_ptr failure, const AppLocalizations &l10n)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpClientException &http) {
        const std::optional<int> status = http.statusCode();
        // These statuses are read as live TV not being offered by the server. A failure without a
        // status matches none of them and goes on to describeError, as other statuses do.
        if (status == 404 || status == 405 || status == 501)
            return l10n.adminLiveTvNotAvailable();
    } catch (...) {
        // every other failure is told by describeError below
        return describeError(failure, l10n);
    }
    return describeError(failure, l10n);
}

// Blank pieces vanish: "News| |Sport " gives "News" and "Sport". Order and duplicates are kept.
QStringList liveTvSplitCategories(const QString &text)
{
    QStringList out;
    for (const QString &piece : text.split(u'|')) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

// recordingForm shows a stored day count outside this list as 0, so adding or removing a choice
// also changes which stored values can be displayed.
const QList<int> &liveTvGuideDayChoices()
{
    static const QList<int> choices = {1, 2, 3, 5, 7, 14};
    return choices;
}

// ---- the configuration ----

LiveTvConfiguration::LiveTvConfiguration(json document)
    : m_document(document.is_object() ? std::move(document) : json::object())
{
    // The placeholder is looked up once and stored in the entries, so they keep the language in
    // use when the configuration was built.
    const QString unknown = currentAppLocalizations().unknown();
    m_tuners = liveTvTunerEntries(entriesOf(m_document, "TunerHosts"), unknown);
    for (const json &provider : entriesOf(m_document, "ListingProviders")) {
        m_providers << LiveTvEntry{liveTvIdOf(provider),
                                   liveTvDisplay(provider, {QStringLiteral("Name"), QStringLiteral("Type")}, unknown),
                                   liveTvDisplay(provider, {QStringLiteral("Url"), QStringLiteral("Path")}, {}),
                                   std::make_shared<const json>(provider)};
    }
}

QString LiveTvConfiguration::recordingPath() const { return liveTvDisplay(m_document, {QStringLiteral("RecordingPath")}, {}); }

QString LiveTvConfiguration::seriesRecordingPath() const
{
    return liveTvDisplay(m_document, {QStringLiteral("SeriesRecordingPath")}, {});
}

// Seconds take precedence; minutes are used only when the seconds key is missing or null. A stored
// 0 seconds therefore wins over any minutes. recordingBody writes the seconds key, so an edit
// overrides an older minutes value on the next read.
qint64 LiveTvConfiguration::paddingSeconds(const char *seconds, const char *minutes) const
{
    if (auto it = m_document.find(seconds); it != m_document.end() && !it->is_null())
        return liveTvIntValue(*it);
    if (auto it = m_document.find(minutes); it != m_document.end() && !it->is_null())
        return liveTvIntValue(*it) * 60;
    return 0;
}

// Whole minutes, the rest is cut: 90 seconds show as 1.
qint64 LiveTvConfiguration::prePaddingMinutes() const { return paddingSeconds("PrePaddingSeconds", "PrePaddingMinutes") / 60; }

qint64 LiveTvConfiguration::postPaddingMinutes() const
{
    return paddingSeconds("PostPaddingSeconds", "PostPaddingMinutes") / 60;
}

// None means the number is missing, null or not numeric, which recordingForm turns into 0.
std::optional<qint64> LiveTvConfiguration::guideDays() const
{
    auto it = m_document.find("GuideDays");
    if (it == m_document.end() || !it->is_number())
        return std::nullopt;
    return liveTvIntValue(*it);
}

// Serves both to fill the screen and as the baseline of recordingBody. Values the form cannot show
// exactly, such as 90 seconds or 10 guide days, survive because the comparison is between form
// values and not with the document.
RecordingForm LiveTvConfiguration::recordingForm() const
{
    RecordingForm form;
    form.prePadding = QString::number(prePaddingMinutes());
    form.postPadding = QString::number(postPaddingMinutes());
    const std::optional<qint64> days = guideDays();
    form.guideDays = days && liveTvGuideDayChoices().contains(int(*days)) ? int(*days) : 0;
    form.recordingPath = storedText(m_document, "RecordingPath");
    form.seriesPath = storedText(m_document, "SeriesRecordingPath");
    form.moviePath = storedText(m_document, "MovieRecordingPath");
    form.postProcessor = storedText(m_document, "RecordingPostProcessor");
    form.postProcessorArguments = storedText(m_document, "RecordingPostProcessorArguments");
    form.saveNfo = switchOf(m_document, "SaveRecordingNFO", true);
    form.saveImages = switchOf(m_document, "SaveRecordingImages", true);
    return form;
}

FormReading LiveTvConfiguration::recordingBody(const RecordingForm &typed) const
{
    // Computed afresh from the document, so after adoptDocument the comparison is with the posted
    // values.
    const RecordingForm initial = recordingForm();
    FormReading reading;
    json body = m_document;
    // An untouched field leaves the stored seconds alone: 90 seconds shown as "1" stay 90, while
    // typing "2" writes 120. An emptied field writes 0.
    if (typed.prePadding != initial.prePadding) {
        const std::optional<qint64> minutes = wholeNumber(typed.prePadding);
        reading.faults.first = !minutes;
        if (minutes)
            body["PrePaddingSeconds"] = *minutes * 60;
    }
    if (typed.postPadding != initial.postPadding) {
        const std::optional<qint64> minutes = wholeNumber(typed.postPadding);
        reading.faults.second = !minutes;
        if (minutes)
            body["PostPaddingSeconds"] = *minutes * 60;
    }
    // Tested after both paddings, so that one attempt can mark both fields. The reading goes back
    // before a body is set.
    if (reading.faults.any())
        return reading;
    // 0 is the form's value for no chosen day count and is sent as null.
    if (typed.guideDays != initial.guideDays)
        body["GuideDays"] = typed.guideDays > 0 ? json(typed.guideDays) : json(nullptr);
    // A cleared path is sent as an empty string, not as null as in the tuner body. The comparison
    // uses the untrimmed text, the trimming comes afterwards.
    const auto text = [&](const char *name, const QString &now, const QString &before) {
        if (now != before)
            body[key(name)] = now.trimmed().toStdString();
    };
    text("RecordingPath", typed.recordingPath, initial.recordingPath);
    text("SeriesRecordingPath", typed.seriesPath, initial.seriesPath);
    text("MovieRecordingPath", typed.moviePath, initial.moviePath);
    text("RecordingPostProcessor", typed.postProcessor, initial.postProcessor);
    text("RecordingPostProcessorArguments", typed.postProcessorArguments, initial.postProcessorArguments);
    if (typed.saveNfo != initial.saveNfo)
        body["SaveRecordingNFO"] = typed.saveNfo;
    if (typed.saveImages != initial.saveImages)
        body["SaveRecordingImages"] = typed.saveImages;
    reading.body = std::make_shared<const json>(std::move(body));
    return reading;
}

// Makes the body that was sent the new baseline, so saving again compares with it. A null pointer
// or a document that is not an object is ignored.
void LiveTvConfiguration::adoptDocument(const LiveTvJson &posted)
{
    if (posted && posted->is_object())
        m_document = *posted;
}

QList<LiveTvEntry> liveTvTunerEntries(const QList<json> &tuners, const QString &unknown)
{
    QList<LiveTvEntry> out;
    for (const json &tuner : tuners) {
        if (!tuner.is_object())
            continue;
        // Each entry holds its own shared copy of the tuner's JSON, which does not depend on the
        // list passed in.
        out << LiveTvEntry{liveTvIdOf(tuner),
                           liveTvDisplay(tuner, {QStringLiteral("FriendlyName"), QStringLiteral("Name")}, unknown),
                           liveTvDisplay(tuner, {QStringLiteral("Type"), QStringLiteral("TunerType")}, unknown),
                           std::make_shared<const json>(tuner)};
    }
    return out;
}

// ---- tuners ----

QList<TunerType> liveTvTunerTypes(const QList<json> &answer, const AppLocalizations &l10n)
{
    QList<TunerType> out;
    for (const json &entry : answer) {
        const QString id = liveTvDisplay(entry, {QStringLiteral("Id"), QStringLiteral("Type")}, {});
        // An entry without an id could not be written as a tuner's "Type", so it is left out; one
        // without a name shows its id.
        if (!id.isEmpty())
            out << TunerType{id, liveTvDisplay(entry, {QStringLiteral("Name")}, id)};
    }
    // Covers an empty answer as well as one without usable entries, so the returned list has at
    // least one type for TunerDraft to start from.
    if (out.isEmpty()) {
        out << TunerType{QStringLiteral("m3u"), l10n.adminTunerTypeM3u()}
            << TunerType{QStringLiteral("hdhomerun"), l10n.adminTunerTypeHdHomerun()};
    }
    return out;
}

// Zero and negative rates show as an empty field, which liveTvBitsPerSecond reads back as 0. Whole
// values get a decimal: 20000000 gives "20.0", 1500000 gives "1.5".
QString liveTvMbpsText(qint64 bitsPerSecond)
{
    if (bitsPerSecond <= 0)
        return {};
    QString text = QString::number(double(bitsPerSecond) / 1e6, 'g', 15);
    // Very small rates come out in exponent form, where an added ".0" would make the text
    // unreadable as a number: 8 bits per second give "8e-06".
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

std::optional<qint64> liveTvBitsPerSecond(const QString &mbps)
{
    const QString trimmed = mbps.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    // Uses the C locale so that the decimal point written by liveTvMbpsText is read back whatever
    // the user's language is.
    const double value = QLocale::c().toDouble(trimmed, &ok);
    // The bound keeps the product within 64 bits: 9e12 times 1e6 is 9e18, just below the largest
    // qint64 of about 9.22e18.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 9e12)
        return std::nullopt;
    return qint64(std::llround(value * 1e6));
}

// A null seed, as for a new tuner, becomes an empty object, and the initial form then consists of
// the defaults given here. body compares with this form, so the defaults are also what an
// untouched new tuner sends.
TunerDraft::TunerDraft(const LiveTvJson &seed, const QList<TunerType> &types)
    : m_seed(seed && seed->is_object() ? *seed : json::object())
{
    m_id = liveTvDisplay(m_seed, {QStringLiteral("Id")}, {});
    const QString first = types.isEmpty() ? QString() : types.first().id;
    QString type = liveTvDisplay(m_seed, {QStringLiteral("Type"), QStringLiteral("TunerType")}, first);
    // A stored type that is not offered is replaced by the first one offered, so the form's type
    // is one of the choices. The comparison is case-sensitive.
    if (std::none_of(types.begin(), types.end(), [&](const TunerType &t) { return t.id == type; }))
        type = first;
    m_initial.type = type;
    m_initial.url = liveTvDisplay(m_seed, {QStringLiteral("Url"), QStringLiteral("Path"), QStringLiteral("ImportUrl")}, {});
    m_initial.friendlyName = liveTvDisplay(m_seed, {QStringLiteral("FriendlyName"), QStringLiteral("Name")}, {});
    m_initial.userAgent = liveTvDisplay(m_seed, {QStringLiteral("UserAgent")}, {});
    const json *count = member(m_seed, QStringLiteral("TunerCount"));
    m_initial.tunerCount = QString::number(count ? liveTvIntValue(*count) : 0);
    const json *bitrate = member(m_seed, QStringLiteral("FallbackMaxStreamingBitrate"));
    m_initial.bitrateMbps = liveTvMbpsText(bitrate ? liveTvIntValue(*bitrate) : 0);
    m_initial.importFavoritesOnly = switchOf(m_seed, "ImportFavoritesOnly", false);
    m_initial.allowHwTranscoding = switchOf(m_seed, "AllowHWTranscoding", false);
    m_initial.allowFmp4 = switchOf(m_seed, "AllowFmp4TranscodingContainer", false);
    m_initial.allowStreamSharing = switchOf(m_seed, "AllowStreamSharing", true);
    m_initial.enableStreamLooping = switchOf(m_seed, "EnableStreamLooping", false);
    m_initial.ignoreDts = switchOf(m_seed, "IgnoreDts", true);
    m_initial.readAtNativeFramerate = switchOf(m_seed, "ReadAtNativeFramerate", true);
}

FormReading TunerDraft::body(const TunerForm &typed) const
{
    FormReading reading;
    const std::optional<qint64> count = wholeNumber(typed.tunerCount);
    const std::optional<qint64> bitrate = liveTvBitsPerSecond(typed.bitrateMbps);
    // A number is a fault only if its field was edited, so an untouched one cannot block saving
    // the rest.
    reading.faults.first = typed.tunerCount != m_initial.tunerCount && !count;
    reading.faults.second = typed.bitrateMbps != m_initial.bitrateMbps && !bitrate;
    if (reading.faults.any())
        return reading;
    json body = m_seed;
    // Besides edited values, keys absent from the seed are written too, so a new tuner is sent
    // complete. With only "Path" stored, the untouched form still adds "Url" holding that path.
    // The key name must match exactly here, unlike when reading.
    const auto wanted = [&](const char *name, bool edited) { return edited || !body.contains(name); };
    // Compared with the stored type, not the initial form: if the constructor replaced a type that
    // is not offered, the replacement is written even without an edit.
    if (typed.type != storedText(m_seed, "Type") || !body.contains("Type"))
        body["Type"] = typed.type.toStdString();
    if (wanted("Url", typed.url != m_initial.url))
        body["Url"] = textOrNull(typed.url);
    if (wanted("FriendlyName", typed.friendlyName != m_initial.friendlyName))
        body["FriendlyName"] = textOrNull(typed.friendlyName);
    if (wanted("UserAgent", typed.userAgent != m_initial.userAgent))
        body["UserAgent"] = textOrNull(typed.userAgent);
    if (wanted("TunerCount", typed.tunerCount != m_initial.tunerCount))
        body["TunerCount"] = count.value_or(0);
    if (wanted("FallbackMaxStreamingBitrate", typed.bitrateMbps != m_initial.bitrateMbps))
        body["FallbackMaxStreamingBitrate"] = bitrate.value_or(0);
    const auto flag = [&](const char *name, bool now, bool before) {
        if (wanted(name, now != before))
            body[key(name)] = now;
    };
    flag("ImportFavoritesOnly", typed.importFavoritesOnly, m_initial.importFavoritesOnly);
    flag("AllowHWTranscoding", typed.allowHwTranscoding, m_initial.allowHwTranscoding);
    flag("AllowFmp4TranscodingContainer", typed.allowFmp4, m_initial.allowFmp4);
    flag("AllowStreamSharing", typed.allowStreamSharing, m_initial.allowStreamSharing);
    flag("EnableStreamLooping", typed.enableStreamLooping, m_initial.enableStreamLooping);
    flag("IgnoreDts", typed.ignoreDts, m_initial.ignoreDts);
    flag("ReadAtNativeFramerate", typed.readAtNativeFramerate, m_initial.readAtNativeFramerate);
    reading.body = std::make_shared<const json>(std::move(body));
    return reading;
}

// ---- guide providers ----

QList<LiveTvChoice> liveTvCountries(const QList<json> &answer)
{
    // Entries without a code or name are kept with empty texts, so the result has as many items as
    // the answer.
    QList<LiveTvChoice> out;
    for (const json &entry : answer) {
        out << LiveTvChoice{liveTvDisplay(entry, {QStringLiteral("ShortName"), QStringLiteral("Id")}, {}),
                            liveTvDisplay(entry, {QStringLiteral("FullName"), QStringLiteral("Name")}, {})};
    }
    return out;
}

QList<LiveTvChoice> liveTvLineups(const QList<json> &answer, const QString &unknown)
{
    QList<LiveTvChoice> out;
    for (const json &entry : answer) {
        // A lineup without a name shows its id, and one without either shows the placeholder for
        // both.
        out << LiveTvChoice{liveTvDisplay(entry, {QStringLiteral("Id")}, unknown),
                            liveTvDisplay(entry, {QStringLiteral("Name"), QStringLiteral("Id")}, unknown)};
    }
    return out;
}

ProviderDraft::ProviderDraft(const LiveTvJson &seed)
    : m_seed(seed && seed->is_object() ? *seed : json::object())
{
    m_providerId = liveTvDisplay(m_seed, {QStringLiteral("Id")}, {});
    // A stored id is what tells editing an existing provider from adding a new one.
    m_editing = !m_providerId.isEmpty();
    ProviderForm &f = m_initial;
    // Every other type, a missing one included, opens as XMLTV.
    f.kind = storedText(m_seed, "Type").toLower() == QLatin1String("schedulesdirect") ? ProviderKind::schedulesDirect
                                                                                      : ProviderKind::xmltv;
    f.path = liveTvDisplay(m_seed, {QStringLiteral("Path"), QStringLiteral("Url")}, {});
    f.moviePrefix = liveTvDisplay(m_seed, {QStringLiteral("MoviePrefix")}, {});
    f.userAgent = liveTvDisplay(m_seed, {QStringLiteral("UserAgent")}, {});
    f.movieCategories = categoriesText(m_seed, "MovieCategories");
    f.kidsCategories = categoriesText(m_seed, "KidsCategories");
    f.newsCategories = categoriesText(m_seed, "NewsCategories");
    f.sportsCategories = categoriesText(m_seed, "SportsCategories");
    f.username = liveTvDisplay(m_seed, {QStringLiteral("Username")}, {});
    f.country = liveTvDisplay(m_seed, {QStringLiteral("Country")}, {});
    f.zipCode = liveTvDisplay(m_seed, {QStringLiteral("ZipCode")}, {});
    f.listingsId = liveTvDisplay(m_seed, {QStringLiteral("ListingsId")}, {});
    f.enableAllTuners = switchOf(m_seed, "EnableAllTuners", true);
}

// Builds the body both for saving and for signing in. Only the keys of the chosen kind are
// written; those of the other kind stay as the seed had them.
json ProviderDraft::fields(const ProviderForm &typed) const
{
    json body = m_seed;
    // Same rule as in TunerDraft::body: edited keys and those the seed lacks are written.
    const auto wanted = [&](const char *name, bool edited) { return edited || !body.contains(name); };
    const ProviderForm &was = m_initial;
    if (typed.kind == ProviderKind::xmltv) {
        body["Type"] = "xmltv";
        if (wanted("Path", typed.path != was.path))
            body["Path"] = typed.path.trimmed().toStdString();
        if (wanted("MoviePrefix", typed.moviePrefix != was.moviePrefix))
            body["MoviePrefix"] = textOrNull(typed.moviePrefix);
        if (wanted("UserAgent", typed.userAgent != was.userAgent))
            body["UserAgent"] = textOrNull(typed.userAgent);
        const auto list = [&](const char *name, const QString &now, const QString &before) {
            if (wanted(name, now != before))
                body[key(name)] = categoriesJson(now);
        };
        list("MovieCategories", typed.movieCategories, was.movieCategories);
        list("KidsCategories", typed.kidsCategories, was.kidsCategories);
        list("NewsCategories", typed.newsCategories, was.newsCategories);
        list("SportsCategories", typed.sportsCategories, was.sportsCategories);
    } else {
        // Writes the id under its exact key and as text, since the seed may hold it as "id" or as
        // a number: 7 becomes "7".
        if (!m_providerId.isEmpty())
            body["Id"] = m_providerId.toStdString();
        body["Type"] = "SchedulesDirect";
        if (wanted("Username", typed.username != was.username))
            body["Username"] = typed.username.trimmed().toStdString();
        // An empty field leaves the seed's password in the body. The typed one is not trimmed,
        // because spaces can belong to it.
        if (!typed.password.isEmpty())
            body["Password"] = typed.password.toStdString();
        const auto text = [&](const char *name, const QString &now, const QString &before) {
            if (wanted(name, now != before))
                body[key(name)] = now.trimmed().toStdString();
        };
        text("ListingsId", typed.listingsId, was.listingsId);
        text("Country", typed.country, was.country);
        text("ZipCode", typed.zipCode, was.zipCode);
    }
    if (wanted("EnableAllTuners", typed.enableAllTuners != was.enableAllTuners))
        body["EnableAllTuners"] = typed.enableAllTuners;
    return body;
}

LiveTvJson ProviderDraft::body(const ProviderForm &typed) const { return std::make_shared<const json>(fields(typed)); }

LiveTvJson ProviderDraft::signInBody(const ProviderForm &typed) const
{
    ProviderForm form = typed;
    // Signing in concerns Schedules Direct alone, so its branch of fields is taken whatever kind
    // the form holds.
    form.kind = ProviderKind::schedulesDirect;
    json body = fields(form);
    // The sign-in checks what was typed; a stored password is kept only
    // when the field is left empty.
    body["Username"] = typed.username.trimmed().toStdString();
    // Without a stored password the key is still sent, with an empty string.
    if (!typed.password.isEmpty() || !body.contains("Password"))
        body["Password"] = typed.password.toStdString();
    return std::make_shared<const json>(std::move(body));
}

// Null means the text was refused: too long, nested too deep or not valid JSON. An empty text is
// accepted and gives an empty object.
LiveTvJson liveTvMappingBody(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::make_shared<const json>(json::object());
    // Both limits must be tested before the parse. The cheap length test comes first and bounds
    // the bracket scan.
    if (trimmed.size() > kMappingTextLimit || nestedTooDeep(trimmed))
        return nullptr;
    // With exceptions switched off, a syntax error gives a discarded value, which has to be tested
    // before any other use.
    json value = json::parse(trimmed.toStdString(), nullptr, false);
    if (value.is_discarded())
        return nullptr;
    if (value.is_object())
        return std::make_shared<const json>(std::move(value));
    // An object is taken as the complete body; anything else is wrapped, so [1,2] becomes
    // {"Mappings":[1,2]}.
    return std::make_shared<const json>(json{{"Mappings", std::move(value)}});
}

} // namespace tarvo
