/*
 * Turns a form definition and the loaded documents into view rows, and writes edits back into
 * those documents. load() fetches the documents, code lists and users, and rebuild() derives the
 * rows from them. Each edit finds its spec through specAt() and its document through documentOf(),
 * changes the document and rebuilds. save() posts a copy of the documents unless a row is marked
 * invalid. Row numbers hold only until the next rebuild, so state that must outlast it, such as
 * typed text, marks and the open browser, is kept by row id.
 */
#include "ui/screens/admin/settings/settings_form_model.h"
#include "ui/screens/admin/settings/settings_forms.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_form_rules.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcSettingsFormCategory, "tarvotv.ui.admin.settings")
const QLoggingCategory &lcSettingsForm() { return lcSettingsFormCategory(); }

QList<CodeOption> codeOptionsOf(const QList<SettingsCodeEntry> &entries)
{
    QList<CodeOption> out;
    for (const SettingsCodeEntry &entry : entries)
        out.append({entry.code, entry.name});
    return out;
}

} // namespace

SettingsFormModel::SettingsFormModel(QObject *parent)
    : AdminScreenModel(parent)
    , m_rows(new RecordListModel<SettingsFormRow>(
          {RecordListModel<SettingsFormRow>::field("rowId", &SettingsFormRow::id),
           RecordListModel<SettingsFormRow>::field("kind", &SettingsFormRow::kind),
           RecordListModel<SettingsFormRow>::field("input", &SettingsFormRow::input),
           RecordListModel<SettingsFormRow>::field("label", &SettingsFormRow::label),
           RecordListModel<SettingsFormRow>::field("hint", &SettingsFormRow::hint),
           RecordListModel<SettingsFormRow>::field("helper", &SettingsFormRow::helper),
           RecordListModel<SettingsFormRow>::field("suffix", &SettingsFormRow::suffix),
           RecordListModel<SettingsFormRow>::field("icon", &SettingsFormRow::icon),
           RecordListModel<SettingsFormRow>::field("text", &SettingsFormRow::text),
           RecordListModel<SettingsFormRow>::field("checked", &SettingsFormRow::checked),
           RecordListModel<SettingsFormRow>::field("choices", &SettingsFormRow::choices),
           RecordListModel<SettingsFormRow>::field("choiceIndex", &SettingsFormRow::choiceIndex),
           RecordListModel<SettingsFormRow>::field("entries", &SettingsFormRow::entries),
           RecordListModel<SettingsFormRow>::field("position", &SettingsFormRow::position),
           RecordListModel<SettingsFormRow>::field("minimum", &SettingsFormRow::minimum),
           RecordListModel<SettingsFormRow>::field("maximum", &SettingsFormRow::maximum),
           RecordListModel<SettingsFormRow>::field("invalid", &SettingsFormRow::invalid),
           RecordListModel<SettingsFormRow>::field("browserOpen", &SettingsFormRow::browserOpen),
           RecordListModel<SettingsFormRow>::field("lines", &SettingsFormRow::lines)},
          this))
{
    // setForm() returns early for the form already set, so the default form would have no
    // definition without this line.
    m_definition = settingsFormDefinition(m_form);
}

// After this a suspended load or save finds its ticket lapsed and leaves the members alone.
SettingsFormModel::~SettingsFormModel() { m_flow.close(); }

void SettingsFormModel::completed() { load(); }

// Swaps the definition without starting a load; the new form's documents arrive with the next
// load().
void SettingsFormModel::setForm(Form form)
{
    if (form == m_form)
        return;
    m_form = form;
    m_definition = settingsFormDefinition(form);
    emit formChanged();
}

QString SettingsFormModel::title() const { return m_definition.title; }
QString SettingsFormModel::subtitle() const { return m_definition.subtitle; }
QString SettingsFormModel::icon() const { return m_definition.icon; }
QString SettingsFormModel::loadFailedText() const { return m_definition.loadFailed; }

// Gives the row's place among the rows now shown, so a row left out by rebuild() yields -1 just
// like an unknown id.
int SettingsFormModel::rowOf(const QString &id) const
{
    const QList<SettingsFormRow> &rows = m_rows->rows();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).id == id)
            return int(i);
    return -1;
}

void SettingsFormModel::snack(const QString &text, int ms, bool error) const
{
    notify(text, error, ms);
}

void SettingsFormModel::load()
{
    // The flags are set before loadFlow() is called because the coroutine runs at once up to its
    // first suspension. On a server without administration it finishes within the call, and
    // setting m_loading afterwards would leave the form loading for good.
    m_loading = true;
    m_failed = false;
    m_errorText.clear();
    m_notifier.publish();
    runDetached(loadFlow(), lcSettingsForm, "loading a settings form");
}

QCoro::Task<void> SettingsFormModel::loadFlow()
{
    const FlowTicket ticket = m_flow.start(this);
    const std::shared_ptr<AdminSettingsRepository> repository = m_services.settings;
    const bool supported = m_services.administrationSupported && m_services.administrationSupported();
    // A copy, since setForm() can replace m_definition while a request is awaited.
    const Definition definition = m_definition;
    // Results are gathered in locals and moved to the members only when everything has succeeded,
    // so a failed reload leaves the earlier documents, typed text and marks untouched.
    QList<SettingsDocument> documents;
    QList<QList<SettingsCodeEntry>> lists;
    QList<SettingsUserEntry> users;
    std::exception_ptr failure;
    try {
        if (!supported)
            throw UnsupportedOperationError(kAdminNotSupported); // nothing is asked of the server
        if (!repository)
            throw StateError("The settings page has no repository");
        // Read outside the inner try: without its first document the whole form counts as failed,
        // while later ones may be missing.
        documents.append(co_await repository->load(definition.documents.value(0)));
        for (qsizetype i = 1; ticket && i < definition.documents.size(); ++i) {
            SettingsDocument second;
            try {
                second = co_await repository->load(definition.documents.at(i));
            } catch (...) {
                qCInfo(lcSettingsForm) << "a second document could not be read:" << failureReason();
                second = SettingsDocument(); // its rows are left out and it is not posted
            }
            // An empty document is appended even after a failure, because rows and saveFlow() find
            // documents by index. If the second of three cannot be read, the third still sits at
            // index 2.
            documents.append(second);
        }
        // Lists keep the definition's order, since a spec's codeList is an index into them. Unlike
        // a second document, a list that cannot be read fails the whole load.
        for (const SettingsCodeList list : definition.lists) {
            if (!ticket)
                break;
            lists.append(co_await repository->codes(list));
        }
        if (ticket && definition.users)
            users = co_await repository->users();
    } catch (...) {
        failure = std::current_exception(); // the failed view tells it
    }
    // Nothing of the model may be touched before this check, as it may be gone by now.
    if (!ticket)
        co_return;
    m_loading = false;
    if (failure) {
        m_failed = true;
        // Without administration the fixed sentence of the server kind is the reason.
        m_errorText = supported ? describeError(failure, currentAppLocalizations()) : QString::fromLatin1(kAdminNotSupported);
        if (m_errorText.isEmpty())
            m_errorText = currentAppLocalizations().adminUnknownError();
        m_notifier.publish();
        co_return;
    }
    m_documents = documents;
    m_lists = lists;
    m_users = users;
    // From here on save() may run; m_documents holds at least the first document, which save()
    // relies on when it fills keys.
    m_hasDocument = true;
    // Typed text wins over the document's value in rebuild(), so it has to be dropped first or the
    // old input would cover the freshly loaded values.
    m_typed.clear();
    m_invalidRows.clear();
    m_browserRow.clear();
    rebuild();
    m_notifier.publish();
    // Emitted last, so a listener finds the new rows and the published state in place.
    emit loaded();
}

void SettingsFormModel::save()
{
    if (!m_hasDocument || m_saving)
        return;
    const AppLocalizations t = currentAppLocalizations();
    // One marked row blocks the whole save, because documents are posted whole and not field by
    // field.
    if (!m_invalidRows.isEmpty()) {
        snack(t.adminSettingsSaveFailed(t.adminSettingsFixMarkedFields()), 4000, true);
        return;
    }
    // Fills the model's own documents, and must come before the call below copies them, or the
    // posted copy would lack these values.
    for (const auto &[key, value] : std::as_const(m_definition.fillBeforeSave))
        m_documents[0].fillText(key, value);
    m_saving = true;
    m_notifier.publish();
    // The flow gets the documents by value, so edits made while the requests run change the model
    // but not what is being posted.
    runDetached(saveFlow(m_documents), lcSettingsForm, "saving a settings form");
}

QCoro::Task<void> SettingsFormModel::saveFlow(QList<SettingsDocument> documents)
{
    const FlowTicket ticket = m_flow.join(this);
    const std::shared_ptr<AdminSettingsRepository> repository = m_services.settings;
    const QStringList names = m_definition.documents;
    std::exception_ptr failure;
    try {
        if (!repository)
            throw StateError("The settings page has no repository");
        // Documents are posted one after another and the first failure ends the loop. If the
        // second of two fails, the first is already on the server and the user is still told that
        // saving failed.
        for (qsizetype i = 0; i < documents.size() && i < names.size(); ++i) {
            if (i > 0 && !documents.at(i).received())
                continue; // never read: posting it would reset what the server holds
            co_await repository->save(names.at(i), documents.at(i));
        }
    } catch (...) {
        failure = std::current_exception(); // told in the snack bar below
    }
    // Unlike the splash screen's flows, a save that outlives its ticket reports nothing, not even
    // a failure.
    if (!ticket)
        co_return;
    m_saving = false;
    m_notifier.publish();
    const AppLocalizations t = currentAppLocalizations();
    if (failure)
        snack(t.adminSettingsSaveFailed(describeError(failure, t)), 4000, true);
    else
        snack(m_definition.saved, m_definition.savedMs, false);
}

// Translates a shown row number into its spec. With spec 2 left out, m_shownSpecs is 0, 1, 3, 4
// and row 2 means spec 3. The pointer leads into m_definition, so it survives a rebuild() but not
// a change of form.
const SettingsFormModel::RowSpec *SettingsFormModel::specAt(int row) const
{
    if (row < 0 || row >= m_shownSpecs.size())
        return nullptr;
    return &m_definition.rows.at(m_shownSpecs.at(row));
}

// Returns null for an index outside the loaded documents, which makes the edit methods do nothing
// before the first load. The non-const access detaches m_documents from the copy a running save
// holds.
SettingsDocument *SettingsFormModel::documentOf(const RowSpec &spec)
{
    if (spec.field.document < 0 || spec.field.document >= m_documents.size())
        return nullptr;
    return &m_documents[spec.field.document];
}

// Builds all rows anew after every edit, since a spec's shown condition looks at the documents and
// one switch can reveal or hide other rows. m_shownSpecs and m_choiceValues are refilled in the
// same pass, so they match the rows handed to setRows().
void SettingsFormModel::rebuild()
{
    const AppLocalizations t = currentAppLocalizations();
    QList<SettingsFormRow> rows;
    m_shownSpecs.clear();
    m_choiceValues.clear();
    for (qsizetype i = 0; i < m_definition.rows.size(); ++i) {
        const RowSpec &spec = m_definition.rows.at(i);
        if (spec.shown && !spec.shown(m_documents))
            continue;
        // Sections and captions have no value behind them, so they do not depend on a document
        // having been read; only their shown condition can leave them out.
        const bool keyed = spec.kind != Section && spec.kind != Caption;
        if (keyed && (spec.field.document >= m_documents.size() || !m_documents.at(spec.field.document).received()))
            continue;
        const SettingsDocument *document = keyed ? &m_documents.at(spec.field.document) : nullptr;
        SettingsFormRow row;
        row.id = spec.id;
        row.kind = spec.kind;
        row.input = spec.input;
        row.label = spec.label;
        row.hint = spec.hint;
        row.helper = spec.helper;
        row.suffix = spec.suffix;
        row.icon = spec.icon;
        row.lines = spec.lines;
        row.minimum = spec.field.minimum;
        row.maximum = spec.field.maximum;
        if (document) {
            const SettingsField &field = spec.field;
            QStringList values;
            switch (field.kind) {
            case SettingsFieldKind::Switch:
                row.checked = document->checked(field);
                break;
            case SettingsFieldKind::CodecSet:
                row.checked = document->hasEntry(field, spec.entry);
                break;
            case SettingsFieldKind::List:
                row.entries = document->list(field);
                break;
            case SettingsFieldKind::Percent:
                row.position = document->position(field);
                break;
            case SettingsFieldKind::Code: {
                const QString value = document->choice(field);
                // value() gives an empty list for an index out of range, such as the default
                // codeList of -1.
                const QList<SettingsCodeEntry> entries = m_lists.value(spec.codeList);
                const QList<CodeChoice> choices = codeChoices(value, t.adminLibDefault(), codeOptionsOf(entries));
                // With nothing to choose from the row becomes a text field holding the raw code.
                // No values are recorded for it, so choose() ignores it and editText() takes the
                // input.
                if (choices.isEmpty()) {
                    row.kind = Field;
                    row.hint = spec.emptyListHint;
                    row.text = value;
                    break;
                }
                for (const CodeChoice &choice : choices) {
                    values.append(choice.code);
                    row.choices.append(choice.caption);
                }
                // The captions in row.choices and the codes in values are appended in step, so an
                // index means the same entry in both.
                row.choiceIndex = int(values.indexOf(value));
                break;
            }
            case SettingsFieldKind::NullableId: {
                const QString value = document->choice(field);
                // The empty value comes first and stands for no user. With users A and B the
                // values are empty, A's id and B's id, so index 2 picks B.
                values.append(QString());
                row.choices.append(spec.noneCaption);
                for (const SettingsUserEntry &user : std::as_const(m_users)) {
                    values.append(user.id);
                    row.choices.append(user.name);
                }
                // An id that matches no user gives -1 from indexOf(), which is raised to 0, so the
                // row shows the entry for none. The document keeps its id until the user chooses.
                row.choiceIndex = std::max(0, int(values.indexOf(value)));
                break;
            }
            case SettingsFieldKind::Choice:
            case SettingsFieldKind::TruthChoice: {
                QString value = document->choice(field);
                // The truth value is turned into the text its options are written with. If the
                // options are "false" then "true", a checked field gives index 1.
                if (field.kind == SettingsFieldKind::TruthChoice)
                    value = document->checked(field) ? QStringLiteral("true") : QStringLiteral("false");
                for (const auto &[optionValue, caption] : spec.options) {
                    values.append(optionValue);
                    row.choices.append(caption);
                }
                // Stays -1 when the document holds a value that is not among the options, so no
                // entry appears chosen.
                row.choiceIndex = int(values.indexOf(value));
                break;
            }
            default:
                row.text = document->text(field);
                break;
            }
            // The view gets only captions and answers with an index; choose() needs these values
            // to turn it back into what the document stores.
            if (!values.isEmpty())
                m_choiceValues.insert(spec.id, values);
            // What the user typed replaces the document's text, so input the document refused
            // stays in the field to be corrected instead of jumping back.
            if (const auto typed = m_typed.constFind(spec.id); typed != m_typed.constEnd())
                row.text = *typed;
            row.invalid = m_invalidRows.contains(spec.id);
            row.browserOpen = spec.kind == Path && m_browserRow == spec.id;
        }
        rows.append(row);
        // Appended together with the row, so position n in m_shownSpecs always belongs to row n; a
        // skipped spec adds to neither.
        m_shownSpecs.append(int(i));
    }
    m_rows->setRows(rows);
}

// The text is remembered whether or not the document accepts it, and the mark follows the result
// of the latest edit. Both are set before rebuild(), which reads them into the row.
void SettingsFormModel::editText(int row, const QString &text)
{
    const RowSpec *spec = specAt(row);
    SettingsDocument *document = spec ? documentOf(*spec) : nullptr;
    if (!document)
        return;
    m_typed.insert(spec->id, text);
    if (document->editText(spec->field, text))
        m_invalidRows.remove(spec->id);
    else
        m_invalidRows.insert(spec->id);
    rebuild();
    // Needed because the invalid property depends on m_invalidRows, which lies outside the row
    // data.
    m_notifier.publish();
}

// No publish follows, here or in the choice, slider and list methods: they change only documents
// and rows, and setRows() carries that to the view.
void SettingsFormModel::setChecked(int row, bool checked)
{
    const RowSpec *spec = specAt(row);
    SettingsDocument *document = spec ? documentOf(*spec) : nullptr;
    if (!document)
        return;
    // A codec switch stands for one entry of a set that other rows may share, so just that entry
    // is put in or taken out.
    if (spec->field.kind == SettingsFieldKind::CodecSet)
        document->setEntry(spec->field, spec->entry, checked);
    else
        document->setChecked(spec->field, checked);
    rebuild();
}

void SettingsFormModel::choose(int row, int index)
{
    const RowSpec *spec = specAt(row);
    SettingsDocument *document = spec ? documentOf(*spec) : nullptr;
    if (!document)
        return;
    // Taken from the last rebuild and not from spec->options, since code and user choices are put
    // together there. A row without choices gives an empty list, and the range check then turns
    // every index away.
    const QStringList values = m_choiceValues.value(spec->id);
    if (index < 0 || index >= values.size())
        return;
    if (spec->kind == Chips && index == m_rows->at(row).choiceIndex)
        return; // the chip already chosen changes nothing
    document->setChoice(spec->field, values.at(index));
    rebuild();
}

void SettingsFormModel::setPosition(int row, int value)
{
    const RowSpec *spec = specAt(row);
    SettingsDocument *document = spec ? documentOf(*spec) : nullptr;
    if (!document)
        return;
    document->setPosition(spec->field, value);
    rebuild();
}

// Surrounding blanks are cut before the test, so "  a " is added as "a" and a text of blanks alone
// is refused. A duplicate is not looked for here.
bool SettingsFormModel::addEntry(int row, const QString &text)
{
    const RowSpec *spec = specAt(row);
    SettingsDocument *document = spec ? documentOf(*spec) : nullptr;
    const QString entry = text.trimmed();
    if (!document || entry.isEmpty())
        return false;
    QStringList entries = document->list(spec->field);
    entries.append(entry);
    document->setList(spec->field, entries);
    rebuild();
    return true;
}

void SettingsFormModel::removeEntry(int row, int index)
{
    const RowSpec *spec = specAt(row);
    SettingsDocument *document = spec ? documentOf(*spec) : nullptr;
    if (!document)
        return;
    QStringList entries = document->list(spec->field);
    // Checked against the document's present list, so an index left over from a longer list
    // removes nothing.
    if (index < 0 || index >= entries.size())
        return;
    entries.removeAt(index);
    document->setList(spec->field, entries);
    rebuild();
}

void SettingsFormModel::toggleBrowser(int row)
{
    const RowSpec *spec = specAt(row);
    if (!spec || spec->kind != Path)
        return;
    // A single id is kept, so opening one row's browser closes another's, and a second toggle on
    // the same row closes its own.
    m_browserRow = m_browserRow == spec->id ? QString() : spec->id;
    rebuild();
}

void SettingsFormModel::choosePath(int row, const QString &path)
{
    const RowSpec *spec = specAt(row);
    SettingsDocument *document = spec ? documentOf(*spec) : nullptr;
    if (!document)
        return;
    document->editText(spec->field, path);
    // The typed text has to go, or rebuild() would go on showing it over the path just picked.
    m_typed.remove(spec->id);
    m_invalidRows.remove(spec->id);
    // Picking a path also closes the browser, whichever row had it open.
    m_browserRow.clear();
    rebuild();
    m_notifier.publish();
}

} // namespace tarvo
