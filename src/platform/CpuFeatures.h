#pragma once

// What the processor offers beyond the baseline the build targets, asked once. The kernels that
// have a wider form pick it at run time, so one build serves every x86-64 machine.

namespace imagesaver {

// AVX2 (32-byte integer vectors); false on other architectures.
bool HasAvx2();

// Whether the AVX2 gather instruction beats eight plain loads. It does on Intel's processors;
// AMD's up to Zen 4 run it as a long microcoded sequence (their compiler tuning avoids it too),
// and there the plain loop of a downscaled copy is a quarter faster.
bool HasFastGather();

} // namespace imagesaver
