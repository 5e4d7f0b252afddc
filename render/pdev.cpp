/*
 * Rejects a null PDEV pointer before reading its two signature fields.
 */
#include "render/pdev.h"

BOOL bValidatePDEV(const PDEV* pdev) {
  return pdev && pdev->signature == PDEV_SIGNATURE && pdev->signature2 == PDEV_SIGNATURE;
}
