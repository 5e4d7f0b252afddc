#!/usr/bin/env python3
"""Writes ui/lang/resource_ids.h, the names of the dialog templates, the
controls and the texts that the interface code refers to, from the tables
below. Each name is checked against the template and string sources of the
language resource files (dialog*.rc.txt, strings.rc.txt), so a name cannot
point at a control or a text that is not there. make_dialogs.py takes its
control IDs from here too. Run it after changing a name or an ID."""

import os
import re

# Dialog templates: name, ID.
DIALOGS = [
    ("IDD_SETUP", 100),
    ("IDD_JOB_OPTIONS", 200),
    ("IDD_IMAGE", 301),
    ("IDD_DEVICE_OPTIONS", 400),
    ("IDD_PAPER_FEED", 600),
    ("IDD_LAYOUT_OPTIONS", 700),
    ("IDD_CUSTOM_POSTER", 800),
    ("IDD_WATERMARKS", 901),
    ("IDD_WATERMARK_EDIT", 1000),
    ("IDD_PRIVATE_JOB", 1100),
    ("IDD_PRIVATE_JOB_PROMPT", 1101),
    ("IDD_ADVANCED", 1201),
    ("IDD_OVERLAYS", 1300),
    ("IDD_OVERLAY_DEFINITIONS", 1400),
    ("IDD_FONTS", 1600),
    ("IDD_SPOOL_ENVIRONMENT", 1700),
    ("IDD_ABOUT", 1800),
    ("IDD_CUSTOM_SIZE", 1900),
    ("IDD_CUSTOM_SIZE_ENVELOPE", 1901),
    ("IDD_USER_PAPERS", 2000),
    ("IDD_SAVE_SETTINGS", 2100),
    ("IDD_CONFLICT", 2200),
    ("IDD_CUSTOM_NUP", 2770),
]

# Controls: name, ID, the templates that hold it. A control that the code
# asks for but no template holds has an empty list, and the header says so.
CONTROLS = [
    # Buttons and pictures that several pages and dialogs share
    ("IDC_DEFAULTS", 20, [100, 200, 301, 400, 600, 901, 1201, 1300, 1600, 1700]),
    ("IDC_RESTORE_ALL", 21, [100, 200, 301, 400, 901, 1300, 1600, 1700]),
    ("IDC_HELP", 50, [301, 600, 700, 800, 901, 1000, 1201, 1300, 1400, 1600, 1700]),
    ("IDC_LOGO", 60, [100, 200, 301, 400]),
    ("IDC_PAPER_SUMMARY", 31, [100]),
    ("IDC_COVER_SUMMARY", 33, [100]),
    ("IDC_SETTINGS_SUMMARY", 32, [100, 200, 301]),
    ("IDC_PRESET_LABEL", 140, [100, 301, 400, 1300, 1700]),
    ("VL_PRESET_COMBO", 141, [100, 301, 400, 901, 1300, 1600, 1700]),
    ("VL_PRESET_SAVE", 142, [100, 301, 400, 901, 1300, 1600, 1700]),
    ("VL_PRESET_DELETE", 143, [100, 301, 400, 901, 1300, 1600, 1700]),
    ("IDC_ABOUT", 442, [100, 400]),
    # The Setup page
    ("IDC_SETUP_PAPER_GROUP", 110, [100]),
    ("IDC_SETUP_PAPER_SIZE_LABEL", 111, [100]),
    ("IDC_SETUP_PAPER_SIZE", 112, [100]),
    ("IDC_SETUP_SOURCE_LABEL", 113, [100]),
    ("IDC_SETUP_SOURCE", 114, [100]),
    ("IDC_SETUP_MEDIA_LABEL", 115, [100]),
    ("IDC_SETUP_MEDIA", 116, [100]),
    ("IDC_SETUP_PAPER_UNIT", 2525, [100]),
    ("IDC_SETUP_FEED", 117, [100]),
    ("IDC_SETUP_LAYOUT_LABEL", 120, [100]),
    ("IDC_SETUP_LAYOUT", 121, [100]),
    ("IDC_SETUP_LAYOUT_OPTIONS", 122, [100]),
    ("IDC_SETUP_DUPLEX_LABEL", 130, [100]),
    ("IDC_SETUP_DUPLEX", 131, [100]),
    ("IDC_SETUP_DUPLEX_PICTURE", 132, [100]),
    ("IDC_SETUP_TRAY_PICTURE", 150, [100]),
    ("IDC_SETUP_RESERVED_SOURCE", 2800, []),
    # The Job options page: print quality in three or in four levels, toner
    # save in levels, job type
    ("IDC_JOB_QUALITY3_FINE", 212, [200]),
    ("IDC_JOB_QUALITY3_HIGH", 213, [200]),
    ("IDC_JOB_QUALITY3_STANDARD", 214, [200]),
    ("IDC_JOB_QUALITY4_FINE", 215, [200]),
    ("IDC_JOB_QUALITY4_HIGH", 216, [200]),
    ("IDC_JOB_QUALITY4_STANDARD", 217, [200]),
    ("IDC_JOB_QUALITY4_DRAFT", 218, [200]),
    ("IDC_JOB_TONER_OFF", 2571, [200]),
    ("IDC_JOB_TONER_1", 2572, [200]),
    ("IDC_JOB_TONER_2", 2573, [200]),
    ("IDC_JOB_TYPE_NORMAL", 221, [200]),
    ("IDC_JOB_TYPE_PROOF", 222, [200]),
    ("IDC_JOB_TYPE_SECURE", 223, [200]),
    ("IDC_JOB_TYPE_STORED", 224, [200]),
    ("IDC_JOB_QUALITY_GROUP", 210, [200]),
    ("IDC_JOB_TYPE_GROUP", 220, [200]),
    ("IDC_JOB_COPIES_LABEL", 226, [200]),
    ("IDC_JOB_ORIENT_GROUP", 230, [200]),
    ("IDC_JOB_BIN_LABEL", 240, [200]),
    ("IDC_JOB_BIN_NOTE", 241, [200]),
    ("IDC_JOB_FINISHING_LABEL", 243, [200]),
    ("IDC_JOB_SCALE_LABEL", 250, [200]),
    ("IDC_JOB_SCALE_PERCENT", 251, [200]),
    ("IDC_JOB_TONER_LABEL", 2570, [200]),
    ("IDC_JOB_MODE_LABEL", 2688, [200]),
    # The Image page
    ("IDC_IMAGE_HALFTONE_FINE", 331, [301]),
    ("IDC_IMAGE_HALFTONE_SMOOTH", 332, [301]),
    ("IDC_IMAGE_HALFTONE_DETAIL", 333, [301]),
    ("IDC_IMAGE_FINISH_GROUP", 370, [301]),
    ("IDC_IMAGE_MODE_GROUP", 310, [301]),
    ("IDC_IMAGE_HALFTONE_GROUP", 330, [301]),
    ("IDC_IMAGE_ADJ_GROUP", 340, [301]),
    ("IDC_IMAGE_ADJ_SETTING_LABEL", 343, [301]),
    # The colour brightness and contrast sliders: label, range, the pictures
    # at the slider's ends; the monochrome pair lies on the same place
    ("IDC_IMAGE_COLOR_BRIGHT_LABEL", 350, [301]),
    ("IDC_IMAGE_COLOR_BRIGHT_RANGE", 351, [301]),
    ("IDC_IMAGE_COLOR_BRIGHT_LOW", 354, [301]),
    ("IDC_IMAGE_COLOR_BRIGHT_HIGH", 355, [301]),
    ("IDC_IMAGE_COLOR_SPACER", 2615, [301]),
    ("IDC_IMAGE_COLOR_CONTRAST_LABEL", 356, [301]),
    ("IDC_IMAGE_COLOR_CONTRAST_RANGE", 2618, [301]),
    ("IDC_IMAGE_COLOR_CONTRAST_LOW", 361, [301]),
    ("IDC_IMAGE_COLOR_CONTRAST_HIGH", 362, [301]),
    ("IDC_IMAGE_MONO_BRIGHT_LABEL", 2606, [301]),
    ("IDC_IMAGE_MONO_BRIGHT_RANGE", 2607, [301]),
    ("IDC_IMAGE_MONO_BRIGHT_LOW", 2616, [301]),
    ("IDC_IMAGE_MONO_BRIGHT_HIGH", 2617, [301]),
    ("IDC_IMAGE_MONO_SPACER", 2608, [301]),
    ("IDC_IMAGE_MONO_CONTRAST_LABEL", 2611, [301]),
    ("IDC_IMAGE_MONO_CONTRAST_RANGE", 2612, [301]),
    ("IDC_IMAGE_MONO_CONTRAST_LOW", 359, [301]),
    ("IDC_IMAGE_MONO_CONTRAST_HIGH", 360, [301]),
    # The monochrome halftone: dither and pattern, and the empty statics
    # below them
    ("IDC_IMAGE_DITHER_LABEL", 2593, [301]),
    ("IDC_IMAGE_PATTERN_LABEL", 2597, [301]),
    ("IDC_IMAGE_MONO_SPACER_1", 2621, [301]),
    ("IDC_IMAGE_MONO_SPACER_2", 2624, [301]),
    ("IDC_IMAGE_MONO_SPACER_3", 2625, [301]),
    ("IDC_IMAGE_MONO_SPACER_4", 2626, [301]),
    ("IDC_IMAGE_MONO_SPACER_5", 2627, [301]),
    ("IDC_IMAGE_MONO_SPACER_6", 2628, [301]),
    # The Device options page
    ("IDC_DEVICE_TRAYS_LABEL", 411, [400]),
    ("IDC_DEVICE_TRAYS", 412, [400]),
    ("IDC_DEVICE_TRAYS_SPIN", 413, [400]),
    ("IDC_DEVICE_DUPLEX", 414, [400]),
    ("IDC_DEVICE_HARD_DISK", 415, [400]),
    ("IDC_DEVICE_JOB_SPOOL", 416, [400]),
    ("IDC_DEVICE_FINISHER", 417, [400]),
    ("IDC_DEVICE_LOWER_TRAY", 2749, [400]),
    ("IDC_DEVICE_EXTRA_TRAY", 2750, [400]),
    ("IDC_DEVICE_PICTURE", 420, [400]),
    ("IDC_DEVICE_NET_LABEL", 430, [400]),
    ("IDC_DEVICE_NET_LIST", 431, [400]),
    ("IDC_DEVICE_NET_READ", 432, [400]),
    ("IDC_DEVICE_SPOOL_ENV", 440, [400]),
    ("IDC_DEVICE_JOB_TYPE_LABEL", 2556, [400]),
    ("IDC_DEVICE_JOB_TYPE", 2557, [400]),
    # The paper-feed dialog
    ("IDC_FEED_FIT", 611, [600]),
    ("IDC_FEED_OUTPUT_SIZE_LABEL", 612, [600]),
    ("IDC_FEED_OUTPUT_SIZE", 613, [600]),
    ("IDC_FEED_COVER", 621, [600]),
    ("IDC_FEED_COVER_SOURCE", 623, [600]),
    ("IDC_FEED_COVER_MEDIA", 625, [600]),
    ("IDC_FEED_AUTO_TRAY", 631, [600]),
    ("IDC_FEED_SIZE_CHECK", 632, [600]),
    ("IDC_FEED_MANUAL", 641, [600]),
    ("IDC_FEED_LONG_EDGE", 642, [600]),
    ("IDC_FEED_TRAY_SIZE", 643, [600]),
    ("IDC_FEED_USER_PAPERS", 650, [600]),
    ("IDC_FEED_OUTPUT_GROUP", 610, [600]),
    ("IDC_FEED_COVER_GROUP", 620, [600]),
    ("IDC_FEED_COVER_SOURCE_LABEL", 622, [600]),
    ("IDC_FEED_COVER_MEDIA_LABEL", 624, [600]),
    ("IDC_FEED_PAPER_GROUP", 630, [600]),
    ("IDC_FEED_TRAY_GROUP", 640, [600]),
    # The layout options dialog
    ("IDC_LAYOUT_BINDING", 730, [700]),
    # The Job options page, its other controls
    ("IDC_JOB_QUALITY_PICTURE", 211, [200]),
    ("IDC_JOB_ENHANCE", 382, [200]),
    ("IDC_JOB_TONER", 219, [200]),
    ("IDC_JOB_TYPE_DETAILS", 225, [200, 400]),
    ("IDC_JOB_COPIES", 227, [200]),
    ("IDC_JOB_COPIES_SPIN", 228, [200]),
    ("IDC_JOB_COLLATE", 229, [200]),
    ("IDC_JOB_PORTRAIT", 231, [200]),
    ("IDC_JOB_LANDSCAPE", 232, [200]),
    ("IDC_JOB_LAND_TURNED", 233, [200]),
    ("IDC_JOB_PORT_TURNED", 234, [200]),
    ("IDC_JOB_ORIENT_PICTURE", 235, [200]),
    ("IDC_JOB_BIN", 242, [200]),
    ("IDC_JOB_FINISHING", 245, [200]),
    ("IDC_JOB_SCALE", 252, [200]),
    ("IDC_JOB_SCALE_SPIN", 253, [200]),
    ("IDC_JOB_SCALE_AUTO", 254, [200]),
    ("IDC_JOB_MODE_SPEED", 2689, [200]),
    ("IDC_JOB_MODE_QUALITY", 2690, [200]),
    ("IDC_JOB_WATERMARK", 260, [200]),
    ("IDC_JOB_OVERLAY", 261, [200]),
    ("IDC_JOB_ADVANCED", 262, [200]),
    ("IDC_JOB_FONTS", 441, [200, 400]),
    ("IDC_JOB_BLANK_SKIP", 265, [200]),
    # The Image page, its other controls
    ("IDC_IMAGE_AUTO", 311, [301]),
    ("IDC_IMAGE_MATCHING", 312, [301]),
    ("IDC_IMAGE_MONO", 313, [301]),
    ("IDC_IMAGE_FIXED_1", 314, [301]),
    ("IDC_IMAGE_FIXED_2", 315, [301]),
    ("IDC_IMAGE_EXT_COLOR", 316, [301]),
    ("IDC_IMAGE_SAMPLE", 320, [301]),
    ("IDC_IMAGE_DENSITY", 327, [301]),
    ("IDC_IMAGE_ADJ_NONE", 341, [301]),
    ("IDC_IMAGE_ADJ_FILE", 342, [301]),
    ("IDC_IMAGE_ADJ_SOFT", 344, [301]),
    ("IDC_IMAGE_ADJ_USER", 345, [301]),
    ("IDC_IMAGE_ADJ_OPT", 346, [301]),
    ("IDC_IMAGE_USER_SETTING", 347, [301]),
    ("IDC_IMAGE_COLOR_BRIGHT_EDIT", 352, [301]),
    ("IDC_IMAGE_COLOR_BRIGHT", 353, [301]),
    ("IDC_IMAGE_COLOR_CONTRAST_EDIT", 357, [301]),
    ("IDC_IMAGE_COLOR_CONTRAST", 358, [301]),
    ("IDC_IMAGE_MONO_BRIGHT_EDIT", 2609, [301]),
    ("IDC_IMAGE_MONO_BRIGHT", 2610, [301]),
    ("IDC_IMAGE_MONO_CONTRAST_EDIT", 2613, [301]),
    ("IDC_IMAGE_MONO_CONTRAST", 2614, [301]),
    ("IDC_IMAGE_DITHER_FINE", 2594, [301]),
    ("IDC_IMAGE_DITHER_COARSE", 2595, [301]),
    ("IDC_IMAGE_PATTERN_1", 2598, [301]),
    ("IDC_IMAGE_PATTERN_2", 2599, [301]),
    ("IDC_IMAGE_PATTERN_3", 2600, [301]),
    ("IDC_IMAGE_SMOOTH", 2629, [301]),
    ("IDC_IMAGE_FINISH_1", 371, [301]),
    ("IDC_IMAGE_FINISH_2", 372, [301]),
    ("IDC_IMAGE_FINISH_4", 373, [301]),
    ("IDC_IMAGE_FINISH_PICTURE", 374, [301]),
    ("IDC_IMAGE_FINISH_COMPOSITE", 2698, [301]),
    ("IDC_IMAGE_FINISH_PURE", 2699, [301]),
    ("IDC_IMAGE_OVERPRINT", 1224, [301]),
    ("IDC_IMAGE_SWATCH", 380, [301]),
    # The layout options dialog, its other controls
    ("IDC_LAYOUT_PREVIEW", 30, [100, 700, 800]),
    ("IDC_LAYOUT_DEFAULTS", 21, [700]),
    ("IDC_LAYOUT_NUP_GROUP", 120, [700]),
    ("IDC_LAYOUT_POSTER_GROUP", 2742, [700]),
    ("IDC_LAYOUT_PAGES_PER_SHEET", 721, [700]),
    ("IDC_LAYOUT_FRAME_LABEL", 722, [700]),
    ("IDC_LAYOUT_FRAME_STYLE", 723, [700]),
    ("IDC_LAYOUT_ORDER_LABEL", 724, [700]),
    ("IDC_LAYOUT_PORTRAIT_LABEL", 725, [700]),
    ("IDC_LAYOUT_LANDSCAPE_LABEL", 726, [700]),
    ("IDC_LAYOUT_PORTRAIT_ORDER", 727, [700]),
    ("IDC_LAYOUT_LANDSCAPE_ORDER", 728, [700]),
    ("IDC_LAYOUT_SIGNATURE", 742, [700]),
    ("IDC_LAYOUT_FOUR_PER_SHEET", 744, [700]),
    ("IDC_LAYOUT_RIGHT_TO_LEFT", 745, [700]),
    ("IDC_LAYOUT_BOOKLET_BINDING", 746, [700]),
    ("IDC_LAYOUT_BOOKLET_OPTION_1", 2746, [700]),
    ("IDC_LAYOUT_BOOKLET_OPTION_2", 2747, [700]),
    ("IDC_LAYOUT_POSTER_SIZE", 761, [700]),
    ("IDC_LAYOUT_CUSTOM_POSTER", 762, [700]),
    ("IDC_LAYOUT_MARKS", 763, [700]),
    ("IDC_LAYOUT_MARK_COLOUR", 764, [700]),
    ("IDC_LAYOUT_OVERLAP", 765, [700]),
    ("IDC_LAYOUT_OVERLAP_WIDTH", 766, [700]),
    ("IDC_LAYOUT_OVERLAP_SPIN", 767, [700]),
    ("IDC_LAYOUT_OVERLAP_UNIT", 768, [700]),
    ("IDC_LAYOUT_MARGIN", 750, [700]),
    ("IDC_LAYOUT_MARGIN_SPIN", 751, [700]),
    ("IDC_LAYOUT_MARGIN_UNIT", 752, [700]),
    ("IDC_LAYOUT_SCALE_MODE", 2682, [700]),
    ("IDC_LAYOUT_PAGES_PER_SHEET_LABEL", 720, [700]),
    ("IDC_LAYOUT_BINDING_LABEL", 729, [700]),
    ("IDC_LAYOUT_SIGNATURE_LABEL", 741, [700]),
    ("IDC_LAYOUT_MARGIN_LABEL", 250, [700]),
    ("IDC_LAYOUT_POSTER_SIZE_LABEL", 760, [700]),
    # Controls that the layout groups show and hide but no template holds
    ("IDC_LAYOUT_NUP_SPARE", 2743, []),
    ("IDC_LAYOUT_BOOKLET_SPARE_1", 740, []),
    ("IDC_LAYOUT_BOOKLET_SPARE_2", 743, []),
    ("IDC_LAYOUT_BOOKLET_SPARE_3", 2744, []),
    ("IDC_LAYOUT_BOOKLET_SPARE_4", 2745, []),
    ("IDC_LAYOUT_MARGIN_SPARE_1", 251, []),
    ("IDC_LAYOUT_MARGIN_SPARE_2", 252, []),
    ("IDC_LAYOUT_MARGIN_SPARE_3", 253, []),
    # The custom poster dialog
    ("IDC_POSTER_DIRECTION_GROUP", 810, [800]),
    ("IDC_POSTER_AUTOMATIC", 811, [800]),
    ("IDC_POSTER_PORTRAIT", 812, [800]),
    ("IDC_POSTER_LANDSCAPE", 813, [800]),
    ("IDC_POSTER_COLUMNS_LABEL", 821, [800]),
    ("IDC_POSTER_COLUMNS", 822, [800]),
    ("IDC_POSTER_ROWS_LABEL", 823, [800]),
    ("IDC_POSTER_ROWS", 824, [800]),
    # The watermark dialog and its editor
    ("IDC_WM_LIST", 911, [901]),
    ("IDC_WM_PREVIEW", 912, [901, 1000]),
    ("IDC_WM_NEW", 913, [901]),
    ("IDC_WM_DELETE", 914, [901]),
    ("IDC_WM_EDIT", 915, [901]),
    ("IDC_WM_PRINTFLAG", 916, [901]),
    ("IDC_WM_UNSAVED", 2715, [901]),
    ("IDC_WM_LIST_LABEL", 910, [901]),
    ("IDC_WM_TEXT_LABEL", 1010, [1000]),
    ("IDC_WM_TEXT", 1011, [1000]),
    ("IDC_WM_SIZE_LABEL", 1012, [1000]),
    ("IDC_WM_SIZE", 1013, [1000]),
    ("IDC_WM_SIZE_SLIDER", 1014, [1000]),
    ("IDC_WM_SIZE_SPIN", 2717, [1000]),
    ("IDC_WM_ANGLE_LABEL", 1015, [1000]),
    ("IDC_WM_ANGLE", 1016, [1000]),
    ("IDC_WM_ANGLE_SLIDER", 1017, [1000]),
    ("IDC_WM_ANGLE_SPIN", 2718, [1000]),
    ("IDC_WM_X_LABEL", 1033, [1000]),
    ("IDC_WM_X", 1034, [1000]),
    ("IDC_WM_X_SPIN", 1035, [1000]),
    ("IDC_WM_X_SLIDER", 2721, [1000]),
    ("IDC_WM_Y_LABEL", 1036, [1000]),
    ("IDC_WM_Y", 1037, [1000]),
    ("IDC_WM_Y_SPIN", 1038, [1000]),
    ("IDC_WM_Y_SLIDER", 2722, [1000]),
    ("IDC_WM_FONT", 1018, [1000]),
    ("IDC_WM_COLOR", 1019, [1000]),
    ("IDC_WM_BOX_FIRST", 1021, [1000]),
    ("IDC_WM_BOX_LAST", 1024, [1000]),
    ("IDC_WM_BOX_GROUP", 1020, [1000]),
    ("IDC_WM_BOX_CIRCLE", 1022, [1000]),
    ("IDC_WM_BOX_FRAME", 1023, [1000]),
    ("IDC_WM_PLACEMENT_LABEL", 1030, [1000]),
    ("IDC_WM_PLACEMENT", 1031, [1000]),
    ("IDC_WM_CENTRED", 2719, [1000]),
    ("IDC_WM_OFFSET", 2720, [1000]),
    # The font substitution dialog
    ("IDC_FONTS_SENT_GROUP", 1610, [1600]),
    ("IDC_FONTS_OUTLINE", 1611, [1600]),
    ("IDC_FONTS_BITMAP", 1612, [1600]),
    ("IDC_FONTS_BITMAP2", 2739, [1600]),
    ("IDC_FONTS_USESUBST", 1613, [1600]),
    ("IDC_FONTS_PICTURE", 1614, [1600]),
    ("IDC_FONTS_TABLE_LABEL", 1620, [1600]),
    ("IDC_FONTS_TT_LABEL", 1621, [1600]),
    ("IDC_FONTS_TT_LIST", 1622, [1600]),
    ("IDC_FONTS_DEV_LABEL", 1623, [1600]),
    ("IDC_FONTS_DEV_LIST", 1624, [1600]),
    ("IDC_FONTS_SAMENAMED", 2740, [1600]),
    # The overlay dialog
    ("IDC_OVERLAYS_PRINT", 1310, [1300]),
    ("IDC_OVERLAYS_CHOSEN_LABEL", 1311, [1300]),
    ("IDC_OVERLAYS_DEFINED_LABEL", 1320, [1300]),
    ("IDC_OVERLAYS_CHOSEN", 1312, [1300]),
    ("IDC_OVERLAYS_ADD", 1313, [1300]),
    ("IDC_OVERLAYS_REMOVE", 1314, [1300]),
    ("IDC_OVERLAYS_DEFINED", 1321, [1300]),
    ("IDC_OVERLAYS_DEFINE", 1322, [1300]),
    ("IDC_OVERLAYS_TEST_PRINT", 1323, [1300]),
    # The overlay definitions dialog
    ("IDC_OVERLAY_DEF_LIST", 1411, [1400]),
    ("IDC_OVERLAY_DEF_ADD", 1412, [1400]),
    ("IDC_OVERLAY_DEF_DELETE", 1413, [1400]),
    ("IDC_OVERLAY_DEF_MODIFY", 1414, [1400]),
    ("IDC_OVERLAY_DEF_NAME", 1421, [1400]),
    ("IDC_OVERLAY_DEF_FORMS", 1423, [1400]),
    ("IDC_OVERLAY_DEF_CODE", 1425, [1400]),
    ("IDC_OVERLAY_DEF_PAGES", 1427, [1400]),
    ("IDC_OVERLAY_DEF_LIST_LABEL", 1410, [1400]),
    ("IDC_OVERLAY_DEF_NAME_LABEL", 1420, [1400]),
    ("IDC_OVERLAY_DEF_FORMS_LABEL", 1422, [1400]),
    ("IDC_OVERLAY_DEF_CODE_LABEL", 1424, [1400]),
    ("IDC_OVERLAY_DEF_PAGES_LABEL", 1426, [1400]),
    ("IDC_OVERLAY_DEF_PAGES_EXAMPLE", 1428, [1400]),
    # The conflict dialog
    ("IDC_CONFLICT_PICTURE", 2210, [2200]),
    ("IDC_CONFLICT_MESSAGE", 2211, [2200]),
    ("IDC_CONFLICT_LIST", 2212, [2200]),
    # The private job dialogs, set on the Job options page and asked at
    # print time
    ("IDC_PRIVATE_JOB_NAME_LABEL", 1111, [1100, 1101]),
    ("IDC_PRIVATE_JOB_NAME", 1112, [1100, 1101]),
    ("IDC_PRIVATE_JOB_ASK", 1113, [1100]),
    ("IDC_PRIVATE_JOB_PIN_LABEL", 1120, [1100, 1101]),
    ("IDC_PRIVATE_JOB_PIN", 1121, [1100, 1101]),
    ("IDC_PRIVATE_JOB_PIN_NOTE", 1122, [1100, 1101]),
    ("IDC_PRIVATE_JOB_KEEP", 2808, [1100, 1101]),
    # The About box
    ("IDC_ABOUT_LOGO", 1810, [1800]),
    ("IDC_ABOUT_MODEL", 1811, [1800]),
    ("IDC_ABOUT_VERSION", 1812, [1800]),
    ("IDC_ABOUT_NOTICE", 1813, [1800]),
    # The dialog that names a set of saved settings
    ("IDC_SAVE_SETTINGS_LABEL", 2110, [2100]),
    ("IDC_SAVE_SETTINGS_NAME", 2111, [2100]),
    ("IDC_SAVE_SETTINGS_WITH_PAPER", 2112, [2100]),
    # The spool environment dialog
    ("IDC_SPOOL_DISK_FREE", 1712, [1700]),
    ("IDC_SPOOL_PHYSICAL_FREE", 1715, [1700]),
    ("IDC_SPOOL_PAGE_FILE_FREE", 1718, [1700]),
    ("IDC_SPOOL_GENERAL", 1721, [1700]),
    ("IDC_SPOOL_DTP", 1722, [1700]),
    ("IDC_SPOOL_WARN", 1723, [1700]),
    ("IDC_SPOOL_STATE", 1731, [1700]),
    ("IDC_SPOOL_CONTENTS_GROUP", 1710, [1700]),
    ("IDC_SPOOL_DISK_FREE_LABEL", 1711, [1700]),
    ("IDC_SPOOL_DISK_FREE_UNIT", 1713, [1700]),
    ("IDC_SPOOL_PHYSICAL_FREE_LABEL", 1714, [1700]),
    ("IDC_SPOOL_PHYSICAL_FREE_UNIT", 1716, [1700]),
    ("IDC_SPOOL_PAGE_FILE_FREE_LABEL", 1717, [1700]),
    ("IDC_SPOOL_PAGE_FILE_FREE_UNIT", 1719, [1700]),
    ("IDC_SPOOL_COMPUTER_GROUP", 1720, [1700]),
    # The Advanced dialog
    ("IDC_ADVANCED_THINOUT_GROUP", 1210, [1201]),
    ("IDC_ADVANCED_THINOUT", 1211, [1201]),
    ("IDC_ADVANCED_THINOUT_SPEED", 1212, [1201]),
    ("IDC_ADVANCED_THINOUT_QUALITY", 1213, [1201]),
    ("IDC_ADVANCED_THINOUT_VALUE", 2703, [1201]),
    ("IDC_ADVANCED_OPTIONS_GROUP", 1220, [1201]),
    ("IDC_ADVANCED_DRIVER_EXPAND", 1221, [1201]),
    ("IDC_ADVANCED_ROP_MULTICOLOR", 1222, [1201]),
    ("IDC_ADVANCED_MATTE", 1223, [1201]),
    ("IDC_ADVANCED_OVERPRINT", 1224, [1201]),
    ("IDC_ADVANCED_ADJUST_LINES", 1225, [1201]),
    ("IDC_ADVANCED_RAW_DATA", 1226, [1201]),
    ("IDC_ADVANCED_PRINTER_COLLATE", 1227, [1201]),
    ("IDC_ADVANCED_MAINTENANCE", 1228, [1201]),
    ("IDC_ADVANCED_FINE_BRUSHES", 1234, [1201]),
    ("IDC_ADVANCED_COLOR", 1235, [1201]),
    ("IDC_ADVANCED_DENSITY", 1236, [1201]),
    ("IDC_ADVANCED_DENSITY_SLIDER", 1237, [1201]),
    ("IDC_ADVANCED_DENSITY_LIGHT", 1238, [1201]),
    ("IDC_ADVANCED_DENSITY_DARK", 1239, [1201]),
    ("IDC_ADVANCED_TONER_SAVE", 2575, [1201]),
    # The hidden controls: the first and last of the hidden run, the edit
    # of the reserved number among them, and the service options
    ("IDC_ADVANCED_HIDDEN_FIRST", 2789, [1201]),
    ("IDC_ADVANCED_RESERVED", 2791, [1201]),
    ("IDC_ADVANCED_HIDDEN_LAST", 2793, [1201]),
    ("IDC_ADVANCED_SERVICE", 2794, [1201]),
    ("IDC_ADVANCED_SERVICE_2", 2795, [1201]),
    ("IDC_ADVANCED_TIFF", 2796, [1201]),
    # The custom paper size dialogs
    ("IDC_CUSTOM_SIZE_WIDTH_LABEL", 1910, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_LENGTH_LABEL", 1912, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_WIDTH", 1911, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_LENGTH", 1913, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_LIMITS", 1920, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_MM", 1931, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_INCH", 1932, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_NORMAL", 1941, [1901]),
    ("IDC_CUSTOM_SIZE_ENVELOPE", 1942, [1901]),
    ("IDC_CUSTOM_SIZE_DEFAULT", 1950, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_LIMITS_GROUP", 1919, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_LONGEST_LABEL", 1924, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_SHORTEST_LABEL", 1925, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_WIDEST_LABEL", 1926, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_NARROWEST_LABEL", 1927, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_UNIT_GROUP", 1930, [1900, 1901]),
    ("IDC_CUSTOM_SIZE_KIND_GROUP", 1940, [1901]),
    # The user-defined papers dialog
    ("IDC_USER_PAPERS_LIST_LABEL", 2009, [2000]),
    ("IDC_USER_PAPERS_NAME_LABEL", 2011, [2000]),
    ("IDC_USER_PAPERS_WIDTH_LABEL", 2013, [2000]),
    ("IDC_USER_PAPERS_LENGTH_LABEL", 2015, [2000]),
    ("IDC_USER_PAPERS_LIMITS_GROUP", 2019, [2000]),
    ("IDC_USER_PAPERS_LONGEST_LABEL", 2024, [2000]),
    ("IDC_USER_PAPERS_SHORTEST_LABEL", 2025, [2000]),
    ("IDC_USER_PAPERS_WIDEST_LABEL", 2026, [2000]),
    ("IDC_USER_PAPERS_NARROWEST_LABEL", 2027, [2000]),
    ("IDC_USER_PAPERS_UNIT_GROUP", 2030, [2000]),
    ("IDC_USER_PAPERS_LIST", 2010, [2000]),
    ("IDC_USER_PAPERS_NAME", 2012, [2000]),
    ("IDC_USER_PAPERS_WIDTH", 2014, [2000]),
    ("IDC_USER_PAPERS_LENGTH", 2016, [2000]),
    ("IDC_USER_PAPERS_LIMITS", 2020, [2000]),
    ("IDC_USER_PAPERS_MM", 2031, [2000]),
    ("IDC_USER_PAPERS_INCH", 2032, [2000]),
    ("IDC_USER_PAPERS_KIND_GROUP", 2040, [2000]),
    ("IDC_USER_PAPERS_NORMAL", 2041, [2000]),
    ("IDC_USER_PAPERS_ENVELOPE", 2042, [2000]),
    ("IDC_USER_PAPERS_ADD", 2050, [2000]),
    ("IDC_USER_PAPERS_CHANGE", 2051, [2000]),
    ("IDC_USER_PAPERS_DELETE", 2052, [2000]),
    # The custom pages-per-sheet dialog
    ("IDC_CUSTOM_NUP_COLUMNS_LABEL", 2777, [2770]),
    ("IDC_CUSTOM_NUP_ROWS_LABEL", 2780, [2770]),
    ("IDC_CUSTOM_NUP_PORTRAIT_LABEL", 2784, [2770]),
    ("IDC_CUSTOM_NUP_LANDSCAPE_LABEL", 2786, [2770]),
    ("IDC_CUSTOM_NUP_COLUMNS", 2778, [2770]),
    ("IDC_CUSTOM_NUP_COLUMNS_SPIN", 2779, [2770]),
    ("IDC_CUSTOM_NUP_ROWS", 2781, [2770]),
    ("IDC_CUSTOM_NUP_ROWS_SPIN", 2782, [2770]),
    ("IDC_CUSTOM_NUP_PORTRAIT_ORDER", 2785, [2770]),
    ("IDC_CUSTOM_NUP_LANDSCAPE_ORDER", 2787, [2770]),
]

# Texts of the string DLL: name, ID. A name whose ID has no text in the
# string sources says so in the header.
STRINGS = [
    ("IDS_SHEET_SETUP", 2014),
    ("IDS_SHEET_JOB_OPTIONS", 2015),
    ("IDS_SHEET_IMAGE", 2004),
    ("IDS_SHEET_DEVICE_OPTIONS", 2013),
    ("IDS_ADVANCED_CAPTION", 2005),
    ("IDS_ABOUT_CAPTION", 2007),
    ("IDS_ABOUT_MODEL_LINE", 2001),
    ("IDS_OVERLAYS_CAPTION", 2010),
    ("IDS_CUSTOM_SIZE_CAPTION", 2202),
    ("IDS_USER_PAPERS_CAPTION", 2204),
    ("IDS_UNIT_MM_SIZE", 2100),
    ("IDS_UNIT_INCH_SIZE", 2101),
    ("IDS_LAYOUT_UNIT_MM", 700),
    ("IDS_LAYOUT_UNIT_INCH", 4636),
    ("IDS_PRINTER_FONT", 3300),
    ("IDS_DELETE_PAPER", 3800),
    ("IDS_WARNING_CAPTION", 3801),
    ("IDS_NUMBER_RANGE", 3804),
    ("IDS_DIRECT_NO_LAYOUT", 4117),
    ("IDS_OVERLAY_CHANGED", 4313),
    ("IDS_COVER_SHEET", 4400),
    ("IDS_BIN_FIRST", 4500),
    ("IDS_BIN_STACKER", 4503),
    ("IDS_LAYOUT_FIRST", 4600),
    ("IDS_DUPLEX_OFF", 4700),
    ("IDS_FINISHING_FIRST", 5400),
    ("IDS_CUSTOM_NUP_CAPTION", 7410),
    ("IDS_PRIVATE_JOB_CAPTION", 7900),
    ("IDS_OVERLAY_PAGES_FIRST", 8400),
    ("IDS_OVERLAY_COLUMN_NAME", 8507),
    ("IDS_OVERLAY_COLUMN_PAGES", 8508),
    ("IDS_OVERLAY_DEFINITIONS_CAPTION", 8609),
    ("IDS_OVERLAY_IN_USE", 8715),
    ("IDS_SUMMARY_PAPER", 9100),
    ("IDS_SUMMARY_SOURCE", 9101),
    ("IDS_SUMMARY_MEDIA", 9102),
    ("IDS_SUMMARY_COLOUR", 9103),
    ("IDS_SUMMARY_QUALITY", 9104),
    ("IDS_CONFLICT_MESSAGE", 9200),
    ("IDS_CONFLICT_COLUMN_SETTING", 9201),
    ("IDS_CONFLICT_COLUMN_NOW", 9202),
    ("IDS_CONFLICT_COLUMN_CHANGED", 9203),
    ("IDS_CONFLICT_PAPER_SIZE", 9204),
    ("IDS_CONFLICT_SOURCE", 9205),
    ("IDS_CONFLICT_MEDIA", 9206),
    ("IDS_CONFLICT_DUPLEX", 9207),
    ("IDS_CONFLICT_BIN", 9208),
    ("IDS_CONFLICT_LAYOUT", 9209),
    ("IDS_CONFLICT_QUALITY", 9210),
    ("IDS_CONFLICT_COLOUR", 9211),
    ("IDS_CONFLICT_FEED", 9212),
    ("IDS_CONFLICT_FINISHING", 9213),
    ("IDS_FEED_LONG_EDGE", 9300),
    ("IDS_FEED_SHORT_EDGE", 9301),
    ("IDS_PAPER_FEED_CAPTION", 9701),
    ("IDS_SAVE_SETTINGS_CAPTION", 10304),
    ("IDS_BUTTON_OK", 10307),
    ("IDS_BUTTON_CANCEL", 10308),
    ("IDS_CUSTOM_POSTER_CAPTION", 10600),
    ("IDS_POSTER_SIZE_FIRST", 10700),
    ("IDS_PERMANENT_OVERLAY", 11500),
    ("IDS_OVERLAY_NUMBER", 11501),
    ("IDS_KEY_COMMAND", 11502),
    ("IDS_FRAME_NONE", 1100),
    # The user-defined papers dialog's warnings
    ("IDS_PAPER_LENGTH_SHORT", 1904),
    ("IDS_PAPER_WIDTH_RANGE", 1905),
    ("IDS_PAPER_LENGTH_RANGE", 1906),
    ("IDS_PAPER_NAME_COMMA", 1907),
    ("IDS_PAPER_NAME_EXISTS", 1908),
    ("IDS_PAPER_LIST_FULL", 1916),
    # The settings file and keys that show the special media types
    ("IDS_MEDIA_SECTION", 2058),
    ("IDS_MEDIA_KEY_CUSTOM", 2060),
    ("IDS_MEDIA_KEY_SPECIAL1", 2061),
    ("IDS_MEDIA_KEY_SPECIAL2", 2062),
    # Presets
    ("IDS_PRESET_CONFIRM_DELETE", 4119),
    ("IDS_PRESET_DEFAULTS", 9604),
    ("IDS_PRESET_CURRENT", 9606),
    ("IDS_PRESET_NAME_LONG", 10300),
    ("IDS_PRESET_LIST_FULL", 10301),
    ("IDS_PRESET_NAME_EXISTS", 10302),
    ("IDS_PRESET_NAME_EMPTY", 10303),
    # The overlay dialogs' warnings
    ("IDS_OVERLAY_NAME", 8700),
    ("IDS_OVERLAY_NAME_EMPTY", 8701),
    ("IDS_OVERLAY_NAME_BANG", 8702),
    ("IDS_OVERLAY_FORMS", 8703),
    ("IDS_OVERLAY_FORMS_EMPTY", 8704),
    ("IDS_OVERLAY_FORMS_CHARACTERS", 8705),
    ("IDS_OVERLAY_FORM_TOO_HIGH", 8706),
    ("IDS_OVERLAY_FORMS_TOO_MANY", 8707),
    ("IDS_OVERLAY_FORMS_NONE", 8708),
    ("IDS_OVERLAY_PAGES", 8709),
    ("IDS_OVERLAY_PAGES_CHARACTERS", 8710),
    ("IDS_OVERLAY_PAGE_TOO_HIGH", 8711),
    ("IDS_OVERLAY_PAGES_EMPTY", 8712),
    ("IDS_OVERLAY_CHOSEN_FULL", 8713),
    ("IDS_OVERLAY_LIST_FULL", 8714),
    ("IDS_OVERLAY_TEST_NONE", 8716),
    ("IDS_OVERLAY_TEST_SENT", 8903),
    ("IDS_OVERLAY_TEST_CAPTION", 8904),
    ("IDS_SWATCH_MISSING", 8910),
    # The watermark dialogs
    ("IDS_WM_NONE", 1702),
    ("IDS_WM_CAPTION", 2006),
    ("IDS_WM_CONFIRM_DELETE", 3802),
    ("IDS_WM_LIST_FULL", 3905),
    ("IDS_WM_PLACEMENT_FIRST", 10100),
    ("IDS_WM_EDIT_CAPTION", 10400),
    # The font substitution dialog
    ("IDS_FONTS_CAPTION", 2008),
    ("IDS_FONTS_DOWNLOAD", 3600),
    ("IDS_FONTS_CHARSET", 3700),
    ("IDS_FONTS_PITCH", 3701),
    # The spool environment dialog
    ("IDS_SPOOL_CAPTION", 2012),
    ("IDS_SPOOL_ALL_WELL", 10200),
    ("IDS_SPOOL_ADVICE", 10204),
    ("IDS_SPOOL_DISK_SHORT", 10201),
    ("IDS_SPOOL_MEMORY_SHORT", 10202),
]

# The names as this module's own, for the generators that import it.
globals().update({name: ident for name, ident, *_ in DIALOGS + CONTROLS + STRINGS})


def unquote(text):
    return re.sub(r"\\u([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)),
                  text.replace('\\"', '"'))


def read_templates(here):
    """Template ID -> {control ID: (class, text), "caption": caption} of every
    dialog source, in its first language."""
    templates = {}
    current = None
    for name in sorted(os.listdir(here)):
        if not re.fullmatch(r"dialog\d+\.rc\.txt", name):
            continue
        with open(os.path.join(here, name), encoding="utf-8") as f:
            for line in f:
                m = re.match(r"dialogex (\d+) ", line)
                if m:
                    current = templates.setdefault(int(m.group(1)), {})
                    continue
                m = re.match(r'\s*caption "((?:[^"\\]|\\.)*)"', line)
                if m and current is not None:
                    current.setdefault("caption", unquote(m.group(1)))
                    continue
                m = re.match(r'\s*control "((?:[^"\\]|\\.)*)" (\d+) ("[^"]*"|\S+)', line)
                if m and current is not None:
                    current.setdefault(int(m.group(2)), (m.group(3).strip('"'),
                                                         unquote(m.group(1))))
    return templates


def read_strings(here):
    """String ID -> English text."""
    texts = {}
    english = False
    with open(os.path.join(here, "strings.rc.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"language (\d+)", line)
            if m:
                english = m.group(1) == "1033"
            m = re.match(r'string (\d+) "((?:[^"\\]|\\.)*)"', line)
            if m and english:
                texts[int(m.group(1))] = unquote(m.group(2))
    return texts


def note(text, width=60):
    text = text.replace("&", "").replace("\n", " ")
    return text if len(text) <= width else text[:width - 3] + "..."


def header(templates, texts):
    errors = []
    names = [n for n, *_ in DIALOGS + CONTROLS + STRINGS]
    for n in {n for n in names if names.count(n) > 1}:
        errors.append("%s is named twice" % n)
    out = ["// The IDs of the dialog templates, controls and texts of the language",
           "// resource files that the interface code names. Written by",
           "// outside/langres/make_resource_ids.py from its tables; do not edit.",
           "#pragma once", "",
           "// Dialog templates"]
    for name, ident in DIALOGS:
        if ident not in templates:
            errors.append("%s: no template %d" % (name, ident))
        out.append('// "%s"' % note(templates.get(ident, {}).get("caption", "")))
        out.append("inline constexpr int %s = %d;" % (name, ident))
    out += ["", "// Controls, with their class and English text"]
    for name, ident, where in CONTROLS:
        found = None
        for t in where:
            if ident not in templates.get(t, {}):
                errors.append("%s: template %d has no control %d" % (name, t, ident))
            else:
                found = found or templates[t][ident]
        cls, text = found or ("", "")
        comment = cls + (' "%s"' % note(text) if text else "")
        if not where:
            comment = "in no template; the code asks for it all the same"
        out.append("// %s" % comment)
        out.append("inline constexpr int %s = %d;" % (name, ident))
    out += ["", "// Texts, with their English wording"]
    for name, ident in STRINGS:
        text = texts.get(ident)
        comment = '"%s"' % note(text) if text is not None else "no text in the string sources"
        out.append("// %s" % comment)
        out.append("inline constexpr unsigned %s = %d;" % (name, ident))
    return "\n".join(out) + "\n", errors


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    text, errors = header(read_templates(here), read_strings(here))
    if errors:
        raise SystemExit("make_resource_ids.py: " + "; ".join(sorted(errors)))
    target = os.path.join(here, "..", "..", "ui", "lang", "resource_ids.h")
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)
