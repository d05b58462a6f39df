#pragma once

#include "data/admin/admin_settings_repository.h"
#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvo {

class SnackBarQueue;

// One row of a server settings form as the view draws it.
struct SettingsFormRow {
    QString id;
    int kind = 0;
    int input = 0;
    QString label;
    QString hint;
    QString helper;
    QString suffix;
    QString icon;
    QString text;
    bool checked = false;
    QStringList choices;
    int choiceIndex = -1;
    QStringList entries;
    int position = 0;
    int minimum = 0;
    int maximum = 100;
    bool invalid = false;
    bool browserOpen = false;
    int lines = 1;
    bool operator==(const SettingsFormRow &) const = default;
};

// The server settings forms: load a whole document (and the lists its
// choices offer), edit some of its fields, post the whole document back.
// Which document and which rows is the form's definition; every form shares
// the loading, the failed view with Retry, the guarded save and the
// dropping of results once the screen is gone. A field holding text that is
// not its value is marked, and save sends nothing until it is fixed.
class SettingsFormModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Form form READ form WRITE setForm NOTIFY formChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool invalid READ invalid NOTIFY invalidChanged)
    Q_PROPERTY(QString title READ title NOTIFY formChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY formChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY formChanged)
    Q_PROPERTY(QString loadFailedText READ loadFailedText NOTIFY formChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *rows READ rows CONSTANT)

public:
    enum Form { General, Branding, Networking, Resume, Streaming, Playback, Trickplay, Display, Metadata, Nfo };
    Q_ENUM(Form)
    enum RowKind { Section, Caption, Switch, Field, MultiLine, Path, Choice, Chips, List, Slider };
    Q_ENUM(RowKind)
    enum InputKind { Plain, Number, DecimalNumber, Secret, Monospace };
    Q_ENUM(InputKind)

    explicit SettingsFormModel(QObject *parent = nullptr);
    ~SettingsFormModel() override;

    Form form() const { return m_form; }
    void setForm(Form form);
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QString errorText() const { return m_errorText; }
    bool saving() const { return m_saving; }
    bool invalid() const { return !m_invalidRows.isEmpty(); }
    QString title() const;
    QString subtitle() const;
    QString icon() const;
    QString loadFailedText() const;
    RecordListModelBase *rows() const { return m_rows; }
    const QList<SettingsFormRow> &rowList() const { return m_rows->rows(); }
    int rowOf(const QString &id) const;
    // The documents as they would be posted now (tests and the view's checks).
    const QList<SettingsDocument> &documents() const { return m_documents; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void save();
    Q_INVOKABLE void editText(int row, const QString &text);
    Q_INVOKABLE void setChecked(int row, bool checked);
    Q_INVOKABLE void choose(int row, int index);
    Q_INVOKABLE void setPosition(int row, int value);
    // false when nothing was added (blank text): the field keeps its text.
    Q_INVOKABLE bool addEntry(int row, const QString &text);
    Q_INVOKABLE void removeEntry(int row, int index);
    Q_INVOKABLE void toggleBrowser(int row);
    Q_INVOKABLE void choosePath(int row, const QString &path);

    // What a form is made of; one definition per form (settingsFormDefinition).
    struct RowSpec {
        QString id;
        RowKind kind = Field;
        InputKind input = Plain;
        QString label;
        QString hint;
        QString helper;
        QString suffix;
        QString icon;
        int lines = 1;
        SettingsField field;
        // CodecSet: the entry the switch stands for.
        QString entry;
        // Choice, Chips: (value, caption) pairs.
        QList<std::pair<QString, QString>> options;
        // Code choices: the reference list offered, and the hint of the text
        // field shown when that list is empty.
        int codeList = -1;
        QString emptyListHint;
        // NullableId: the users, after an entry with this caption.
        QString noneCaption;
        std::function<bool(const QList<SettingsDocument> &)> shown;
    };
    struct Definition {
        // Document names; "" is the whole server configuration. A second
        // document is read tolerantly: when it cannot be read its rows are
        // left out and it is not posted.
        QStringList documents;
        QList<SettingsCodeList> lists;
        bool users = false;
        QString title;
        QString subtitle;
        QString icon;
        QString loadFailed;
        QString saved;
        int savedMs = 4000;
        // Keys filled in before a post when missing or empty.
        QList<std::pair<QString, QString>> fillBeforeSave;
        QList<RowSpec> rows;
    };

signals:
    void formChanged();
    void loadingChanged();
    void failedChanged();
    void errorTextChanged();
    void savingChanged();
    void invalidChanged();
    void loaded();

private:
    void completed() override;
    QCoro::Task<void> loadFlow();
    QCoro::Task<void> saveFlow(QList<SettingsDocument> documents);
    void rebuild();
    const RowSpec *specAt(int row) const;
    SettingsDocument *documentOf(const RowSpec &spec);
    void snack(const QString &text, int ms, bool error) const;

    Form m_form = General;
    Definition m_definition;
    QList<SettingsDocument> m_documents;
    QList<QList<SettingsCodeEntry>> m_lists;
    QList<SettingsUserEntry> m_users;
    bool m_hasDocument = false;
    bool m_loading = true;
    bool m_failed = false;
    bool m_saving = false;
    QString m_errorText;
    QHash<QString, QString> m_typed;
    QSet<QString> m_invalidRows;
    QString m_browserRow;
    QList<int> m_shownSpecs;
    // The values of each shown choice row, by row id.
    QHash<QString, QStringList> m_choiceValues;
    RecordListModel<SettingsFormRow> *m_rows;
    FlowGeneration m_flow;
};

} // namespace tarvo
