#pragma once

#include <QString>

// The server setting: the settable API base (scheme included, as typed) and
// the built-in API host name. One instance for the whole run.
class UserData
{
public:
    static UserData &sharedUserData();

    // A text is stored under "HOST_SET" as typed and used at once; a null
    // QString (nothing) re-reads "HOST_SET", falling back to the built-in host.
    void upDateHOST(const QString &host);
    void setStrNewVersionHOST();

    QString strHOST() const { return m_strHOST; }
    QString strNewVersionHOST() const { return m_strNewVersionHOST; }

    // Tests point both bases at a fake service on a free port; the app
    // itself never changes the built-in host.
    static void useHostForTesting(const QString &hostPort);

private:
    UserData();
    UserData(const UserData &) = delete;
    UserData &operator=(const UserData &) = delete;

    QString m_strHOST;
    QString m_strNewVersionHOST;
};
