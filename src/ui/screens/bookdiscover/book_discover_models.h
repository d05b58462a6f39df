#pragma once

// The book library's discovery tab and the pages it opens, for QML: the tab
// (header, chips, rows of cards, the two picker panels), a discovered book's
// page, an audiobook's page, the authors list and one author's audiobooks.
// The pages are pushed without a route; what they show travels in the
// page's extra value as a DiscoverPagePayload.

#include "data/discovery/catalogue_records.h"
#include "data/discovery/discovery_choices.h"
#include "data/discovery/discovery_endpoints.h"
#include <qml_singletons/engine_parts.h>
#include "ui/navigation/route_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class BookBrowseServices;
class BookDiscoverViewModel;

struct DiscoverPagePayload {
    DiscoverBook book;
    LibrivoxBook audiobook;
    QString author;
    QList<LibrivoxBook> books;
    QHash<QString, std::optional<QString>> covers;
};
using DiscoverPage = std::shared_ptr<const DiscoverPagePayload>;

struct DiscoverRowEntry {
    QString key;
    QString label;
    int count = 0;
    bool loading = false;
    bool failed = false;
    QVariantList cards; // title, author, cover, color, duration
    bool operator==(const DiscoverRowEntry &) const = default;
};

struct DiscoverPickerEntry {
    QString key;
    QString label;
    bool checked = false;
    bool operator==(const DiscoverPickerEntry &) const = default;
};

// The working selection of an open picker panel.
class DiscoverPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the discover tab")
    Q_PROPERTY(bool genres READ genres NOTIFY opened)
    Q_PROPERTY(QObject *entries READ entries CONSTANT)
public:
    explicit DiscoverPickerState(QObject *parent = nullptr);
    bool genres() const { return m_catalogue == discovery_choices::Catalogue::genres; }
    QObject *entries() const { return m_entries; }
    void open(discovery_choices::Catalogue catalogue, const QStringList &choice);
    Q_INVOKABLE void toggle(int index);
    QStringList selection() const { return m_selection.entries(); }
    discovery_choices::Catalogue catalogue() const { return m_catalogue; }

signals:
    void opened();

private:
    void refresh();
    discovery_choices::Catalogue m_catalogue = discovery_choices::Catalogue::subjects;
    DiscoveryChoiceSelection m_selection;
    RecordListModel<DiscoverPickerEntry> *m_entries;
};

class BookDiscoverTabModel : public TakesEngineParts<QmlMade<>, BookBrowseServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool audiobookMode READ audiobookMode WRITE setAudiobookMode NOTIFY changed)
    Q_PROPERTY(QStringList chips READ chips NOTIFY changed)
    Q_PROPERTY(bool spinner READ spinner NOTIFY changed)
    Q_PROPERTY(bool hasAudiobooks READ hasAudiobooks NOTIFY changed)
    Q_PROPERTY(QObject *rows READ rows CONSTANT)
    Q_PROPERTY(tarvo::DiscoverPickerState *picker READ picker CONSTANT)
public:
    explicit BookDiscoverTabModel(QObject *parent = nullptr);
    // C++ and tests: the services given, the tab started at once.
    BookDiscoverTabModel(BookBrowseServices *services, bool audiobookMode, QObject *parent = nullptr);
    ~BookDiscoverTabModel() override;
    void componentComplete() override;

    bool audiobookMode() const { return m_audiobookMode; }
    void setAudiobookMode(bool audiobooks);
    QStringList chips() const;
    bool spinner() const;
    bool hasAudiobooks() const;
    QObject *rows() const { return m_rows; }
    DiscoverPickerState *picker() const { return m_picker; }
    BookDiscoverViewModel *viewModel() const { return m_viewModel.get(); }

    Q_INVOKABLE void retry(int row);
    // The extra value of the page a card opens.
    Q_INVOKABLE QVariant openCard(int row, int index) const;
    // The authors page's; invalid while no audiobook is loaded.
    Q_INVOKABLE QVariant openAuthors() const;
    // Starts the picker's working selection of this tab's catalogue.
    Q_INVOKABLE void openPicker();
    // Applies the picker's selection; false when nothing changed.
    Q_INVOKABLE bool applyPicker();

signals:
    void changed();

private:
    void startWhenReady();
    void rebuild();

    bool m_audiobookMode = false;
    bool m_complete = false;
    std::unique_ptr<BookDiscoverViewModel> m_viewModel;
    RecordListModel<DiscoverRowEntry> *m_rows;
    DiscoverPickerState *m_picker;
};

// What the four pages share: the payload of their page (its extra value),
// services from the engine.
class DiscoverPageModel : public RouteScreenModel<BookBrowseServices> {
    Q_OBJECT
public:
    // C++ and tests: the services and the payload given, the page open at once.
    void startWith(BookBrowseServices *services, DiscoverPage page);

signals:
    void changed();

protected:
    explicit DiscoverPageModel(QObject *parent) : RouteScreenModel(parent) {}
    // The page's payload is in: start what the page does.
    virtual void open() = 0;
    // An empty payload until the page starts.
    const DiscoverPagePayload &page() const;
    BookBrowseServices *services() const { return m_services; }

private:
    void begin(const QVariantMap &args) override;

    DiscoverPage m_page;
};

class DiscoverBookDetailScreenModel : public DiscoverPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString author READ author NOTIFY changed)
    Q_PROPERTY(QString cover READ cover NOTIFY changed)
    Q_PROPERTY(int year READ year NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QStringList subjects READ subjects NOTIFY changed)
public:
    static constexpr int kSubjectChips = 24;
    explicit DiscoverBookDetailScreenModel(QObject *parent = nullptr) : DiscoverPageModel(parent) {}
    ~DiscoverBookDetailScreenModel() override { m_load.close(); }
    QString title() const { return page().book.title; }
    QString author() const { return page().book.author; }
    QString cover() const { return page().book.coverUrl.value_or(QString()); }
    int year() const { return page().book.firstPublishYear.value_or(0); }
    bool loading() const { return m_loading; }
    // Empty: none (the page shows its no-overview text).
    QString description() const { return m_description; }
    QStringList subjects() const { return m_subjects; }

private:
    void open() override;
    QCoro::Task<> load();

    FlowGeneration m_load;
    bool m_loading = true;
    QString m_description;
    QStringList m_subjects;
};

class LibrivoxBookDetailScreenModel : public DiscoverPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString author READ author NOTIFY changed)
    Q_PROPERTY(QString cover READ cover NOTIFY changed)
    Q_PROPERTY(QColor placeholderColor READ placeholderColor NOTIFY changed)
    Q_PROPERTY(QString duration READ duration NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(int sections READ sections NOTIFY changed)
    Q_PROPERTY(int copyrightYear READ copyrightYear NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QStringList genres READ genres NOTIFY changed)
    Q_PROPERTY(QString readers READ readers NOTIFY changed)
    Q_PROPERTY(QVariantList links READ links NOTIFY changed)
public:
    enum LinkKind { LibrivoxPage, InternetArchive, RssFeed, DownloadZip };
    Q_ENUM(LinkKind)
    static constexpr int kGenreChips = 20;

    explicit LibrivoxBookDetailScreenModel(QObject *parent = nullptr) : DiscoverPageModel(parent) {}
    QString title() const { return page().audiobook.title; }
    QString author() const { return page().audiobook.author; }
    QString cover() const;
    QColor placeholderColor() const;
    QString duration() const { return page().audiobook.formattedDuration(); }
    QString language() const { return page().audiobook.language.value_or(QString()); }
    int sections() const { return page().audiobook.numSections.value_or(0); }
    int copyrightYear() const { return page().audiobook.copyrightYear.value_or(0); }
    QString description() const { return page().audiobook.description.value_or(QString()).trimmed(); }
    QStringList genres() const { return page().audiobook.genres.mid(0, kGenreChips); }
    QString readers() const { return page().audiobook.readers.join(QStringLiteral(", ")); }
    // {kind, url}: only http and https addresses; no ZIP on the TV layout.
    QVariantList links() const;

    Q_INVOKABLE void openLink(int index);
    // The extra value of the author's audiobooks page.
    Q_INVOKABLE QVariant authorBooks() const;

private:
    void open() override {}
};

class LibrivoxAuthorsScreenModel : public DiscoverPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList authors READ authors NOTIFY changed)
public:
    explicit LibrivoxAuthorsScreenModel(QObject *parent = nullptr) : DiscoverPageModel(parent) {}
    // {name, initial, color, count}
    QVariantList authors() const;
    Q_INVOKABLE QVariant openAuthor(int index) const;

private:
    void open() override {}
};

class LibrivoxAuthorBooksScreenModel : public DiscoverPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString author READ author NOTIFY changed)
    Q_PROPERTY(QVariantList books READ books NOTIFY changed)
public:
    explicit LibrivoxAuthorBooksScreenModel(QObject *parent = nullptr) : DiscoverPageModel(parent) {}
    QString author() const { return page().author; }
    // {title, duration, genres, cover, color}
    QVariantList books() const;
    Q_INVOKABLE QVariant openBook(int index) const;

private:
    void open() override {}
};

// The extra value of a discovery page.
QVariant discoverPageValue(DiscoverPagePayload payload);
DiscoverPage discoverPageOf(const QVariant &extra);

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::DiscoverPage)
