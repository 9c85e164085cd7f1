#pragma once

#include "viewkit/ScrollView.h"

#include <QList>

#include <optional>

class PlainButton;

// The 21 faces under the input bar, seven to a row; button i has tag
// kTagFirstEmoticon + i. It waits just below the screen until the screen
// slides it up.
class ChatEmoticonPanel : public ScrollView
{
    Q_OBJECT
public:
    static constexpr int kTagFirstEmoticon = 1000;

    explicit ChatEmoticonPanel(QWidget *parent);
    PlainButton *button(int index) const;
    // The emoticon of a button's tag; none for any other tag.
    static std::optional<int> emoticonOfTag(int tag);

signals:
    void buttonClicked(PlainButton *button);

private:
    QList<PlainButton *> m_buttons;
};
