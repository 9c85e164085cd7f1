#include "FuzzSupport.h"

#include "device/ImageDownloader.h"

#include <QBuffer>
#include <QImageReader>

#include <bit>
#include <cstdlib>

namespace {

// Qt's decoders are not instrumented, so the fuzzer would keep only inputs
// that take a new way through decode() and drop the seeds of every other
// format. These counters (libFuzzer reads the section as coverage) tell it
// which format an input was taken for and what kind of picture came out.
constexpr int kFormats = 32;
constexpr int kPixelFormats = 40;
constexpr int kSides = 16;
struct Counters
{
    uint8_t format[kFormats][2]; // detected format, decoded or not
    uint8_t pixelFormat[kPixelFormats];
    uint8_t width[kSides]; // bit length of the side
    uint8_t height[kSides];
};
__attribute__((used, section("__libfuzzer_extra_counters"))) Counters counters;

QList<QByteArray> formats;

void count(uint8_t &counter)
{
    if (counter < 255)
        ++counter;
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    formats = QImageReader::supportedImageFormats();
    return 0;
}

// A downloaded or cached picture, decoded with the app's limits. fuzz.sh runs
// this with a cap on any single allocation, so a picture that makes a decoder
// allocate beyond the limits is a finding too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const QByteArray bytes = input.view();
    const QImage image = ImageDownloader::decode(bytes);
    if (!image.isNull() &&
        (image.width() > ImageDownloader::kMaxDecodedSide || image.height() > ImageDownloader::kMaxDecodedSide))
        std::abort();

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const qsizetype format = formats.indexOf(QImageReader::imageFormat(&buffer));
    count(counters.format[std::min<qsizetype>(format + 1, kFormats - 1)][image.isNull() ? 0 : 1]);
    if (!image.isNull()) {
        count(counters.pixelFormat[std::min<int>(image.format(), kPixelFormats - 1)]);
        count(counters.width[std::bit_width(unsigned(image.width())) % kSides]);
        count(counters.height[std::bit_width(unsigned(image.height())) % kSides]);
    }
    return 0;
}
