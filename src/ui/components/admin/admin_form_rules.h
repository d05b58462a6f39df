#pragma once

#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

// One pair of a code list (a language, a country); either part may be absent.
struct CodeOption {
    std::optional<QString> code;
    std::optional<QString> name;
};

struct CodeChoice {
    QString code;
    QString caption;
    bool operator==(const CodeChoice &) const = default;
};

// The items of a code dropdown: the empty choice first, then each pair with
// both parts in order (the first pair of a code wins), then the value itself
// when it is not empty and no pair has it, so that a stored code stays
// shown. Empty when no pair has both parts: the field is a plain text field.
QList<CodeChoice> codeChoices(const QString &value, const QString &emptyLabel, const QList<CodeOption> &options);

// The section label's text: upper case in the catalogue's locale.
QString adminSectionLabelText(const QString &title);

// The dropdown's items for QML, from pairs given as two-element lists.
class AdminCodeChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString emptyLabel READ emptyLabel WRITE setEmptyLabel NOTIFY emptyLabelChanged)
    Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *choices READ choices CONSTANT)
    Q_PROPERTY(bool textField READ textField NOTIFY textFieldChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    explicit AdminCodeChoices(QObject *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &value);
    QString emptyLabel() const { return m_emptyLabel; }
    void setEmptyLabel(const QString &label);
    QVariantList options() const { return m_options; }
    void setOptions(const QVariantList &options);
    RecordListModelBase *choices() const { return m_choices; }
    bool textField() const { return m_choices->rows().isEmpty(); }
    int selectedIndex() const;
    Q_INVOKABLE QString codeAt(int index) const;

signals:
    void valueChanged();
    void emptyLabelChanged();
    void optionsChanged();
    void textFieldChanged();
    void selectedIndexChanged();

private:
    void rebuild();

    QString m_value;
    QString m_emptyLabel;
    QVariantList m_options;
    RecordListModel<CodeChoice> *m_choices;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
