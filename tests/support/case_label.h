#pragma once

// Names the case a loop over a table is checking: when a check inside the
// scope fails, the label is printed after QtTest's failure message.
//
//     for (const Case &c : cases) {
//         const tarvo::test::CaseLabel label(c.name);
//         QCOMPARE(f(c.in), c.out);
//     }

#include <QByteArray>
#include <QtTest/qtestcase.h>

#include <string>

namespace tarvo::test {

class CaseLabel
{
public:
    explicit CaseLabel(QByteArray label) : m_label(std::move(label)) {}
    explicit CaseLabel(const char *label) : m_label(label) {}
    explicit CaseLabel(const std::string &label) : m_label(QByteArray::fromStdString(label)) {}
    explicit CaseLabel(const QString &label) : m_label(label.toUtf8()) {}
    explicit CaseLabel(double value) : m_label(QByteArray::number(value)) {}
    CaseLabel(const CaseLabel &) = delete;
    CaseLabel &operator=(const CaseLabel &) = delete;
    ~CaseLabel()
    {
        if (QTest::currentTestFailed())
            qWarning("  in case: %s", m_label.constData());
    }

private:
    QByteArray m_label;
};

} // namespace tarvo::test
