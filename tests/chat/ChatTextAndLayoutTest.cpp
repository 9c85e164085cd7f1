/*
 * Tests chat text handling. The text is split into plain runs and bracketed tags, laid out in
 * cells, and shown in a view that must cover every cell. Geometry tests check pictures, rows, the
 * level bar and the input bar at a pinned screen width. Further tests check the form body and
 * verdict of a send request, and paging of the local store. Layout and geometry tests hold
 * DisplaySize through ScreenWidth so their numbers are for a 320-point screen. Store tests get a
 * fresh database each through StorePages, where two conversations are interleaved so every query
 * must filter by partner.
 */
#include "support/AudioSamples.h"

#include "chat/ChatDBManage.h"
#include "chat/ChatLook.h"
#include "chat/ChatMessageTextView.h"
#include "chat/ChatPublicClass.h"
#include "chat/ChatSendRequest.h"
#include "media/AmrConversion.h"
#include "viewkit/DisplaySize.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

using testsupport::speechLikePcm;

namespace {

// The phone width for one test; the default back afterwards.
class ScreenWidth
{
public:
    // Held for the scope of a test, so the destructor restores 375×667 even when an expectation
    // fails and later tests see the default size.
    explicit ScreenWidth(double w) { DisplaySize::setSize({w, 568}); }
    ~ScreenWidth() { DisplaySize::setSize({375, 667}); }
};

// One input for getImageRange and the exact pieces it must yield, in order.
struct SplitCase
{
    const char *text;
    QStringList pieces;
};

TEST(EmoticonText, SplitsIntoPlainRunsAndTags)
{
    // A tag at the end leaves a trailing empty piece, so "[开心][害羞]" gives three pieces. An
    // unclosed '[' or a stray ']' stays in a plain run. In "a[b[c]d" the inner '[' is kept inside
    // the tag. An unknown name still splits as a tag; whether it becomes a picture is decided
    // later by emoticonOfPiece.
    const SplitCase cases[] = {
        {"a[开心]b", {"a", "[开心]", "b"}},
        {"[开心][害羞]", {"[开心]", "[害羞]", ""}},
        {"没有表情", {"没有表情"}},
        {"", {""}},
        {"ab[cd", {"ab[cd"}},
        {"]x[y]", {"]x", "[y]", ""}},
        {"]]", {"]]"}},
        {"a[b[c]d", {"a", "[b[c]", "d"}},
        {"[未知]好", {"[未知]", "好"}},
    };
    for (const SplitCase &c : cases) {
        QStringList pieces;
        // getImageRange fills the list it is handed; a new list per case keeps each case on its
        // own.
        ChatPublicClass::getImageRange(QString::fromUtf8(c.text), pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(EmoticonText, OnlyTheTwentyOneNamesAreEmoticons)
{
    // Index 0 and 20 are the two ends of the table. Near misses (a space inside, a missing
    // bracket, empty brackets, path-like text) all give -1, so only an exact tag counts.
    EXPECT_EQ(ChatPublicClass::expressionNames().size(), 21);
    EXPECT_EQ(ChatPublicClass::emoticonOfPiece("[开心]"), 0);
    EXPECT_EQ(ChatPublicClass::emoticonOfPiece("[眨眼]"), 20);
    for (const char *piece : {"[x]", "[../../etc/passwd]", "[开心 ]", "开心", "[]", "[开心"})
        EXPECT_EQ(ChatPublicClass::emoticonOfPiece(QString::fromUtf8(piece)), -1) << piece;
    // Every picture of the table ships with the app.
    for (int i = 0; i < 21; ++i)
        EXPECT_FALSE(ChatPublicClass::emoticonImageName(i).isEmpty());
    // One past the last index gives an empty name, the out-of-range result.
    EXPECT_TRUE(ChatPublicClass::emoticonImageName(21).isEmpty());
}

TEST(EmoticonText, LayoutShowsKnownTagsAsPicturesAndAnythingElseAsText)
{
    ScreenWidth width(320);
    struct Case
    {
        const char *text;
        const char *shown;
        int pictures;
    };
    const Case cases[] = {
        {"a[开心]b", "a[开心]b", 1}, {"[开心][害羞][飞吻]", "[开心][害羞][飞吻]", 3},
        {"[x]", "[x]", 0},           {"]x[y]", "]x[y]", 0},
        {"ab[cd", "ab[cd", 0},       {"👍🏽好", "👍🏽好", 0},
    };
    for (const Case &c : cases) {
        // 170 is the line width and 16 the size of a tag's cell, as the wrapping test traces.
        auto layout = ChatPublicClass::layoutMessage(QString::fromUtf8(c.text), 170, 16, Qt::black);
        int pictures = 0;
        for (const auto &item : layout->items)
            pictures += item.emoticon >= 0;
        EXPECT_EQ(pictures, c.pictures) << c.text;
        std::unique_ptr<QWidget> view(ChatPublicClass::createImageMessageView(layout));
        // The shown text must equal the input. Pictures keep their tag text, and unknown tags,
        // stray brackets and an emoji with a skin-tone modifier pass through unchanged. The cast
        // relies on createImageMessageView building a ChatMessageTextView.
        EXPECT_EQ(static_cast<ChatMessageTextView *>(view.get())->shownText(), QString::fromUtf8(c.text)) << c.text;
        // The view takes the layout's size rounded by toSize.
        EXPECT_EQ(view->size(), layout->size.toSize());
    }
}

TEST(EmoticonText, LayoutWrapsByCellsAndSizesItsView)
{
    ScreenWidth width(320);
    // Empty text: 0 wide, s×20 high.
    auto empty = ChatPublicClass::layoutMessage("", 170, 16, Qt::black);
    EXPECT_EQ(empty->size, QSizeF(0, 20));
    // Tags of 16 fill 160 of 170: the 11th tag is placed past nothing; with
    // 80 exactly filled by 5 tags, nothing goes on a second line.
    auto five = ChatPublicClass::layoutMessage("[开心][开心][开心][开心][开心]", 80, 16, Qt::black);
    // Five 16-wide tags fill 80 exactly, so the width is 80 and there is a single line.
    EXPECT_EQ(five->size, QSizeF(80, 20));
    auto six = ChatPublicClass::layoutMessage("[开心][开心][开心][开心][开心][开心]", 80, 16, Qt::black);
    // The sixth tag wraps, and the second line starts 16 down, so the height is 16 + 20 = 36.
    EXPECT_EQ(six->size, QSizeF(80, 16 + 20));
    // The wrapped tag starts the second line at x 0.
    EXPECT_EQ(six->items.last().rect, QRectF(0, 16, 16, 16));
    // A long text: every cell inside the width but the one a line ends on.
    auto longText = ChatPublicClass::layoutMessage(QString(40, QChar(u'好')), 170, 16, Qt::black);
    // The width reaches 170 exactly, and 40 characters need more than one line.
    EXPECT_EQ(longText->size.width(), 170);
    EXPECT_GT(longText->size.height(), 40);
    for (const auto &item : longText->items)
        EXPECT_LT(item.rect.left(), 170);
    // The view reaches every cell, the one past the width too: none is cut.
    for (const QString &text :
         {QString(40, QChar(u'好')), QStringLiteral("请问明天上午九点可以上门维修吗？我家的水龙头一直在滴水。"),
          QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW")}) {
        ChatMessageTextView view;
        view.setLayout(ChatPublicClass::layoutMessage(text, 170, 16, Qt::black));
        for (const auto &item : view.textLayout()->items)
            EXPECT_LE(item.rect.right(), view.width()) << item.text.toStdString() << " at " << item.rect.x();
    }
}

// Image size in pixels, the rect imgScaleSave must give, and the rect imgScaleShow must give.
struct PictureCase
{
    QSizeF image;
    QRectF save;
    QRectF show;
};

TEST(ChatGeometryTable, PicturesOnA320PointScreen)
{
    ScreenWidth width(320);
    // 480×320 saves as 240×160, while 100×200 and 240×160 save unchanged. Every show rect here
    // starts at (64.5, 16).
    const PictureCase cases[] = {
        {{480, 320}, {0, 0, 240, 160}, {64.5, 16, 120, 160}}, {{100, 200}, {0, 0, 100, 200}, {64.5, 16, 50, 100}},
        {{400, 300}, {0, 0, 240, 180}, {64.5, 16, 120, 150}}, {{300, 600}, {0, 0, 120, 240}, {64.5, 16, 150, 120}},
        {{240, 160}, {0, 0, 240, 160}, {64.5, 16, 120, 80}},
    };
    for (const PictureCase &c : cases) {
        EXPECT_EQ(ChatLook::imgScaleSave(c.image), c.save) << c.image.width() << "x" << c.image.height();
        EXPECT_EQ(ChatLook::imgScaleShow(c.image), c.show) << c.image.width() << "x" << c.image.height();
    }
    // A received 480 × 320 picture's small image (240 × 160) shows 120 × 80.
    EXPECT_EQ(ChatLook::imgScaleShow({240, 160}).size(), QSizeF(120, 80));
    // Mirrored across the 320 width: x = 320 − 10 − 40 = 270, with y and size kept.
    EXPECT_EQ(ChatLook::toRight({10, 10, 40, 40}, 320), QRectF(270, 10, 40, 40));
}

TEST(ChatGeometryTable, RowHeightsAndTexts)
{
    ScreenWidth width(320);
    // One short line: the least height (s×60, or the line with s×40 when
    // the face's line is taller than 20), whatever its length.
    const double oneLine = ChatLook::textRowHeight("好", 20);
    EXPECT_GE(oneLine, 60);
    EXPECT_LT(oneLine, 66);
    // Extra characters and a tag on the same line don't change the one-line height.
    EXPECT_EQ(ChatLook::textRowHeight("好好好[开心]", 20), oneLine);
    // Sixty characters at width 100 wrap onto several lines, so the height passes 100 + 39.
    EXPECT_GT(ChatLook::textRowHeight(QString(60, QChar(u'好')), 100), 100 + 39);
    EXPECT_EQ(ChatLook::voiceRowHeight(), 60);
    EXPECT_EQ(ChatLook::separatorRowHeight(), 20);
    // The 80 shown height of a 240×160 picture plus 30.
    EXPECT_EQ(ChatLook::pictureRowHeight({240, 160}), 80 + 30);

    const struct
    {
        const char *balcony, *address, *title, *card;
    } homes[] = {{"12", "301", "12栋301", "12栋301"},
                 {"", "301", "房号:301", "房号:301"},
                 {"A座", "301", "A座301", "A座301"},
                 {"1234567890", "301", "1234567890301", "1234567890301"},
                 {"5", "", "5栋", ""}};
    // A short numeric balcony gains a suffix, while a ten-digit one and "A座" don't. An empty
    // balcony is replaced by a prefix. An empty address leaves the card empty, while the title
    // still shows the balcony.
    for (const auto &h : homes) {
        EXPECT_EQ(ChatLook::titleHomeText(QString::fromUtf8(h.balcony), QString::fromUtf8(h.address)),
                  QString::fromUtf8(h.title));
        EXPECT_EQ(ChatLook::cardHomeText(QString::fromUtf8(h.balcony), QString::fromUtf8(h.address)),
                  QString::fromUtf8(h.card));
    }
}

TEST(ChatGeometryTable, LevelBarGrowsInStepsFromTheBottom)
{
    ScreenWidth width(320);
    const struct
    {
        float level;
        double height;
    } cases[] = {{0.0f, 11}, {0.16f, 11}, {0.17f, 22}, {0.5f, 33}, {0.9f, 66}, {1.0f, 66}};
    for (const auto &c : cases) {
        const QRectF bar = ChatLook::levelBarFrame(c.level);
        EXPECT_FLOAT_EQ(bar.height(), c.height) << c.level;
        // The bottom stays at 104 for every level, so the bar grows upward.
        EXPECT_FLOAT_EQ(bar.bottom(), 28 + 76) << c.level;
    }
}

TEST(ChatGeometryTable, InputBarGrowsUpToFiveLines)
{
    ScreenWidth width(320);
    const double one = ChatLook::moreHeight("好", 195);
    // split("") leaves an empty piece at each end, so the join has a newline at each end; trimmed
    // removes them, leaving five lines.
    const double five = ChatLook::moreHeight(QString(5, u'好').split("").join("\n").trimmed(), 195);
    const double six = ChatLook::moreHeight("1\n2\n3\n4\n5\n6", 195);
    EXPECT_EQ(one, 0);
    EXPECT_EQ(five, 57);
    EXPECT_EQ(six, 57);
    // At rest and above the panel: the bar stands on the panel, the list above it.
    const auto rest = ChatLook::atRest(false, 0, 320, 568);
    EXPECT_EQ(rest.bar, QRectF(0, 568 - 45, 320, 45));
    // The list runs from 64 down to the top of the bar.
    EXPECT_EQ(rest.list, QRectF(0, 64, 320, 568 - 64 - 45));
    const auto panel = ChatLook::aboveKeyboard(130, 0, 100, 459, 320, 568);
    EXPECT_EQ(panel.bar, QRectF(0, 568 - 45 - 130, 320, 45));
    // With 100 as the third argument no viewAllY is set; 2000 in the next call gives -253, the
    // negative of the first argument.
    EXPECT_FALSE(panel.viewAllY.has_value());
    const auto tall = ChatLook::aboveKeyboard(253, 19, 2000, 459, 320, 568);
    EXPECT_EQ(tall.viewAllY.value(), -253);
    // The second argument, 19, both lifts the bar and adds to its height, and the list top moves
    // up by the same 19.
    EXPECT_EQ(tall.bar, QRectF(0, 568 - 45 - 19, 320, 45 + 19));
    EXPECT_EQ(tall.list.top(), 64 - 19);
}

TEST(ChatSendBody, EveryKindExactlyWithBase64PercentEncoded)
{
    ChatInfo text;
    text.strMessageType = "1";
    text.strTime = "1700000000";
    text.strSenderUserID = "3001";
    text.strReceiverUserID = "101";
    text.strContent = "a+b=c [开心]&";
    // manage_id comes from the receiver, mid from the sender, and state is fixed at 2. In the
    // content, '+', '=', space, brackets, each UTF-8 byte and '&' are percent-encoded.
    EXPECT_EQ(ChatSendRequest::formBody(ChatSendRequest::fieldsFor(text)),
              QByteArray("manage_id=101&mid=3001&state=2&types=1&content=a%2Bb%3Dc%20%5B%E5%BC%80%E5%BF%83%5D%26"));

    ChatInfo voice = text;
    voice.strMessageType = "2";
    voice.strContent.clear();
    voice.strAudio = "IyFBTVIK+/9=";
    // For a voice message the content is left out; vods carries the escaped base64 and vodurl is
    // built from the time.
    EXPECT_EQ(ChatSendRequest::formBody(ChatSendRequest::fieldsFor(voice)),
              QByteArray("manage_id=101&mid=3001&state=2&types=2&vods=IyFBTVIK%2B%2F9%3D&vodurl=audio_1700000000.amr"));

    ChatInfo picture = text;
    picture.strMessageType = "3";
    picture.strContent.clear();
    picture.strBigImage = "/9j/4A+=";
    // For a picture, vods carries the big image and vodurl is built as "imgs_" plus the time.
    EXPECT_EQ(ChatSendRequest::formBody(ChatSendRequest::fieldsFor(picture)),
              QByteArray("manage_id=101&mid=3001&state=2&types=3&vods=%2F9j%2F4A%2B%3D&vodurl=imgs_1700000000.jpg"));
}

TEST(ChatSendBody, AnswersAreJudgedAsTheAnswerCheckReadsThem)
{
    using V = ChatSendRequest::Verdict;
    const struct
    {
        const char *answer;
        V verdict;
    } cases[] = {{R"({"status":0,"id":"88"})", V::Accepted},
                 {R"(garbage {"status":1,"id":88})", V::Accepted},
                 {R"({"status":401})", V::Refused},
                 {R"({"status":"401"})", V::Refused},
                 {R"({"status":0,"id":)", V::Malformed},
                 {R"({not json})", V::Malformed},
                 {"", V::Malformed},
                 {"[1,2]", V::Malformed}};
    for (const auto &c : cases)
        EXPECT_EQ(ChatSendRequest::judge(QString::fromUtf8(c.answer)), c.verdict) << c.answer;
}

class StorePages : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // dir is declared first, so it exists before the store opens its file inside it.
    std::unique_ptr<ChatDBManage> store = std::make_unique<ChatDBManage>(dir.filePath("chat"));
    void fill(qint64 partner, int count)
    {
        for (int i = 0; i < count; ++i) {
            ChatInfo info;
            info.strSenderUserID = QString::number(partner);
            info.strReceiverUserID = "101";
            info.strTime = QString::number(1000 + 10 * i);
            info.strContent = QString::number(i + 1);
            info.strMessageType = "1";
            info.strChatID = QString::number(i + 1);
            store->addChatRecord(info);
            // Another conversation between every row.
            info.strSenderUserID = "1";
            store->addChatRecord(info);
        }
    }
    // Drops separator rows of type "4" and turns a missing page into an empty list.
    static QStringList contents(const std::optional<QList<ChatInfo>> &rows)
    {
        QStringList out;
        for (const ChatInfo &r : rows.value_or(QList<ChatInfo>()))
            if (r.strMessageType != "4")
                out << r.strContent;
        return out;
    }
};

TEST_F(StorePages, NumberedPagesAreThePagesOfTheRule)
{
    fill(42, 25);
    QStringList newest, older;
    for (int i = 6; i <= 25; ++i)
        newest << QString::number(i);
    for (int i = 1; i <= 5; ++i)
        older << QString::number(i);
    // With 25 rows, page 1 holds the newest 20, oldest first, and page 2 holds the remaining 5.
    EXPECT_EQ(contents(store->searchChatRecordWithSend(42, 101, 1)), newest);
    EXPECT_EQ(contents(store->searchChatRecordWithSend(42, 101, 2)), older);
    EXPECT_FALSE(store->searchChatRecordWithSend(42, 101, 3).has_value());
    // Page 0 is present but empty, while a page past the end, or a partner with no rows, is
    // absent.
    EXPECT_TRUE(store->searchChatRecordWithSend(42, 101, 0).value().isEmpty());
    EXPECT_FALSE(store->searchChatRecordWithSend(43, 101, 1).has_value());
}

TEST_F(StorePages, PagesByIdNeitherRepeatNorSkipWhenRowsArriveBetweenReads)
{
    fill(42, 45);
    // A cursor of 0 starts from the newest rows; the first of 45 pages begins at 26.
    const auto first = store->searchChatRecordBefore(42, 101, 0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(contents(first).first(), "26");
    // Three messages arrive before the next page is read.
    for (int i = 0; i < 3; ++i) {
        ChatInfo info;
        info.strSenderUserID = "42";
        info.strReceiverUserID = "101";
        info.strTime = "5000";
        info.strContent = "new";
        info.strMessageType = "1";
        store->addChatRecord(info);
    }
    // Item 0 is the separator, so item 1 is the oldest message and its ID is the next cursor.
    const qint64 oldest = first->at(1).ID.toLongLong();
    const auto second = store->searchChatRecordBefore(42, 101, oldest);
    QStringList expected;
    for (int i = 6; i <= 25; ++i)
        expected << QString::number(i);
    // The cursor is a row ID, so the three later rows don't shift this page; it still holds 6..25.
    EXPECT_EQ(contents(second), expected);
    EXPECT_TRUE(store->hasChatRecordBefore(42, 101, second->at(1).ID.toLongLong()));
    const auto third = store->searchChatRecordBefore(42, 101, second->at(1).ID.toLongLong());
    EXPECT_EQ(contents(third), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_FALSE(store->hasChatRecordBefore(42, 101, third->at(1).ID.toLongLong()));
    // Once nothing is older, both queries report the end.
    EXPECT_FALSE(store->searchChatRecordBefore(42, 101, third->at(1).ID.toLongLong()).has_value());
    // Each page opens with a separator.
    EXPECT_EQ(second->first().strMessageType, "4");
}

TEST_F(StorePages, ImportPreparedOffTheStoreKeepsVoiceAsWav)
{
    const QByteArray amr =
        encodePcmToAmr(reinterpret_cast<const uchar *>(speechLikePcm(8000).constData()), 16000, 1, 16);
    const QJsonArray list{QJsonObject{{"id", "7"},
                                      {"mid", "42"},
                                      {"manage_id", "101"},
                                      {"updatetime", "1000"},
                                      {"types", "2"},
                                      {"vod", QString::fromLatin1(amr.toBase64())},
                                      {"state", "1"}}};
    QStringList log;
    // A static conversion that needs no store; the voice AMR comes out as base64 WAV.
    const QList<ChatInfo> records = ChatDBManage::recordsFromServerList(list, &log);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].strAudioDuration, "1");
    EXPECT_TRUE(QByteArray::fromBase64(records[0].strAudio.toLatin1()).startsWith("RIFF"));
    EXPECT_TRUE(log.contains("frame = 50"));
    store->addChatRecords(records);
    store->addChatRecords(records);
    // Storing the same list twice keeps a single row.
    EXPECT_EQ(store->getRowNumWithSend(42, 101), 1);
}

}
