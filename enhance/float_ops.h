// The module's real arithmetic: single precision, one operation per call, so
// every result is the IEEE single-precision one (the module is built without
// contraction into fused multiply-adds and without fast-math).
#pragma once

namespace enh {

inline float ADD(float a, float b) {
  return a + b;
}
inline float SUB(float a, float b) {
  return a - b;
}
inline float MUL(float a, float b) {
  return a * b;
}
inline float DIV(float a, float b) {
  return a / b;
}
inline float NEG(float a) {
  return -a;
}
inline int LESS_THAN(float a, float b) {
  return a < b ? 1 : 0;
}
inline int GREATER_THAN(float a, float b) {
  return a > b ? 1 : 0;
}
inline int EQUAL(float a, float b) {
  return a == b ? 1 : 0;
}
inline int GREATER_THAN_OR_EQUAL(float a, float b) {
  return a >= b ? 1 : 0;
}

}  // namespace enh
