/*
 * Makes the media rules usable from QML. CardRules forwards to free functions, turning variants
 * into optionals on the way in and optionals, enums and structs into plain values on the way out.
 * RatingsRowModel and FactsLineModel hold inputs set by property and rebuild all their rows in
 * refresh() whenever one changes. BrandMarks gives vector outlines as SVG path text, converted at
 * the first read and kept.
 */
#include "ui/components/media/media_qml.h"

#include "data/models/aggregated_item.h"
#include "l10n/l10n_qml.h"
#include "ui/components/media/anime_badges.h"
#include "ui/components/media/card_rules.h"
#include "ui/components/media/episode_controls.h"
#include "ui/components/media/facts_line.h"
#include "ui/components/media/path_text.h"
#include "ui/components/media/rating_marks.h"
#include "util/device/platform_detection.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// Reads the outline into path commands and writes them out again, so what QML gets has passed the
// parser. Text that can't be parsed gives an empty string.
QString svgOf(const char *text)
{
    const auto commands = parsePathText(QString::fromLatin1(text));
    return commands ? svgPathText(*commands) : QString();
}

} // namespace

double CardRules::aspectRatioForType(const QString &type) const { return cards::aspectRatioForType(type); }
double CardRules::focusScale() const { return cards::focusScale(isTV()); }
double CardRules::focusGap(double cardWidth, double minimum) const { return cards::focusGap(cardWidth, isTV(), minimum); }
QString CardRules::iconForType(const QString &type) const { return cards::iconForType(type); }
double CardRules::genreLabelFontSize(double width) const { return cards::genreLabelFontSize(width); }
double CardRules::labelLineHeight(double fontSize, double textScale) const
{
    return cards::labelLineHeight(fontSize, 0, textScale);
}
int CardRules::maxDecodeWidth(double aspectRatio) const { return cards::maxDecodeWidth(aspectRatio); }
QString CardRules::animePillMessage(const QString &key) const { return anime_pills::message(key); }
QColor CardRules::animePillColor(const QString &key) const { return anime_pills::color(key); }

int CardRules::cornerMark(int behavior, bool played, const QString &itemType, const QVariant &unplayedCount,
                          const QVariant &seerrStatus) const
{
    // The same conversions as in MediaCardMarks::updateMarks(). Change both together, or a mark
    // asked for here will differ from the one a card works out from equal inputs.
    const auto unplayed = cards::optionalNumber(unplayedCount);
    const auto status = cards::optionalNumber(seerrStatus);
    const auto value = pref::WatchedIndicatorBehavior(std::clamp(behavior, 0, 3));
    return int(cards::cornerMark(value, played, itemType,
                                 unplayed ? std::optional<std::int64_t>(std::int64_t(*unplayed)) : std::nullopt,
                                 status ? std::optional<int>(int(*status)) : std::nullopt));
}

QString CardRules::unplayedLabel(qint64 count) const { return cards::unplayedLabel(count); }
double CardRules::progressFraction(const QVariant &playedPercentage) const
{
    return cards::progressFraction(cards::optionalNumber(playedPercentage));
}

QString CardRules::bannerText(const QVariant &title, const QVariant &subtitle, bool hasDetails) const
{
    // An undefined or null value is passed as absent, not as a text without characters, so the
    // label rules can tell the two apart.
    const auto text = [](const QVariant &v) {
        return v.isValid() && !v.isNull() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    return cards::labelLines(text(title), text(subtitle), hasDetails, true).bannerText;
}

QVariantMap CardRules::libraryRowMetrics(double cardHeight, double scale, bool focusExpansion) const
{
    // A height of zero or less means that none was given, and the rule then gets nullopt in its
    // place.
    const auto m = cards::libraryRowMetrics(cardHeight > 0 ? std::optional<double>(cardHeight) : std::nullopt, scale,
                                            focusExpansion, isPhone(), isTV());
    // QML reads these entries by key. A renamed key fails quietly there, as undefined, and not
    // when the code is built.
    return {{QStringLiteral("focusRoom"), m.focusRoom},   {QStringLiteral("contentHeight"), m.contentHeight},
            {QStringLiteral("gap"), m.gap},               {QStringLiteral("topPadding"), m.topPadding},
            {QStringLiteral("bodyHeight"), m.bodyHeight}};
}

double CardRules::buttonContentScale(double width, double height) const
{
    return cards::buttonContentScale(width, height);
}
double CardRules::arrowScrollTarget(double offset, double maxExtent, double delta) const
{
    // -1 stands for "no target", as a plain double can't be empty. The caller must test for it
    // before scrolling, while 0 remains a real target at the start.
    return cards::arrowScrollTarget(offset, maxExtent, delta).value_or(-1);
}
bool CardRules::nowNextSideBySide(double width) const { return cards::nowNextSideBySide(width); }
bool CardRules::matchesEpisodeFilter(int filter, bool played, double positionMicros) const
{
    // The clamp keeps the cast within the three filters, so 5 becomes 2. The tarvo:: prefix is
    // needed here and in the methods below that share a name with a free function: without it the
    // lookup finds the member first.
    return tarvo::matchesEpisodeFilter(EpisodeFilter(std::clamp(filter, 0, 2)), played, std::int64_t(positionMicros));
}
QString CardRules::programmeLine(bool loading, const QString &title) const { return tarvo::programmeLine(loading, title); }
QString CardRules::programmeHeading(const QString &word, const QString &timeText) const
{
    return tarvo::programmeHeading(word, timeText);
}
QString CardRules::previousChannelTooltip(const QString &channelName) const
{
    return tarvo::previousChannelTooltip(channelName);
}
bool CardRules::largeRatingLayout(double windowWidth, double windowHeight) const
{
    return ratings::largeLayout(windowWidth, windowHeight);
}
double CardRules::uiScaleFactor(const QString &name) const { return cards::uiScaleFactor(name); }
// The form factor is asked for at each call and not stored, and the rules above that depend on it
// go through these two methods.
bool CardRules::isTV() const { return PlatformDetection::isTV(); }
bool CardRules::isPhone() const { return PlatformDetection::useMobileUi(); }

// ---- ratings ----

RatingsRowModel::RatingsRowModel(QObject *parent)
    : TakesEngineParts(parent)
    , m_marks(new RecordListModel<ratings::RatingMarkRow>(ratings::markRoles(), this))
{
}

// Rows are built ahead of being shown, so a change of language has to build them again. Without an
// L10n the model still works, but doesn't follow the catalogue.
void RatingsRowModel::takeFromEngine(L10n *l10n)
{
    if (l10n)
        connect(l10n, &L10n::catalogueChanged, this, &RatingsRowModel::refresh);
}

// Writes one setter for each rating input. The signal goes out before refresh(), so a handler
// connected directly to it sees the new input but still the old rows. An input added here must
// also be copied in refresh(), or setting it changes nothing.
#define TARVO_RATINGS_SETTER(name, type, member, signal)                                                                \
    void RatingsRowModel::name(type value)                                                                              \
    {                                                                                                                   \
        if (member == value)                                                                                            \
            return;                                                                                                     \
        member = value;                                                                                                 \
        emit signal();                                                                                                  \
        refresh();                                                                                                      \
    }
TARVO_RATINGS_SETTER(setRatings, const QVariantMap &, m_ratings, ratingsChanged)
TARVO_RATINGS_SETTER(setCommunityRating, const QVariant &, m_community, communityRatingChanged)
TARVO_RATINGS_SETTER(setCriticRating, const QVariant &, m_critic, criticRatingChanged)
TARVO_RATINGS_SETTER(setPersonalRating, const QVariant &, m_personal, personalRatingChanged)
TARVO_RATINGS_SETTER(setEnableAdditionalRatings, bool, m_additional, enableAdditionalRatingsChanged)
TARVO_RATINGS_SETTER(setEnabledRatings, const QString &, m_enabled, enabledRatingsChanged)
TARVO_RATINGS_SETTER(setPersonalStars, bool, m_personalStars, personalStarsChanged)
#undef TARVO_RATINGS_SETTER

void RatingsRowModel::refresh()
{
    ratings::RatingInputs inputs;
    // The map is walked in key order, whatever order the ratings were given in. An entry whose
    // value is no number is left out and not counted as 0.
    for (auto it = m_ratings.cbegin(); it != m_ratings.cend(); ++it) {
        if (const auto value = cards::optionalNumber(it.value()))
            inputs.external.append({it.key(), *value});
    }
    inputs.community = cards::optionalNumber(m_community);
    // The critic score is a whole number, rounded with halves going away from zero: 84.5 becomes
    // 85, where a plain cast would give 84. With no score, inputs.critic keeps its initial state.
    if (const auto critic = cards::optionalNumber(m_critic))
        inputs.critic = int(std::lround(*critic));
    inputs.personal = cards::optionalNumber(m_personal);
    inputs.enableAdditional = m_additional;
    inputs.enabled = m_enabled;
    inputs.personalStars = m_personalStars;
    // The full list is set each time, so ratings that were dropped or switched off leave no row
    // behind.
    m_marks->setRows(ratings::markRows(ratings::collectMarks(inputs)));
}

// ---- facts line ----

FactsLineModel::FactsLineModel(QObject *parent)
    : QObject(parent)
    , m_parts(new RecordListModel<FactRow>({RecordListModel<FactRow>::field("kind", &FactRow::kind),
                                            RecordListModel<FactRow>::field("text", &FactRow::text),
                                            RecordListModel<FactRow>::field("last", &FactRow::last)},
                                           this))
{
}

void FactsLineModel::setItem(const QVariantMap &value)
{
    // The whole map is compared, so setting an equal copy of the item neither signals nor rebuilds
    // the rows.
    if (value == m_item)
        return;
    m_item = value;
    emit itemChanged();
    refresh();
}

void FactsLineModel::setShowCommunityRating(bool value)
{
    if (value == m_showCommunity)
        return;
    m_showCommunity = value;
    emit showCommunityRatingChanged();
    refresh();
}

void FactsLineModel::setSummary(const QString &value)
{
    if (value == m_summary)
        return;
    m_summary = value;
    emit summaryChanged();
    refresh();
}

void FactsLineModel::refresh()
{
    // The item is read from the map anew at each refresh, so no parsed copy has to be kept in step
    // with m_item.
    const AggregatedItem item = AggregatedItem::fromItemMap(m_item);
    QList<FactRow> rows;
    // Each row starts with last false, since the loop doesn't know which part ends the line.
    for (const FactPart &part : factParts(item, m_showCommunity, m_summary))
        rows.append({int(part.kind), part.text, false});
    // Three parts end up as false, false, true. The test is needed because last() must not be
    // called on an empty list, as when the item yields no facts.
    if (!rows.isEmpty())
        rows.last().last = true;
    m_parts->setRows(rows);
}

// ---- brand marks ----

const char *const BrandMarks::kJellyfin =
    "M128,39.6 C89.62,87.12 60.55,140.32 40.8,199.2 C98.93,209.66 157.07,209.66 215.2,199.2 "
    "C195.45,140.32 166.38,87.12 128,39.6 Z "
    "M128,74.6 C152.15,106.36 171.22,141.23 185.2,179.2 C147.1,184.91 109,184.91 70.9,179.2 "
    "C84.85,141.23 103.88,106.36 128,74.6 Z "
    "M128,107.3 C115.28,123.08 105.64,140.74 99.1,160.3 C118.37,163.77 137.63,163.77 156.9,160.3 "
    "C150.36,140.74 140.72,123.08 128,107.3 Z";
// The marks don't share a coordinate box: this one runs to several hundred units, those below to
// 96, so each has to be scaled by its own size. The second subpath turns against the first and
// cuts a triangular hole.
const char *const BrandMarks::kEmby =
    "M313.39,58.67 L334.79,33.55 C347.05,19.17 358.47,18.25 372.86,30.51 L397.98,51.9 L691.42,301.8 "
    "L716.54,323.19 C730.93,335.45 731.85,346.87 719.6,361.26 L698.22,386.4 L448.48,679.9 L427.1,705.04 "
    "C414.85,719.43 403.43,720.35 389.04,708.1 L363.91,686.71 L70.19,436.69 L45.06,415.3 "
    "C30.67,403.05 29.75,391.63 42.01,377.25 L63.41,352.13 Z "
    "M298.4,231.7 C292.37,323.3 292.33,414.9 298.3,506.5 C380.05,465.91 458.82,420.11 534.6,369.1 "
    "C458.85,318.1 380.12,272.3 298.4,231.7 Z";
// Four curves make a circle of radius 48 around (48,48). The control points lie 26.51 from the
// quarter points, about 0.552 of the radius, the usual factor for a round cubic arc.
const char *const BrandMarks::kSeerrOuterCircle =
    "M96,48 C96,74.51 74.51,96 48,96 C21.49,96 0,74.51 0,48 C0,21.49 21.49,0 48,0 C74.51,0 96,21.49 96,48 Z";
// One closed outline: the first four curves run round the outside and the last three come back as
// the inner bite, ending at the starting point.
const char *const BrandMarks::kSeerrCrescent =
    "M43.76,25.24 C56.06,21.45 69.35,26.53 75.99,37.55 C82.62,48.58 80.9,62.7 71.8,71.8 "
    "C62.7,80.9 48.58,82.62 37.55,75.99 C26.53,69.35 21.45,56.06 25.24,43.76 "
    "C27.8,49.44 33.81,52.74 39.97,51.86 C46.14,50.98 50.98,46.14 51.86,39.97 C52.74,33.81 49.44,27.8 43.76,25.24 Z";
// A filled outline, not a line to be stroked: the outer edge has radius 44 and the inner 36 around
// (48,48), which makes a band 8 wide with round ends of radius 4.
const char *const BrandMarks::kSeerrTopLeftArc =
    "M4,48 C4,23.7 23.7,4 48,4 C50.21,4 52,5.79 52,8 C52,10.21 50.21,12 48,12 C28.12,12 12,28.12 12,48 "
    "C12,50.21 10.21,52 8,52 C5.79,52 4,50.21 4,48 Z";
// The last three curves run along the circle of radius 28 near (52,52) that the crescent's outside
// also follows, so this rim lies against the crescent. Move one and the other must move too.
const char *const BrandMarks::kSeerrShadowRing =
    "M52.98,24.02 C65.29,23.6 76.61,30.75 81.52,42.05 C86.42,53.35 83.92,66.5 75.21,75.21 "
    "C66.5,83.92 53.35,86.42 42.05,81.52 C30.75,76.61 23.6,65.29 24.02,52.98 "
    "C24.55,68.18 37.12,80.18 52.33,80 C67.54,79.82 79.82,67.54 80,52.33 C80.18,37.12 68.18,24.55 52.98,24.02 Z";

// As in the getters below, the static is filled at the first call and kept until the program ends,
// so the outline is parsed once however many items read it.
QString BrandMarks::jellyfin() const
{
    static const QString path = svgOf(kJellyfin);
    return path;
}
QString BrandMarks::emby() const
{
    static const QString path = svgOf(kEmby);
    return path;
}
QString BrandMarks::seerrOuterCircle() const
{
    static const QString path = svgOf(kSeerrOuterCircle);
    return path;
}
QString BrandMarks::seerrCrescent() const
{
    static const QString path = svgOf(kSeerrCrescent);
    return path;
}
QString BrandMarks::seerrTopLeftArc() const
{
    static const QString path = svgOf(kSeerrTopLeftArc);
    return path;
}
QString BrandMarks::seerrShadowRing() const
{
    static const QString path = svgOf(kSeerrShadowRing);
    return path;
}

} // namespace tarvo
