#include "ui/screens/home/mediabar/media_bar_slides.h"

#include "data/catalogue/overview_text.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "ui/components/media/media_bar_rules.h"

namespace tarvo {

namespace {

const std::vector<MediaBarSlideItem> &emptySlides()
{
    static const std::vector<MediaBarSlideItem> none;
    return none;
}

MediaBarSlideRow rowOf(const MediaBarSlideItem &slide, int index)
{
    MediaBarSlideRow row;
    row.id = slide.id;
    row.serverId = slide.serverId;
    row.name = slide.name;
    row.overview = cleanOverview(slide.overview);
    row.backdropUrl = slide.backdropUrl.value_or(QString());
    row.logoUrl = slide.logoUrl.value_or(QString());
    row.posterUrl = slide.posterUrl.value_or(QString());
    row.officialRating = slide.officialRating.value_or(QString());
    row.year = slide.productionYear ? QString::number(*slide.productionYear) : QString();
    row.runtime = slide.type == QLatin1String("Series") ? QString() : mediabar::formatRuntime(slide.runtime);
    row.genres = slide.genres.join(QStringLiteral(" \u2022 "));
    row.type = slide.type;
    row.number = QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
    row.glowColor = mediabar::glowColorForGenres(slide.genres);
    row.communityRating = slide.communityRating.value_or(-1);
    row.criticRating = slide.criticRating ? double(*slide.criticRating) : -1;
    return row;
}

QList<RecordListModel<MediaBarSlideRow>::Role> slideRoles()
{
    using M = RecordListModel<MediaBarSlideRow>;
    return {M::field("id", &MediaBarSlideRow::id),
            M::field("serverId", &MediaBarSlideRow::serverId),
            M::field("name", &MediaBarSlideRow::name),
            M::field("overview", &MediaBarSlideRow::overview),
            M::field("backdropUrl", &MediaBarSlideRow::backdropUrl),
            M::field("logoUrl", &MediaBarSlideRow::logoUrl),
            M::field("posterUrl", &MediaBarSlideRow::posterUrl),
            M::field("officialRating", &MediaBarSlideRow::officialRating),
            M::field("year", &MediaBarSlideRow::year),
            M::field("runtime", &MediaBarSlideRow::runtime),
            M::field("genres", &MediaBarSlideRow::genres),
            M::field("type", &MediaBarSlideRow::type),
            M::field("number", &MediaBarSlideRow::number),
            M::field("glowColor", &MediaBarSlideRow::glowColor),
            M::field("communityRating", &MediaBarSlideRow::communityRating),
            M::field("criticRating", &MediaBarSlideRow::criticRating)};
}

} // namespace

MediaBarSlides::MediaBarSlides(QObject *parent)
    : QObject(parent), m_rows(new RecordListModel<MediaBarSlideRow>(slideRoles(), this))
{
    m_notifier.start();
}

MediaBarSlides::~MediaBarSlides() = default;

const std::vector<MediaBarSlideItem> &MediaBarSlides::items() const
{
    return m_viewModel ? m_viewModel->slides() : emptySlides();
}

void MediaBarSlides::refresh()
{
    const std::vector<MediaBarSlideItem> &slides = items();
    QList<MediaBarSlideRow> rows;
    rows.reserve(qsizetype(slides.size()));
    for (size_t i = 0; i < slides.size(); ++i)
        rows.append(rowOf(slides[i], int(i)));
    m_rows->setRows(rows);
    if (m_index >= count())
        m_index = std::max(0, count() - 1);
}

void MediaBarSlides::requestDetails(bool bookshelf, bool gallery)
{
    if (!m_viewModel || m_index >= count())
        return;
    const QString id = m_rows->rows().at(m_index).id;
    if (bookshelf)
        m_viewModel->ensureBookshelfDetail(id);
    if (gallery)
        m_viewModel->ensureGalleryDetail(id);
    m_viewModel->ensureRatings(id);
}

QString MediaBarSlides::director() const
{
    const QVariantMap slide = current();
    if (!m_viewModel || slide.isEmpty())
        return {};
    const auto detail = m_viewModel->galleryDetailFor(slide.value(QStringLiteral("id")).toString());
    return detail && detail->director ? *detail->director : QString();
}

QString MediaBarSlides::cast() const
{
    const QVariantMap slide = current();
    if (!m_viewModel || slide.isEmpty())
        return {};
    const auto detail = m_viewModel->galleryDetailFor(slide.value(QStringLiteral("id")).toString());
    return detail ? detail->cast.join(QStringLiteral(", ")) : QString();
}

bool MediaBarSlides::detailLoaded() const
{
    const QVariantMap slide = current();
    return m_viewModel && !slide.isEmpty()
        && m_viewModel->galleryDetailFor(slide.value(QStringLiteral("id")).toString()).has_value();
}

QVariantMap MediaBarSlides::ratingsFor(const QString &itemId) const
{
    QVariantMap out;
    if (!m_viewModel)
        return out;
    const auto ratings = m_viewModel->ratingsFor(itemId);
    for (auto it = ratings.begin(); it != ratings.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QVariantMap MediaBarSlides::dotWindow(int limit) const
{
    const mediabar::DotWindow w = mediabar::dotWindow(count(), m_index, limit);
    return {{QStringLiteral("first"), w.first}, {QStringLiteral("shown"), w.shown}};
}

QVariantMap MediaBarSlides::galleryGroup() const
{
    const mediabar::GalleryGroup g = mediabar::galleryGroup(count(), m_index);
    return {{QStringLiteral("first"), g.first}, {QStringLiteral("size"), g.size}, {QStringLiteral("active"), g.active}};
}

} // namespace tarvo
