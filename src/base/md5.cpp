/*
 * Runs the bytes through the MD5 routines of md5.h; empty input skips the update, whose pointer
 * could be null.
 */
#include "base/md5.h"

#include <md5.h>

#include "base/encoding.h"

namespace Base {

std::string Md5Hex(std::string_view bytes) {
    MD5_CTX context;
    MD5Init(&context);
    if (!bytes.empty()) MD5Update(&context, AsBytes(bytes).data(), bytes.size());
    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &context);
    return ToHex(digest);
}

}  // namespace Base
