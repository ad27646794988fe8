/*
 * Caches each answer in a function-local static, so the compiler builtins are queried only once
 * per process. Builds for other architectures return false.
 */
#include "platform/CpuFeatures.h"

namespace imagesaver {

bool HasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

bool HasFastGather() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool fast = HasAvx2() && __builtin_cpu_is("intel");
    return fast;
#else
    return false;
#endif
}

} // namespace imagesaver
