// The program's millisecond clock and its random integers.
#pragma once

#include <cstdint>

// A 32-bit millisecond clock that wraps: the performance counter when there is
// one, else the system tick count.
uint32_t TimeMs();

// The process-wide generator: a uniform real in [0, 1).
double RandomReal();
void RandomSeed(uint64_t Seed);

// An integer in [0, N): N itself never comes; 0 when N is 0 or less.
int32_t RandomBelow(int32_t N);
// An integer in [Lo, Hi]; Lo > Hi is the internal error "wrong rand params Lo, Hi".
int32_t RandomInt(int32_t Lo, int32_t Hi);
// The arithmetic of RandomInt for a given draw R in [0, 1).
int32_t RandomIntFromReal(int32_t Lo, int32_t Hi, double R);
