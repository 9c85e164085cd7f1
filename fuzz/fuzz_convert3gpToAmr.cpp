#include "FuzzSupport.h"

#include "media/AmrConversion.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const QByteArray out = convert3gpToAmr(input.view());
    // Either the input unchanged or the magic and at most the rest of the input.
    if (out != input.view() && (!out.startsWith("#!AMR\n") || out.size() > qsizetype(size) + 6))
        std::abort();
    return 0;
}
