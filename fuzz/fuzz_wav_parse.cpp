#include "FuzzSupport.h"

#include "media/AmrConversion.h"
#include "media/WavFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

// The recording's container walk: WAV chunks, the CAF chunks, and the
// encoding of whatever samples they point at.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const QByteArray bytes = input.view();
    if (const std::optional<WavInfo> wav = parseWav(bytes)) {
        if (wav->dataOffset < 12 || wav->dataLength < 0 || wav->dataOffset + wav->dataLength > bytes.size())
            std::abort();
        (void)wav->durationSeconds();
    }
    const qsizetype caf = findCafAudioData(bytes);
    if (caf < 0 || caf > bytes.size())
        std::abort();
    (void)encodeCafToAmr(bytes, 1, 16);
    if (size > 0)
        (void)encodeCafToAmr(bytes, 1 + data[0] % 3, 8 * (1 + data[size - 1] % 4));
    return 0;
}
