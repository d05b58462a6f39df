#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

struct AuthScreenServices;

// The warning that a sign-in was kept for this run only: the system keyring
// refused to store its token, so the next start asks again. A sign-in
// screen's model asks it once its session is made; the view shows the
// catalogue's secure-storage warning while it waits and says when it closed.
// A run shows it once (the start-up's warning counts).
class SecureStorageNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of a sign-in screen's model")

public:
    explicit SecureStorageNotice(QObject *parent = nullptr) : QObject(parent) {}

    // True (and the store's mark taken) when the store could not keep what
    // it was given since the mark was last taken, and this run has not shown
    // the warning yet.
    static bool due(const AuthScreenServices &services);
    // Asks the view for the warning and resumes once it closed.
    QCoro::Task<> shown();

    // The view: the warning was closed.
    Q_INVOKABLE void close() { emit closed(); }

signals:
    void requested();
    void closed();
};

} // namespace tarvo
