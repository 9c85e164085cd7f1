#pragma once

#include "chat/ChatTextLayout.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

class ChatPublicClass
{
public:
    ChatPublicClass() = delete;

    static constexpr int kEmoticonCount = 21;
    // The emoticons in panel order; a tag names one of these or is plain text.
    static const QStringList &expressionNames();
    // Index of the name in the table, -1 for any other name.
    static int emoticonIndex(const QString &name);
    // The picture of emoticon `index`: the table's name, never a name taken
    // from a message.
    static QString emoticonImageName(int index);
    // Index of the emoticon a piece stands for ("[开心]"), -1 when the piece
    // is no known tag.
    static int emoticonOfPiece(const QString &piece);

    // Appends the pieces of `text` in order: plain runs and "[...]" tags. A
    // text that ends with a tag ends with an empty piece. A "]" before the
    // first "[" is plain text; the tag's "]" is looked for after its "[".
    static void getImageRange(const QString &text, QStringList &pieces);

    // Cells of the layout for width `width` and the system font of `fontSize`.
    static std::shared_ptr<const ChatTextLayout> layoutMessage(const QString &text, int width, float fontSize,
                                                               const QColor &color);
    // A new view showing the laid-out text; frame (0, 0, its size), clear.
    static QWidget *createImageMessageView(const QString &text, int width, float fontSize, const QColor &color);
    static QWidget *createImageMessageView(std::shared_ptr<const ChatTextLayout> layout);
};
