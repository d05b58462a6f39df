#pragma once

// The nouveau detail page's decisions, without a window: which sections it
// shows and when each enters, the phone-portrait test, the hero's genre and
// metadata lines, the timing of the overflow ticker, the resting-focus
// emphasis of its cards, and the Up/Down hops between hero and sections.

#include "async_support/clock.h"
#include "async_support/flow_guard.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;

class NouveauDetailPage : public QObject {
    Q_OBJECT

public:
    // The sections below the hero, in their fixed order; details always last.
    enum class Section { episodes, collection, chapters, extras, discovery, people, details };
    Q_ENUM(Section)

    // What the inclusion tests read of the item and the user's hidden sections.
    struct SectionInputs {
        QString type; // the raw "Type"
        bool boxSet = false;
        bool hasChapters = false; // "Chapters" holds at least one chapter map
        bool hasExtras = false;
        bool discovery = false; // the discovery section's own test
        bool hasActors = false;
        bool hasDirectors = false;
        bool hasWriters = false;
        bool chaptersHidden = false;
        bool extrasHidden = false;
        bool castHidden = false;
        bool crewHidden = false;
    };
    struct SectionEntry {
        Section section = Section::details;
        QString key;     // "nouveau-section-" and the section's name
        int delayMs = 0; // entrance delay
        bool topGap = false; // a gap above it (every entry after the first)
        bool operator==(const SectionEntry &) const = default;
    };

    static QString sectionName(Section section);
    static bool sectionVisible(Section section, const SectionInputs &inputs);
    // The visible media sections in order, then details; entry i enters
    // after i × 40 ms.
    static QList<SectionEntry> sections(const SectionInputs &inputs);

    // Taller than wide and narrower than 600 logical pixels.
    static bool isPhonePortrait(double width, double height);
    static bool isPortrait(double width, double height) { return height > width; }

    // The first three genres, trimmed, blanks dropped, joined by "  •  ",
    // upper-cased; empty when hidden or none is left.
    static QString genreLine(const QStringList &genres, bool hidden);

    // The summed "RunTimeTicks" of a season's loaded episodes; none when none counts.
    static std::optional<std::chrono::microseconds> seasonRuntime(const QList<std::optional<qint64>> &episodeTicks);

    struct MetadataInputs {
        QString type;
        std::optional<qint64> productionYear;
        QString officialRating;
        std::optional<qint64> childCount;
        int loadedEpisodes = 0; // a season's episodes the page holds
        std::optional<qint64> parentIndexNumber;
        std::optional<qint64> indexNumber;
        std::optional<std::chrono::microseconds> runtime;
        std::optional<std::chrono::microseconds> seasonRuntime;
        QStringList order;  // year, parentalRating, runtimeAndSeasons in the user's order
        QSet<QString> hidden;
        bool use24Hour = false;
        QDateTime now;
    };
    // The runtime a season shows (its episodes' sum when known), else the item's.
    static std::optional<std::chrono::microseconds> effectiveRuntime(const MetadataInputs &inputs);
    // "Ends at 21:25": now plus the runtime as a time of day.
    static QString endTime(std::chrono::microseconds runtime, bool use24Hour, const QDateTime &now,
                           const AppLocalizations &l10n);
    // The metadata pieces (separators are drawn between them).
    static QStringList metadataLine(const MetadataInputs &inputs, const AppLocalizations &l10n);

    // The badge a direction key moves to among wrapped badges, by their
    // centres (-1: none). Up and Down go to the nearest row more than 12 px
    // away (a row: centres within 12 px of one another), to its badge nearest
    // in x, ties to the one first in reading order (left, or right in a
    // right-to-left layout); Left and Right stay in the row, to the nearest
    // badge more than 1 px that way.
    enum class Move { up, down, left, right };
    static int badgeMove(const QList<QPointF> &centres, int from, Move move, bool rightToLeft);

    // The technical description's four columns (file, video, audio,
    // subtitles) sharing a width of 900 px or more as 12 : 10 : 11 : 11
    // beside three 57 px dividers; empty below 900 (one column).
    static QList<double> detailsColumnWidths(double width);
    // Whether a section (its top and height in the page's content) is drawn
    // while the page shows [viewTop, viewTop + viewHeight]: one wholly
    // outside it, past a margin for what draws beyond its box (a focused
    // card's growth and shadow, the entrance's slide), is not. It keeps its
    // place, its focus and its keys. Drawn when a figure is not a number.
    static bool sectionDrawn(double top, double height, double viewTop, double viewHeight);
    static constexpr double kSectionDrawMargin = 64;
};

// The overflow ticker's figures.
namespace nouveau_overflow {
constexpr double kTolerancePx = 4;
constexpr int kPauseMs = 900;
// Whether a text of that width scrolls in the space left by the insets.
bool overflows(double textWidth, double maxWidth, double horizontalInset);
// One pass over the text and its separator, clamped to 1.2–30 s.
int passDurationMs(double textWidth, double separatorWidth, double pixelsPerSecond);
} // namespace nouveau_overflow

// A card's stronger artwork emphasis: at once under the pointer, else only
// after focus has rested 120 ms, so a sweep along a rail sets it nowhere.
class NouveauRestingEmphasis {
public:
    static constexpr std::chrono::milliseconds kRest{120};
    NouveauRestingEmphasis(Clock &clock, std::function<void(bool)> changed = {});
    void setFocused(bool focused);
    void setHovered(bool hovered);
    bool active() const { return m_active; }

private:
    void schedule(bool on);
    void set(bool on);
    Clock &m_clock;
    std::function<void(bool)> m_changed;
    std::unique_ptr<Timer> m_timer;
    bool m_focused = false;
    bool m_hovered = false;
    bool m_active = false;
};

// What the page asks of each mounted part (its QML implements it).
class NouveauSectionHandle {
public:
    virtual ~NouveauSectionHandle() = default;
    virtual bool canFocusTop() const = 0;
    virtual bool focusTop() = 0;
    virtual bool focusBottom() { return focusTop(); }
    // Where a reveal aims after focusing that edge; empty: the handle itself,
    // none: no scroll.
    virtual std::optional<QString> topRevealKey() const { return QString(); }
    virtual std::optional<QString> bottomRevealKey() const { return QString(); }
};

class NouveauHeroHandle {
public:
    virtual ~NouveauHeroHandle() = default;
    virtual bool canFocusBottom() const = 0;
    virtual bool hasFocusWithin() const = 0;
    virtual bool focusBottom() = 0;
};

// The Up/Down hops between the hero and the sections, and the outer reveal:
// only the newest reveal request of a frame runs.
class NouveauFocusPlacement {
public:
    using Section = NouveauDetailPage::Section;
    // The part that called: the hero, or one section.
    struct Part {
        bool hero = false;
        Section section = Section::details; // read only when not the hero
        bool operator==(const Part &other) const
        {
            return hero == other.hero && (hero || section == other.section);
        }
    };
    struct Reveal {
        Part part;
        // Empty: the part itself; "details-anchor": the details' top edge at
        // the viewport's top; else the section's own reveal key.
        QString key;
        bool operator==(const Reveal &) const = default;
    };

    void setHero(NouveauHeroHandle *hero) { m_hero = hero; }
    void setSection(Section section, NouveauSectionHandle *handle);
    // The media sections shown, in order (details is always there when mounted).
    void setSections(const QList<Section> &shown) { m_shown = shown; }
    void setHasItem(bool hasItem) { m_hasItem = hasItem; }
    void setFocusNavbar(std::function<bool()> focusNavbar) { m_focusNavbar = std::move(focusNavbar); }
    void setRevealer(std::function<void(const Reveal &)> reveal) { m_reveal = std::move(reveal); }

    QList<Part> focusable() const;
    bool moveUp(const Part &from);
    bool moveDown(const Part &from);

    // Down and Up at the details section's edges: page by 40 % of the
    // viewport, Up never above the details' top edge (anchorOffset).
    struct Scroll {
        double offset = 0;
        double minExtent = 0;
        double maxExtent = 0;
        double viewport = 0;
        std::optional<double> anchorOffset;
    };
    static std::optional<double> detailsPageDown(const Scroll &scroll);
    static std::optional<double> detailsPageUp(const Scroll &scroll);
    // One step of the details' reading block: the block's top and bottom
    // edges in window coordinates against the window height; at most 52 %
    // of the viewport, down until the bottom is within 86 % of the window,
    // up until the top is below 14 % of it. None when nothing is left.
    struct Reading {
        double offset = 0;
        double minExtent = 0;
        double maxExtent = 0;
        double viewport = 0;
        double windowHeight = 0;
        double top = 0;
        double bottom = 0;
    };
    static std::optional<double> readingStep(const Reading &reading, bool down);
    // A paging step or an item change drops pending reveals.
    void cancelReveals() { m_reveals.cancel(); }
    // Runs the newest pending reveal (called after the frame).
    void frame();

private:
    bool focusInto(const Part &target, bool down);
    void scheduleReveal(const Reveal &reveal);
    NouveauSectionHandle *handle(Section section) const;

    NouveauHeroHandle *m_hero = nullptr;
    QList<std::pair<Section, NouveauSectionHandle *>> m_handles;
    QList<Section> m_shown;
    bool m_hasItem = true;
    std::function<bool()> m_focusNavbar;
    std::function<void(const Reveal &)> m_reveal;
    FlowGeneration m_reveals;
    QList<std::pair<FlowTicket, Reveal>> m_pending;
};

} // namespace tarvo
