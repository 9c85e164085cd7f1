#pragma once

#include "desk/ContactsLook.h"
#include "viewkit/TableViewCell.h"

class ImageView;
class PlainButton;
class QLabel;

// An owner's row: avatar, name, telephone number, room and the call button.
class ContactsTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("SimpleTableIdentifier");

    explicit ContactsTableViewCell(QWidget *parent = nullptr);

    // Fills every piece for the owner at `indexPath` (the call button's title).
    void refresh(const ContactsMemberModel &member, const IndexPath &indexPath);

    ImageView *avatar() const { return m_avatar; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *phoneLabel() const { return m_phone; }
    QLabel *roomLabel() const { return m_room; }
    PlainButton *callButton() const { return m_call; }

    // The row the call button stands for, read back from its title.
    static IndexPath indexPathOf(const PlainButton *callButton);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ImageView *m_avatar;
    QLabel *m_name;
    QLabel *m_phone;
    QLabel *m_room;
    PlainButton *m_call;
};
