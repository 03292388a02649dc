#pragma once
// Bytes for the benchmarks' files: text-like runs mixed with noise, as
// installed programs and data mix.
#include <QByteArray>

#include <cstdint>

inline QByteArray BenchContent(int size, std::uint32_t seed) {
  QByteArray out(size, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (int i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    out[i] = ((i / 512) % 3) == 0 ? static_cast<char>(x >> 24) : "sanaristikko "[(i / 7) % 13];
  }
  return out;
}
