/*
 * Fuzz target that decodes arbitrary bytes as JSON, both as a free value and as a Shop, under a
 * strict and a lenient codec, and encodes whatever was accepted.
 */
#include "sample_types.h"

namespace {

template <class T>
void DecodeAndEncode(Qev::JSON::IJSON& codec, std::string_view text) {
    // Any exception of another type escapes, and libFuzzer then reports the input as a crash.
    try {
        codec.Encode(codec.Decode<T>(text));
    } catch (const Base::Exception&) {
        // Refusing the text is a sound answer.
    }
}

Qev::JSON::CodecOptions LenientOptions() {
    auto options = Samples::Options();
    options.converters.clear();
    options.charactersEscaping = options.ignoreUnknownIVars = options.beautify = true;
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the codecs are made once and not for each input.
    static Qev::JSON::JSONCodec strict(Samples::Options());
    static Qev::JSON::JSONCodec lenient(LenientOptions());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (Qev::JSON::IJSON* codec : {&strict, &lenient}) {
        DecodeAndEncode<Base::Value>(*codec, text);
        DecodeAndEncode<Samples::Shop>(*codec, text);
    }
    return 0;
}
