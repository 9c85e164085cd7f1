/*
 * Feeds fuzzer input to the AMR-to-WAV decoder and aborts, which libFuzzer records as a finding,
 * when a RIFF output breaks the frame rule.
 */
#include "FuzzSupport.h"

#include "media/AmrConversion.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const std::optional<QByteArray> out = decodeAmrToWav(input.view());
    // Outputs shorter than the header, or without the RIFF tag, go unchecked.
    if (out && out->size() >= kAmrWavHeaderSize && std::memcmp(out->constData(), "RIFF", 4) == 0) {
        // WAV: a whole number of 160-sample frames behind the 48-byte header.
        if ((out->size() - kAmrWavHeaderSize) % 320 != 0)
            std::abort();
    }
    return 0;
}
