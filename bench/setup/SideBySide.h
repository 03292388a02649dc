#pragma once
// Two sides timed in the same run: after a warm-up round that is not
// counted, each round runs both, the order alternating round by round (A B,
// B A, ...), so a busy moment of the machine falls on both alike. A side is
// made ready before it is timed (not counted). The figure of a comparison is
// the ratio A/B of each round: its minimum and median.
#include "bench/setup/TimedRun.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

struct TBenchSide {
  std::function<bool()> prepare;  // not timed; false: the side failed
  std::function<qint64()> run;    // milliseconds; -1: the side failed
};

struct TBenchRatio {
  double min = 0;
  double median = 0;
  std::vector<double> a, b;  // each side's milliseconds, round by round
};

inline double BenchMedian(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Rounds of a comparison: "--runs N" on the command line, else 5.
inline int BenchRuns(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) return std::max(1, std::atoi(argv[i + 1]));
  return 5;
}

// False when a side failed (a message says which).
inline bool CompareSides(const char* what, TBenchSide& a, TBenchSide& b, int runs, TBenchRatio& ratio) {
  TBenchSide* sides[2] = {&a, &b};
  for (int round = -1; round < runs; ++round) {
    double ms[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const int side = (k + std::max(round, 0)) % 2;
      if (!sides[side]->prepare()) {
        std::fprintf(stderr, "%s: side %c could not be made ready\n", what, "AB"[side]);
        return false;
      }
      const qint64 took = sides[side]->run();
      if (took < 0) {
        std::fprintf(stderr, "%s: side %c failed\n", what, "AB"[side]);
        return false;
      }
      ms[side] = static_cast<double>(std::max<qint64>(took, 1));
    }
    if (round < 0) continue;  // the warm-up
    ratio.a.push_back(ms[0]);
    ratio.b.push_back(ms[1]);
  }
  std::vector<double> per;
  for (size_t i = 0; i < ratio.a.size(); ++i) per.push_back(ratio.a[i] / ratio.b[i]);
  ratio.min = *std::min_element(per.begin(), per.end());
  ratio.median = BenchMedian(per);
  return true;
}

inline void PrintRatio(const char* name, const TBenchRatio& r) {
  std::printf("%s min %.2f median %.2f (%zu rounds)\n", name, r.min, r.median, r.a.size());
  std::fflush(stdout);  // a long run shows each figure as it comes
}
