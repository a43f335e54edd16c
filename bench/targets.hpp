// The targets a benchmark reports against: each figure beside its bound, met or not.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

class Targets {
 public:
  explicit Targets(int width) : width_(width) {}
  // Adds a line for a figure whose value must be at most most.
  void add(const std::string& what, double value, double most) {
    char line[256];
    std::snprintf(line, sizeof line, "  %-*s %6.3f  (<= %.2f) %s\n", width_, what.c_str(), value,
                  most, value > 0 && value <= most ? "met" : "NOT MET");
    lines_ += line;
  }
  void print() const { std::printf("\nTargets:\n%s", lines_.c_str()); }

 private:
  int width_;
  std::string lines_;
};

}  // namespace bench
