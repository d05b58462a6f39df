#pragma once

// The two dialogs of the browse grid, one object per opening: the sort and
// filter dialog over the page's browse view model (every choice goes to the
// view model, a sort choice or the clear row closes it, once), and the
// settings dialog choosing the grid's poster size (written once per opening,
// closed when the write is done).

#include "ui/screens/seerr/seerr_browse_screen_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace tarvo {

class SeerrSortDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::SeerrBrowseScreenModel *browse READ browse WRITE setBrowse NOTIFY changed)
    Q_PROPERTY(bool closing READ closing NOTIFY changed)
    // {label, selected, ascending}
    Q_PROPERTY(QVariantList sortRows READ sortRows NOTIFY changed)
    // {id, label, checked}; empty until the genres arrive
    Q_PROPERTY(QVariantList genreRows READ genreRows NOTIFY changed)
    Q_PROPERTY(bool genresExpanded READ genresExpanded NOTIFY changed)
    Q_PROPERTY(int genreCount READ genreCount NOTIFY changed)
    Q_PROPERTY(bool series READ series NOTIFY changed)
    // {label, checked}
    Q_PROPERTY(QVariantList tvStatusRows READ tvStatusRows NOTIFY changed)
    // {label, selected}
    Q_PROPERTY(QVariantList releasedRows READ releasedRows NOTIFY changed)
    Q_PROPERTY(QVariantList minRatingRows READ minRatingRows NOTIFY changed)
    Q_PROPERTY(QVariantList minVotesRows READ minVotesRows NOTIFY changed)
    Q_PROPERTY(QVariantList runtimeRows READ runtimeRows NOTIFY changed)
    // {code, label, selected}, "All" first; empty until the languages arrive
    Q_PROPERTY(QVariantList languageRows READ languageRows NOTIFY changed)
    Q_PROPERTY(bool languagesExpanded READ languagesExpanded NOTIFY changed)
    Q_PROPERTY(int languageCount READ languageCount NOTIFY changed)
    Q_PROPERTY(bool showClear READ showClear NOTIFY changed)

public:
    explicit SeerrSortDialogModel(QObject *parent = nullptr);

    SeerrBrowseScreenModel *browse() const { return m_browse; }
    void setBrowse(SeerrBrowseScreenModel *browse);
    bool closing() const { return m_closing; }
    QVariantList sortRows() const;
    QVariantList genreRows() const;
    bool genresExpanded() const { return m_genresExpanded; }
    int genreCount() const;
    bool series() const;
    QVariantList tvStatusRows() const;
    QVariantList releasedRows() const;
    QVariantList minRatingRows() const;
    QVariantList minVotesRows() const;
    QVariantList runtimeRows() const;
    QVariantList languageRows() const;
    bool languagesExpanded() const { return m_languagesExpanded; }
    int languageCount() const;
    bool showClear() const;

    Q_INVOKABLE void tapSort(int row);
    Q_INVOKABLE void toggleGenresExpanded();
    Q_INVOKABLE void toggleLanguagesExpanded();
    Q_INVOKABLE void toggleGenre(qint64 id);
    Q_INVOKABLE void toggleTvStatus(int row);
    Q_INVOKABLE void setReleased(int row);
    Q_INVOKABLE void setMinRating(int row);
    Q_INVOKABLE void setMinVotes(int row);
    Q_INVOKABLE void setRuntime(int row);
    Q_INVOKABLE void setLanguage(const QString &code);
    Q_INVOKABLE void clearFilters();

signals:
    void changed();
    void closeWanted();

private:
    QPointer<SeerrBrowseScreenModel> m_browse;
    bool m_closing = false;
    bool m_genresExpanded = false;
    bool m_languagesExpanded = false;
};

class SeerrSettingsDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::SeerrBrowseScreenModel *browse READ browse WRITE setBrowse NOTIFY changed)
    // PosterSize: small, medium, large, extra large
    Q_PROPERTY(int selectedSize READ selectedSize NOTIFY changed)
    Q_PROPERTY(bool closing READ closing NOTIFY changed)

public:
    explicit SeerrSettingsDialogModel(QObject *parent = nullptr);

    SeerrBrowseScreenModel *browse() const { return m_browse; }
    void setBrowse(SeerrBrowseScreenModel *browse);
    int selectedSize() const;
    bool closing() const { return m_closing; }

    // Writes the library poster size; closeWanted() when written. Only the
    // first choice of an opening counts.
    Q_INVOKABLE void choose(int size);

signals:
    void changed();
    void closeWanted();

private:
    QCoro::Task<void> write(int size);

    QPointer<SeerrBrowseScreenModel> m_browse;
    bool m_closing = false;
};

} // namespace tarvo
