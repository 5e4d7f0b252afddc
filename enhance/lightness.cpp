/*
 * Reshapes the lightness of a packed pixel buffer and leaves its colour differences alone.
 * lightness_sigmoid splits the pixels into three float planes, passes only the y plane through the
 * table and sharpness_proc, and joins the planes again into dst. The curve runs before the
 * sharpening, which therefore sees the curved values. The real arithmetic is done one
 * single-precision operation at a time, so regrouping a formula can change a rounded channel.
 */
#include "enhance/lightness.h"

#include "enhance/float_ops.h"
#include "enhance/memory.h"
#include "enhance/sharpen.h"

namespace enh {

// 0, 128 and 255 map to themselves. Values between them darken in the lower half and brighten in
// the upper: 64 becomes about 48.5 and 192 about 207.4.
const std::array<float, 256> table = {
    0.0f,        0.143587291f, 0.378929138f, 0.668475926f, 1.0f,        1.36670256f, 1.76411855f,
    2.1890378f,  2.63901591f,  3.11211419f,  3.60674977f,  4.1215992f,  4.65553665f, 5.20758915f,
    5.77690554f, 6.36273432f,  6.96440458f,  7.58131409f,  8.21291828f, 8.85872173f, 9.51826954f,
    10.1911459f, 10.8769655f,  11.5753727f,  12.2860355f,  13.0086441f, 13.7429094f, 14.4885616f,
    15.2453451f, 16.0130196f,  16.7913551f,  17.580143f,   18.3791733f, 19.1882572f, 20.0072079f,
    20.8358517f, 21.6740227f,  22.5215569f,  23.3783073f,  24.2441216f, 25.1188641f, 26.0023994f,
    26.8945961f, 27.79533f,    28.7044849f,  29.6219425f,  30.5475922f, 31.4813251f, 32.4230423f,
    33.3726387f, 34.3300171f,  35.2950859f,  36.2677574f,  37.2479362f, 38.2355461f, 39.2304955f,
    40.232708f,  41.2421036f,  42.2586098f,  43.2821503f,  44.3126526f, 45.3500519f, 46.3942719f,
    47.4452553f, 48.5029297f,  49.5672379f,  50.6381149f,  51.7154999f, 52.7993393f, 53.8895721f,
    54.986145f,  56.0890007f,  57.1980858f,  58.3133545f,  59.4347458f, 60.5622177f, 61.6957207f,
    62.8352051f, 63.9806213f,  65.1319275f,  66.2890778f,  67.452034f,  68.6207428f, 69.795166f,
    70.9752655f, 72.1609955f,  73.3523178f,  74.5491943f,  75.7515869f, 76.959465f,  78.1727753f,
    79.3914948f, 80.6155777f,  81.8450012f,  83.0797195f,  84.3197021f, 85.5649185f, 86.8153305f,
    88.0709152f, 89.3316345f,  90.5974579f,  91.8683548f,  93.1442947f, 94.4252472f, 95.7111816f,
    97.0020752f, 98.2978973f,  99.5986176f,  100.904205f,  102.214638f, 103.529892f, 104.849937f,
    106.174751f, 107.504303f,  108.838562f,  110.177521f,  111.521141f, 112.8694f,   114.222282f,
    115.57975f,  116.941795f,  118.308388f,  119.679504f,  121.055122f, 122.435219f, 123.819778f,
    125.208778f, 126.602188f,  128.0f,       129.397797f,  130.791153f, 132.180069f, 133.564499f,
    134.944443f, 136.31987f,   137.69075f,   139.057068f,  140.418808f, 141.77594f,  143.128433f,
    144.476288f, 145.819443f,  147.157898f,  148.491623f,  149.820602f, 151.144791f, 152.464188f,
    153.778732f, 155.088425f,  156.393234f,  157.69313f,   158.988068f, 160.278046f, 161.563034f,
    162.842972f, 164.117874f,  165.387665f,  166.652344f,  167.91188f,  169.166214f, 170.415344f,
    171.659225f, 172.897827f,  174.131119f,  175.359039f,  176.581589f, 177.798721f, 179.010376f,
    180.216553f, 181.417191f,  182.612259f,  183.801712f,  184.985519f, 186.163635f, 187.336014f,
    188.502625f, 189.663406f,  190.818344f,  191.967361f,  193.110413f, 194.247482f, 195.378494f,
    196.503418f, 197.622192f,  198.734756f,  199.84108f,   200.941101f, 202.03476f,  203.121994f,
    204.202774f, 205.277008f,  206.344666f,  207.40567f,   208.459946f, 209.507446f, 210.548111f,
    211.581848f, 212.608612f,  213.628311f,  214.640869f,  215.64624f,  216.644318f, 217.635025f,
    218.618286f, 219.594009f,  220.562119f,  221.522507f,  222.475082f, 223.419754f, 224.356415f,
    225.284973f, 226.205322f,  227.117325f,  228.020889f,  228.915894f, 229.8022f,   230.679703f,
    231.548233f, 232.407669f,  233.257874f,  234.098679f,  234.929932f, 235.75145f,  236.56308f,
    237.364624f, 238.155884f,  238.936661f,  239.706757f,  240.465912f, 241.213913f, 241.950485f,
    242.675354f, 243.38826f,   244.088852f,  244.776825f,  245.451828f, 246.113449f, 246.761276f,
    247.394867f, 248.013718f,  248.617279f,  249.204941f,  249.776047f, 250.329834f, 250.865448f,
    251.381912f, 251.878113f,  252.352692f,  252.804077f,  253.230331f, 253.628998f, 253.996857f,
    254.329422f, 254.619873f,  254.855957f,  255.0f,
};

YCbCr Clib_bgr_to_ybr(float b, float g, float r) {
  const int ib = int(b), ig = int(g), ir = int(r);
  YCbCr o;
  o.y = DIV(float(2989 * ir + 5866 * ig + 1145 * ib), 10000.0f);
  o.cb = DIV(float(5000 * ib - 1687 * ir - 3312 * ig), 10000.0f);
  o.cr = DIV(float(5000 * ir - 4183 * ig - 816 * ib), 10000.0f);
  return o;
}

namespace {

float to_channel(float v) {
  // The cast truncates toward zero, so 254.5 gives 255, 255.5 gives 256 and is pulled back to 255,
  // and -0.9 gives 0 without needing the clamp.
  const int i = int(ADD(v, 0.5f));
  if (i >= 256) return 255.0f;
  if (i < 0) return 0.0f;
  return float(i);
}

}  // namespace

// cb and cr are centred on 0, so no offset is taken off first. Pure red returns from 76.2195,
// -43.0185 and 127.5 as r about 255, g about -0.01 and b about 0.03, which to_channel turns into
// 255, 0 and 0.
BGRf Clib_ybr_to_bgr(float y, float cb, float cr) {
  const float r = ADD(y, MUL(1.4022f, cr));
  const float g = ADD(y, ADD(MUL(-0.3456f, cb), MUL(-0.7145f, cr)));
  const float b = ADD(y, MUL(1.771f, cb));
  return {to_channel(b), to_channel(g), to_channel(r)};
}

void RGB_to_YCbCr_proc(const _bgr* src, ULONG count, float* y, float* cb, float* cr) {
  for (ULONG i = 0; i < count; ++i) {
    const YCbCr v = Clib_bgr_to_ybr(float(src[i].b), float(src[i].g), float(src[i].r));
    y[i] = v.y;
    cb[i] = v.cb;
    cr[i] = v.cr;
  }
}

void lightness_sigmoid_proc(float* y, ULONG count) {
  for (ULONG i = 0; i < count; ++i) {
    int c = int(y[i]);
    // The clamp keeps the index inside the 256 entries. The fraction is dropped rather than
    // interpolated, so 64.9 takes the entry for 64.
    c = c < 0 ? 0 : c > 255 ? 255 : c;
    y[i] = table[c];
  }
}

void YCbCr_to_RGB_proc(const float* y, const float* cb, const float* cr, ULONG count, _bgr* dst) {
  for (ULONG i = 0; i < count; ++i) {
    const BGRf v = Clib_ybr_to_bgr(y[i], cb[i], cr[i]);
    // to_channel has already made each value a whole number from 0 to 255, so the casts lose
    // nothing.
    dst[i] = {BYTE(v.b), BYTE(v.g), BYTE(v.r)};
  }
}

int lightness_sigmoid(const _bgr* src, _bgr* dst, ULONG width, ULONG height, int skip,
                      int sharpen) {
  const std::uint64_t count = std::uint64_t(width) * height;
  // The plane routines take a 32-bit count, and a larger one would be cut short by the ULONG casts
  // below.
  if (count > 0xFFFFFFFFu) return 1;
  float* y = static_cast<float*>(enh_alloc(count * sizeof(float)));
  float* cb = static_cast<float*>(enh_alloc(count * sizeof(float)));
  float* cr = static_cast<float*>(enh_alloc(count * sizeof(float)));
  int rc = 1;
  if (y && cb && cr) {
    RGB_to_YCbCr_proc(src, ULONG(count), y, cb, cr);
    if (skip == 0) lightness_sigmoid_proc(y, ULONG(count));
    // sharpness_proc works on the y plane in place. Any sharpen value other than 1 skips it and
    // counts as success.
    rc = sharpen == 1 ? sharpness_proc(y, width, height) : 0;
    // dst is written only here, so a failed allocation or sharpening leaves it untouched.
    if (rc == 0) YCbCr_to_RGB_proc(y, cb, cr, ULONG(count), dst);
  }
  enh_free(cr);
  enh_free(cb);
  enh_free(y);
  return rc;
}

}  // namespace enh
