#pragma once

#include "chat/ChatPublicClass.h"

#include <QWidget>

#include <memory>

// Paints a laid-out chat text: characters and emoticon pictures in their
// cells. The cells come measured; painting measures nothing.
class ChatMessageTextView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatMessageTextView(QWidget *parent = nullptr);

    void setLayout(std::shared_ptr<const ChatTextLayout> layout);
    // Puts the layout's box at `origin`. The view itself reaches as far as
    // its cells do: the last cell of a line may pass the layout's width, and
    // a widget clips what it paints to its own frame.
    void placeAt(QPointF origin);
    std::shared_ptr<const ChatTextLayout> textLayout() const { return m_layout; }
    // The plain characters and tags in order, as shown (for tests and shots).
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<const ChatTextLayout> m_layout;
};
