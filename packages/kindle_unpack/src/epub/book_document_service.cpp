/*
 * Turns an EPUB held in memory into standalone HTML pages, one per chapter, with local images
 * inlined and reader styling added, and also lists its table of contents. EpubArchiveIndex::read
 * unpacks the archive into an index from name to bytes; container.xml in it leads to the OPF
 * package, whose manifest and spine give the style sheets and the reading order. EpubBook::open
 * builds that state first, and chapterHtml then renders a chapter by its number. The contents come
 * through tocOf, which works from the index alone. Markup is scanned with regular expressions, not
 * parsed into a tree. Opening a broken book throws EpubError, while the contents functions log a
 * warning and return an empty list.
 */
#include "kindle_unpack/book_document_service.h"

#include "kindle_unpack/kindle_book.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QPromise>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <archive.h>
#include <archive_entry.h>

#include <cctype>
#include <memory>
#include <numeric>

namespace tarvo::kindle {

namespace {

Q_LOGGING_CATEGORY(lcEpubBook, "tarvotv.books.epub")

using RE = QRegularExpression;
constexpr auto kCi = RE::CaseInsensitiveOption;
// The dot has to match line breaks too wherever a group spans markup, as with a label or a body
// that runs over several lines.
constexpr auto kCiDotAll = RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption;

// Throws EpubError instead of letting replacement characters through; `what` only names the source
// in the message. A decoder is made for each call, so no state carries over from one text to the
// next.
QString strictUtf8(const QByteArray &bytes, const QString &what)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw EpubError(("Invalid UTF-8 in " + what).toStdString());
    return text;
}

// Refuses names that start at a root, have a colon as second character ("C:x") or contain a ".."
// segment under either slash. Dots inside a longer segment pass, so "a..b/c" is accepted and
// "a/../c" is not.
bool unsafeName(const QString &name)
{
    if (name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() > 1 && name[1] == u':'))
        return true;
    for (const QString &segment : name.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (segment == u"..")
            return true;
    return false;
}

// "OEBPS/text/ch1.xhtml" gives "OEBPS/text". A name with no slash gives an empty string, which
// joinFolder and resolveZipPath take as the archive root.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

// With no slash lastIndexOf returns -1, so mid(0) yields the whole name. A path ending in a slash
// yields an empty name, which findByBasename checks for.
QString baseName(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// Joins plainly, with no handling of "." or ".." segments; resolveZipPath does that for image
// references.
QString joinFolder(const QString &folder, const QString &reference)
{
    return folder.isEmpty() ? reference : folder + u'/' + reference;
}

// Keeps "no match" (nullopt) apart from a match whose group is empty, so callers can test for the
// presence of an attribute. The pattern must have at least one capture group.
std::optional<QString> firstGroup(const QString &text, const RE &re)
{
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

// Both lists hold percent-decoded hrefs relative to the folder of the OPF file, so they have to be
// joined with that folder before a lookup in the archive index.
struct Package {
    // Follows the itemref order, which is the reading order. An item referenced twice appears
    // twice.
    QStringList spine;
    QStringList styleSheets;
};

// Throws EpubError for a malformed escape in a manifest href.
Package parseOpf(const QString &opf)
{
    static const RE item(QStringLiteral(R"re(<item\b([^>]*)/?\s*>)re"), kCi);
    static const RE id(QStringLiteral(R"re(id="([^"]+)")re"));
    static const RE href(QStringLiteral(R"re(href="([^"]+)")re"));
    static const RE mediaType(QStringLiteral(R"re(media-type="([^"]+)")re"));
    static const RE itemref(QStringLiteral(R"re(<itemref\b([^>]*)/?\s*>)re"), kCi);
    static const RE idref(QStringLiteral(R"re(idref="([^"]+)")re"));
    // QHash has no stable order, so the ids are also kept in the order they appear. Style sheets
    // are emitted in that order, and it decides which rule wins in the cascade.
    QStringList order;
    QHash<QString, std::pair<QString, QString>> manifest;
    for (auto it = item.globalMatch(opf); it.hasNext();) {
        const QString attributes = it.next().captured(1);
        const std::optional<QString> i = firstGroup(attributes, id);
        const std::optional<QString> h = firstGroup(attributes, href);
        const std::optional<QString> t = firstGroup(attributes, mediaType);
        // An item needs all three attributes to count. A spine reference to an item skipped here
        // finds nothing in the manifest and is dropped as well.
        if (!i || !h || !t)
            continue;
        const std::optional<QString> decoded = decodeUriComponent(*h);
        if (!decoded)
            throw EpubError(("Malformed escape in manifest href: " + *h).toStdString());
        // For a repeated id the first position stays but the last values win: items a, b, a give
        // the order a, b, with a holding the data of its second entry.
        if (!manifest.contains(*i))
            order << *i;
        manifest.insert(*i, {*decoded, *t});
    }
    Package package;
    for (const QString &key : order) {
        if (manifest.value(key).second == u"text/css")
            package.styleSheets << manifest.value(key).first;
    }
    for (auto it = itemref.globalMatch(opf); it.hasNext();) {
        const std::optional<QString> ref = firstGroup(it.next().captured(1), idref);
        if (ref && manifest.contains(*ref))
            package.spine << manifest.value(*ref).first;
    }
    return package;
}

// Returns nullopt both when container.xml is missing and when it names no full-path;
// EpubBook::open looks for the file beforehand to give each case its own message. With several
// rootfiles the first one is taken.
std::optional<QString> packagePath(const EpubArchiveIndex &index)
{
    const QByteArray *container = index.find(QStringLiteral("META-INF/container.xml"));
    if (!container)
        return std::nullopt;
    static const RE fullPath(QStringLiteral(R"re(full-path="([^"]+)")re"));
    return firstGroup(strictUtf8(*container, QStringLiteral("META-INF/container.xml")), fullPath);
}

// Strips inline markup from a label, so "<span>Part</span> 1 " becomes "Part 1". A label made of
// tags alone becomes empty, and the parsers then leave the entry out.
QString titleOf(const QString &label)
{
    static const RE tags(QStringLiteral("<[^>]+>"));
    return QString(label).remove(tags).trimmed();
}

// Maps a target in the contents to its position in the spine, first by full path and then by bare
// file name, because contents documents may write their paths relative to another folder than the
// OPF does.
class ChapterLookup {
public:
    explicit ChapterLookup(const QStringList &spine)
    {
        for (int i = 0; i < spine.size(); ++i) {
            // The full path is inserted unconditionally, while a bare name is added only if the
            // key is still free. For the spine "a/x.html", "b/x.html" the key "x.html" therefore
            // stays at 0, and "b/x.html" still finds 1.
            m_map.insert(spine[i], i);
            if (spine[i].contains(u'/') && !m_map.contains(baseName(spine[i])))
                m_map.insert(baseName(spine[i]), i);
        }
    }
    // Throws EpubError for a bad escape (which empties the whole list).
    std::optional<int> resolve(const QString &rawTarget) const
    {
        // The fragment is cut before decoding, so an escaped "%23" in a file name is not taken for
        // the start of a fragment. "ch2.xhtml#s1" looks up "ch2.xhtml"; entries for several
        // sections of one file share its index.
        const QString cut = rawTarget.section(u'#', 0, 0).trimmed();
        const std::optional<QString> decoded = decodeUriComponent(cut);
        if (!decoded)
            throw EpubError("Malformed escape in a table-of-contents target");
        if (m_map.contains(*decoded))
            return m_map.value(*decoded);
        if (m_map.contains(baseName(*decoded)))
            return m_map.value(baseName(*decoded));
        return std::nullopt;
    }

private:
    QHash<QString, int> m_map;
};

QList<TocEntry> parseNcx(const QString &text, const ChapterLookup &lookup)
{
    // One pattern yields openings, closings, labels and targets in document order, so a single
    // pass can track the nesting. The branches below tell them apart by how the matched text
    // begins.
    static const RE scan(
        QStringLiteral(R"re(<navPoint\b|</navPoint\b|<text[^>]*>(.*?)</text>|<content\b[^>]+src="([^"]*)")re"), kCiDotAll);
    QList<TocEntry> out;
    int open = 0;
    // Holds the label read last until its content element arrives. It is cleared after use, so one
    // label gives at most one entry.
    std::optional<QString> pending;
    for (auto it = scan.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString whole = m.captured(0);
        if (whole.startsWith(QStringLiteral("</"))) {
            if (open > 0)
                --open;
        } else if (whole.startsWith(QStringLiteral("<navPoint"), Qt::CaseInsensitive)) {
            ++open;
            // Drops a label left over from outside this navPoint, such as the document title,
            // which would otherwise be paired with the first target.
            pending.reset();
        } else if (whole.startsWith(QStringLiteral("<text"), Qt::CaseInsensitive)) {
            pending = titleOf(m.captured(1));
        } else if (pending) {
            const std::optional<int> chapter = lookup.resolve(m.captured(2));
            // The depth starts at zero: a top-level navPoint has open == 1 and gives 0, its child
            // gives 1. Targets outside the spine and blank labels produce no entry.
            if (chapter && !pending->isEmpty())
                out.append(TocEntry{*chapter, open - 1, *pending});
            pending.reset();
        }
    }
    return out;
}

QList<TocEntry> parseNav(const QString &text, const ChapterLookup &lookup)
{
    static const RE start(QStringLiteral(R"re(<nav\b[^>]*epub:type="[^"]*toc[^"]*")re"), kCi);
    static const RE scan(QStringLiteral(R"re(<ol\b|</ol\b|<a\b[^>]+href="([^"]*)"[^>]*>(.*?)</a>)re"), kCiDotAll);
    const QRegularExpressionMatch first = start.match(text);
    // Scanning begins at the nav element marked as toc, which skips earlier links and lists. If
    // there is no such element, the whole document is scanned.
    const qsizetype from = first.hasMatch() ? first.capturedStart() : 0;
    QList<TocEntry> out;
    int lists = 0;
    for (auto it = scan.globalMatch(text, from); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString whole = m.captured(0);
        if (whole.startsWith(QStringLiteral("</"))) {
            if (lists > 0)
                --lists;
        } else if (whole.startsWith(QStringLiteral("<ol"), Qt::CaseInsensitive)) {
            ++lists;
        } else {
            const QString title = titleOf(m.captured(2));
            const std::optional<int> chapter = lookup.resolve(m.captured(1));
            // Depth is the count of open lists less one, held within 0 to 10. A link outside a
            // list would give -1 and becomes 0; one inside three nested lists gives 2.
            if (chapter && !title.isEmpty())
                out.append(TocEntry{*chapter, std::clamp(lists - 1, 0, 10), title});
        }
    }
    return out;
}

// Writes the fewest digits that read back as the same double, with a decimal part for whole
// numbers: 1.5 gives "1.5" and 2 gives "2.0". QString::number uses a point in any locale, as CSS
// needs.
QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

// Builds the reader's rules, which chapterHtml places after the book's own. Those marked
// !important override ordinary book rules whatever their selectors; weight, alignment and padding
// lack the mark, so a more specific book selector can still win there.
QString generatedRules(const BookDocumentStyle &s, BookDocumentTheme theme)
{
    const bool dark = theme == BookDocumentTheme::dark;
    const QString background = s.backgroundCss.value_or(dark ? QStringLiteral("#121212") : QStringLiteral("#fafafa"));
    const QString text = s.foregroundCss.value_or(dark ? QStringLiteral("#e7e7e7") : QStringLiteral("#222222"));
    const QString link = s.linkCss.value_or(dark ? QStringLiteral("#8ab4f8") : QStringLiteral("#1b4f9c"));
    QString r;
    r += QStringLiteral("* { box-sizing: border-box; }\n");
    r += QStringLiteral("html { -webkit-text-size-adjust: 100%; background: %1 !important; }\n").arg(background);
    r += QStringLiteral("body { font-family: %1 !important; font-size: %2px !important; font-weight: %3; "
                        "line-height: %4 !important; text-align: %5; padding: %6px; margin: 0 auto; max-width: %7px; "
                        "background: %8 !important; overflow-wrap: anywhere; -webkit-hyphens: auto; hyphens: auto; }\n")
             .arg(s.fontFamilyCss)
             .arg(s.fontSizePx)
             .arg(s.bold ? QStringLiteral("600") : QStringLiteral("normal"))
             .arg(shortestDecimal(s.lineHeight))
             .arg(s.justify ? QStringLiteral("justify") : QStringLiteral("initial"))
             .arg(s.paddingPx)
             .arg(s.maxWidthPx)
             .arg(background);
    // The transparent background color also applies to body and, coming later with equal weight,
    // beats the color set in the body rule, so the page color is painted by html. The :not(a)
    // leaves link elements to the next rule.
    r += QStringLiteral("body, body *:not(a) { color: %1 !important; -webkit-text-fill-color: %1 !important; "
                        "border-color: %1 !important; background-color: transparent !important; }\n")
             .arg(text);
    r += QStringLiteral("a, a * { color: %1 !important; -webkit-text-fill-color: %1 !important; }\n").arg(link);
    r += QStringLiteral("img, svg, picture { max-width: 100%; height: auto; }\n");
    return r;
}

// Fallback for references whose folder does not match the archive. It walks the names in turn and
// takes the first hit; requiring the slash keeps "1.png" from matching "img/11.png".
const QByteArray *findByBasename(const QString &name, const EpubArchiveIndex &index)
{
    const QString base = baseName(name);
    if (base.isEmpty())
        return nullptr;
    for (const QString &entry : index.names()) {
        if (entry == base || entry.endsWith(u'/' + base))
            return index.find(entry);
    }
    return nullptr;
}

// Returns nullopt when the reference is empty, has an unknown extension, is not in the archive or
// exceeds the size limit. The callers then drop the tag.
std::optional<QString> imageDataUri(const QString &reference, const QString &folder, const EpubArchiveIndex &index)
{
    // Fragment and query are cut before decoding, so "a%23b.png?x=1" becomes the file "a#b.png". A
    // malformed escape falls back to the raw text here, unlike in manifest hrefs, where it is an
    // error.
    QString name = reference.trimmed().section(u'#', 0, 0).section(u'?', 0, 0);
    name = decodeUriComponent(name).value_or(name);
    if (name.isEmpty())
        return std::nullopt;
    const std::optional<QString> mime = BookDocumentService::imageMimeFor(name);
    if (!mime)
        return std::nullopt;
    const QByteArray *bytes = index.find(BookDocumentService::resolveZipPath(folder, name));
    if (!bytes)
        bytes = findByBasename(name, index);
    if (!bytes || bytes->size() > kMaxInlinedImageBytes)
        return std::nullopt;
    return QStringLiteral("data:") + *mime + QStringLiteral(";base64,") + QString::fromLatin1(bytes->toBase64());
}

bool remoteOrData(const QString &reference)
{
    return reference.startsWith(QStringLiteral("http://")) || reference.startsWith(QStringLiteral("https://"))
           || reference.startsWith(QStringLiteral("data:"));
}

// Rewrites every match of `tag` through `rewrite` (the tag's text to its
// replacement).
template <typename F>
QString rewriteTags(const QString &html, const RE &tag, F &&rewrite)
{
    QString out;
    // End of the previous match in the source text. The stretch between it and the next match is
    // copied unchanged, and the tail follows after the loop.
    qsizetype last = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(last, m.capturedStart() - last);
        out += rewrite(m.captured(0));
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

// The table of contents of an archive read (its NCX, else its navigation
// document). Throws for a bad escape or bad UTF-8 in the package.
QList<TocEntry> tocOf(const EpubArchiveIndex &index)
{
    const std::optional<QString> opfPath = packagePath(index);
    const QByteArray *opfBytes = opfPath ? index.find(*opfPath) : nullptr;
    if (!opfBytes)
        return {};
    // The package must be valid UTF-8, whereas the contents documents below are decoded with
    // fromUtf8, which replaces bad bytes, so a damaged label does not cost the whole list.
    const QString opf = strictUtf8(*opfBytes, *opfPath);
    const Package package = parseOpf(opf);
    const ChapterLookup lookup(package.spine);
    const QString folder = folderOf(*opfPath);
    static const RE ncxItem(QStringLiteral(R"re(<item\b[^>]*media-type="application/x-dtbncx\+xml"[^>]*/?>)re"), kCi);
    static const RE navItem(QStringLiteral(R"re(<item\b[^>]*properties="[^"]*\bnav\b[^"]*"[^>]*/?>)re"), kCi);
    static const RE href(QStringLiteral(R"re(href="([^"]+)")re"));
    // An NCX that is found settles the result, even if it gives no entries. The navigation
    // document is tried only when the NCX item, its href or its file is missing.
    if (const QRegularExpressionMatch item = ncxItem.match(opf); item.hasMatch()) {
        if (const std::optional<QString> ref = firstGroup(item.captured(0), href)) {
            if (const QByteArray *ncx = index.find(joinFolder(folder, *ref)))
                return parseNcx(QString::fromUtf8(*ncx), lookup);
        }
    }
    if (const QRegularExpressionMatch item = navItem.match(opf); item.hasMatch()) {
        if (const std::optional<QString> ref = firstGroup(item.captured(0), href)) {
            if (const QByteArray *nav = index.find(joinFolder(folder, *ref)))
                return parseNav(QString::fromUtf8(*nav), lookup);
        }
    }
    return {};
}

} // namespace

// Undoes percent escapes and returns nullopt for an incomplete or non-hex escape, or when the
// resulting bytes are not UTF-8. "a%20b" gives "a b", "100%" gives nullopt, and a plus sign stays
// as it is.
std::optional<QString> decodeUriComponent(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Bytes are gathered first and decoded together at the end, because one character can span
    // several escapes: "%C3%A9" is a single "é".
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        // The size test comes first so that both digits exist before they are read. The cast is
        // needed because isxdigit is undefined for negative char values, which non-ASCII bytes can
        // be.
        if (i + 2 >= utf8.size() || !std::isxdigit(static_cast<unsigned char>(utf8[i + 1]))
            || !std::isxdigit(static_cast<unsigned char>(utf8[i + 2])))
            return std::nullopt;
        bytes.append(char(utf8.mid(i + 1, 2).toInt(nullptr, 16)));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

EpubArchiveIndex EpubArchiveIndex::read(QByteArrayView zip)
{
    // The deleter frees the reader on each way out, including the throws below. libarchive reads
    // straight from the caller's buffer, which must stay alive until this function returns.
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_memory(reader.get(), zip.data(), size_t(zip.size())) != ARCHIVE_OK)
        throw EpubError(std::string("Not a ZIP archive: ") + (archive_error_string(reader.get()) ?: "unreadable"));
    EpubArchiveIndex index;
    qint64 total = 0;
    archive_entry *entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        // A warning still leaves a usable header, so reading goes on; any other status ends the
        // whole read.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            throw EpubError(std::string("Not a readable ZIP archive: ")
                            + (archive_error_string(reader.get()) ?: "unreadable"));
        const char *rawName = archive_entry_pathname_utf8(entry);
        if (!rawName)
            rawName = archive_entry_pathname(entry);
        const QString name = QString::fromUtf8(rawName ? rawName : "");
        // Directories, links and entries with refused names are passed over without failing the
        // book. Past this point the name is not empty, so rawName is not null and can be used in
        // the messages below.
        if (archive_entry_filetype(entry) != AE_IFREG || name.isEmpty() || unsafeName(name)) {
            archive_read_data_skip(reader.get());
            continue;
        }
        QByteArray data;
        char chunk[65536];
        while (true) {
            const la_ssize_t got = archive_read_data(reader.get(), chunk, sizeof chunk);
            if (got == 0)
                break;
            if (got < 0)
                throw EpubError(std::string("Damaged ZIP entry ") + rawName + ": "
                                + (archive_error_string(reader.get()) ?: "unreadable"));
            // Limits are tested on the unpacked bytes as they arrive, before they are appended,
            // not on sizes declared in the archive. A tiny file that expands enormously is stopped
            // within one chunk of the limit.
            if (data.size() + got > kMaxEpubEntryBytes)
                throw EpubError(std::string("ZIP entry ") + rawName + " unpacks to more than "
                                + std::to_string(kMaxEpubEntryBytes) + " bytes");
            total += got;
            if (total > kMaxEpubTotalBytes)
                throw EpubError("ZIP archive unpacks to more than " + std::to_string(kMaxEpubTotalBytes) + " bytes");
            data.append(chunk, qsizetype(got));
        }
        // With repeated names the last data wins but the name is listed once, at its first
        // position. The replaced data still counts towards the total.
        if (!index.m_entries.contains(name))
            index.m_order << name;
        index.m_entries.insert(name, std::move(data));
    }
    return index;
}

// The pointer refers to data inside the index. It is null for an unknown name and must not be used
// after the index is changed or destroyed. Matching is exact, including case.
const QByteArray *EpubArchiveIndex::find(const QString &name) const
{
    const auto it = m_entries.constFind(name);
    return it == m_entries.cend() ? nullptr : &*it;
}

EpubBook EpubBook::open(QByteArrayView epub)
{
    EpubBook book;
    book.m_index = EpubArchiveIndex::read(epub);
    const EpubArchiveIndex &index = book.m_index;
    if (!index.find(QStringLiteral("META-INF/container.xml")))
        throw EpubError("Invalid EPUB: missing META-INF/container.xml");
    const std::optional<QString> opfPath = packagePath(index);
    if (!opfPath)
        throw EpubError("Invalid EPUB: no rootfile in container.xml");
    const QByteArray *opfBytes = index.find(*opfPath);
    if (!opfBytes)
        throw EpubError(("Invalid EPUB: missing OPF at " + *opfPath).toStdString());
    const Package package = parseOpf(strictUtf8(*opfBytes, *opfPath));
    const QString folder = folderOf(*opfPath);
    // A sheet listed in the manifest but missing from the archive is skipped, while one with bad
    // UTF-8 fails the opening. The line break keeps the end of one sheet apart from the start of
    // the next.
    for (const QString &sheet : package.styleSheets) {
        const QString name = joinFolder(folder, sheet);
        if (const QByteArray *bytes = index.find(name))
            book.m_bookStyle += strictUtf8(*bytes, name) + u'\n';
    }
    for (const QString &href : package.spine) {
        const QString name = joinFolder(folder, href);
        if (const QByteArray *bytes = index.find(name)) {
            // The decoded text is thrown away; the call is there for its exception, so a badly
            // encoded chapter fails at opening and not later while rendering.
            strictUtf8(*bytes, name);
            book.m_chapters << name;
        }
    }
    if (book.m_chapters.isEmpty())
        throw EpubError("Invalid EPUB: no readable chapters found in spine");
    return book;
}

// The index must lie in 0 to chapterCount() - 1, since at() does not report a bad one gracefully.
// The lookup of the name cannot give null, because open stored only names it had found.
QString EpubBook::chapterHtml(int index, const BookDocumentStyle &style, BookDocumentTheme theme) const
{
    static const RE body(QStringLiteral("<body[^>]*>(.*)</body>"), kCiDotAll);
    const QString &name = m_chapters.at(index);
    const QString text = strictUtf8(*m_index.find(name), name);
    // The greedy group runs to the last closing body tag. A chapter without a complete body
    // element is used whole.
    const QString content = firstGroup(text, body).value_or(text);
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"><style>")
           + m_bookStyle + u'\n' + generatedRules(style, theme) + QStringLiteral("</style></head><body>\n")
           + BookDocumentService::inlineLocalImages(content, folderOf(name), m_index) + QStringLiteral("\n</body></html>");
}

QList<TocEntry> EpubBook::tocEntries() const
{
    // An unreadable table of contents must not keep the book from being read, so failures end here
    // as a warning and an empty list. Callers cannot tell that from a book without contents.
    try {
        return tocOf(m_index);
    } catch (const std::exception &error) {
        qCWarning(lcEpubBook) << "the book's contents are unreadable:" << error.what();
        return {};
    } catch (...) {
        qCWarning(lcEpubBook) << "the book's contents are unreadable";
        return {};
    }
}

namespace BookDocumentService {

// For folder "OEBPS/text" and reference "../img/a.png" the result is "OEBPS/img/a.png". A leading
// slash means the archive root: it is removed and the rest is returned as written.
QString resolveZipPath(const QString &folder, const QString &reference)
{
    if (reference.startsWith(u'/'))
        return reference.mid(1);
    QStringList kept;
    // Both walks share `kept`, which lets ".." in the reference remove segments of the folder.
    // Extra ".." at the root are ignored.
    const auto walk = [&kept](const QString &path) {
        for (const QString &segment : path.split(u'/')) {
            if (segment.isEmpty() || segment == u".")
                continue;
            if (segment == u"..") {
                if (!kept.isEmpty())
                    kept.removeLast();
                continue;
            }
            kept << segment;
        }
    };
    if (!folder.isEmpty())
        walk(folder);
    walk(reference);
    return kept.join(u'/');
}

// Judges by the extension alone, in any case: "cover.JPG" gives "image/jpeg". An image type absent
// from this table cannot be inlined and loses its tag.
std::optional<QString> imageMimeFor(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const QString extension = name.mid(dot + 1).toLower();
    static const QHash<QString, QString> types{
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")}, {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},  {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")}, {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},  {QStringLiteral("avif"), QStringLiteral("image/avif")}};
    const auto it = types.constFind(extension);
    if (it == types.cend())
        return std::nullopt;
    return *it;
}

QString inlineLocalImages(const QString &html, const QString &chapterFolder, const EpubArchiveIndex &index)
{
    static const RE img(QStringLiteral(R"re(<img\b[^>]*>)re"), kCi);
    static const RE src(QStringLiteral(R"re(src\s*=\s*["']([^"']*)["'])re"), kCi);
    static const RE image(QStringLiteral(R"re(<image\b[^>]*>)re"), kCi);
    static const RE href(QStringLiteral(R"re((?:xlink:)?href\s*=\s*["']([^"']*)["'])re"), kCi);
    static const RE inert(QStringLiteral(R"re((src|href)="(?!https?://|data:|#|mailto:)([^"]+)")re"), kCi);
    // An img with no src, or whose file cannot be inlined, is removed. Remote and data references
    // keep their tag as it is. The word boundary in the pattern keeps this pass off SVG image
    // elements.
    QString out = rewriteTags(html, img, [&](const QString &tag) -> QString {
        const QRegularExpressionMatch m = src.match(tag);
        if (!m.hasMatch())
            return {};
        const QString reference = m.captured(1);
        if (remoteOrData(reference))
            return tag;
        const std::optional<QString> uri = imageDataUri(reference, chapterFolder, index);
        if (!uri)
            return {};
        QString rewritten = tag;
        rewritten.replace(rewritten.indexOf(m.captured(0)), m.capturedLength(0), QStringLiteral("src=\"%1\"").arg(*uri));
        return rewritten;
    });
    out = rewriteTags(out, image, [&](const QString &tag) -> QString {
        const QRegularExpressionMatch m = href.match(tag);
        if (!m.hasMatch())
            return tag;
        const QString reference = m.captured(1);
        if (remoteOrData(reference))
            return tag;
        const std::optional<QString> uri = imageDataUri(reference, chapterFolder, index);
        if (!uri)
            return {};
        // The attribute is written back under the name it came with, since SVG allows both forms.
        const bool xlink = m.captured(0).startsWith(QStringLiteral("xlink:"), Qt::CaseInsensitive);
        QString rewritten = tag;
        rewritten.replace(rewritten.indexOf(m.captured(0)), m.capturedLength(0),
                          QStringLiteral("%1=\"%2\"").arg(xlink ? QStringLiteral("xlink:href") : QStringLiteral("href"), *uri));
        return rewritten;
    });
    // This pass has to come last: earlier it would turn local image references into "#" before
    // they could be inlined. Data URIs are exempt, so inlined images survive. Other relative
    // links, such as those to another chapter, lead nowhere in a standalone page and become "#".
    return rewriteTags(out, inert, [](const QString &attribute) {
        return attribute.left(attribute.indexOf(u'=')) + QStringLiteral("=\"#\"");
    });
}

// Reads the archive without EpubBook::open, so chapters are not checked and a book that open would
// reject can still give its contents.
QList<TocEntry> extractEpubTocEntries(QByteArrayView epub)
{
    try {
        return tocOf(EpubArchiveIndex::read(epub));
    } catch (const std::exception &error) {
        qCWarning(lcEpubBook) << "the book's contents are unreadable:" << error.what();
        return {};
    } catch (...) {
        qCWarning(lcEpubBook) << "the book's contents are unreadable";
        return {};
    }
}

QStringList extractEpubChapterHtml(QByteArrayView epub, const BookDocumentStyle &style, BookDocumentTheme theme)
{
    const EpubBook book = EpubBook::open(epub);
    // The chapters are independent: they are built side by side (the calling
    // thread takes its share).
    QStringList documents(book.chapterCount());
    // Taking the pointer once, before the workers start, makes any detach of the list happen on
    // this thread. Each worker then writes just its own slot, so no lock is needed.
    QString *out = documents.data();
    QList<int> indexes(book.chapterCount());
    std::iota(indexes.begin(), indexes.end(), 0);
    // Blocks until all chapters are done, which keeps the captured references valid. open has
    // already checked the encoding of the chapters, so that error does not arise inside a worker.
    QtConcurrent::blockingMap(indexes, [&](int i) { out[i] = book.chapterHtml(i, style, theme); });
    return documents;
}

// The qualifier is essential: unqualified, the name would find this function itself and recurse.
QByteArray convertKindleToEpub(QByteArray book) { return kindle::convertKindleToEpub(std::move(book)); }

// The bytes are moved into the task, so the caller need not keep the book alive while the
// conversion runs.
QFuture<QByteArray> convertKindleToEpubOnWorker(QByteArray book)
{
    // Through a promise, so that the converter's own error reaches the
    // caller (a bare run would wrap it).
    return QtConcurrent::run(
        [](QPromise<QByteArray> &promise, QByteArray bytes) {
            try {
                promise.addResult(kindle::convertKindleToEpub(std::move(bytes)));
            } catch (...) {
                promise.setException(std::current_exception());
            }
        },
        std::move(book));
}

} // namespace BookDocumentService

} // namespace tarvo::kindle
