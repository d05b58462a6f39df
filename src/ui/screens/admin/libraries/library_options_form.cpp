/*
 * Turns the shared editor state into the rows of the options tab and the lines of the downloaders
 * tab, and writes edits back into the same options document. An edit takes one path in both forms:
 * check the key or line, write into the document, then rebuild the whole list from it, so the
 * lists hold no value of their own that could drift. Both forms keep a plain pointer to the state,
 * which must outlive them, and need a rebuild() after the state was filled from outside. Nothing
 * is sent to a server here.
 */
#include "ui/screens/admin/libraries/library_options_form.h"

#include "l10n/app_localizations.h"

#include <cmath>

namespace tarvo {

namespace {

using OptionKind = LibraryOptionsForm::RowKind;

// A missing code or name becomes an invalid QVariant, which keeps it distinct from an empty
// string.
QVariantList codePairs(const QList<LibraryCodeOption> &options)
{
    QVariantList out;
    // The inner list is wrapped in a QVariant by hand because appending a bare QVariantList would
    // splice its elements in: "en", "English" must become one pair, not two entries.
    for (const LibraryCodeOption &o : options)
        out.append(QVariant(QVariantList{o.code ? QVariant(*o.code) : QVariant(), o.name ? QVariant(*o.name) : QVariant()}));
    return out;
}

// Builds the rows in order; a section's switches are grouped until the
// next row that is not a switch of it.
class RowBuilder {
public:
    // Keeps a reference, so the state must live as long as the builder.
    RowBuilder(const LibraryEditorState &state) : m_state(state) {}

    // Opens a group: the switches added next belong to it until a label, a control or finish()
    // closes it. The section row itself stays ungrouped, which keeps two neighbouring groups
    // apart.
    void section(const QString &title, const char *icon)
    {
        close();
        LibraryOptionRow row;
        row.kind = int(OptionKind::Section);
        row.title = title;
        row.icon = QString::fromLatin1(icon);
        m_rows.append(row);
        m_open = true;
    }
    // Closes the group without opening another, so a switch added right after a label would stand
    // alone.
    void label(const QString &title, const char *icon)
    {
        close();
        LibraryOptionRow row;
        row.kind = int(OptionKind::Label);
        row.title = title;
        row.icon = QString::fromLatin1(icon);
        m_rows.append(row);
    }
    // The key serves twice: it reads the value from the document now and names the option when
    // setSwitch() writes it back.
    void toggle(const char *key, const QString &title, const QString &subtitle = QString())
    {
        LibraryOptionRow row;
        row.kind = int(OptionKind::Switch);
        row.key = QString::fromLatin1(key);
        row.title = title;
        row.subtitle = subtitle;
        row.on = m_state.options.isOn(row.key);
        row.grouped = m_open;
        m_rows.append(row);
    }
    // Takes a row filled by the caller and sets only its gap. It ends the group, so the switches
    // of a section have to be added before its controls.
    void control(LibraryOptionRow row, int gap)
    {
        close();
        row.topGap = gap;
        m_rows.append(row);
    }
    // Call it last: whether a row ends its group depends on the row after it, which is known only
    // once the list is complete.
    QList<LibraryOptionRow> finish()
    {
        close();
        for (int i = 0; i < m_rows.size(); ++i) {
            LibraryOptionRow &row = m_rows[i];
            if (!row.grouped)
                continue;
            // A row is first or last when its neighbour is missing or ungrouped. In a "movies"
            // library the General heading is row 0, its three switches are rows 1 to 3 and a label
            // is row 4, so row 1 is first and row 3 last. A lone switch is both.
            row.groupFirst = i == 0 || !m_rows[i - 1].grouped;
            row.groupLast = i + 1 == m_rows.size() || !m_rows[i + 1].grouped;
        }
        return m_rows;
    }

private:
    void close() { m_open = false; }

    const LibraryEditorState &m_state;
    QList<LibraryOptionRow> m_rows;
    bool m_open = false;
};

// The row kind follows the list, not the key, so the same option can be a picker in one session
// and a text field in another. LibraryOptionsForm::setText() therefore accepts both kinds.
LibraryOptionRow codeRow(const LibraryEditorState &state, const char *key, const QString &title, const QString &hint,
                         const QList<LibraryCodeOption> &options)
{
    LibraryOptionRow row;
    row.key = QString::fromLatin1(key);
    row.title = title;
    row.text = state.options.text(row.key);
    row.codes = codePairs(options);
    row.hint = hint;
    // No list to pick from: a free text field with the hint.
    row.kind = options.isEmpty() ? int(OptionKind::Text) : int(OptionKind::Code);
    return row;
}

} // namespace

// The position in this list is the choice index: libraryOptionRows() makes the labels from it and
// choose() maps the index back, so both follow a change made here.
const QList<int> &libraryRefreshIntervals()
{
    static const QList<int> days = {0, 30, 60, 90, 120, 180, 360};
    return days;
}

// The order must match the four labels libraryOptionRows() gives the AllowEmbeddedSubtitles row,
// since only the index links a label to its value.
const QStringList &libraryEmbeddedSubtitleValues()
{
    static const QStringList values = {QStringLiteral("AllowAll"), QStringLiteral("AllowText"), QStringLiteral("AllowImage"),
                                       QStringLiteral("AllowNone")};
    return values;
}

// The order of the calls is the order on screen. Building only reads the document, so an option
// without a row for this collection type keeps its stored value.
QList<LibraryOptionRow> libraryOptionRows(const LibraryEditorState &state, const AppLocalizations &t)
{
    const QString &type = state.collectionType;
    const bool tv = type == QLatin1String("tvshows");
    const bool music = type == QLatin1String("music");
    const bool mixed = type == QLatin1String("mixed");
    // "mixed" counts as movies and as photos, so it gets the rows of both; "homevideos" sets only
    // photos. An unknown type sets no flag and gets just the common rows.
    const bool movies = type == QLatin1String("movies") || mixed;
    const bool photos = type == QLatin1String("homevideos") || type == QLatin1String("photos") || mixed;

    RowBuilder b(state);
    b.section(t.adminLibrarySectionGeneral(), "tune");
    b.toggle("EnableRealtimeMonitor", t.adminLibRealtimeMonitor(), t.adminLibRealtimeMonitorHint());
    b.toggle("EnableArchiveMediaFiles", t.adminLibArchiveMediaFiles());
    if (photos)
        b.toggle("EnablePhotos", t.adminLibEnablePhotos());
    b.toggle("SaveLocalMetadata", t.adminLibSaveLocalMetadata());

    b.label(t.adminLibrarySectionMetadata(), "language");
    b.control(codeRow(state, "PreferredMetadataLanguage", t.adminPreferredMetadataLanguage(), t.adminMetadataLanguageHint(),
                      state.cultures),
              0);
    b.control(codeRow(state, "MetadataCountryCode", t.adminMetadataCountryCode(), t.adminMetadataCountryHint(), state.countries),
              12);
    {
        LibraryOptionRow row;
        row.kind = int(OptionKind::Choice);
        row.key = QStringLiteral("AutomaticRefreshIntervalDays");
        row.title = t.adminLibRefreshInterval();
        // Zero stands for no automatic refresh and gets its own label instead of a day count.
        for (int days : libraryRefreshIntervals())
            row.choices << (days == 0 ? t.adminLibRefreshNever() : t.adminLibRefreshDays(days));
        const std::optional<double> stored = state.options.number(row.key);
        // NaN and infinity are ruled out first because converting them to int is undefined. A
        // fraction is cut off: 90.9 becomes 90, which is index 3.
        const int days = stored && std::isfinite(*stored) ? int(std::trunc(*stored)) : 0;
        // indexOf() gives -1 for a number not offered, and max() turns that into 0. A stored 45
        // thus shows as the first choice, yet the document keeps 45 until the user picks
        // something.
        row.choiceIndex = std::max(0, int(libraryRefreshIntervals().indexOf(days)));
        b.control(row, 12);
    }

    b.section(t.adminLibrarySectionEmbedded(), "data_object");
    b.toggle("EnableEmbeddedTitles", t.adminLibEmbeddedTitles());
    b.toggle("EnableEmbeddedExtrasTitles", t.adminLibEmbeddedExtrasTitles());
    if (tv)
        b.toggle("EnableEmbeddedEpisodeInfos", t.adminLibEmbeddedEpisodeInfos());
    {
        LibraryOptionRow row;
        row.kind = int(OptionKind::Choice);
        row.key = QStringLiteral("AllowEmbeddedSubtitles");
        row.title = t.adminLibAllowEmbeddedSubtitles();
        row.choices = {t.adminLibEmbeddedAllowAll(), t.adminLibEmbeddedAllowText(), t.adminLibEmbeddedAllowImage(),
                       t.adminLibEmbeddedAllowNone()};
        // An absent or unknown value shows as the first entry, again without changing the
        // document.
        row.choiceIndex = std::max(0, int(libraryEmbeddedSubtitleValues().indexOf(state.options.text(row.key))));
        b.control(row, 12);
    }

    b.section(t.adminLibrarySectionSubtitles(), "subtitles");
    b.toggle("SkipSubtitlesIfEmbeddedSubtitlesPresent", t.adminLibSkipIfEmbeddedSubs());
    b.toggle("SkipSubtitlesIfAudioTrackMatches", t.adminLibSkipIfAudioMatches());
    b.toggle("RequirePerfectSubtitleMatch", t.adminLibRequirePerfectMatch());
    b.toggle("SaveSubtitlesWithMedia", t.adminLibSaveSubtitlesWithMedia());

    b.section(t.adminLibrarySectionImages(), "image");
    b.toggle("EnableChapterImageExtraction", t.adminLibChapterImageExtraction());
    b.toggle("ExtractChapterImagesDuringLibraryScan", t.adminLibChapterImagesDuringScan());
    b.toggle("EnableTrickplayImageExtraction", t.adminLibTrickplayExtraction());
    b.toggle("ExtractTrickplayImagesDuringLibraryScan", t.adminLibTrickplayDuringScan());
    b.toggle("SaveTrickplayWithMedia", t.adminLibSaveTrickplayWithMedia());

    // The season name is free text, so it is a Text row placed after the switch; put before it, it
    // would close the group.
    if (tv) {
        b.section(t.adminLibrarySectionSeries(), "live_tv");
        b.toggle("EnableAutomaticSeriesGrouping", t.adminLibAutomaticSeriesGrouping());
        LibraryOptionRow row;
        row.kind = int(OptionKind::Text);
        row.key = QStringLiteral("SeasonZeroDisplayName");
        row.title = t.adminLibSeasonZeroName();
        row.text = state.options.text(row.key);
        b.control(row, 12);
    }
    if (music) {
        b.section(t.adminLibrarySectionMusic(), "music_note");
        b.toggle("EnableLUFSScan", t.adminLibLufsScan());
        b.toggle("PreferNonstandardArtistsTag", t.adminLibPreferNonstandardArtist());
    }
    if (movies) {
        b.section(t.adminLibrarySectionMovies(), "movie");
        b.toggle("AutomaticallyAddToCollection", t.adminLibAutoAddToCollection());
    }
    return b.finish();
}

// ---- the options tab ----

LibraryOptionsForm::LibraryOptionsForm(LibraryEditorState *state, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_rows(new RecordListModel<LibraryOptionRow>(
          {RecordListModel<LibraryOptionRow>::field("kind", &LibraryOptionRow::kind),
           RecordListModel<LibraryOptionRow>::field("key", &LibraryOptionRow::key),
           RecordListModel<LibraryOptionRow>::field("title", &LibraryOptionRow::title),
           RecordListModel<LibraryOptionRow>::field("subtitle", &LibraryOptionRow::subtitle),
           RecordListModel<LibraryOptionRow>::field("icon", &LibraryOptionRow::icon),
           RecordListModel<LibraryOptionRow>::field("hint", &LibraryOptionRow::hint),
           RecordListModel<LibraryOptionRow>::field("grouped", &LibraryOptionRow::grouped),
           RecordListModel<LibraryOptionRow>::field("groupFirst", &LibraryOptionRow::groupFirst),
           RecordListModel<LibraryOptionRow>::field("groupLast", &LibraryOptionRow::groupLast),
           RecordListModel<LibraryOptionRow>::field("topGap", &LibraryOptionRow::topGap),
           RecordListModel<LibraryOptionRow>::field("on", &LibraryOptionRow::on),
           RecordListModel<LibraryOptionRow>::field("text", &LibraryOptionRow::text),
           RecordListModel<LibraryOptionRow>::field("choices", &LibraryOptionRow::choices),
           RecordListModel<LibraryOptionRow>::field("choiceIndex", &LibraryOptionRow::choiceIndex),
           RecordListModel<LibraryOptionRow>::field("codes", &LibraryOptionRow::codes)},
          this))
{
}

// Headings and labels have an empty key, so an empty key finds the first heading, not -1. That is
// why the setters check the row's kind as well as its index.
int LibraryOptionsForm::rowOf(const QString &key) const
{
    for (int i = 0; i < m_rows->count(); ++i)
        if (m_rows->at(i).key == key)
            return i;
    return -1;
}

// Replaces every row and reads the localizations anew, so texts, values and group corners come
// from the same moment. Row indexes taken earlier must not be used afterwards.
void LibraryOptionsForm::rebuild() { m_rows->setRows(libraryOptionRows(*m_state, currentAppLocalizations())); }

// Only an option that has a switch row now can be changed: "EnablePhotos" is ignored in a music
// library, and so is a key whose row is of another kind.
void LibraryOptionsForm::setSwitch(const QString &key, bool on)
{
    const int row = rowOf(key);
    if (row < 0 || m_rows->at(row).kind != int(RowKind::Switch))
        return;
    m_state->options.setFlag(key, on);
    rebuild();
}

// Accepts picker and text rows alike; choice rows are refused, since their values must come from
// the fixed lists in choose().
void LibraryOptionsForm::setText(const QString &key, const QString &text)
{
    const int row = rowOf(key);
    if (row < 0 || (m_rows->at(row).kind != int(RowKind::Code) && m_rows->at(row).kind != int(RowKind::Text)))
        return;
    m_state->options.setText(key, text);
    rebuild();
}

// Needs no row lookup, because both keys have a row for every collection type. The index is turned
// into the stored value: 3 writes the integer 90 for the refresh interval, 1 writes "AllowText"
// for the subtitles. A bad index or key leaves the document and the rows alone.
void LibraryOptionsForm::choose(const QString &key, int index)
{
    if (key == QLatin1String("AutomaticRefreshIntervalDays")) {
        if (index < 0 || index >= libraryRefreshIntervals().size())
            return;
        m_state->options.setInteger(key, libraryRefreshIntervals().at(index));
    } else if (key == QLatin1String("AllowEmbeddedSubtitles")) {
        if (index < 0 || index >= libraryEmbeddedSubtitleValues().size())
            return;
        m_state->options.setText(key, libraryEmbeddedSubtitleValues().at(index));
    } else {
        return;
    }
    rebuild();
}

// ---- the downloaders tab ----

LibraryDownloadersForm::LibraryDownloadersForm(LibraryEditorState *state, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_lines(new RecordListModel<DownloaderLine>(
          {RecordListModel<DownloaderLine>::field("heading", &DownloaderLine::heading),
           RecordListModel<DownloaderLine>::field("title", &DownloaderLine::title),
           RecordListModel<DownloaderLine>::field("icon", &DownloaderLine::icon),
           RecordListModel<DownloaderLine>::field("ticked", &DownloaderLine::ticked),
           RecordListModel<DownloaderLine>::field("reorderable", &DownloaderLine::reorderable),
           RecordListModel<DownloaderLine>::field("first", &DownloaderLine::first),
           RecordListModel<DownloaderLine>::field("last", &DownloaderLine::last)},
          this))
{
}

// Lines refer to their section by its index in m_sections, so the sections and the lines have to
// be replaced together.
void LibraryDownloadersForm::rebuild()
{
    // Read before m_sections is replaced, as offersNothing() looks at that list; the comparison
    // below needs the old answer.
    const bool wasEmpty = offersNothing();
    m_sections = downloaderSections(m_state->available);
    const AppLocalizations t = currentAppLocalizations();
    QList<DownloaderLine> lines;
    for (int s = 0; s < m_sections.size(); ++s) {
        // Every section gets a heading line, even when it has no providers.
        const DownloaderSection &section = m_sections.at(s);
        DownloaderLine heading;
        heading.heading = true;
        heading.section = s;
        switch (section.list) {
        case DownloaderList::metadataFetchers:
            heading.title = t.adminLibMetadataDownloadersFor(section.itemType);
            heading.icon = QStringLiteral("cloud_download");
            break;
        case DownloaderList::metadataSavers:
            heading.title = t.adminLibMetadataSavers();
            heading.icon = QStringLiteral("save");
            break;
        case DownloaderList::imageFetchers:
            heading.title = t.adminLibImageFetchersFor(section.itemType);
            heading.icon = QStringLiteral("image");
            break;
        case DownloaderList::subtitleFetchers:
            heading.title = t.adminLibSubtitleDownloaders();
            heading.icon = QStringLiteral("subtitles");
            break;
        case DownloaderList::lyricFetchers:
            heading.title = t.adminLibLyricDownloaders();
            heading.icon = QStringLiteral("lyrics");
            break;
        }
        lines.append(heading);
        const QList<DownloaderRow> rows = downloaderRows(m_state->options, m_state->available, section);
        for (int r = 0; r < rows.size(); ++r)
            lines.append({false, rows[r].name, QString(), s, r, rows[r].ticked, isReorderable(section.list), r == 0,
                          r == rows.size() - 1});
    }
    // The lines are set before the signal goes out, so a listener finds the new list already in
    // place.
    m_lines->setRows(lines);
    if (wasEmpty != offersNothing())
        emit offersNothingChanged();
}

// Headings take up line numbers too and are refused. The provider is passed on by its name, which
// is the line's title, so the title must stay the unaltered name.
void LibraryDownloadersForm::setTicked(int line, bool on)
{
    if (line < 0 || line >= m_lines->count() || m_lines->at(line).heading)
        return;
    const DownloaderLine &l = m_lines->at(line);
    setDownloaderTicked(m_state->options, m_sections.at(l.section), l.title, on);
    rebuild();
}

// Passes the row within the section, not the line, so a provider moves among its own section's
// rows. The lines are rebuilt only when moveDownloader() reports a change.
void LibraryDownloadersForm::move(int line, int step)
{
    if (line < 0 || line >= m_lines->count() || m_lines->at(line).heading)
        return;
    const DownloaderLine l = m_lines->at(line);
    if (moveDownloader(m_state->options, m_state->available, m_sections.at(l.section), l.row, step))
        rebuild();
}

} // namespace tarvo
