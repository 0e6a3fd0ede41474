#pragma once

#include <string>
#include <string_view>

namespace Base {

/// The MD5 digest as 32 lower-case digits. It names versions and files; it is no protection against forgery.
std::string Md5Hex(std::string_view bytes);

}  // namespace Base
