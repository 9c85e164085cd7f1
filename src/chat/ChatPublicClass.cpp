/*
 * Splits chat text into plain runs and bracketed tags and lays them out. The emoticon functions
 * map a tag's name to its index in the fixed table of names. `layoutMessage` places each known tag
 * and each grapheme of plain text into cells, measuring characters once through a shared cache.
 * The finished layout is shared and immutable; `createImageMessageView` hands it to a
 * `ChatMessageTextView`, which only paints it.
 */
#include "chat/ChatPublicClass.h"

#include "chat/ChatMessageTextView.h"
#include "ui/DesignScale.h"
#include "ui/TarnTool.h"
#include "ui/VornFontHelper.h"

#include <QHash>
#include <QTextBoundaryFinder>

namespace {

// The measured width and height of one character in a given font.
struct Measure
{
    double width = 0;
    double height = 0;
};

// A character's cell depends only on the character and the font size (the
// width it may wrap in is far wider than one character); measured once.
Measure measureCharacter(const QString &character, const QFont &font, double fontSize, int width)
{
    static QHash<QString, Measure> cache;
    // The key joins font size, wrap width and character, for example "16/240/a". Past 20000
    // entries the whole cache is cleared, which bounds its memory at the cost of measuring again.
    const QString key = QString::number(fontSize) + u'/' + QString::number(width) + u'/' + character;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    Measure m;
    m.height = TarnTool::heightForString(character, font, width);
    m.width = TarnTool::widthForString(character, font, width);
    if (cache.size() > 20000)
        cache.clear();
    cache.insert(key, m);
    return m;
}

}

const QStringList &ChatPublicClass::expressionNames()
{
    static const QStringList names{QStringLiteral("开心"), QStringLiteral("害羞"), QStringLiteral("飞吻"),
                                   QStringLiteral("亲亲"), QStringLiteral("吃惊"), QStringLiteral("呲牙"),
                                   QStringLiteral("大哭"), QStringLiteral("鬼脸"), QStringLiteral("害怕"),
                                   QStringLiteral("阴险"), QStringLiteral("惊恐"), QStringLiteral("纠结"),
                                   QStringLiteral("苦脸"), QStringLiteral("冷汗"), QStringLiteral("脸红"),
                                   QStringLiteral("难过"), QStringLiteral("失望"), QStringLiteral("喜欢"),
                                   QStringLiteral("想想"), QStringLiteral("糟糕"), QStringLiteral("眨眼")};
    return names;
}

int ChatPublicClass::emoticonIndex(const QString &name)
{
    // `indexOf` gives -1 for a name not in the table; the position is narrowed to int.
    return int(expressionNames().indexOf(name));
}

QString ChatPublicClass::emoticonImageName(int index)
{
    // Indices outside 0..kEmoticonCount-1 give an empty name rather than reading past the table.
    if (index < 0 || index >= kEmoticonCount)
        return QString();
    return expressionNames().at(index);
}

int ChatPublicClass::emoticonOfPiece(const QString &piece)
{
    // At least one character is needed between the brackets: "[]" (size 2) gives -1, while for
    // "[开心]" the inner name is looked up.
    if (piece.size() < 3 || !piece.startsWith(u'[') || !piece.endsWith(u']'))
        return -1;
    return emoticonIndex(piece.mid(1, piece.size() - 2));
}

void ChatPublicClass::getImageRange(const QString &text, QStringList &pieces)
{
    // A loop rather than the recursion the rule reads as: a long text of
    // tags cannot exhaust the stack.
    QString rest = text;
    for (;;) {
        // Traces: "ab[x]c" gives "ab", "[x]", "c"; "[x]" gives "[x]" and then "" for the empty
        // rest; "a]b[c" has no "]" after its "[" and stays one plain piece.
        const qsizetype open = rest.indexOf(u'[');
        const qsizetype close = open < 0 ? -1 : rest.indexOf(u']', open);
        if (open < 0 || close < 0) {
            pieces.append(rest);
            return;
        }
        // No empty piece is added when the text starts at a "[".
        if (open > 0)
            pieces.append(rest.left(open));
        pieces.append(rest.mid(open, close - open + 1));
        rest = rest.mid(close + 1);
    }
}

std::shared_ptr<const ChatTextLayout> ChatPublicClass::layoutMessage(const QString &text, int width, float fontSize,
                                                                     const QColor &color)
{
    auto layout = std::make_shared<ChatTextLayout>();
    layout->fontSize = fontSize;
    layout->color = color;
    // Emoticons are 16 design units square at the current scale; text cells come from measuring.
    const double s = designScale();
    const double w = width;
    const double tagSide = s * 16;
    const QFont font = VornFontHelper::systemFont(fontSize);

    // `cursor` is the x of the next item, `top` the top of the current line, and `wrapTop` the top
    // of the last line a wrap began.
    double cursor = 0;
    double top = 0;
    double wrapTop = 0;
    bool wrapped = false;
    // Each item goes where the cursor stands, even past w; only the next
    // one goes to the next line.
    auto place = [&](double itemWidth, double itemHeight, double advance, ChatTextLayout::Item item) {
        // For example, with w = 100, cursor 96 and advance 16, the item goes at x 96 and overhangs
        // to 112; cursor reaches w, so top moves down, and the next item wraps to x 0 and records
        // wrapTop.
        const bool wraps = cursor >= w;
        const double x = wraps ? 0 : cursor;
        if (wraps) {
            wrapTop = top;
            wrapped = true;
        }
        item.rect = QRectF(x, top, itemWidth, itemHeight);
        layout->items.append(std::move(item));
        cursor = x + advance;
        if (cursor >= w)
            top += advance;
    };

    QStringList pieces;
    getImageRange(text, pieces);
    for (const QString &piece : std::as_const(pieces)) {
        const int emoticon = emoticonOfPiece(piece);
        if (emoticon >= 0) {
            ChatTextLayout::Item item;
            item.emoticon = emoticon;
            place(tagSide, tagSide, tagSide, std::move(item));
            continue;
        }
        // One grapheme at a time, so that a character outside the basic
        // plane is never cut in two.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece);
        qsizetype start = 0;
        while (start < piece.size()) {
            // `toNextBoundary` returns -1 past the end; falling back to the piece's end keeps the
            // loop from repeating.
            qsizetype end = finder.toNextBoundary();
            if (end <= start)
                end = piece.size();
            const QString character = piece.mid(start, end - start);
            start = end;
            // Measured against the full wrap width, so the cache key includes that width.
            const Measure m = measureCharacter(character, font, fontSize, width);
            ChatTextLayout::Item item;
            item.text = character;
            // Each character takes a square cell as wide as the line is high.
            place(m.width, m.height, m.height, std::move(item));
        }
    }
    // Any wrap makes the box the full width; one line is as wide as its cursor. The height is the
    // last wrapped line's top plus 20 scaled units: empty text gives 0 by 20·s.
    layout->size = QSizeF(wrapped ? w : cursor, wrapTop + s * 20);
    return layout;
}

QWidget *ChatPublicClass::createImageMessageView(const QString &text, int width, float fontSize, const QColor &color)
{
    return createImageMessageView(layoutMessage(text, width, fontSize, color));
}

QWidget *ChatPublicClass::createImageMessageView(std::shared_ptr<const ChatTextLayout> layout)
{
    // Made without a parent; the caller takes ownership of the widget.
    auto *view = new ChatMessageTextView;
    view->setLayout(std::move(layout));
    return view;
}
