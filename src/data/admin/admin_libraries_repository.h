#pragma once

// The library pages' requests: the editor's load, the options save, folder
// changes, creation, rename, removal and scans. Every change makes the shared
// library list stale, so every page that shows it reloads; nothing is edited
// locally.

#include "data/admin/library_editor.h"

#include <server_core/models/admin.h>

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AdminDataHub;
class MediaServerClient;

// What the library editor loads: the library (needed), then the cultures,
// countries and available options (each empty when its request failed).
struct LibraryEditorData {
    VirtualFolderInfo library;
    LibraryOptionsDocument options;
    QList<LibraryCodeOption> cultures;
    QList<LibraryCodeOption> countries;
    AvailableLibraryOptions available;
};

class AdminLibrariesRepository {
public:
    struct Collaborators {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        // The session's shared data, whose library list a change makes stale.
        std::function<std::shared_ptr<AdminDataHub>()> hub;
    };

    explicit AdminLibrariesRepository(Collaborators collaborators);

    QCoro::Task<void> refreshAll();
    // A recursive refresh of the library's own item, both modes at default.
    QCoro::Task<void> refreshLibrary(QString itemId);
    QCoro::Task<void> rename(QString name, QString newName);
    QCoro::Task<void> remove(QString name);
    // "mixed" or no kind sends no collection type; no folders, an empty body.
    QCoro::Task<void> create(QString name, std::optional<QString> kind, QStringList paths);
    // The library of that item id, then cultures, countries and available
    // options, one after another; a missing library fails with "Library not
    // found".
    QCoro::Task<LibraryEditorData> loadEditor(QString libraryId);
    QCoro::Task<void> saveOptions(QString libraryId, LibraryOptionsDocument options);
    QCoro::Task<void> addPath(QString libraryName, QString path);
    QCoro::Task<void> removePath(QString libraryName, QString path);
    // The options the server now holds for the library; none when it is gone.
    QCoro::Task<std::optional<LibraryOptionsDocument>> currentOptions(QString libraryId);

private:
    std::shared_ptr<MediaServerClient> client() const;
    void librariesChanged() const;

    Collaborators m_c;
};

} // namespace tarvo
