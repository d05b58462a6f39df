#pragma once

#include "ui/components/admin/admin_screen_model.h"
#include "ui/screens/admin/libraries/admin_library_add_screen_model.h"
#include "ui/screens/admin/libraries/library_options_form.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SnackBarQueue;

// The library editor: loads the library, cultures, countries and available
// options in turn, then shows three tabs (folders, options, downloaders)
// over one options document that is saved whole. Folder changes go to the
// server at once; the folder list changes only after the server agreed, and
// the document then takes the server's folder list, so that a later save
// does not undo the change.
class AdminLibraryEditScreenModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString libraryId READ libraryId WRITE setLibraryId NOTIFY libraryIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(bool wrapTabs READ wrapTabs CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool browserOpen READ browserOpen NOTIFY browserOpenChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *paths READ paths CONSTANT)
    Q_PROPERTY(bool hasPaths READ hasPaths NOTIFY hasPathsChanged)
    Q_PROPERTY(QString removalPath READ removalPath NOTIFY removalPathChanged)
    Q_PROPERTY(tarvo::LibraryOptionsForm *options READ options CONSTANT)
    Q_PROPERTY(tarvo::LibraryDownloadersForm *downloaders READ downloaders CONSTANT)

public:
    explicit AdminLibraryEditScreenModel(QObject *parent = nullptr);
    ~AdminLibraryEditScreenModel() override;

    QString libraryId() const { return m_state.libraryId; }
    void setLibraryId(const QString &id);
    bool loading() const { return m_loading; }
    bool failed() const { return !m_loading && !m_error.isEmpty(); }
    QString errorText() const { return m_loading ? QString() : m_error; }
    QString title() const { return m_loaded ? m_state.libraryName : QString(); }
    QString subtitle() const { return m_loaded ? m_state.collectionType : QString(); }
    QStringList tabLabels() const;
    int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);
    bool wrapTabs() const;
    bool busy() const { return m_busy; }
    bool browserOpen() const { return m_browserOpen; }
    RecordListModelBase *paths() const { return m_paths; }
    QStringList pathList() const;
    bool hasPaths() const { return m_paths->count() > 0; }
    // The folder a removal asks about; empty while none is asked.
    QString removalPath() const { return m_removal; }
    LibraryOptionsForm *options() const { return m_form; }
    LibraryDownloadersForm *downloaders() const { return m_downloaders; }
    const LibraryEditorState &state() const { return m_state; }

    // Runs the load again; setting the id (or QML completing the model with
    // one) starts it.
    Q_INVOKABLE void load();
    Q_INVOKABLE void retry() { load(); }
    Q_INVOKABLE void saveOptions();
    Q_INVOKABLE void openBrowser();
    Q_INVOKABLE void closeBrowser();
    // A folder the browser validated.
    Q_INVOKABLE void addPath(const QString &path);
    // Asks first; only confirmRemoval() sends.
    Q_INVOKABLE void requestRemovePath(int index);
    Q_INVOKABLE void confirmRemoval();
    Q_INVOKABLE void cancelRemoval();

signals:
    void libraryIdChanged();
    void loadingChanged();
    void failedChanged();
    void errorTextChanged();
    void titleChanged();
    void subtitleChanged();
    void currentTabChanged();
    void busyChanged();
    void browserOpenChanged();
    void hasPathsChanged();
    void removalPathChanged();

private:
    void completed() override;
    // The snack bar, logged when the change was done.
    void tellDone(const QString &text, bool failure);
    QCoro::Task<void> runLoad();
    QCoro::Task<void> runSave();
    QCoro::Task<void> runAddPath(QString path);
    QCoro::Task<void> runRemovePath(QString path);
    // After a folder change: the document takes the server's folder list.
    QCoro::Task<void> takeServerFolders(FlowTicket alive);
    void setPaths(const QStringList &paths);

    LibraryEditorState m_state;
    LibraryOptionsForm *m_form = nullptr;
    LibraryDownloadersForm *m_downloaders = nullptr;
    RecordListModel<LibraryPathRow> *m_paths = nullptr;
    int m_tab = 0;
    bool m_loading = true;
    bool m_loaded = false;
    QString m_error;
    bool m_busy = false;
    bool m_browserOpen = false;
    QString m_removal;
    FlowGeneration m_loads;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
