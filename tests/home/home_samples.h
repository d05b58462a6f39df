#pragma once

// Rows and items for the home screen tests, and an image interface that
// writes each request as readable text.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include "fakes/fake_clock.h"
#include "server_core/api/image_api.h"

#include <QList>
#include <QMetaType>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace tarvo::test {

inline AggregatedItem homeItem(const QString &id, const char *type, nlohmann::json extra = nlohmann::json::object(),
                               const QString &serverId = QStringLiteral("s1"))
{
    nlohmann::json raw = std::move(extra);
    raw["Id"] = id.toStdString();
    raw["Type"] = type;
    if (!raw.contains("Name"))
        raw["Name"] = "Name " + id.toStdString();
    return AggregatedItem(id, serverId, raw);
}

inline HomeRow homeRow(const QString &id, HomeRowType type, AggregatedItemList items = {})
{
    HomeRow row;
    row.id = id;
    row.title = id;
    row.rowType = type;
    row.totalCount = std::int64_t(items.size());
    row.items = std::move(items);
    return row;
}

inline AggregatedItemList movies(int count)
{
    AggregatedItemList items;
    for (int i = 0; i < count; ++i)
        items.push_back(homeItem(QStringLiteral("m%1").arg(i), "Movie", {{"ImageTags", {{"Primary", "p"}}}}));
    return items;
}

// "kind:id:width:height:tag", with "-" for what was not asked.
class TextImageApi final : public ImageApi {
public:
    static QString part(std::optional<int> v) { return v ? QString::number(*v) : QStringLiteral("-"); }
    static QString part(const std::optional<QString> &v) { return v ? *v : QStringLiteral("-"); }
    QString getPrimaryImageUrl(const QString &id, std::optional<int> w, std::optional<int> h,
                               const std::optional<QString> &tag) const override
    {
        return QStringLiteral("primary:%1:%2:%3:%4").arg(id, part(w), part(h), part(tag));
    }
    QString getBackdropImageUrl(const QString &id, int w, int index, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("backdrop:%1:%2:%3:%4").arg(id).arg(w).arg(index).arg(part(tag));
    }
    QString getThumbImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("thumb:%1:%2:%3").arg(id).arg(w).arg(part(tag));
    }
    QString getLogoImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("logo:%1:%2:%3").arg(id).arg(w).arg(part(tag));
    }
    QString getBannerImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("banner:%1:%2:%3").arg(id).arg(w).arg(part(tag));
    }
    QString getChapterImageUrl(const QString &, int, int, const std::optional<QString> &) const override { return {}; }
    QString getUserImageUrl(const QString &) const override { return {}; }
    QString getTrickplayTileImageUrl(const QString &, int, const std::optional<QString> &, int) const override
    {
        return {};
    }
};

} // namespace tarvo::test

Q_DECLARE_METATYPE(tarvo::AggregatedItem)
Q_DECLARE_METATYPE(tarvo::HomeRow)
