#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class ChatHoldButton;
class ChatInputTextEdit;
class ImageView;
class PlainButton;

// The conversation's input bar: the voice/keyboard toggle, the text (or, in
// voice mode, the hold-to-talk button), the emoticon and the photo buttons.
// It owns the input mode and what each mode shows in the bar; the screen
// lays the bar, the list and the emoticon panel out for it.
class ChatInputBar : public QWidget
{
    Q_OBJECT
public:
    // At rest with the text shown, with the keyboard up, in voice mode, with
    // the emoticon panel up. The values are those the screen has always kept.
    enum class Mode { Text = 0, Keyboard = 2, Voice = 3, Emoticons = 4 };
    // What the person did that may change the mode.
    enum class Event { KeyboardShows, VoiceToggle, EmoticonButton, PhotoButton, ListTouched };
    // What the screen does for it.
    enum class Action { None, LayOutAboveKeyboard, RestInText, IntoVoice, ShowKeyboard, OpenPanel };
    struct Step
    {
        Action action = Action::None;
        // None: the action itself leads on (the keyboard's showing brings Keyboard).
        std::optional<Mode> after;
    };
    static Step next(Mode mode, Event event);

    // Button tags, told apart by the screen's one button action.
    enum Tag { kTagVoice = 2, kTagEmoticon = 3, kTagPhoto = 4 };

    // Where the next emoticon tag goes into the text.
    struct Range
    {
        qint64 location = 0;
        qint64 length = 0;
    };
    // The text with the emoticon tag "[name]" put at `location`, or appended
    // when the location is past the text.
    static QString withEmoticon(const QString &text, qint64 location, const QString &name);

    explicit ChatInputBar(QWidget *parent);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }

    // The text input and its line, or the hold-to-talk button.
    void showTextInput();
    void showVoiceInput();
    // The emoticon button's picture: the keyboard while the panel is up.
    void showPanelUp(bool up);

    // The text set from code: no textEdited.
    void setText(const QString &text);
    void rememberSelection();
    Range selection() const { return m_rangeSelect; }
    void clearSelection() { m_rangeSelect = {}; }
    void putEmoticon(int index);
    // Extra height of a text of several lines.
    double moreHeight() const;

    ChatInputTextEdit *textView() const { return m_textView; }
    ImageView *line() const { return m_imgLineBG; }
    PlainButton *voiceButton() const { return m_btnRecording; }
    PlainButton *emoticonButton() const { return m_btnExpression; }
    PlainButton *photoButton() const { return m_btnSend; }
    ChatHoldButton *holdButton() const { return m_btnPress; }

signals:
    void buttonClicked(PlainButton *button);
    // The send key.
    void sendKey();
    // The person changed the text.
    void textEdited();

private:
    Mode m_mode = Mode::Text;
    Range m_rangeSelect;
    bool m_settingText = false;
    ImageView *m_imgLineBG = nullptr;
    PlainButton *m_btnRecording = nullptr;
    PlainButton *m_btnExpression = nullptr;
    PlainButton *m_btnSend = nullptr;
    ChatInputTextEdit *m_textView = nullptr;
    ChatHoldButton *m_btnPress = nullptr;
};
