#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A chat text lays out plain characters and emoticon tags ("[" name "]")
// line by line in square cells. The layout is measured once per message and
// kept; the view that shows it only paints.
struct ChatTextLayout
{
    struct Item
    {
        QRectF rect;
        QString text;      // one character (a grapheme) of plain text
        int emoticon = -1; // index into the table of 21, or -1 for text
    };
    QList<Item> items;
    QSizeF size;
    double fontSize = 16;
    QColor color = Qt::black;
};
