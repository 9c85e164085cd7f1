#include "desk/PostNoticeViewController.h"

#include "platform/NavigationController.h"
#include "platform/PlainButton.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

#include <QLabel>

PostNoticeViewController::PostNoticeViewController(QWidget *parent)
    : ViewController(parent)
{
}

void PostNoticeViewController::viewDidLoad()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VornColorHelper::colorForViewControllerBackground());
    setPalette(pal);
    setAutoFillBackground(true);

    m_navBar = new NavBarView(this);
    m_navBar->labelTitle()->setText(QStringLiteral("发布通知告示"));
    connect(m_navBar->btnLeft(), &PlainButton::clicked, this, [this] {
        if (NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
    });
}
