#pragma once

#include "fakeservice/FakeService.h"

namespace fake {

// Sample answers of the intercom chat: the conversation list, the history of
// each conversation and the send. See README.md, "Intercom chat".
void loadChatSamples(FakeService &service);

// The conversation with the long history (every kind of message, more than
// three pages): its resident's id and its conversation id.
inline constexpr const char *kSampleChatLongMid = "3001";
inline constexpr const char *kSampleChatLongFid = "7001";

}
