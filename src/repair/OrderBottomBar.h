#pragma once

#include "ui/FilledView.h"

class PlainButton;

// The order detail's bottom bar: the three items "联系业主", "回复业主" and
// "报修已处理" for an order without a check id, the one handled button
// (greyed once the order is finished) for an order with one.
class OrderBottomBar : public FilledView
{
    Q_OBJECT
public:
    // The items' and the button's tags.
    enum Tag {
        kCall = 10,
        kReply = 11,
        kHandled = 12,
        kHandledButton = 111,
    };

    OrderBottomBar(int checkid, int serStatus, QWidget *screen);

    // The item tagged `tag`; null when the bar has the button instead.
    QWidget *item(int tag) const;
    PlainButton *handledButton() const { return m_handledButton; }

signals:
    // An item, or the handled button, by its tag.
    void tapped(int tag);

private:
    PlainButton *m_handledButton = nullptr;
};
