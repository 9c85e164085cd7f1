#include "desk/PostNoticeViewController.h"

#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

PostNoticeViewController::PostNoticeViewController(QWidget *parent) : ViewController(parent) {}

void PostNoticeViewController::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("发布通知告示"));
}
