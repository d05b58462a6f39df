/*
 * Computes the sizes, counts and texts from which the setup previews are drawn. The free functions
 * in setup_preview hold the rules and work from a Form or plain numbers, without stored state. The
 * SetupPreviewRules methods at the end wrap them for callers that pass flags and read variants:
 * they turn the tv and phone flags into a Form through formOf() and pack the geometry structs into
 * maps. Titles take a similar path, from itemMaps() through itemMap() to metadataWrap().
 */
#include "ui/screens/setup/setup_preview_rules.h"

#include "ui/components/media/media_bar_rules.h"
#include "ui/screens/setup/setup_preview_data.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace setup_preview {

// The tv flag wins when both flags are set; with neither set the form is desktop.
Form formOf(bool tv, bool phone) { return tv ? Form::tv : phone ? Form::phone : Form::desktop; }

QSizeF designSize(Form form)
{
    switch (form) {
    case Form::tv:
        return {960, 540};
    case Form::phone:
        return {390, 844};
    case Form::desktop:
        break;
    }
    return {1280, 800};
}

// The scale shrinks the heights but not the insets or the gap: a modern tv row has posters of 240
// * 0.8 = 192 and thumbs of 88, with left at 80 - 16 = 64. On a phone left comes to 0.
RowsGeometry homeRows(Form form, bool modern, std::optional<double> gapOverride)
{
    RowsGeometry g;
    g.scale = form == Form::tv ? 0.8 : 1.0;
    const double rowLeftInset = form == Form::tv ? 80 : form == Form::desktop ? 32 : 16;
    g.left = rowLeftInset - 16;
    g.top = form == Form::phone ? 8 : 16;
    // An override wins over the form and the style, even when it is 0.
    g.gap = gapOverride ? *gapOverride : !modern ? 18 : form == Form::phone ? 40 : 60;
    g.posterHeight = (modern ? 240 : 150) * g.scale;
    g.thumbHeight = 110 * g.scale;
    return g;
}

// Rounds to whole percent and then clamps: 0.376 gives 38 and 1.2 gives 100.
int progressWeight(double progress) { return std::clamp(int(std::lround(100 * progress)), 0, 100); }

// Sizes derive from the height, and the spine count from the width that the bay leaves over. For
// 1280 x 800 the cover is 672 high and 483.84 wide and the bay 539.84; each side keeps 370.08,
// which at 40 per spine makes 9.
BookshelfGeometry bookshelf(double width, double height)
{
    BookshelfGeometry g;
    g.narrow = width < 600;
    const double usable = g.narrow ? height - 108 : height;
    g.spineHeight = 0.76 * usable;
    g.spineWidth = g.narrow ? 48 : 36;
    g.coverHeight = 0.84 * usable;
    g.coverWidth = 0.72 * g.coverHeight;
    g.bay = g.narrow ? g.coverWidth : g.coverWidth + 56;
    const double n = std::floor((width - g.bay) / 2 / (g.spineWidth + 4));
    // A bay wider than the window makes n negative, as at 390 x 844, and the clamp still yields
    // one spine per side. Clamping before the cast also keeps huge values out of the int
    // conversion.
    g.perSide = int(std::clamp(n, 1.0, 20.0));
    return g;
}

int spinesPerSide(double width, double height) { return bookshelf(width, height).perSide; }

double overlayOpacity(qint64 percent) { return double(std::clamp<qint64>(percent, 0, 100)) / 100.0; }

QString clockText(const QTime &time) { return time.toString(QStringLiteral("HH:mm")); }

QStringList topBarIcons(Form form)
{
    if (form == Form::phone)
        return {QStringLiteral("home"), QStringLiteral("search"), QStringLiteral("shuffle"), QStringLiteral("settings")};
    return {QStringLiteral("home"),      QStringLiteral("search"),           QStringLiteral("shuffle"),
            QStringLiteral("favorite"),  QStringLiteral("video_library"), QStringLiteral("settings")};
}

bool topBarShowsClock(Form form) { return form != Form::phone; }

// Puts a separator between parts, not before the first or after the last: 2019, PG-13 and 1h 35m
// become five pieces. The chip is found by comparing each part's text with the rating, as
// metaParts() returns bare strings.
std::vector<WrapPiece> metadataWrap(const MediaBarSlideItem &item)
{
    std::vector<WrapPiece> pieces;
    const QStringList parts = metaParts(item);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            pieces.push_back({QStringLiteral(" • "), false, true});
        pieces.push_back({parts[i], item.officialRating && parts[i] == *item.officialRating, false});
    }
    return pieces;
}

QVariantMap itemMap(const MediaBarSlideItem &item)
{
    QVariantList wrap;
    for (const WrapPiece &piece : metadataWrap(item))
        wrap.append(QVariantMap{{QStringLiteral("text"), piece.text},
                                {QStringLiteral("chip"), piece.chip},
                                {QStringLiteral("separator"), piece.separator}});
    // The year, runtime and rating joined by two spaces, a middle dot and two spaces.
    QStringList line;
    // Built apart from metaParts() because the order differs, with the runtime before the rating,
    // and the genres are left out.
    if (item.productionYear)
        line << QString::number(*item.productionYear);
    if (item.runtime)
        line << runtimeText(item.runtime);
    if (item.officialRating)
        line << *item.officialRating;
    // Every key is present for every item. A missing text value becomes an empty string, so a
    // reader needs no check for undefined; hasLogo tells a missing logo from an empty one.
    return {
        {QStringLiteral("name"), item.name},
        {QStringLiteral("overview"), item.overview.value_or(QString())},
        {QStringLiteral("backdrop"), item.backdropUrl.value_or(QString())},
        {QStringLiteral("logo"), item.logoUrl.value_or(QString())},
        {QStringLiteral("hasLogo"), item.logoUrl.has_value()},
        {QStringLiteral("poster"), item.posterUrl.value_or(QString())},
        {QStringLiteral("rating"), item.officialRating.value_or(QString())},
        {QStringLiteral("year"), item.productionYear ? QString::number(*item.productionYear) : QString()},
        {QStringLiteral("genres"), QStringList(item.genres.mid(0, 3))},
        {QStringLiteral("runtime"), runtimeText(item.runtime)},
        {QStringLiteral("community"),
         item.communityRating ? QString::number(*item.communityRating, 'f', 1) : QString()},
        {QStringLiteral("wrap"), wrap},
        {QStringLiteral("metaLine"), line.join(QStringLiteral("  ·  "))},
        {QStringLiteral("glow"), mediabar::glowColorForGenres(item.genres)},
    };
}

QVariantList itemMaps(const std::vector<MediaBarSlideItem> &items)
{
    QVariantList list;
    for (const MediaBarSlideItem &item : items)
        list.append(itemMap(item));
    return list;
}

} // namespace setup_preview

QSizeF SetupPreviewRules::designSize(bool tv, bool phone) const
{
    return setup_preview::designSize(setup_preview::formOf(tv, phone));
}

// The tv form gives 960 / 540, about 1.78, the desktop 1.6 and the phone about 0.46.
double SetupPreviewRules::aspect(bool tv, bool phone) const
{
    const QSizeF size = designSize(tv, phone);
    return size.width() / size.height();
}

QVariantMap SetupPreviewRules::homeRows(bool tv, bool phone, bool modern, double gapOverride) const
{
    // A negative gap stands for no override, in place of the optional; 0 is passed on as a real
    // gap.
    const setup_preview::RowsGeometry g = setup_preview::homeRows(
        setup_preview::formOf(tv, phone), modern, gapOverride >= 0 ? std::optional<double>(gapOverride) : std::nullopt);
    return {{QStringLiteral("scale"), g.scale},         {QStringLiteral("left"), g.left},
            {QStringLiteral("top"), g.top},             {QStringLiteral("gap"), g.gap},
            {QStringLiteral("posterHeight"), g.posterHeight}, {QStringLiteral("thumbHeight"), g.thumbHeight}};
}

// The qualified name is needed here and in the wrappers of the same kind: a bare progressWeight
// would find this method first and call itself without end.
int SetupPreviewRules::progressWeight(double progress) const { return setup_preview::progressWeight(progress); }

int SetupPreviewRules::spinesPerSide(double width, double height) const
{
    return setup_preview::spinesPerSide(width, height);
}

QVariantMap SetupPreviewRules::bookshelf(double width, double height) const
{
    const setup_preview::BookshelfGeometry g = setup_preview::bookshelf(width, height);
    return {{QStringLiteral("narrow"), g.narrow},           {QStringLiteral("spineWidth"), g.spineWidth},
            {QStringLiteral("spineHeight"), g.spineHeight}, {QStringLiteral("coverWidth"), g.coverWidth},
            {QStringLiteral("coverHeight"), g.coverHeight}, {QStringLiteral("bay"), g.bay},
            {QStringLiteral("perSide"), g.perSide}};
}

double SetupPreviewRules::overlayOpacity(int percent) const { return setup_preview::overlayOpacity(percent); }

QStringList SetupPreviewRules::topBarIcons(bool tv, bool phone) const
{
    return setup_preview::topBarIcons(setup_preview::formOf(tv, phone));
}

bool SetupPreviewRules::topBarShowsClock(bool tv, bool phone) const
{
    return setup_preview::topBarShowsClock(setup_preview::formOf(tv, phone));
}

QVariant SetupPreviewRules::itemAt(const QVariantList &items, int index) const
{
    // An empty list returns an invalid variant before itemIndex() could divide by zero. Otherwise
    // the index may run past either end: with five items, 5 gives the first and -1 the last.
    if (items.isEmpty())
        return {};
    return items.at(setup_preview::itemIndex(index, int(items.size())));
}

// Pads to two digits, so 7 reads "07"; 123 keeps its three.
QString SetupPreviewRules::number(int index) const { return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0')); }

} // namespace tarvo
