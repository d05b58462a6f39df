#pragma once

// What the nouveau page's rails share: the measures of their cards for the
// width the section gives them, their length and their focus-memory key.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

struct NouveauRailMeasures {
    double cardWidth = 0;
    double gap = 0;
    double imageHeight = 0;
    double rowHeight = 0; // the row the rail's cards stand in
    bool compact = false;
    bool operator==(const NouveauRailMeasures &) const = default;
};

class NouveauRail : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY changed FINAL)
    // The rail's key in the focus memory, one per page.
    Q_PROPERTY(QString memoryKey READ memoryKey NOTIFY changed FINAL)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed FINAL)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed FINAL)
    Q_PROPERTY(double gap READ gap NOTIFY changed FINAL)
    Q_PROPERTY(double imageHeight READ imageHeight NOTIFY changed FINAL)
    Q_PROPERTY(double rowHeight READ rowHeight NOTIFY changed FINAL)
    Q_PROPERTY(bool compact READ compact NOTIFY changed FINAL)

public:
    using QObject::QObject;

    virtual int count() const = 0;
    QString memoryKey() const { return m_memoryKey; }
    double availableWidth() const { return m_width; }
    void setAvailableWidth(double width);
    double cardWidth() const { return m_measures.cardWidth; }
    double gap() const { return m_measures.gap; }
    double imageHeight() const { return m_measures.imageHeight; }
    double rowHeight() const { return m_measures.rowHeight; }
    bool compact() const { return m_measures.compact; }

signals:
    void changed();

protected:
    // The measures for a width (the rail's form factor as it last knew it).
    virtual NouveauRailMeasures measure(double width) const = 0;
    void remeasure() { m_measures = measure(m_width); }
    void setMemoryKey(const QString &key) { m_memoryKey = key; }

private:
    NouveauRailMeasures m_measures;
    QString m_memoryKey;
    double m_width = 0;
};

} // namespace tarvo
