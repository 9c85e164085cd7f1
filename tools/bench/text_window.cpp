// The second yardstick of scripts/bench-startup.sh: the bare window plus what
// any Chinese screen pays for, one line of Chinese text in the app's font and
// a line edit, started like the app and measured by the same probe.
#include "device/StartupProbe.h"
#include "ui/VornFontHelper.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartupProbe::start(StartupProbe::Milestone::FirstFrame);
    QCoreApplication::setOrganizationName(QStringLiteral("quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-text-window"));

    QWidget window;
    window.setFixedSize(375, 667);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    window.setPalette(pal);
    window.setAutoFillBackground(true);

    auto *label = new QLabel(QStringLiteral("欢迎使用物业员工端，请输入账号登录"), &window);
    label->setFont(VornFontHelper::fontFor32());
    label->setGeometry(20, 200, 335, 30);

    auto *field = new QLineEdit(&window);
    field->setFont(VornFontHelper::fontFor32());
    field->setPlaceholderText(QStringLiteral("请输入账号"));
    field->setGeometry(20, 250, 335, 50);

    window.show();
    window.activateWindow();
    return app.exec();
}
