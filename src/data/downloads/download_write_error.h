#pragma once

#include <QString>

#include <system_error>

namespace tarvo {

// A download the disk refused: its file (or the folder it goes in) could not
// be made or written, for the system's reason (a full disk, a read-only
// folder, no permission). No other address of the same item is tried, and
// this failure is told before any answer of the server; describeError gives
// its sentence, naming the folder.
class DownloadWriteError : public std::system_error {
public:
    enum class Place { file, folder };
    // fileError: the system's error number (errno), 0 when unknown; detail:
    // what the writer reported, for the log.
    DownloadWriteError(int fileError, QString path, const QString &detail, Place place = Place::file);
    // The file, or the folder, that could not be written.
    QString path() const { return m_path; }
    // The folder the user is told of: the folder itself, or the file's folder.
    QString folder() const;

private:
    QString m_path;
    Place m_place;
};

} // namespace tarvo
