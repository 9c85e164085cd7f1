// Writes a QR picture <label>.png per sample point and per sample visitor's
// code, for `quorvel --camera-feed` or for holding up to a webcam.
// Build: cmake --build <build> --target make_point_codes
// Run:   make_point_codes tools/sample/codes [label...]   (no labels: every sample point's and visitor code's)
#include "CodePictures.h"
#include "fakeservice/SampleDesk.h"
#include "fakeservice/SamplePatrol.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(u'-')) {
        std::fprintf(stderr, "usage: make_point_codes <folder> [label...]\n");
        return 2;
    }
    const QDir dir(args.takeFirst());
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(dir.path()));
        return 1;
    }
    if (args.isEmpty()) {
        for (const fake::SamplePatrolPoint &point : fake::samplePatrolPoints())
            args << QString::fromStdString(point.label);
        for (const fake::SampleVisitorCode &code : fake::sampleVisitorCodes())
            args << QString::fromStdString(code.code);
    }
    // A label names a file: plain characters only.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    for (const QString &label : std::as_const(args)) {
        if (!plain.match(label).hasMatch()) {
            std::fprintf(stderr, "skipped \"%s\": letters, digits, '-' and '_' only\n", qPrintable(label));
            continue;
        }
        const QString path = dir.filePath(label + QStringLiteral(".png"));
        if (!CodePictures::qrCode(label, 8).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
