#pragma once

// The change artwork dialog of one item: for every image category its kind
// has, the images the item has now and those the server's providers offer
// (filtered by source, interface language and, in the grid of one category,
// resolution), and the writes an administrator makes from there (set a
// remote image, upload a file, delete one image, clear them all), each
// category busy while its write runs. The dialog also walks to the item's
// series or season and back like a small history. Every request goes to the
// item's own server. Focus moves between the dialog's parts are decided by
// its focus part (`ChangeArtworkFocus`) and carried out by the view
// (focusRequested).

#include "data/artwork/artwork_editing.h"
#include "data/models/aggregated_item.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace tarvo {

class HomeReloader;
class MediaServerClient;

// One cell of a category's row or grid.
struct ArtworkCell {
    int kind = 0; // ChangeArtworkDialogModel::CellKind
    QString imageUrl;
    int imageIndex = 0;  // a current image's position (backdrops)
    int remoteIndex = -1; // a remote image's position in its category's list
    QString provider;
    QString ratingText; // empty: no heart
    QString sizeText;   // "1920x1080", empty when unknown
    bool operator==(const ArtworkCell &other) const = default;
};

// A category as its section shows it.
struct ArtworkSection {
    QString category;
    QString title;
    double cardWidth = 0;
    double cardHeight = 0;
    bool busy = false;
    QObject *cells = nullptr; // the section's RecordListModel<ArtworkCell>
    bool operator==(const ArtworkSection &other) const = default;
};

struct ArtworkSourceRow {
    QString name;
    bool shown = true;
    bool operator==(const ArtworkSourceRow &other) const = default;
};

// Whether the signed-in administrator still has to ask the companion plugin
// which library folders the server cannot write into (once per user).
class WriteAccessLedger {
public:
    virtual ~WriteAccessLedger() = default;
    virtual bool checkDue() const = 0;
    virtual void markChecked() = 0;
};

class ChangeArtworkDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ItemActionDialogs")
    Q_PROPERTY(tarvo::RecordListModelBase *sections READ sections CONSTANT FINAL)
    Q_PROPERTY(tarvo::RecordListModelBase *gridCells READ gridCells CONSTANT FINAL)
    Q_PROPERTY(tarvo::RecordListModelBase *sources READ sources CONSTANT FINAL)
    Q_PROPERTY(QStringList categories READ categories NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString itemName READ itemName NOTIFY itemChanged FINAL)
    Q_PROPERTY(PathKind pathKind READ pathKind NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString seriesName READ seriesName NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool seriesLinked READ seriesLinked NOTIFY itemChanged FINAL)
    Q_PROPERTY(QString seasonName READ seasonName NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool seasonLinked READ seasonLinked NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool libraryFolder READ libraryFolder NOTIFY itemChanged FINAL)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY historyChanged FINAL)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY historyChanged FINAL)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged FINAL)
    Q_PROPERTY(bool onlyInterfaceLanguage READ onlyInterfaceLanguage NOTIFY onlyInterfaceLanguageChanged FINAL)
    Q_PROPERTY(QString expandedCategory READ expandedCategory NOTIFY expandedChanged FINAL)
    Q_PROPERTY(QString expandedTitle READ expandedTitle NOTIFY expandedChanged FINAL)
    Q_PROPERTY(double expandedCardWidth READ expandedCardWidth NOTIFY expandedChanged FINAL)
    Q_PROPERTY(double expandedCardHeight READ expandedCardHeight NOTIFY expandedChanged FINAL)
    Q_PROPERTY(bool expandedBusy READ expandedBusy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString resolutionFilter READ resolutionFilter NOTIFY resolutionFilterChanged FINAL)
    Q_PROPERTY(QStringList resolutionKeys READ resolutionKeys CONSTANT FINAL)
    Q_PROPERTY(bool hasSources READ hasSources NOTIFY sourcesChanged FINAL)
    // Upload needs a file picker: not on the TV layout.
    Q_PROPERTY(bool uploadOffered READ uploadOffered CONSTANT FINAL)

public:
    enum CellKind { Current, Missing, Remote, Loading };
    Q_ENUM(CellKind)
    enum PathKind { PlainItem, EpisodePath, SeasonPath };
    Q_ENUM(PathKind)
    // The focusable controls of the dialog, and the targets of a move.
    enum Control {
        NoControl, BackButton, ForwardButton, CloseButton, SeriesLink, SeasonLink, SourcesButton, LanguageCheck,
        ClearAllButton, CategoryHeader, SectionUpload, SectionCard, GridBack, GridUpload, ResolutionChip, GridCard,
        FirstCard
    };
    Q_ENUM(Control)
    enum Direction { Up, Down, Left, Right };
    Q_ENUM(Direction)

    struct Collaborators {
        // The item's own server client (required).
        std::shared_ptr<MediaServerClient> client;
        // Once-per-user write-access check (none: never checked).
        std::shared_ptr<WriteAccessLedger> writeAccess;
        // Home's rows reload after a change (optional).
        QPointer<HomeReloader> home;
        // The movie database's image host, and the interface's language code.
        QString movieDatabaseHost;
        QString interfaceLanguage;
        QByteArray certificatePin;
        bool tvLayout = false;
    };

    // Throws std::invalid_argument without a client.
    ChangeArtworkDialogModel(Collaborators collaborators, AggregatedItem item, QObject *parent = nullptr);
    ~ChangeArtworkDialogModel() override;

    RecordListModel<ArtworkSection> *sections() const { return m_sections; }
    RecordListModel<ArtworkCell> *gridCells() const { return m_grid; }
    RecordListModel<ArtworkSourceRow> *sources() const { return m_sourceRows; }
    const AggregatedItem &item() const { return m_item; }
    QString itemName() const { return m_item.name(); }
    PathKind pathKind() const;
    QString seriesName() const;
    bool seriesLinked() const;
    QString seasonName() const;
    bool seasonLinked() const;
    bool libraryFolder() const;
    bool canGoBack() const { return m_historyIndex >= 1; }
    bool canGoForward() const { return m_historyIndex < m_history.size() - 1; }
    bool hasChanges() const { return m_hasChanges; }
    bool onlyInterfaceLanguage() const { return m_onlyInterfaceLanguage; }
    QString expandedCategory() const { return m_expanded; }
    QString expandedTitle() const;
    double expandedCardWidth() const;
    double expandedCardHeight() const;
    bool expandedBusy() const { return m_busy.contains(m_expanded); }
    QString resolutionFilter() const { return m_resolution; }
    QStringList resolutionKeys() const { return artwork_editing::resolutionKeys(); }
    bool hasSources() const { return !availableSources().isEmpty(); }
    bool uploadOffered() const { return !m_c.tvLayout; }

    const QStringList &categories() const { return m_categories; }
    QStringList availableSources() const;
    bool isBusy(const QString &category) const { return m_busy.contains(category); }
    bool isLoading(const QString &category) const { return m_loading.value(category); }
    QString remoteError(const QString &category) const { return m_errors.value(category); }
    // The cells of a category's row as the sections view shows them.
    QList<ArtworkCell> rowCells(const QString &category) const;
    int historySize() const { return int(m_history.size()); }
    int historyIndex() const { return m_historyIndex; }

    // Loads the remote images and the item again, and asks the plugin about
    // write access when that is due (once).
    void start();

    Q_INVOKABLE QString categoryTitle(const QString &category) const;
    Q_INVOKABLE bool busyCategory(const QString &category) const { return isBusy(category); }
    Q_INVOKABLE QString resolutionTitle(const QString &key) const;
    Q_INVOKABLE QString confirmDeleteText(const QString &category) const;
    // The zoom preview of a remote image: its address for a box of this width.
    Q_INVOKABLE QString previewUrl(const QString &category, int remoteIndex, int width) const;
    // Width / height of a remote image (the card's when its size is unknown).
    Q_INVOKABLE double previewAspect(const QString &category, int remoteIndex) const;
    Q_INVOKABLE QString previewTitle(const QString &category, int remoteIndex) const;
    Q_INVOKABLE QString previewSize(const QString &category, int remoteIndex) const;

    Q_INVOKABLE void expand(const QString &category);
    Q_INVOKABLE void leaveGrid();
    Q_INVOKABLE void setResolutionFilter(const QString &key);
    Q_INVOKABLE void toggleLanguageFilter();
    Q_INVOKABLE void toggleSource(const QString &name);
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    Q_INVOKABLE void openSeries();
    Q_INVOKABLE void openSeason();
    // The writes (after the view's confirmation where there is one).
    Q_INVOKABLE void downloadImage(const QString &category, int remoteIndex);
    Q_INVOKABLE void deleteImage(const QString &category, int imageIndex);
    Q_INVOKABLE void clearAll();
    Q_INVOKABLE void uploadFile(const QString &category, const QUrl &file);

    // A key on a control: true when handled (moved or swallowed), with
    // focusRequested naming the target of a move.
    Q_INVOKABLE bool navigate(int control, int direction, const QString &category = {});

    // The dialog closed with its close button (true/false) or otherwise
    // (no result); home reloads once when something changed.
    Q_INVOKABLE void dismissed(const QVariant &result);

signals:
    void itemChanged();
    void historyChanged();
    void hasChangesChanged();
    void onlyInterfaceLanguageChanged();
    void expandedChanged();
    void busyChanged();
    void resolutionFilterChanged();
    void sourcesChanged();
    // Focus this control (a category's header or first card, with its category).
    void focusRequested(tarvo::ChangeArtworkDialogModel::Control target, const QString &category);
    void message(const QString &text);
    // The server cannot write into the library's media folders.
    void writeAccessWarning(const QString &body);
    void closed(std::optional<bool> result);

private:
    void loadItem(const AggregatedItem &item);
    void fetchAll();
    QCoro::Task<void> fetchRemote(QString category);
    QCoro::Task<void> refreshItem();
    QCoro::Task<void> refreshThenCheck();
    QCoro::Task<void> navigateTo(QString itemId);
    enum class Write { Download, Delete, Clear };
    QCoro::Task<void> writeFlow(Write kind, QString category, QString url, int imageIndex);
    QCoro::Task<void> handleActionError(std::exception_ptr error, QString action, QString itemPath);
    QCoro::Task<void> checkWriteAccess();
    QCoro::Task<void> upload(QString category, QString path);
    void setItem(const AggregatedItem &item);
    void setBusy(const QStringList &categories, bool busy);
    void setChanged();
    void rebuild();
    QList<ArtworkCell> cellsFor(const QString &category, bool grid) const;
    bool passesFilters(const artwork_editing::RemoteArtwork &image) const;
    const artwork_editing::RemoteArtwork *remoteAt(const QString &category, int index) const;
    RecordListModel<ArtworkCell> *cellModel(const QString &category);
    QString itemType() const { return m_item.type().value_or(QString()); }
    bool open() const { return m_open; }

    Collaborators m_c;
    AggregatedItem m_item;
    QStringList m_categories;
    QMap<QString, QList<artwork_editing::RemoteArtwork>> m_remote;
    QMap<QString, bool> m_loading;
    QMap<QString, QString> m_errors;
    QSet<QString> m_busy;
    bool m_hasChanges = false;
    QSet<QString> m_hiddenSources;
    bool m_onlyInterfaceLanguage = true;
    QString m_resolution = artwork_editing::kResolutionAll;
    QString m_expanded;
    QList<AggregatedItem> m_history;
    int m_historyIndex = -1;
    bool m_open = true;
    bool m_started = false;
    RecordListModel<ArtworkSection> *m_sections;
    RecordListModel<ArtworkCell> *m_grid;
    RecordListModel<ArtworkSourceRow> *m_sourceRows;
    QMap<QString, RecordListModel<ArtworkCell> *> m_cellModels;
    FlowGeneration m_itemFlow; // the remote lists of the item shown
    FlowGeneration m_lifetime;
};

} // namespace tarvo
