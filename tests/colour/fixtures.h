// Small colour transforms for the tests, built with the colour-cache builder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "colour/exports.h"
#include "colour/interp.h"
#include "colour/pipeline.h"
#include "outside/colourcache/image_builder.h"

namespace fixture {

using colourcache::ImageSpec;
using colourcache::StageSpec;

struct XformDeleter {
  void operator()(ColorTransformObject* x) const { FreeColorTransform(x); }
};
using Xform = std::unique_ptr<ColorTransformObject, XformDeleter>;

// A file beside the test binary (the build's bin folder).
std::string BinPath(const char* name);

// The validated copy of a serialised desc.
Xform Make(const ImageSpec& desc);

// A single 8-bit 17-point stage whose node outputs come from `f` applied to
// the node's input values (0, 16, ..., 240, 255).
StageSpec Stage8(uint32_t inSpace, uint32_t outSpace, uint32_t outputs,
                 uint32_t (*f)(uint32_t c, const uint32_t* v));

// Identity on node values: channel c gives input c.
uint32_t Same(uint32_t c, const uint32_t* v);
// 255 minus input c.
uint32_t Inverse(uint32_t c, const uint32_t* v);

// Random table contents, seeded.
StageSpec RandomStage(uint32_t precision, uint32_t inputs, uint32_t outputs, uint32_t grid,
                      uint32_t seed);

// A desc with one stage and tables that change nothing (ink limit off).
ImageSpec Plain(StageSpec stage);

}  // namespace fixture
