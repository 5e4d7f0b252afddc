/*
 * A colour transform is followed from raw image bytes to a relocated object and back to freed
 * memory. The layout tests hand-build images and compare pointers and stored offsets with sums of
 * the part sizes. The refusal test spoils a good two-stage image in one place per case and expects
 * null. The fixture then checks that no block is left under the colour tag, so a transform has to
 * be freed before its test ends. The last test repeats the round trip through the built module.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "tests/colour/fixtures.h"

namespace {

using namespace fixture;

BYTE* Base(ColorTransformObject* x) {
  return reinterpret_cast<BYTE*>(x->image);
}

class TransformTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A test may end with a forced allocation failure still set, so it is cleared here before the
    // leak check.
    eng::MemFailAt(0);
    EXPECT_EQ(eng::MemUsage(kColourTag).blocks, 0u) << eng::MemLeakReport();
  }
};

// Two stages of table sizes 100 and 0 and cache sizes 40 and 60, taken as they are.
TEST_F(TransformTest, RelocationPlacesTablesCachesAndWorkAreas) {
  // The fixed part, two stage records of 104 bytes, 100 bytes of tables, 40 + 60 bytes of caches,
  // then the work areas. The parts lie in this order without gaps.
  const ULONG size = 4780 + 208 + 100 + 100 + COLOR_WORK_BYTES;
  // Filled with a non-zero byte so that anything creation has to clear or overwrite would show.
  std::vector<BYTE> raw(size, 0xA5);
  auto* img = reinterpret_cast<ColorTransformImage*>(raw.data());
  img->size = size;
  img->stageCount = 2;
  auto* st = reinterpret_cast<ColorStage*>(raw.data() + 4780);
  st[0].tableSize = 100;
  st[0].cacheSize = 40;
  st[1].tableSize = 0;
  st[1].cacheSize = 60;

  ColorTransformObject* x = CreateTransformObject(img);
  ASSERT_NE(x, nullptr);
  BYTE* b = Base(x);
  // The four curves are 256 bytes apart. The black and ink tables follow at 512-byte spacing and
  // end at 4780, where the stage records begin.
  EXPECT_EQ(x->outCurve[0], b + 2732);
  EXPECT_EQ(x->outCurve[1], b + 2988);
  EXPECT_EQ(x->outCurve[2], b + 3244);
  EXPECT_EQ(x->outCurve[3], b + 3500);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(x->blackTable), b + 3756);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(x->inkTable), b + 4268);
  ASSERT_NE(x->stages, nullptr);
  EXPECT_EQ(x->stages[0].rec, reinterpret_cast<ColorStage*>(b + 4780));
  EXPECT_EQ(x->stages[0].table, b + 4780 + 208);
  // An empty table gives a null pointer and takes no room, so the caches start right after the
  // first stage's 100 bytes.
  EXPECT_EQ(x->stages[1].table, nullptr);
  EXPECT_EQ(x->stages[0].cache, b + 4780 + 208 + 100);
  EXPECT_EQ(x->stages[1].cache, b + 4780 + 208 + 100 + 40);
  EXPECT_EQ(x->rowBuffer1, b + 4780 + 208 + 200);
  EXPECT_EQ(x->rowBuffer2, x->rowBuffer1 + 19200);
  EXPECT_EQ(x->scratch, x->rowBuffer1 + 38400);
  // The stages share one scratch area, so what one stage leaves there does not survive the next
  // stage's use of it.
  EXPECT_EQ(x->stages[0].scratch, x->scratch);
  EXPECT_EQ(x->stages[1].scratch, x->scratch);
  EXPECT_EQ(x->evaluator, nullptr);
  // The slots of the copy hold the same places as offsets.
  EXPECT_EQ(x->image->stages, 4780u);
  EXPECT_EQ(x->stages[0].rec->stageTable, 4780u + 208);
  EXPECT_EQ(x->stages[1].rec->stageTable, 0u);
  EXPECT_EQ(x->stages[1].rec->cache, 4780u + 208 + 140);
  EXPECT_EQ(x->image->rowBuffer1, 4780u + 408);
  EXPECT_EQ(x->image->inkTable, 4268u);
  // Whatever the image held in the enhancement cache is cleared.
  for (ULONG i = 0; i < COLOR_ENHANCE_CACHE_BYTES; ++i) ASSERT_EQ(x->image->enhanceCache[i], 0);
  EXPECT_EQ(x->enhance.outputRef, nullptr);
  FreeColorTransform(x);
}

TEST_F(TransformTest, NoStagesPutsTheWorkRowsAfterTheFixedPart) {
  std::vector<BYTE> raw(4780 + COLOR_WORK_BYTES, 0);
  reinterpret_cast<ColorTransformImage*>(raw.data())->size = ULONG(raw.size());
  ColorTransformObject* x =
      CreateTransformObject(reinterpret_cast<ColorTransformImage*>(raw.data()));
  ASSERT_NE(x, nullptr);
  // Creation itself accepts an image without stages; the sized copy export is what refuses one, as
  // the case table below shows.
  EXPECT_EQ(x->stages, nullptr);
  EXPECT_EQ(x->image->stages, 0u);
  EXPECT_EQ(x->rowBuffer1, Base(x) + 4780);
  FreeColorTransform(x);
}

// A valid two-stage image with caches for the cached evaluator.
std::vector<BYTE> ValidImage() {
  ImageSpec desc;
  desc.evaluatorKind = 1;
  StageSpec a = RandomStage(2, 3, 3, 17, 1);
  StageSpec b = RandomStage(1, 3, 4, 33, 2);
  // 60 bytes is the least the cached evaluator accepts here; the refusal test tries 59.
  a.cache.assign(5 * 12, 0);
  b.cache.assign(5 * 12, 0);
  desc.stages = {a, b};
  return colourcache::Serialise(desc);
}

ColorStage* StageAt(std::vector<BYTE>& img, int i) {
  // Points into the vector, so it holds only until the vector is resized.
  return reinterpret_cast<ColorStage*>(img.data() + 4780 + 104 * i);
}
ColorTransformImage* Head(std::vector<BYTE>& img) {
  return reinterpret_cast<ColorTransformImage*>(img.data());
}

TEST_F(TransformTest, InconsistentImagesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&, ULONG&)> spoil;
  };
  // The overflow case is chosen for 32-bit arithmetic: 0xFFFFFFFF records of 104 bytes plus 4780
  // wrap round to 4676, which would seem to fit. The case after it has a count whose records would
  // fit the size alone but not behind the fixed part.
  const Case cases[] = {
      {"size beyond the bytes given", [](auto& im, ULONG& n) { n = Head(im)->size - 1; }},
      {"fewer bytes than the fixed part", [](auto&, ULONG& n) { n = 4779; }},
      {"size below the fixed part", [](auto& im, ULONG&) { Head(im)->size = 4000; }},
      {"size short of the work areas", [](auto& im, ULONG&) { Head(im)->size -= 1; }},
      {"no stages", [](auto& im, ULONG&) { Head(im)->stageCount = 0; }},
      {"stage count overflowing", [](auto& im, ULONG&) { Head(im)->stageCount = 0xFFFFFFFF; }},
      {"stage records beyond the size",
       [](auto& im, ULONG&) { Head(im)->stageCount = Head(im)->size / 104; }},
      {"table one byte short", [](auto& im, ULONG&) { StageAt(im, 0)->tableSize -= 1; }},
      {"missing table", [](auto& im, ULONG&) { StageAt(im, 1)->tableSize = 0; }},
      {"grid of 16 points", [](auto& im, ULONG&) { StageAt(im, 0)->gridPoints = 16; }},
      {"five inputs", [](auto& im, ULONG&) { StageAt(im, 0)->inputs = 5; }},
      {"first stage with 8-bit entries", [](auto& im, ULONG&) { StageAt(im, 0)->precision = 1; }},
      {"last stage with four inputs", [](auto& im, ULONG&) { StageAt(im, 1)->inputs = 4; }},
      {"corner offset off by one", [](auto& im, ULONG&) { StageAt(im, 1)->cornerOffset[6] += 1; }},
      {"cache too small for its evaluator",
       [](auto& im, ULONG&) { StageAt(im, 0)->cacheSize = 59; }},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> img = ValidImage();
    ULONG given = ULONG(img.size());
    c.spoil(img, given);
    EXPECT_EQ(CopyColorTransformMToHSized(img.data(), given), nullptr) << c.what;
  }
  // The unspoilt image has to pass, or the refusals above would prove nothing.
  std::vector<BYTE> img = ValidImage();
  HCOLORXFORM ok = CopyColorTransformMToHSized(img.data(), ULONG(img.size()));
  EXPECT_NE(ok, nullptr);
  FreeColorTransform(ok);
  // The run-cache evaluator never touches the caches, so they may be absent.
  Head(img)->evaluatorKind = 0;
  // The size field is left as it was, so the image is now 120 bytes longer than its parts need,
  // and that is accepted.
  StageAt(img, 0)->cacheSize = 0;
  StageAt(img, 1)->cacheSize = 0;
  ok = CopyColorTransformMToH(img.data());
  EXPECT_NE(ok, nullptr);
  FreeColorTransform(ok);
}

TEST_F(TransformTest, NullImageAndFailedAllocationGiveNull) {
  EXPECT_EQ(CopyColorTransformMToH(nullptr), nullptr);
  EXPECT_EQ(CopyColorTransformMToHSized(nullptr, 100000), nullptr);
  std::vector<BYTE> img = ValidImage();
  eng::MemFailAt(1);
  EXPECT_EQ(CopyColorTransformMToH(img.data()), nullptr);
}

TEST_F(TransformTest, FreeDropsTheEnhancementBuffers) {
  std::vector<BYTE> img = ValidImage();
  HCOLORXFORM x = CopyColorTransformMToH(img.data());
  ASSERT_NE(x, nullptr);
  // Each buffer is held by two pointers, so freeing has to release it once, not once per pointer.
  // With the transform's own block that makes three.
  x->enhance.inputCopy = x->enhance.inputCopyRef = static_cast<BYTE*>(ColourAlloc(64));
  x->enhance.outputBits = x->enhance.outputRef = static_cast<BYTE*>(ColourAlloc(64));
  EXPECT_EQ(eng::MemUsage(kColourTag).blocks, 3u);
  // FALSE comes back for a real transform and for null alike, so the return value does not tell
  // success from failure.
  EXPECT_EQ(FreeColorTransform(x), FALSE);
  EXPECT_EQ(FreeColorTransform(nullptr), FALSE);
}

// The rendering driver finds the exports by name in the module file.
TEST_F(TransformTest, ModuleExportsByName) {
  void* dll = dlopen(fixture::BinPath("VARNCOLK.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(dll, nullptr) << dlerror();
  for (const char* name :
       {"CopyColorTransformMToH", "CopyColorTransformMToHSized", "FreeColorTransform",
        "TranslateColors", "TranslateRGBBitmapBits", "TranslateRGBBitmapBitsSC",
        "TranslateRGBBitmapToBinary", "TranslateRGBBitmapToBinarySC",
        "TranslateRGBBitmapToBinaryCache", "TranslateRGBBitmapToBinaryCacheSC",
        "TranslateStretchRGBBitmapToBinary", "TranslateStretchRGBBitmapToBinarySC",
        "TranslateStretchRGBBitmapToGrayBinary", "TranslateRGBBitmapToBinaryWithScaling",
        "DllMain"})
    EXPECT_NE(dlsym(dll, name), nullptr) << name;
  EXPECT_EQ(dlsym(dll, "ConvertPixels"), nullptr);
  auto copy = reinterpret_cast<PFN_CopyColorTransformMToH>(dlsym(dll, "CopyColorTransformMToH"));
  auto free = reinterpret_cast<PFN_FreeColorTransform>(dlsym(dll, "FreeColorTransform"));
  std::vector<BYTE> img = ValidImage();
  HCOLORXFORM x = copy(img.data());
  EXPECT_NE(x, nullptr);
  // The module's block shows in the test's own count, so both use the same engine allocator.
  EXPECT_EQ(eng::MemUsage(kColourTag).blocks, 1u);
  // Has to come before dlclose, because this function's code lives in the module.
  free(x);
  dlclose(dll);
}

}  // namespace
