#include "desk/VornOnjobPersonnelViewController.h"

#include "platform/NavigationController.h"
#include "platform/PlainButton.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"

#include <QLabel>

VornOnjobPersonnelViewController::VornOnjobPersonnelViewController(QWidget *parent)
    : ViewController(parent)
{
}

void VornOnjobPersonnelViewController::viewDidLoad()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VornColorHelper::colorForViewControllerBackground());
    setPalette(pal);
    setAutoFillBackground(true);

    m_navBar = new NavBarView(this);
    m_navBar->labelTitle()->setText(QStringLiteral("在岗人员"));
    connect(m_navBar->btnLeft(), &PlainButton::clicked, this, [this] {
        if (NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
    });
}
