/*
 * Draws QR Code, EAN-13, EAN-8 and Code 128 symbols as black-on-white grayscale pictures. For the
 * bar codes, the input is checked and turned into symbol values, then into a string of modules
 * where '1' is dark, using the pattern tables. barsPicture then paints that string as full-height
 * bars between quiet zones. The QR matrix comes from libqrencode and is painted square by square.
 * Bad text or a module size of zero or less gives a null QImage. onPage then places a finished
 * code on a white page.
 */
#include "CodePictures.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// EAN digit patterns, 7 modules each, '1' dark: set A (odd parity, left
// half), set B (even parity, left half) and set C (right half).
const char *const kEanA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const kEanB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                               "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const kEanC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                               "1001110", "1010000", "1000100", "1001000", "1110100"};
// Which set each of the six left digits of an EAN-13 uses, by its first digit.
const char *const kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                      "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Code 128 symbols 0..106 as bar, space, bar... widths in modules; 103 to
// 105 are the three starts, 106 the stop with its closing bar; ten a row.
// clang-format off
const char *const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
// clang-format on
constexpr int kCode128StartB = 104;
constexpr int kCode128Stop = 106;

bool allDigits(const QString &text)
{
    // An empty string passes this check; eanDigits rejects it afterwards by its length.
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// One row of modules ('1' dark) as a picture with quiet zones at both ends.
QImage barsPicture(const std::string &modules, int quiet, int module, int height)
{
    // Example: EAN-13 has 95 modules and an 11-module quiet zone, so with module 2 the width is
    // (95 + 22) * 2 = 234 px. The height is 100 + 16 = 116 px, because four modules of margin are
    // added above and below the bars.
    const int width = (int(modules.size()) + 2 * quiet) * module;
    QImage image(width, height + 2 * module * 4, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (size_t i = 0; i < modules.size(); ++i) {
        if (modules[i] == '1')
            painter.fillRect((quiet + int(i)) * module, module * 4, module, height, Qt::black);
    }
    return image;
}

// The digits' values with the check digit, or nothing.
std::optional<std::vector<int>> eanDigits(const QString &digits, int length)
{
    if (!allDigits(digits))
        return std::nullopt;
    QString full;
    // With one digit short, the check digit is computed and appended. With the full length, the
    // check digit is recomputed from the leading digits and must equal the last one. Any other
    // length gives nothing.
    if (digits.size() == length - 1)
        full = CodePictures::withEanCheckDigit(digits);
    else if (digits.size() == length && CodePictures::withEanCheckDigit(digits.left(length - 1)) == digits)
        full = digits;
    else
        return std::nullopt;
    std::vector<int> values;
    for (QChar c : std::as_const(full))
        values.push_back(c.unicode() - u'0');
    return values;
}

}

QString CodePictures::withEanCheckDigit(const QString &digits)
{
    // From the right, digits weigh 3, 1, 3, 1...
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // The digit just left of the check digit weighs 3. Example: "1234567" sums 7*3 + 6 + 5*3 +
        // 4 + 3*3 + 2 + 1*3 = 60.
        const int weight = (digits.size() - 1 - i) % 2 == 0 ? 3 : 1;
        sum += weight * (digits.at(i).unicode() - u'0');
    }
    // The outer % 10 turns a check of 10 into 0. With the sum of 60 above, the result is
    // "12345670".
    return digits + QChar(u'0' + (10 - sum % 10) % 10);
}

QImage CodePictures::qrCode(const QString &text, int module)
{
    const QByteArray bytes = text.toUtf8();
    // The deleter frees the code on every return path. Version 0 lets libqrencode pick the
    // smallest symbol that fits.
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code || module <= 0)
        return {};
    const int quiet = 4;
    // Example: a 21-module symbol with module 4 gives (21 + 8) * 4 = 116 px on each side.
    const int side = (code->width + 2 * quiet) * module;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // In libqrencode's data, only bit 0 marks a dark module; the other bits carry other
            // information.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((quiet + x) * module, (quiet + y) * module, module, module, Qt::black);
        }
    }
    return image;
}

QImage CodePictures::ean13(const QString &input, int module, int height)
{
    const std::optional<std::vector<int>> digits = eanDigits(input, 13);
    if (!digits || module <= 0)
        return {};
    const std::vector<int> &d = *digits;
    std::string modules = "101";
    // The first digit draws no bars of its own. It only chooses the A/B pattern of the six left
    // digits; for example, 0 gives "AAAAAA".
    const char *parity = kEan13Parity[d[0]];
    for (int i = 1; i <= 6; ++i)
        modules += parity[i - 1] == 'A' ? kEanA[d[i]] : kEanB[d[i]];
    // This is the centre guard between the two halves.
    modules += "01010";
    for (int i = 7; i <= 12; ++i)
        modules += kEanC[d[i]];
    modules += "101";
    return barsPicture(modules, 11, module, height);
}

QImage CodePictures::ean8(const QString &input, int module, int height)
{
    const std::optional<std::vector<int>> digits = eanDigits(input, 8);
    if (!digits || module <= 0)
        return {};
    const std::vector<int> &d = *digits;
    std::string modules = "101";
    for (int i = 0; i < 4; ++i)
        modules += kEanA[d[i]];
    modules += "01010";
    for (int i = 4; i < 8; ++i)
        modules += kEanC[d[i]];
    modules += "101";
    return barsPicture(modules, 7, module, height);
}

QImage CodePictures::code128(const QString &text, int module, int height)
{
    if (text.isEmpty() || module <= 0)
        return {};
    // Each printable character becomes the value c - 32, so a space is 0 and 'A' is 33.
    std::vector<int> symbols{kCode128StartB};
    for (QChar c : text) {
        if (c < u' ' || c > u'~')
            return {};
        symbols.push_back(c.unicode() - 32);
    }
    int check = kCode128StartB;
    // The start symbol weighs 1 and each data symbol weighs its position. Example: "A" gives 104 +
    // 1 * 33 = 137, and 137 % 103 = 34.
    for (size_t i = 1; i < symbols.size(); ++i)
        check += int(i) * symbols[i];
    symbols.push_back(check % 103);
    symbols.push_back(kCode128Stop);

    std::string modules;
    for (int symbol : symbols) {
        bool dark = true;
        // The widths alternate bar, space, bar, and so on. Each digit expands into that many
        // modules, so "212222" becomes "11011001100".
        for (const char *w = kCode128[symbol]; *w; ++w, dark = !dark)
            modules.append(size_t(*w - '0'), dark ? '1' : '0');
    }
    return barsPicture(modules, 10, module, height);
}

QImage CodePictures::onPage(const QImage &code, QSize page, QPoint at)
{
    QImage image(page, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting is complete
    // before the image is returned.
    QPainter(&image).drawImage(at, code);
    return image;
}
