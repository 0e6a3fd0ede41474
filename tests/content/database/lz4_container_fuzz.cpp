#include "base/errors.h"
#include "content/database/lz4/container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Qev::LZ4::LZ4Decoder::Decode({data, size});
    } catch (const Base::InvalidDataException&) {
        // Refusing the input is a right answer.
    }
    return 0;
}
