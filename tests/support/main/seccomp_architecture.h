#pragma once

#include <linux/audit.h>

#include <bit>

namespace Testing {

/// What a seccomp filter checks first: a call of another architecture's numbering means something else.
#if defined(__x86_64__)
inline constexpr unsigned SeccompArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr unsigned SeccompArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "Name this processor's seccomp architecture."
#endif
// A filter reads the low half of a 64-bit argument, which comes first.
static_assert(std::endian::native == std::endian::little);

}  // namespace Testing
