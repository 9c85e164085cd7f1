#pragma once

#include <QImage>
#include <QString>

// Pictures of machine-readable codes, black on white with their quiet zones,
// for the sample points' labels, the scanner's tests and its benchmark.
// QR Code comes from libqrencode; the bar codes are drawn here from their
// encoding tables. Every function answers a null picture for text its code
// cannot carry.
namespace CodePictures {

// QR Code, error correction M, 8-bit mode; `module` pixels a module and a
// quiet zone of four modules.
QImage qrCode(const QString &text, int module = 4);

// EAN-13 from 12 digits (the check digit is added) or 13 (it must match).
QImage ean13(const QString &digits, int module = 2, int height = 100);
// EAN-8 from 7 digits (the check digit is added) or 8 (it must match).
QImage ean8(const QString &digits, int module = 2, int height = 80);
// Code 128, code set B: printable ASCII (space to '~').
QImage code128(const QString &text, int module = 2, int height = 80);

// The digits with their EAN check digit appended (7 or 12 digits in).
QString withEanCheckDigit(const QString &digits);

// The code placed at (x, y) on a white picture of the given size.
QImage onPage(const QImage &code, QSize page, QPoint at);

}
