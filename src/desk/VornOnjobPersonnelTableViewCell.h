#pragma once

#include "desk/VornOnjobPersonnelModel.h"
#include "viewkit/TableViewCell.h"

class ImageView;
class PlainButton;
class QLabel;

// A staff member's row: photo, name with the job in brackets after it, the
// telephone number with its icon, and the call button at the right.
class VornOnjobPersonnelTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("TableSampleIdentifier");

    // The row for a screen of this width.
    explicit VornOnjobPersonnelTableViewCell(double screenWidth, QWidget *parent = nullptr);

    // Fills the row from its entry; the call button gets the row's section as tag.
    void refresh(const VornOnjobPersonnelModel &entry, int section);

    ImageView *photo() const { return m_photo; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *jobLabel() const { return m_job; }
    QLabel *phoneLabel() const { return m_phone; }
    PlainButton *callButton() const { return m_call; }

private:
    double m_screenWidth;
    ImageView *m_photo;
    QLabel *m_name;
    QLabel *m_job;
    QLabel *m_phone;
    PlainButton *m_call;
};
