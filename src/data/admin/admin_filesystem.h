#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// One drive or folder of the server's file system.
struct FilesystemEntry {
    QString name;
    QString path;
    bool folder = false; // false: a drive
    bool operator==(const FilesystemEntry &) const = default;
};

// Walking the server's folders (folders only, never files) and checking a
// path it is to use.
class AdminFilesystemSource {
public:
    virtual ~AdminFilesystemSource() = default;
    virtual QCoro::Task<QList<FilesystemEntry>> drives() = 0;
    virtual QCoro::Task<QList<FilesystemEntry>> folders(QString path) = 0;
    // None (or empty) at the top.
    virtual QCoro::Task<std::optional<QString>> parentPath(QString path) = 0;
    // Fails with the server's refusal.
    virtual QCoro::Task<void> validate(QString path) = 0;
};

// The source over the active server's environment interface, looked up at
// each call.
std::shared_ptr<AdminFilesystemSource>
serverFilesystemSource(std::function<std::shared_ptr<MediaServerClient>()> activeClient);

} // namespace tarvo
