// The yardstick of scripts/bench-startup.sh: a bare window of the app's size,
// started like the app and measured by the same probe.
#include "device/StartupProbe.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartupProbe::start(StartupProbe::Milestone::FirstFrame);
    QCoreApplication::setOrganizationName(QStringLiteral("quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-bare-window"));

    QWidget window;
    window.setFixedSize(375, 667);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::white);
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    window.show();
    window.activateWindow();
    return app.exec();
}
