#pragma once

#include <QJsonArray>

#include <functional>

class ChatDBManage;

// Imports a fetched list of messages the way the conversation screen does:
// voice notes decoded and pictures' small images made off the UI thread,
// then stored a few megabytes per turn of the event loop, in the order of
// the chat work queue; `done` runs on the main thread after the last row.
// Messages that could not be stored are told to the person.
namespace ChatImport {

void importServerList(const QJsonArray &list, ChatDBManage *store, std::function<void()> done);

}
