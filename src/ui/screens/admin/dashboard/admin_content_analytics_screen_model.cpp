/*
 * Presents the result of a media scan as library tabs and a flat list of blocks that together form
 * cards. The scanner does the counting and reports through its changed signal; rebuild() then
 * derives the page for the scope in m_scope and replaces tabs, headline texts and blocks in one
 * go. Choosing a scope only rebuilds from the result at hand, while refresh() asks for a new scan.
 */
#include "ui/screens/admin/dashboard/admin_content_analytics_screen_model.h"

#include "data/admin/analytics_page.h"
#include "data/admin/dashboard_figures.h"
#include "data/admin/dashboard_load.h"
#include "data/admin/media_analytics.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_services.h"

#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QQmlEngine>

#include <cmath>

namespace tarvo {

namespace {

QList<RecordListModel<AnalyticsTabRow>::Role> tabRoles()
{
    using M = RecordListModel<AnalyticsTabRow>;
    return {M::field("key", &AnalyticsTabRow::key), M::field("label", &AnalyticsTabRow::label),
            M::field("icon", &AnalyticsTabRow::icon), M::field("selected", &AnalyticsTabRow::selected)};
}

QList<RecordListModel<AnalyticsBlock>::Role> blockRoles()
{
    using M = RecordListModel<AnalyticsBlock>;
    return {M::field("kind", &AnalyticsBlock::kind),       M::field("text", &AnalyticsBlock::text),
            M::field("subtitle", &AnalyticsBlock::subtitle), M::field("icon", &AnalyticsBlock::icon),
            M::field("count", &AnalyticsBlock::count),     M::field("share", &AnalyticsBlock::share),
            M::field("fraction", &AnalyticsBlock::fraction), M::field("chips", &AnalyticsBlock::chips),
            M::field("first", &AnalyticsBlock::first),     M::field("last", &AnalyticsBlock::last)};
}

using Kind = AdminContentAnalyticsScreenModel::BlockKind;

AnalyticsBlock block(Kind kind, QString text)
{
    AnalyticsBlock b;
    b.kind = int(kind);
    b.text = std::move(text);
    return b;
}

// A card: its title, then its lines or its note.
void appendCard(QList<AnalyticsBlock> &out, const QString &title, const QList<analytics::DistributionLine> &lines,
                const QString &note)
{
    // first and last mark the edge blocks of a card, since the list itself is flat and has no
    // other grouping.
    AnalyticsBlock head = block(Kind::CardTitle, title);
    head.first = true;
    out.append(head);
    if (lines.isEmpty())
        out.append(block(Kind::Note, note));
    for (const analytics::DistributionLine &line : lines) {
        AnalyticsBlock row = block(Kind::Line, line.label);
        row.icon = line.icon;
        row.count = dashboard::formatAdminCount(line.count);
        row.share = analytics::shareText(line.share);
        row.fraction = line.share;
        out.append(row);
    }
    // The title was appended above, so the list cannot be empty here. The mark lands on the final
    // line, or on the note when there are no lines.
    out.last().last = true;
}

} // namespace

AdminContentAnalyticsScreenModel::AdminContentAnalyticsScreenModel(QObject *parent)
    : AdminScreenModel(parent), m_tabs(new RecordListModel<AnalyticsTabRow>(tabRoles(), this)),
      m_blocks(new RecordListModel<AnalyticsBlock>(blockRoles(), this)), m_scope(analytics::kAllScope)
{
}

AdminContentAnalyticsScreenModel::~AdminContentAnalyticsScreenModel() = default;

void AdminContentAnalyticsScreenModel::completed()
{
    // m_scanWatched makes this run once, and it also lets state() tell "not started yet" (Waiting)
    // from "started, but there is no scanner" (Failed).
    if (m_scanWatched)
        return;
    m_scanWatched = true;
    m_scanner = m_services.dashboard && m_services.dashboard->analytics ? m_services.dashboard->analytics() : nullptr;
    if (!m_scanner) {
        m_notifier.publish();
        return;
    }
    connect(m_scanner.get(), &MediaAnalyticsScanner::changed, this, &AdminContentAnalyticsScreenModel::rebuild);
    // The last result outlives the screen: shown at once, no new scan.
    if (!m_scanner->detail() && !m_scanner->isScanning() && !m_scanner->error())
        m_scanner->rescan();
    // A result that was already there may bring no changed signal, so the page is built directly.
    rebuild();
}

AdminContentAnalyticsScreenModel::State AdminContentAnalyticsScreenModel::state() const
{
    if (!m_scanner)
        return m_scanWatched ? State::Failed : State::Waiting;
    // A result outranks both an error and a running scan, so the figures stay visible during a
    // rescan or after one that fails. Progress is reached only while there is nothing to show.
    if (m_scanner->detail())
        return State::Ready;
    if (m_scanner->error())
        return State::Failed;
    return m_scanner->isScanning() ? State::Progress : State::Waiting;
}

double AdminContentAnalyticsScreenModel::progress() const { return m_scanner ? m_scanner->progress() : 0; }

QString AdminContentAnalyticsScreenModel::progressText() const
{
    // Rounding down keeps 100 from appearing before the scan is complete: 0.999 gives 99.
    return currentAppLocalizations().adminAnalyticsLoadingProgress(int(std::floor(progress() * 100)));
}

QString AdminContentAnalyticsScreenModel::errorText() const
{
    const AppLocalizations &tr = currentAppLocalizations();
    // Having no scanner is reported through the same text path as a failed scan, which matches the
    // Failed state given for that case.
    if (!m_scanner)
        return describeError(std::make_exception_ptr(StateError("No active server clients")), tr);
    return m_scanner->error() ? describeError(m_scanner->error(), tr) : QString();
}

bool AdminContentAnalyticsScreenModel::scanning() const { return m_scanner && m_scanner->isScanning(); }

int AdminContentAnalyticsScreenModel::selectedTab() const
{
    // The selection is read back from the rows, where rebuild() marked it; before there are tabs
    // the answer is 0.
    for (int i = 0; i < m_tabs->rowCount(); ++i)
        if (m_tabs->rows().at(i).selected)
            return i;
    return 0;
}

void AdminContentAnalyticsScreenModel::selectScope(const QString &key)
{
    if (key == m_scope)
        return;
    // key may refer to a tab row that rebuild() replaces, so it is copied into m_scope first and
    // not used afterwards. Before a result exists the scope is simply kept for the first page.
    m_scope = key;
    rebuild();
}

void AdminContentAnalyticsScreenModel::selectTab(int index)
{
    if (index >= 0 && index < m_tabs->rowCount())
        selectScope(m_tabs->rows().at(index).key);
}

void AdminContentAnalyticsScreenModel::refresh()
{
    if (m_scanner)
        m_scanner->rescan();
}

void AdminContentAnalyticsScreenModel::rebuild()
{
    const AppLocalizations &tr = currentAppLocalizations();
    QList<AnalyticsTabRow> tabs;
    QList<AnalyticsBlock> blocks;
    // Without a result both lists are emptied, while the title, icon and total keep their previous
    // values.
    if (m_scanner && m_scanner->detail()) {
        const analytics::AnalyticsPage page = analytics::analyticsPageOf(*m_scanner->detail(), m_scope, tr);
        // This has to come before the tabs are built, because their selected mark compares against
        // m_scope.
        m_scope = page.scopeKey; // a library gone after a rescan: all libraries
        for (const analytics::ScopeTab &tab : page.tabs)
            tabs.append({tab.key, tab.label, tab.icon, tab.key == m_scope});
        m_title = page.title;
        m_subtitle = page.subtitle;
        m_icon = page.icon;
        m_totalText = dashboard::formatAdminCount(page.total);
        m_librariesText = tr.analyticsLibrariesCount(page.libraryCount);
        appendCard(blocks, tr.analyticsMediaDistribution(), page.distribution, tr.analyticsNoIndexedMediaTotals());
        for (const analytics::TokenCard &card : page.cards)
            appendCard(blocks, card.title, card.lines, tr.analyticsNoData());
        if (page.allLibraries) {
            // Called without lines, this appends the title and the "no libraries" note, with the
            // note marked as last. When there are libraries the note is taken off again and the
            // mark moves to the final tile: title, note becomes title, tile, tile (last).
            appendCard(blocks, page.breakdownTitle, {}, tr.analyticsNoLibrariesAvailable());
            if (!page.breakdown.isEmpty()) {
                blocks.removeLast(); // the note: there are libraries
                for (const analytics::LibraryTile &tile : page.breakdown) {
                    AnalyticsBlock row = block(Kind::Library, tile.name);
                    row.subtitle = tile.kindLabel;
                    row.icon = tile.icon;
                    row.count = dashboard::formatAdminCount(tile.total);
                    // Each metric becomes one chip made of its label, a space and the formatted
                    // count.
                    for (const analytics::DistributionLine &metric : tile.metrics)
                        row.chips.append(metric.label + u' ' + dashboard::formatAdminCount(metric.count));
                    blocks.append(row);
                }
                blocks.last().last = true;
            }
        }
    }
    // The title, total and scope are set before the rows are replaced, so a view that reacts to
    // the new rows already reads the values belonging to them.
    m_tabs->setRows(std::move(tabs));
    m_blocks->setRows(std::move(blocks));
    m_notifier.publish();
}

} // namespace tarvo
