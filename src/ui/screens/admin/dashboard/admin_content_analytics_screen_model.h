#pragma once

// The content analytics screen: the scanner's progress on a first scan,
// then the chosen scope's page (tabs, header figures and the cards as one
// list of blocks), its failure with a retry, and a rescan that keeps the
// page shown until the scanner has something new.

#include "util/models/property_notifier.h"
#include "ui/components/admin/admin_screen_model.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class MediaAnalyticsScanner;
struct AdminDashboardSource;

struct AnalyticsTabRow {
    QString key;
    QString label;
    QString icon;
    bool selected = false;
    bool operator==(const AnalyticsTabRow &) const = default;
};

// One block of the cards' list: a card's title, a row with its bar, a
// card's note (nothing to list), or a library of the breakdown. `first`
// and `last` mark a card's ends.
struct AnalyticsBlock {
    int kind = 0;
    QString text;
    QString subtitle;
    QString icon;
    QString count;
    QString share;
    double fraction = 0;
    QStringList chips;
    bool first = false;
    bool last = false;
    bool operator==(const AnalyticsBlock &) const = default;
};

class AdminContentAnalyticsScreenModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *tabs READ tabs CONSTANT)
    Q_PROPERTY(QString scopeKey READ scopeKey NOTIFY scopeKeyChanged)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY iconChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalTextChanged)
    Q_PROPERTY(QString librariesText READ librariesText NOTIFY librariesTextChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *blocks READ blocks CONSTANT)

public:
    enum class State { Waiting, Progress, Ready, Failed };
    Q_ENUM(State)
    enum class BlockKind { CardTitle, Line, Note, Library };
    Q_ENUM(BlockKind)

    explicit AdminContentAnalyticsScreenModel(QObject *parent = nullptr);
    ~AdminContentAnalyticsScreenModel() override;

    State state() const;
    double progress() const;
    QString progressText() const;
    QString errorText() const;
    bool scanning() const;
    RecordListModelBase *tabs() const { return m_tabs; }
    const RecordListModel<AnalyticsTabRow> &tabRows() const { return *m_tabs; }
    QString scopeKey() const { return m_scope; }
    int selectedTab() const;
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString icon() const { return m_icon; }
    QString totalText() const { return m_totalText; }
    QString librariesText() const { return m_librariesText; }
    RecordListModelBase *blocks() const { return m_blocks; }
    const RecordListModel<AnalyticsBlock> &blockRows() const { return *m_blocks; }

    // A tab's key; a key no tab has shows all libraries.
    Q_INVOKABLE void selectScope(const QString &key);
    Q_INVOKABLE void selectTab(int index);
    // A fresh scan; what is shown stays until the scanner has something new.
    Q_INVOKABLE void refresh();

signals:
    void stateChanged();
    void progressChanged();
    void progressTextChanged();
    void errorTextChanged();
    void scanningChanged();
    void scopeKeyChanged();
    void selectedTabChanged();
    void titleChanged();
    void subtitleChanged();
    void iconChanged();
    void totalTextChanged();
    void librariesTextChanged();

private:
    void completed() override;
    void rebuild();

    std::shared_ptr<MediaAnalyticsScanner> m_scanner;
    RecordListModel<AnalyticsTabRow> *m_tabs = nullptr;
    RecordListModel<AnalyticsBlock> *m_blocks = nullptr;
    QString m_scope;
    bool m_scanWatched = false;
    QString m_title;
    QString m_subtitle;
    QString m_icon;
    QString m_totalText;
    QString m_librariesText;
};

} // namespace tarvo
