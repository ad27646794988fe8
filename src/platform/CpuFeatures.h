#pragma once

// What the processor offers beyond the baseline the build targets, asked once. The kernels that
// have a wider form pick it at run time, so one build serves every x86-64 machine.

namespace imagesaver {

// AVX2 (32-byte integer vectors); false on other architectures.
bool HasAvx2();

} // namespace imagesaver
