#include "playback/services/unsent_report_store.h"

#include <async_support/detached_task.h>
#include <server_core/json_readers.h>
#include <typed_preference_store/preference_store.h>

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

namespace tarvo {

Q_LOGGING_CATEGORY(lcUnsentReports, "tarvotv.playback.reports")

namespace {

// A kept list is a few kilobytes; anything far larger is not one of ours.
constexpr qsizetype kMaxKeptReportChars = 256 * 1024;

QString keptReportsKey() { return QString::fromLatin1(PreferenceUnsentReportStore::kKey); }

StreamPlayMethod keptMethodNamed(const QString &name)
{
    if (name == QLatin1String("directStream"))
        return StreamPlayMethod::directStream;
    if (name == QLatin1String("transcode"))
        return StreamPlayMethod::transcode;
    return StreamPlayMethod::directPlay;
}

nlohmann::ordered_json keptRecordOf(const PlaybackReport &report)
{
    nlohmann::ordered_json r;
    r["serverId"] = report.account.serverId.toStdString();
    r["userId"] = report.account.userId.toStdString();
    r["itemId"] = report.item.id().toStdString();
    r["mediaSourceId"] = report.result.mediaSourceId.toStdString();
    if (report.result.playSessionId)
        r["playSessionId"] = report.result.playSessionId->toStdString();
    r["playMethod"] = streamPlayMethodName(report.result.playMethod).toStdString();
    r["positionMs"] = report.positionMs;
    if (report.audioStreamIndex)
        r["audioStreamIndex"] = *report.audioStreamIndex;
    if (report.subtitleStreamIndex)
        r["subtitleStreamIndex"] = *report.subtitleStreamIndex;
    r["localFile"] = report.result.isLocalFile;
    return r;
}

std::optional<int> keptIndexOf(const nlohmann::json &record, std::string_view key)
{
    const std::optional<qint64> value = jsonread::truncatedNumber(jsonread::find(record, key));
    if (!value || *value < -1 || *value > 10000)
        return std::nullopt;
    return int(*value);
}

std::optional<PlaybackReport> keptReportOf(const nlohmann::json &record)
{
    if (!record.is_object())
        return std::nullopt;
    PlaybackReport report;
    report.kind = PlaybackReport::Kind::start;
    report.account.serverId = jsonread::str(record, "serverId");
    report.account.userId = jsonread::str(record, "userId");
    const QString itemId = jsonread::str(record, "itemId");
    const std::optional<qint64> position = jsonread::truncatedNumber(jsonread::find(record, "positionMs"));
    if (!report.account.isKnown() || itemId.isEmpty() || !position || *position < 0)
        return std::nullopt;
    nlohmann::json raw{{"Id", itemId.toStdString()}, {"ServerId", report.account.serverId.toStdString()}};
    report.item = QueueEntry::item(itemId, report.account.serverId, std::make_shared<const nlohmann::json>(std::move(raw)));
    report.result.mediaSourceId = jsonread::str(record, "mediaSourceId");
    if (const std::optional<QString> session = jsonread::nonEmptyStr(record, "playSessionId"))
        report.result.playSessionId = *session;
    report.result.playMethod = keptMethodNamed(jsonread::str(record, "playMethod"));
    report.result.isLocalFile = jsonread::flagOr(jsonread::find(record, "localFile"), false);
    report.positionMs = *position;
    report.audioStreamIndex = keptIndexOf(record, "audioStreamIndex");
    report.subtitleStreamIndex = keptIndexOf(record, "subtitleStreamIndex");
    return report;
}

QCoro::Task<void> writeKeptReports(std::shared_ptr<PreferenceStore> store, QString text)
{
    if (text.isEmpty()) {
        if (store->containsKey(keptReportsKey()))
            co_await store->remove(keptReportsKey());
        co_return;
    }
    co_await store->setString(keptReportsKey(), text);
}

} // namespace

PreferenceUnsentReportStore::PreferenceUnsentReportStore(std::shared_ptr<PreferenceStore> store)
    : m_store(std::move(store))
{
}

void PreferenceUnsentReportStore::keep(QList<PlaybackReport> reports)
{
    nlohmann::ordered_json kept = nlohmann::ordered_json::array();
    int others = 0;
    for (const PlaybackReport &report : std::as_const(reports)) {
        if (report.kind != PlaybackReport::Kind::start || !report.account.isKnown() || report.item.id().isEmpty()) {
            ++others;
            continue;
        }
        kept.push_back(keptRecordOf(report));
    }
    while (kept.size() > std::size_t(kMaxReports))
        kept.erase(kept.begin());
    if (others > 0)
        qCDebug(lcUnsentReports) << others << "progress and stop reports are left to the offline sync's rows";
    if (!m_store || !m_store->isInitialized()) {
        if (!kept.empty())
            qCWarning(lcUnsentReports) << kept.size() << "start reports could not be kept: no settings store";
        return;
    }
    // The store holds the value at once and writes its file before it closes.
    runDetached(writeKeptReports(m_store, kept.empty() ? QString() : QString::fromStdString(kept.dump())), lcUnsentReports,
                "keeping unsent start reports");
}

QList<PlaybackReport> PreferenceUnsentReportStore::takeKept()
{
    QList<PlaybackReport> out;
    if (!m_store || !m_store->isInitialized())
        return out;
    const PreferenceValue *stored = m_store->peek(keptReportsKey());
    if (!stored)
        return out;
    const QString *text = std::get_if<QString>(stored);
    if (text && text->size() <= kMaxKeptReportChars) {
        const nlohmann::json doc = nlohmann::json::parse(text->toStdString(), nullptr, false);
        if (doc.is_array()) {
            for (const nlohmann::json &record : doc)
                if (std::optional<PlaybackReport> report = keptReportOf(record))
                    out.append(std::move(*report));
        }
    }
    if (out.isEmpty())
        qCDebug(lcUnsentReports) << "nothing readable in the kept start reports";
    // Handed out once: from now on the outbox holds them.
    runDetached(writeKeptReports(m_store, QString()), lcUnsentReports, "forgetting the kept start reports");
    return out;
}

} // namespace tarvo
