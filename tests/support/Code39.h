#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

namespace testsupport {

// Code 39 drawn from its table: digits, capitals, space and "-.$/+%", framed
// by the start and stop character "*". Each character is five bars and four
// spaces, three of them wide (a 1 below), in that order; a narrow space parts
// characters. Null for text the code cannot carry.
inline QImage code39(const QString &text, int narrow = 2, int height = 80)
{
    static const QString kChars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
    static const char *const kPatterns[] = {
        "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
        "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
        "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
        "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
        "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
        "010100010", "010001010", "000101010", "010010100"};
    if (text.contains(u'*'))
        return {};
    const QString framed = u'*' + text + u'*';
    const int wide = 3 * narrow;
    const int quiet = 10 * narrow;
    int width = 2 * quiet;
    for (const QChar c : framed) {
        const qsizetype at = kChars.indexOf(c);
        if (at < 0)
            return {};
        for (const char *p = kPatterns[at]; *p; ++p)
            width += *p == '1' ? wide : narrow;
        width += narrow;
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int x = quiet;
    for (const QChar c : framed) {
        const char *pattern = kPatterns[kChars.indexOf(c)];
        for (int i = 0; pattern[i]; ++i) {
            const int w = pattern[i] == '1' ? wide : narrow;
            if (i % 2 == 0)
                painter.fillRect(x, 0, w, height, Qt::black);
            x += w;
        }
        x += narrow;
    }
    return image;
}

}
