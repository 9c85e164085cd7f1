#pragma once

#include <QString>

// The server setting: the settable API base and the built-in one, both base
// URLs with their scheme. One instance for the whole run.
class UserData
{
public:
    static UserData &sharedUserData();

    // A typed host or base URL that ServerAddress::baseFromTyped accepts is
    // stored under "HOST_SET" in that form and used at once (true); anything
    // else changes nothing (false). A null QString re-reads "HOST_SET",
    // falling back to the built-in base when it holds nothing usable.
    bool upDateHOST(const QString &host);
    void setStrNewVersionHOST();

    QString strHOST() const { return m_strHOST; }
    QString strNewVersionHOST() const { return m_strNewVersionHOST; }

    // Tests point both bases at a fake service on a free loopback port
    // ("127.0.0.1:port"); the app itself never changes the built-in base.
    static void useHostForTesting(const QString &hostPort);

private:
    UserData();
    UserData(const UserData &) = delete;
    UserData &operator=(const UserData &) = delete;

    QString m_strHOST;
    QString m_strNewVersionHOST;
};
