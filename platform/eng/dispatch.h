// How the engine routes a drawing call to a surface: to the driver's Drv*
// function when the surface's driver hooked it (always to DrvCopyBits when
// a device surface takes part), else to the engine's own Eng* drawing.
#pragma once

#include "platform/eng/ddi.h"

namespace eng {

BOOL BitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
            RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
            ROP4 rop4);
BOOL CopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
              POINTL* pptlSrc);
BOOL StretchBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDst, RECTL* prclSrc,
                POINTL* pptlMask, ULONG iMode);

}  // namespace eng
