#pragma once

#include <QString>

#include <utility>

namespace tarvo {

// A server address given when the application was started (the --server
// option or TARVO_SERVER_URL). The start-up screen sends the user to server
// selection while one is waiting, and that screen connects to it as if it had
// been typed into its dialog; it is taken once.
class StartServerAddress {
public:
    explicit StartServerAddress(QString address = {}) : m_address(address.trimmed()) {}

    bool pending() const { return !m_address.isEmpty(); }
    QString take() { return std::exchange(m_address, QString()); }

private:
    QString m_address;
};

} // namespace tarvo
