// A module image for the loader tests.
extern "C" __attribute__((visibility("default"))) int VlTestAnswer() {
  return 42;
}
