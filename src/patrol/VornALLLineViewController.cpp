#include "patrol/VornALLLineViewController.h"

#include "platform/NavigationController.h"
#include "platform/PlainButton.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

#include <QLabel>

VornALLLineViewController::VornALLLineViewController(QWidget *parent)
    : ViewController(parent)
{
}

void VornALLLineViewController::viewDidLoad()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VornColorHelper::colorForViewControllerBackground());
    setPalette(pal);
    setAutoFillBackground(true);

    m_navBar = new NavBarView(this);
    m_navBar->labelTitle()->setText(m_theAllLineType == kInspection ? QStringLiteral("当日巡检任务")
                                                                   : QStringLiteral("当日巡更任务"));
    connect(m_navBar->btnLeft(), &PlainButton::clicked, this, [this] {
        if (NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
    });
}
