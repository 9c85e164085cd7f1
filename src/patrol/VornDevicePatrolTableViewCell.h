#pragma once

#include "patrol/PatrolLook.h"
#include "patrol/VornDevicePatrolLineModel.h"
#include "viewkit/TableViewCell.h"
#include "viewkit/WeakDelegate.h"

#include <QList>
#include <QPixmap>

class UserInfoButton;
class QAbstractButton;

// Told when a point row's "检查" button is pressed, with the button (which
// carries the row number as its text).
class VornDevicePatrolTableViewCellDelegate
{
public:
    virtual ~VornDevicePatrolTableViewCellDelegate() = default;
    virtual void gotoCheckDevice(QAbstractButton *button) = 0;
};

// A point (or device) row: the timeline with the state icon and the start
// and end marks, and a card with the name, the state and either the "检查"
// button or an arrow. The row paints everything but the button.
class VornDevicePatrolTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("VornDevicePatrolTableViewCell");

    explicit VornDevicePatrolTableViewCell(QWidget *parent = nullptr);

    // taskStatus: the task's state; lineDetailType: the kind of work.
    void refreshView(const VornDevicePatrolLineModel &model, const QList<VornDevicePatrolLineModel> &listArray,
                     const IndexPath &indexPath, const QString &taskStatus, unsigned lineDetailType);

    // Held weakly: a screen delegate that is gone is not called.
    void setDelegate(VornDevicePatrolTableViewCellDelegate *delegate);
    void gotoCheckDevice(QAbstractButton *button);

    UserInfoButton *checkButton() const { return m_checkButton; }
    const PatrolLook::PointState &stateLook() const { return m_state; }
    QString nameText() const { return m_name; }
    bool showsStart() const { return m_showStart; }
    bool showsEnd() const { return m_showEnd; }
    PatrolLook::Segment timeline() const { return m_timeline; }
    QRectF cardFrame() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButton();

    PatrolLook::PointState m_state;
    QPixmap m_icon;
    QPixmap m_arrow;
    QString m_name;
    bool m_showStart = false;
    bool m_showEnd = false;
    PatrolLook::Segment m_timeline;
    UserInfoButton *m_checkButton = nullptr;
    WeakDelegate<VornDevicePatrolTableViewCellDelegate> m_delegate;
};
