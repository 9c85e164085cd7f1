/*
 * Tests two pure functions of ChatInputBar. next maps an input mode and an event to an action and
 * a following mode. withEmoticon puts an emoticon tag into text at a cursor location. The name
 * overloads turn modes and events into words for trace and failure output.
 */
#include "support/TestSupport.h"

#include "chat/ChatInputBar.h"

#include <gtest/gtest.h>

namespace {

using Mode = ChatInputBar::Mode;
using Event = ChatInputBar::Event;
using Action = ChatInputBar::Action;

// "?" is returned only for a value outside the listed cases.
const char *name(Mode m)
{
    switch (m) {
    case Mode::Text:
        return "text";
    case Mode::Keyboard:
        return "keyboard";
    case Mode::Voice:
        return "voice";
    case Mode::Emoticons:
        return "emoticons";
    }
    return "?";
}

const char *name(Event e)
{
    switch (e) {
    case Event::KeyboardShows:
        return "keyboard shows";
    case Event::VoiceToggle:
        return "voice toggle";
    case Event::EmoticonButton:
        return "emoticon button";
    case Event::PhotoButton:
        return "photo button";
    case Event::ListTouched:
        return "list touched";
    }
    return "?";
}

// Every mode under every event: the whole machine, so a new mode or event
// shows up here as a row that is missing.
TEST(ChatInputModes, EveryModeUnderEveryEvent)
{
    // An empty after means next leaves the mode unset. Instead the KeyboardShows event that
    // follows sets it to Keyboard.
    const std::optional<Mode> byTheKeyboard; // the keyboard's showing brings Keyboard
    const struct
    {
        Mode before;
        Event event;
        Action action;
        std::optional<Mode> after;
    } cases[] = {
        {Mode::Text, Event::KeyboardShows, Action::LayOutAboveKeyboard, Mode::Keyboard},
        {Mode::Keyboard, Event::KeyboardShows, Action::LayOutAboveKeyboard, Mode::Keyboard},
        {Mode::Voice, Event::KeyboardShows, Action::LayOutAboveKeyboard, Mode::Keyboard},
        {Mode::Emoticons, Event::KeyboardShows, Action::LayOutAboveKeyboard, Mode::Keyboard},

        {Mode::Text, Event::VoiceToggle, Action::IntoVoice, Mode::Voice},
        {Mode::Keyboard, Event::VoiceToggle, Action::IntoVoice, Mode::Voice},
        {Mode::Voice, Event::VoiceToggle, Action::RestInText, Mode::Text},
        {Mode::Emoticons, Event::VoiceToggle, Action::IntoVoice, Mode::Voice},

        {Mode::Text, Event::EmoticonButton, Action::OpenPanel, Mode::Emoticons},
        {Mode::Keyboard, Event::EmoticonButton, Action::OpenPanel, Mode::Emoticons},
        {Mode::Voice, Event::EmoticonButton, Action::OpenPanel, Mode::Emoticons},
        {Mode::Emoticons, Event::EmoticonButton, Action::ShowKeyboard, byTheKeyboard},

        {Mode::Text, Event::PhotoButton, Action::RestInText, Mode::Text},
        {Mode::Keyboard, Event::PhotoButton, Action::RestInText, Mode::Text},
        {Mode::Voice, Event::PhotoButton, Action::None, Mode::Voice},
        {Mode::Emoticons, Event::PhotoButton, Action::RestInText, Mode::Text},

        {Mode::Text, Event::ListTouched, Action::None, Mode::Text},
        {Mode::Keyboard, Event::ListTouched, Action::RestInText, Mode::Text},
        {Mode::Voice, Event::ListTouched, Action::None, Mode::Voice},
        {Mode::Emoticons, Event::ListTouched, Action::RestInText, Mode::Text},
    };
    // Actions compare as ints, so gtest needs no printer for the enum. Modes compare by name, so a
    // failure reads as words, after checking that both results either have a mode or lack one.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(name(c.before)) + ", " + name(c.event));
        const ChatInputBar::Step step = ChatInputBar::next(c.before, c.event);
        EXPECT_EQ(int(step.action), int(c.action));
        ASSERT_EQ(step.after.has_value(), c.after.has_value());
        if (c.after) {
            EXPECT_STREQ(name(*step.after), name(*c.after));
        }
    }
}

// The tag "[开心]" is 4 UTF-16 units long. A location past the text's end appends it, so 5 on empty
// text and 9 on "ab" both land at the end.
TEST(ChatInputText, AnEmoticonGoesWhereTheCursorWasOrAtTheEnd)
{
    const struct
    {
        const char *text;
        qint64 location;
        const char *result;
    } cases[] = {
        {"", 0, "[开心]"},
        {"", 5, "[开心]"},
        {"ab", 0, "[开心]ab"},
        {"ab", 1, "a[开心]b"},
        {"ab", 2, "ab[开心]"},
        {"ab", 9, "ab[开心]"},
        // After a tag put at 1, the next goes 4 further: right after it.
        {"a[开心]b", 5, "a[开心][开心]b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ChatInputBar::withEmoticon(QString::fromUtf8(c.text), c.location, QStringLiteral("开心")),
                  QString::fromUtf8(c.result))
            << c.location;
    }
}

}
