/*
 * Abstract interface through which callers list, create, change and remove libraries without
 * knowing the transport. Each call is a coroutine to await, and arguments are taken by value so
 * that they can outlive a suspension.
 */
#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

struct VirtualFolderInfo;

// The server's libraries (virtual folders). Library options are sent back
// whole: edit the object read with the library.
class AdminLibraryApi {
public:
    virtual ~AdminLibraryApi() = default;

    virtual QCoro::Task<QList<VirtualFolderInfo>> getVirtualFolders() = 0;
    virtual QCoro::Task<nlohmann::json> getAvailableLibraryOptions(std::optional<QString> libraryContentType = std::nullopt) = 0;
    // Options go by library id, while the path and folder calls below address a library by name.
    virtual QCoro::Task<void> updateLibraryOptions(QString libraryId, nlohmann::json options) = 0;
    virtual QCoro::Task<void> addMediaPath(QString name, QString path) = 0;
    virtual QCoro::Task<void> removeMediaPath(QString name, QString path, bool refreshLibrary = true) = 0;
    virtual QCoro::Task<void> refreshLibrary() = 0;
    // Only the name is required; an absent type or path list stays distinct from an empty one.
    virtual QCoro::Task<void> addVirtualFolder(QString name, std::optional<QString> collectionType = std::nullopt,
                                               std::optional<QStringList> paths = std::nullopt,
                                               bool refreshLibrary = true) = 0;
    virtual QCoro::Task<void> removeVirtualFolder(QString name, bool refreshLibrary = true) = 0;
    // Later calls by name need newName once this has succeeded.
    virtual QCoro::Task<void> renameVirtualFolder(QString name, QString newName, bool refreshLibrary = true) = 0;
};

} // namespace tarvo
