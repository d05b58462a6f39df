/*
 * Works out what the nouveau detail page shows and where its focus goes, apart from any drawing.
 * The page functions are static and compute from their arguments alone, with the current time
 * passed in as well. The card emphasis keeps focus, hover and a rest timer, and reports through a
 * callback when its state flips. Focus placement holds non-owning handles to the hero and
 * sections, and each Up or Down rebuilds the list of focusable parts before it moves to a
 * neighbour. A successful move may queue a reveal, which waits until frame() is called.
 */
#include "ui/screens/detail/nouveau/nouveau_detail_page.h"

#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"
#include "l10n/message_format.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
// Details is absent because sections() appends it itself, after whichever of these are visible.
constexpr NouveauDetailPage::Section kMediaOrder[] = {
    NouveauDetailPage::Section::episodes,  NouveauDetailPage::Section::collection,
    NouveauDetailPage::Section::chapters,  NouveauDetailPage::Section::extras,
    NouveauDetailPage::Section::discovery, NouveauDetailPage::Section::people,
};
constexpr int kEntranceStepMs = 40;
} // namespace

QString NouveauDetailPage::sectionName(Section section)
{
    switch (section) {
    case Section::episodes: return QStringLiteral("episodes");
    case Section::collection: return QStringLiteral("collection");
    case Section::chapters: return QStringLiteral("chapters");
    case Section::extras: return QStringLiteral("extras");
    case Section::discovery: return QStringLiteral("discovery");
    case Section::people: return QStringLiteral("people");
    case Section::details: return QStringLiteral("details");
    }
    return {};
}

// Episodes depends on the type alone, so a series gets the section before any episode is known.
// Cast and crew hide separately: with castHidden set, a writer or director still brings up people.
bool NouveauDetailPage::sectionVisible(Section section, const SectionInputs &in)
{
    switch (section) {
    case Section::episodes: return in.type == u"Series" || in.type == u"Season";
    case Section::collection: return in.boxSet;
    case Section::chapters: return !in.chaptersHidden && in.hasChapters;
    case Section::extras: return !in.extrasHidden && in.hasExtras;
    case Section::discovery: return in.discovery;
    case Section::people:
        return (!in.castHidden && in.hasActors) || (!in.crewHidden && (in.hasDirectors || in.hasWriters));
    case Section::details: return false; // not a media section
    }
    return false;
}

QList<NouveauDetailPage::SectionEntry> NouveauDetailPage::sections(const SectionInputs &inputs)
{
    QList<SectionEntry> out;
    const auto add = [&out](Section section) {
        // The index counts visible entries, so hidden sections leave no hole in the stagger: a
        // series with just episodes and people gets delays of 0, 40 and 80 ms, details last.
        const int i = int(out.size());
        out.append({section, QStringLiteral("nouveau-section-") + sectionName(section), i * kEntranceStepMs, i > 0});
    };
    for (Section section : kMediaOrder)
        if (sectionVisible(section, inputs))
            add(section);
    add(Section::details);
    return out;
}

bool NouveauDetailPage::isPhonePortrait(double width, double height)
{
    return height > width && width < 600;
}

QString NouveauDetailPage::genreLine(const QStringList &genres, bool hidden)
{
    if (hidden)
        return {};
    QStringList kept;
    // The cut to three comes before blanks are dropped, so a blank is not replaced by a later
    // genre: "Drama", " ", "Crime", "War" gives DRAMA and CRIME.
    for (const QString &genre : genres.mid(0, 3)) {
        const QString trimmed = genre.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.join(QStringLiteral("  \u2022  ")).toUpper();
}

std::optional<std::chrono::microseconds>
NouveauDetailPage::seasonRuntime(const QList<std::optional<qint64>> &episodeTicks)
{
    qint64 total = 0;
    bool counted = false;
    for (const std::optional<qint64> &ticks : episodeTicks) {
        if (!ticks || *ticks <= 0)
            continue;
        // A tick is 100 ns, so ten make a microsecond: 27,000,000,000 ticks are 2,700,000,000 µs,
        // or 45 minutes. Missing, zero and negative values are skipped above and do not make the
        // sum count as known.
        total += *ticks / 10;
        counted = true;
    }
    if (!counted)
        return std::nullopt;
    return std::chrono::microseconds(total);
}

std::optional<std::chrono::microseconds> NouveauDetailPage::effectiveRuntime(const MetadataInputs &in)
{
    if (in.type == u"Season" && in.seasonRuntime)
        return in.seasonRuntime;
    return in.runtime;
}

QString NouveauDetailPage::endTime(std::chrono::microseconds runtime, bool use24Hour, const QDateTime &now,
                                   const AppLocalizations &l10n)
{
    const QDateTime end = now.addMSecs(runtime.count() / 1000);
    // The isolate keeps the clock time in its own left-to-right run when the sentence around it is
    // right-to-left.
    return l10n.endsAt(leftToRightIsolate(formatClockTime(end, use24Hour)));
}

QStringList NouveauDetailPage::metadataLine(const MetadataInputs &in, const AppLocalizations &l10n)
{
    QStringList out;
    const auto add = [&out](const QString &text) {
        if (!text.trimmed().isEmpty())
            out.append(text);
    };
    // The order list also selects: an id missing from it yields no piece, and an id not matched
    // below is ignored.
    for (const QString &id : in.order) {
        if (in.hidden.contains(id))
            continue;
        if (id == u"year") {
            if (in.productionYear)
                add(QString::number(*in.productionYear));
        } else if (id == u"parentalRating") {
            add(in.officialRating);
        } else if (id == u"runtimeAndSeasons") {
            if (in.type == u"Series" && in.childCount)
                add(l10n.seasonCount(int(*in.childCount)));
            if (in.type == u"Season") {
                // Episodes already loaded win over the item's own count: 8 loaded with a
                // childCount of 10 shows 8, while 0 loaded falls back to 10.
                const qint64 n = in.loadedEpisodes > 0 ? in.loadedEpisodes : in.childCount.value_or(0);
                if (n > 0)
                    add(l10n.episodeCount(int(n)));
            }
            if (in.type == u"Episode" && in.parentIndexNumber && in.indexNumber)
                add(l10n.seasonEpisodeLabel(int(*in.parentIndexNumber), int(*in.indexNumber)));
            const std::optional<std::chrono::microseconds> runtime = effectiveRuntime(in);
            // A series shows its season count without a runtime. Other types show the runtime, and
            // a season adds the time it would end if its whole runtime were played from now.
            if (runtime && runtime->count() > 0 && in.type != u"Series") {
                add(formatRuntimeShort(*runtime));
                if (in.type == u"Season")
                    add(endTime(*runtime, in.use24Hour, in.now, l10n));
            }
        }
    }
    return out;
}

bool NouveauDetailPage::sectionDrawn(double top, double height, double viewTop, double viewHeight)
{
    if (!std::isfinite(top) || !std::isfinite(height) || !std::isfinite(viewTop) || !std::isfinite(viewHeight))
        return true;
    // Both tests are strict and include the margin. With a view from 1000 to 1800, a section
    // starting at 1863 is drawn and one at 1864 is not; above, a bottom edge at 937 is drawn and
    // one at 936 is not.
    return top < viewTop + viewHeight + kSectionDrawMargin && top + height + kSectionDrawMargin > viewTop;
}

QList<double> NouveauDetailPage::detailsColumnWidths(double width)
{
    constexpr double kDivider = 28 + 1 + 28;
    // Written as a negation so that a NaN width also gives one column. For 1051 px the dividers
    // take 171, a share is 880 / 44 = 20, and the columns are 240, 200, 220 and 220.
    if (!(width >= 900))
        return {};
    const double share = (width - 3 * kDivider) / 44;
    return {12 * share, 10 * share, 11 * share, 11 * share};
}

int NouveauDetailPage::badgeMove(const QList<QPointF> &centres, int from, Move move, bool rightToLeft)
{
    constexpr double kRowTolerance = 12;
    if (from < 0 || from >= centres.size())
        return -1;
    const QPointF c = centres.at(from);
    int best = -1;
    // Left and Right are physical directions, so rightToLeft plays no part here.
    if (move == Move::left || move == Move::right) {
        for (int i = 0; i < centres.size(); ++i) {
            const QPointF p = centres.at(i);
            if (i == from || std::abs(p.y() - c.y()) > kRowTolerance)
                continue;
            if (move == Move::right && p.x() > c.x() + 1 && (best < 0 || p.x() < centres.at(best).x()))
                best = i;
            if (move == Move::left && p.x() < c.x() - 1 && (best < 0 || p.x() > centres.at(best).x()))
                best = i;
        }
        return best;
    }
    const bool up = move == Move::up;
    // The first pass finds the nearest row's y, the second picks a badge within that row. Going up
    // from y 100 with rows at 20 and 60, rowY becomes 60, so a badge at 20 cannot win by being
    // closer in x.
    std::optional<double> rowY;
    for (int i = 0; i < centres.size(); ++i) {
        const double dy = centres.at(i).y() - c.y();
        if (i == from || (up ? dy >= -kRowTolerance : dy <= kRowTolerance))
            continue;
        if (!rowY || (up ? centres.at(i).y() > *rowY : centres.at(i).y() < *rowY))
            rowY = centres.at(i).y();
    }
    if (!rowY)
        return -1;
    for (int i = 0; i < centres.size(); ++i) {
        const QPointF p = centres.at(i);
        const double dy = p.y() - c.y();
        if (i == from || (up ? dy >= -kRowTolerance : dy <= kRowTolerance) || std::abs(p.y() - *rowY) > kRowTolerance)
            continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const double distance = std::abs(p.x() - c.x());
        const double bestDistance = std::abs(centres.at(best).x() - c.x());
        // Settles equal distances: from x 100 with badges at 80 and 120, left-to-right picks 80
        // and right-to-left picks 120.
        const bool first = rightToLeft ? p.x() > centres.at(best).x() : p.x() < centres.at(best).x();
        if (distance < bestDistance || (distance == bestDistance && first))
            best = i;
    }
    return best;
}

namespace nouveau_overflow {

bool overflows(double textWidth, double maxWidth, double horizontalInset)
{
    // Insets wider than the space leave 0, not a negative width. With a maximum of 200 and insets
    // of 10, 180 is available and text scrolls once wider than 184.
    const double available = std::max(0.0, maxWidth - 2 * horizontalInset);
    return textWidth > available + kTolerancePx;
}

int passDurationMs(double textWidth, double separatorWidth, double pixelsPerSecond)
{
    // A zero, negative or NaN speed takes the longest pass instead of reaching the division.
    // Normally, 300 px of text and a 60 px separator at 30 px/s take 12000 ms.
    if (!(pixelsPerSecond > 0))
        return 30000;
    const double ms = std::round((textWidth + separatorWidth) / pixelsPerSecond * 1000);
    return int(std::clamp(ms, 1200.0, 30000.0));
}

} // namespace nouveau_overflow

// The clock is kept by reference and must outlive this object. The callback may be empty.
NouveauRestingEmphasis::NouveauRestingEmphasis(Clock &clock, std::function<void(bool)> changed)
    : m_clock(clock), m_changed(std::move(changed))
{
}

void NouveauRestingEmphasis::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    // Losing focus under the pointer still passes true, so the emphasis stays until the pointer
    // leaves too.
    schedule(focused || m_hovered);
}

void NouveauRestingEmphasis::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_timer.reset();
    if (hovered)
        set(true);
    else
        schedule(m_focused);
}

void NouveauRestingEmphasis::schedule(bool on)
{
    m_timer.reset();
    if (!on) {
        set(false);
        return;
    }
    if (m_hovered) {
        set(true);
        return;
    }
    if (m_active)
        return;
    // The callback checks the flags again when it fires, so it acts on the state at that moment
    // and not on the one that started the timer.
    m_timer = m_clock.singleShot(kRest, [this] {
        if (m_focused && !m_hovered && !m_active)
            set(true);
    });
}

void NouveauRestingEmphasis::set(bool on)
{
    if (on == m_active)
        return;
    // Stored before the callback runs, so a callback that reads active() sees the new value.
    m_active = on;
    if (m_changed)
        m_changed(on);
}

// Handles are borrowed. Passing null for a section makes handle() answer as if it had never been
// registered, which is needed before a handle is destroyed.
void NouveauFocusPlacement::setSection(Section section, NouveauSectionHandle *handle)
{
    for (auto &entry : m_handles) {
        if (entry.first == section) {
            entry.second = handle;
            return;
        }
    }
    m_handles.append({section, handle});
}

NouveauSectionHandle *NouveauFocusPlacement::handle(Section section) const
{
    for (const auto &entry : m_handles)
        if (entry.first == section)
            return entry.second;
    return nullptr;
}

QList<NouveauFocusPlacement::Part> NouveauFocusPlacement::focusable() const
{
    QList<Part> out;
    // A hero that holds focus is listed even if it cannot take it again; otherwise moveDown()
    // would not find its starting point.
    if (m_hero && (m_hero->canFocusBottom() || m_hero->hasFocusWithin()))
        out.append({true, Section::details});
    if (!m_hasItem)
        return out;
    for (Section section : m_shown) {
        // Skipped here and appended below from its handle, so details comes last and once, whether
        // or not setSections() named it.
        if (section == Section::details)
            continue;
        const NouveauSectionHandle *h = handle(section);
        if (h && h->canFocusTop())
            out.append({false, section});
    }
    if (const NouveauSectionHandle *details = handle(Section::details); details && details->canFocusTop())
        out.append({false, Section::details});
    return out;
}

bool NouveauFocusPlacement::moveUp(const Part &from)
{
    const QList<Part> list = focusable();
    const qsizetype at = list.indexOf(from);
    if (at < 0)
        return false;
    if (at == 0)
        return m_focusNavbar && m_focusNavbar();
    // One neighbour is tried. If it refuses the focus the move returns false, without going on to
    // the part beyond.
    return focusInto(list.at(at - 1), false);
}

bool NouveauFocusPlacement::moveDown(const Part &from)
{
    const QList<Part> list = focusable();
    const qsizetype at = list.indexOf(from);
    if (at < 0)
        return false;
    if (at == list.size() - 1)
        return true; // swallowed
    return focusInto(list.at(at + 1), true);
}

bool NouveauFocusPlacement::focusInto(const Part &target, bool down)
{
    if (target.hero) {
        if (!m_hero || !m_hero->canFocusBottom() || !m_hero->focusBottom())
            return false;
        scheduleReveal({target, {}});
        return true;
    }
    NouveauSectionHandle *h = handle(target.section);
    if (!h)
        return false;
    // Sections of one rail take their top from either side.
    const bool oneEdge = target.section == Section::chapters || target.section == Section::extras
                         || target.section == Section::people;
    // Going up into collection focuses its bottom edge, while going up into chapters focuses its
    // top.
    const bool top = down || oneEdge;
    if (!(top ? h->focusTop() : h->focusBottom()))
        return false;
    switch (target.section) {
    case Section::collection:
    case Section::discovery: {
        const std::optional<QString> key = top ? h->topRevealKey() : h->bottomRevealKey();
        // An absent key and an empty one both leave the scroll position alone for these two
        // sections, though the focus has moved.
        if (key && !key->isEmpty())
            scheduleReveal({target, *key});
        break;
    }
    case Section::details:
        if (top) {
            scheduleReveal({target, QStringLiteral("details-anchor")});
        } else if (const std::optional<QString> key = h->bottomRevealKey(); key && !key->isEmpty()) {
            scheduleReveal({target, *key});
        }
        break;
    default:
        scheduleReveal({target, {}});
    }
    return true;
}

void NouveauFocusPlacement::scheduleReveal(const Reveal &reveal)
{
    m_pending.append({m_reveals.start(), reveal});
}

void NouveauFocusPlacement::frame()
{
    // The list is emptied before any reveal runs, so a request made from inside m_reveal waits for
    // the next frame() and does not alter the list being walked.
    const auto pending = std::exchange(m_pending, {});
    for (const auto &[ticket, reveal] : pending)
        if (ticket.valid() && m_reveal)
            m_reveal(reveal);
}

std::optional<double> NouveauFocusPlacement::detailsPageDown(const Scroll &s)
{
    if (s.viewport <= 0)
        return std::nullopt;
    // An offset of 1000 in an 800 px viewport goes to 1320. At the end it returns maxExtent, not
    // none. std::clamp needs minExtent to be no greater than maxExtent.
    return std::clamp(s.offset + 0.4 * s.viewport, s.minExtent, s.maxExtent);
}

std::optional<double> NouveauFocusPlacement::detailsPageUp(const Scroll &s)
{
    if (s.viewport <= 0 || !s.anchorOffset)
        return std::nullopt;
    // The anchor is clamped to the reachable range first, so one lying past maxExtent counts as
    // reached at the end of the scroll.
    const double anchor = std::clamp(*s.anchorOffset, s.minExtent, s.maxExtent);
    if (s.offset <= anchor)
        return std::nullopt; // Up leaves the section
    // Back by 40 %, but never above the details' top edge.
    return std::max(anchor, s.offset - 0.4 * s.viewport);
}

std::optional<double> NouveauFocusPlacement::readingStep(const Reading &r, bool down)
{
    if (r.viewport <= 0 || r.windowHeight <= 0 || r.bottom <= r.top)
        return std::nullopt;
    const double step = 0.52 * r.viewport;
    // The distance still to go, before the step limits it. With window and viewport both 1000 and
    // the bottom at 1500, delta is 640 and the step 520; the bottom is then at 980, the next step
    // is 120, and after that nothing is left.
    const double delta = down ? r.bottom - 0.86 * r.windowHeight : 0.14 * r.windowHeight - r.top;
    if (delta <= 1)
        return std::nullopt;
    const double to = std::clamp(r.offset + (down ? 1 : -1) * std::min(delta, step), r.minExtent, r.maxExtent);
    // Clamping at an extent can cancel the step; a move under 1 px is reported as none.
    if (std::abs(to - r.offset) < 1)
        return std::nullopt;
    return to;
}

} // namespace tarvo
