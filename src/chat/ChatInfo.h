#pragma once

#include <QString>

// One chat message as the store keeps it: one text field per column of
// ChatRecord. `ID` is the row number as text for a record read back, empty
// otherwise. A time separator (strMessageType "4") lives only in memory.
struct ChatInfo
{
    QString ID;
    QString strSenderUserID;
    QString strSenderUserName;
    QString strReceiverUserID;
    QString strReceiverUserName;
    QString strTime;
    QString strContent;
    QString strSmallImage;
    QString strBigImage;
    QString strAudio;
    QString strAudioDuration;
    QString strIsRead;
    QString strMessageType;
    QString strChatID;
    QString strState;
};
