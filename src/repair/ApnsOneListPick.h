#pragma once

#include "repair/OpenOrderModel.h"
#include "viewkit/WeakDelegate.h"

#include <QWidget>

class ImageView;
class PlainButton;
class QLabel;

class ApnsOneListPickDelegate
{
public:
    virtual ~ApnsOneListPickDelegate() = default;
    // The card's close button has removed the card.
    virtual void refreshViewAfterRemove() {}
};

// The grab card: one open order over the lower part of the repair home, with
// a close button. The order is grabbed with the repair home's main button;
// after a lost grab the home turns the card into the failure card.
class ApnsOneListPick : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTagAddressCaption = 200;
    static constexpr double kPanelHeight = 250;

    explicit ApnsOneListPick(const QRectF &frame, QWidget *parent = nullptr);

    void setDelegate(ApnsOneListPickDelegate *delegate) { m_delegate.set(delegate); }
    ApnsOneListPickDelegate *delegate() const { return m_delegate.get(); }

    void refreshViewAfterGetList(const OpenOrderModel &order);
    // The close button: the card leaves the screen, then tells its delegate.
    void btnClick();
    // The failure look (or back): failure lines and picture instead of the title.
    void showFailure(bool failed);

    QWidget *listView() const { return m_listView; }
    ImageView *backImage() const { return m_backImage; }
    QLabel *labelProj() const { return m_labelProj; }
    QLabel *labelFail() const { return m_labelFail; }
    QLabel *labelFailTips() const { return m_labelFailTips; }
    QLabel *labelTime() const { return m_labelTime; }
    QLabel *labelAddressCaption() const { return m_labelCaption; }
    QLabel *labelAdress() const { return m_labelAdress; }
    PlainButton *closeButton() const { return m_closeButton; }

private:
    WeakDelegate<ApnsOneListPickDelegate> m_delegate;
    QWidget *m_listView = nullptr;
    ImageView *m_backImage = nullptr;
    QLabel *m_labelProj = nullptr;
    QLabel *m_labelFail = nullptr;
    QLabel *m_labelFailTips = nullptr;
    QLabel *m_labelTime = nullptr;
    QLabel *m_labelCaption = nullptr;
    QLabel *m_labelAdress = nullptr;
    PlainButton *m_closeButton = nullptr;
};
