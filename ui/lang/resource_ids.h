// The IDs of the dialog templates, controls and texts of the language
// resource files that the interface code names. Written by
// outside/langres/make_resource_ids.py from its tables; do not edit.
#pragma once

// Dialog templates
// "Setup"
inline constexpr int IDD_SETUP = 100;
// "Job options"
inline constexpr int IDD_JOB_OPTIONS = 200;
// "Image"
inline constexpr int IDD_IMAGE = 301;
// "Device options"
inline constexpr int IDD_DEVICE_OPTIONS = 400;
// "Paper feed"
inline constexpr int IDD_PAPER_FEED = 600;
// "Layout options"
inline constexpr int IDD_LAYOUT_OPTIONS = 700;
// "Custom poster"
inline constexpr int IDD_CUSTOM_POSTER = 800;
// "Watermarks"
inline constexpr int IDD_WATERMARKS = 901;
// "Edit watermark"
inline constexpr int IDD_WATERMARK_EDIT = 1000;
// "Private job"
inline constexpr int IDD_PRIVATE_JOB = 1100;
// "Private job"
inline constexpr int IDD_PRIVATE_JOB_PROMPT = 1101;
// "Advanced"
inline constexpr int IDD_ADVANCED = 1201;
// "Overlays"
inline constexpr int IDD_OVERLAYS = 1300;
// "Define overlays"
inline constexpr int IDD_OVERLAY_DEFINITIONS = 1400;
// "TrueType fonts"
inline constexpr int IDD_FONTS = 1600;
// "Spool environment"
inline constexpr int IDD_SPOOL_ENVIRONMENT = 1700;
// "About"
inline constexpr int IDD_ABOUT = 1800;
// "Custom paper size"
inline constexpr int IDD_CUSTOM_SIZE = 1900;
// "Custom paper size"
inline constexpr int IDD_CUSTOM_SIZE_ENVELOPE = 1901;
// "User-defined papers"
inline constexpr int IDD_USER_PAPERS = 2000;
// "Save settings"
inline constexpr int IDD_SAVE_SETTINGS = 2100;
// "Conflict"
inline constexpr int IDD_CONFLICT = 2200;
// "Custom pages per sheet"
inline constexpr int IDD_CUSTOM_NUP = 2770;

// Controls, with their class and English text
// button "Defaults"
inline constexpr int IDC_DEFAULTS = 20;
// button "Restore all"
inline constexpr int IDC_RESTORE_ALL = 21;
// button "Help"
inline constexpr int IDC_HELP = 50;
// VYRBITMAP_CTL
inline constexpr int IDC_LOGO = 60;
// static
inline constexpr int IDC_PAPER_SUMMARY = 31;
// static
inline constexpr int IDC_COVER_SUMMARY = 33;
// static
inline constexpr int IDC_SETTINGS_SUMMARY = 32;
// static "Preset:"
inline constexpr int IDC_PRESET_LABEL = 140;
// combobox
inline constexpr int VL_PRESET_COMBO = 141;
// button "Save..."
inline constexpr int VL_PRESET_SAVE = 142;
// button "Delete"
inline constexpr int VL_PRESET_DELETE = 143;
// button "About..."
inline constexpr int IDC_ABOUT = 442;
// button "Paper"
inline constexpr int IDC_SETUP_PAPER_GROUP = 110;
// static "Paper size:"
inline constexpr int IDC_SETUP_PAPER_SIZE_LABEL = 111;
// combobox
inline constexpr int IDC_SETUP_PAPER_SIZE = 112;
// static "Paper source:"
inline constexpr int IDC_SETUP_SOURCE_LABEL = 113;
// combobox
inline constexpr int IDC_SETUP_SOURCE = 114;
// static "Media type:"
inline constexpr int IDC_SETUP_MEDIA_LABEL = 115;
// combobox
inline constexpr int IDC_SETUP_MEDIA = 116;
// static
inline constexpr int IDC_SETUP_PAPER_UNIT = 2525;
// button "Feed..."
inline constexpr int IDC_SETUP_FEED = 117;
// static "Layout:"
inline constexpr int IDC_SETUP_LAYOUT_LABEL = 120;
// combobox
inline constexpr int IDC_SETUP_LAYOUT = 121;
// button "Options..."
inline constexpr int IDC_SETUP_LAYOUT_OPTIONS = 122;
// static "Duplex:"
inline constexpr int IDC_SETUP_DUPLEX_LABEL = 130;
// combobox
inline constexpr int IDC_SETUP_DUPLEX = 131;
// VYRBITMAP_CTL
inline constexpr int IDC_SETUP_DUPLEX_PICTURE = 132;
// VYRPAGE_REGION_CTL
inline constexpr int IDC_SETUP_TRAY_PICTURE = 150;
// in no template; the code asks for it all the same
inline constexpr int IDC_SETUP_RESERVED_SOURCE = 2800;
// button "Fine"
inline constexpr int IDC_JOB_QUALITY3_FINE = 212;
// button "High"
inline constexpr int IDC_JOB_QUALITY3_HIGH = 213;
// button "Standard"
inline constexpr int IDC_JOB_QUALITY3_STANDARD = 214;
// button "Fine"
inline constexpr int IDC_JOB_QUALITY4_FINE = 215;
// button "High"
inline constexpr int IDC_JOB_QUALITY4_HIGH = 216;
// button "Standard"
inline constexpr int IDC_JOB_QUALITY4_STANDARD = 217;
// button "Draft"
inline constexpr int IDC_JOB_QUALITY4_DRAFT = 218;
// button "Off"
inline constexpr int IDC_JOB_TONER_OFF = 2571;
// button "1"
inline constexpr int IDC_JOB_TONER_1 = 2572;
// button "2"
inline constexpr int IDC_JOB_TONER_2 = 2573;
// button "Normal"
inline constexpr int IDC_JOB_TYPE_NORMAL = 221;
// button "Proof"
inline constexpr int IDC_JOB_TYPE_PROOF = 222;
// button "Secure"
inline constexpr int IDC_JOB_TYPE_SECURE = 223;
// button "Stored"
inline constexpr int IDC_JOB_TYPE_STORED = 224;
// button "Print quality"
inline constexpr int IDC_JOB_QUALITY_GROUP = 210;
// button "Job type"
inline constexpr int IDC_JOB_TYPE_GROUP = 220;
// static "Copies:"
inline constexpr int IDC_JOB_COPIES_LABEL = 226;
// button "Orientation"
inline constexpr int IDC_JOB_ORIENT_GROUP = 230;
// static "Output bin:"
inline constexpr int IDC_JOB_BIN_LABEL = 240;
// static
inline constexpr int IDC_JOB_BIN_NOTE = 241;
// static "Finishing:"
inline constexpr int IDC_JOB_FINISHING_LABEL = 243;
// static "Scale:"
inline constexpr int IDC_JOB_SCALE_LABEL = 250;
// static "%"
inline constexpr int IDC_JOB_SCALE_PERCENT = 251;
// static "Toner:"
inline constexpr int IDC_JOB_TONER_LABEL = 2570;
// static "Print mode:"
inline constexpr int IDC_JOB_MODE_LABEL = 2688;
// button "Fine"
inline constexpr int IDC_IMAGE_HALFTONE_FINE = 331;
// button "Smooth"
inline constexpr int IDC_IMAGE_HALFTONE_SMOOTH = 332;
// button "Detail"
inline constexpr int IDC_IMAGE_HALFTONE_DETAIL = 333;
// button "Black finish"
inline constexpr int IDC_IMAGE_FINISH_GROUP = 370;
// button "Colour mode"
inline constexpr int IDC_IMAGE_MODE_GROUP = 310;
// button "Halftone"
inline constexpr int IDC_IMAGE_HALFTONE_GROUP = 330;
// button "Colour adjustment"
inline constexpr int IDC_IMAGE_ADJ_GROUP = 340;
// static "Setting:"
inline constexpr int IDC_IMAGE_ADJ_SETTING_LABEL = 343;
// static "Brightness:"
inline constexpr int IDC_IMAGE_COLOR_BRIGHT_LABEL = 350;
// static "-50..50"
inline constexpr int IDC_IMAGE_COLOR_BRIGHT_RANGE = 351;
// VYRBITMAP_CTL
inline constexpr int IDC_IMAGE_COLOR_BRIGHT_LOW = 354;
// VYRBITMAP_CTL
inline constexpr int IDC_IMAGE_COLOR_BRIGHT_HIGH = 355;
// static
inline constexpr int IDC_IMAGE_COLOR_SPACER = 2615;
// static "Contrast:"
inline constexpr int IDC_IMAGE_COLOR_CONTRAST_LABEL = 356;
// static "-50..50"
inline constexpr int IDC_IMAGE_COLOR_CONTRAST_RANGE = 2618;
// VYRBITMAP_CTL
inline constexpr int IDC_IMAGE_COLOR_CONTRAST_LOW = 361;
// VYRBITMAP_CTL
inline constexpr int IDC_IMAGE_COLOR_CONTRAST_HIGH = 362;
// static "Brightness:"
inline constexpr int IDC_IMAGE_MONO_BRIGHT_LABEL = 2606;
// static "-50..50"
inline constexpr int IDC_IMAGE_MONO_BRIGHT_RANGE = 2607;
// VYRBITMAP_CTL
inline constexpr int IDC_IMAGE_MONO_BRIGHT_LOW = 2616;
// VYRBITMAP_CTL
inline constexpr int IDC_IMAGE_MONO_BRIGHT_HIGH = 2617;
// static
inline constexpr int IDC_IMAGE_MONO_SPACER = 2608;
// static "Contrast:"
inline constexpr int IDC_IMAGE_MONO_CONTRAST_LABEL = 2611;
// static "-50..50"
inline constexpr int IDC_IMAGE_MONO_CONTRAST_RANGE = 2612;
// VYRBITMAP_CTL
inline constexpr int IDC_IMAGE_MONO_CONTRAST_LOW = 359;
// VYRBITMAP_CTL
inline constexpr int IDC_IMAGE_MONO_CONTRAST_HIGH = 360;
// static "Dither:"
inline constexpr int IDC_IMAGE_DITHER_LABEL = 2593;
// static "Pattern:"
inline constexpr int IDC_IMAGE_PATTERN_LABEL = 2597;
// static
inline constexpr int IDC_IMAGE_MONO_SPACER_1 = 2621;
// static
inline constexpr int IDC_IMAGE_MONO_SPACER_2 = 2624;
// static
inline constexpr int IDC_IMAGE_MONO_SPACER_3 = 2625;
// static
inline constexpr int IDC_IMAGE_MONO_SPACER_4 = 2626;
// static
inline constexpr int IDC_IMAGE_MONO_SPACER_5 = 2627;
// static
inline constexpr int IDC_IMAGE_MONO_SPACER_6 = 2628;
// static "Paper trays:"
inline constexpr int IDC_DEVICE_TRAYS_LABEL = 411;
// edit
inline constexpr int IDC_DEVICE_TRAYS = 412;
// msctls_updown32
inline constexpr int IDC_DEVICE_TRAYS_SPIN = 413;
// button "Duplex unit"
inline constexpr int IDC_DEVICE_DUPLEX = 414;
// button "Hard disk"
inline constexpr int IDC_DEVICE_HARD_DISK = 415;
// button "Job spooling"
inline constexpr int IDC_DEVICE_JOB_SPOOL = 416;
// button "Finisher"
inline constexpr int IDC_DEVICE_FINISHER = 417;
// button "Lower tray unit"
inline constexpr int IDC_DEVICE_LOWER_TRAY = 2749;
// button "Extra tray"
inline constexpr int IDC_DEVICE_EXTRA_TRAY = 2750;
// VYRBITMAP_CTL
inline constexpr int IDC_DEVICE_PICTURE = 420;
// static "Options in the printer:"
inline constexpr int IDC_DEVICE_NET_LABEL = 430;
// SysListView32
inline constexpr int IDC_DEVICE_NET_LIST = 431;
// button "Read"
inline constexpr int IDC_DEVICE_NET_READ = 432;
// button "Spooling..."
inline constexpr int IDC_DEVICE_SPOOL_ENV = 440;
// static "Job type:"
inline constexpr int IDC_DEVICE_JOB_TYPE_LABEL = 2556;
// combobox
inline constexpr int IDC_DEVICE_JOB_TYPE = 2557;
// button "Fit to the output size"
inline constexpr int IDC_FEED_FIT = 611;
// static "Output size:"
inline constexpr int IDC_FEED_OUTPUT_SIZE_LABEL = 612;
// combobox
inline constexpr int IDC_FEED_OUTPUT_SIZE = 613;
// button "Print a cover sheet"
inline constexpr int IDC_FEED_COVER = 621;
// combobox
inline constexpr int IDC_FEED_COVER_SOURCE = 623;
// combobox
inline constexpr int IDC_FEED_COVER_MEDIA = 625;
// button "Automatic tray selection"
inline constexpr int IDC_FEED_AUTO_TRAY = 631;
// button "Check the paper size"
inline constexpr int IDC_FEED_SIZE_CHECK = 632;
// button "Manual feed"
inline constexpr int IDC_FEED_MANUAL = 641;
// button "Long edge first"
inline constexpr int IDC_FEED_LONG_EDGE = 642;
// button "Use the tray's paper size"
inline constexpr int IDC_FEED_TRAY_SIZE = 643;
// button "User-defined papers..."
inline constexpr int IDC_FEED_USER_PAPERS = 650;
// button "Output size"
inline constexpr int IDC_FEED_OUTPUT_GROUP = 610;
// button "Cover sheet"
inline constexpr int IDC_FEED_COVER_GROUP = 620;
// static "Paper source:"
inline constexpr int IDC_FEED_COVER_SOURCE_LABEL = 622;
// static "Media type:"
inline constexpr int IDC_FEED_COVER_MEDIA_LABEL = 624;
// button "Paper feed"
inline constexpr int IDC_FEED_PAPER_GROUP = 630;
// button "Multi-purpose tray"
inline constexpr int IDC_FEED_TRAY_GROUP = 640;
// combobox
inline constexpr int IDC_LAYOUT_BINDING = 730;
// VYRBITMAP_CTL
inline constexpr int IDC_JOB_QUALITY_PICTURE = 211;
// button "Image enhancement"
inline constexpr int IDC_JOB_ENHANCE = 382;
// button "Toner save"
inline constexpr int IDC_JOB_TONER = 219;
// button "Details..."
inline constexpr int IDC_JOB_TYPE_DETAILS = 225;
// edit
inline constexpr int IDC_JOB_COPIES = 227;
// msctls_updown32
inline constexpr int IDC_JOB_COPIES_SPIN = 228;
// button "Collate"
inline constexpr int IDC_JOB_COLLATE = 229;
// button "Portrait"
inline constexpr int IDC_JOB_PORTRAIT = 231;
// button "Landscape"
inline constexpr int IDC_JOB_LANDSCAPE = 232;
// button "Rotated 180°"
inline constexpr int IDC_JOB_LAND_TURNED = 233;
// button "Portrait turned"
inline constexpr int IDC_JOB_PORT_TURNED = 234;
// VYRBITMAP_CTL
inline constexpr int IDC_JOB_ORIENT_PICTURE = 235;
// combobox
inline constexpr int IDC_JOB_BIN = 242;
// combobox
inline constexpr int IDC_JOB_FINISHING = 245;
// edit
inline constexpr int IDC_JOB_SCALE = 252;
// msctls_updown32
inline constexpr int IDC_JOB_SCALE_SPIN = 253;
// button "Auto"
inline constexpr int IDC_JOB_SCALE_AUTO = 254;
// button "Speed"
inline constexpr int IDC_JOB_MODE_SPEED = 2689;
// button "Quality"
inline constexpr int IDC_JOB_MODE_QUALITY = 2690;
// button "Watermark..."
inline constexpr int IDC_JOB_WATERMARK = 260;
// button "Overlay..."
inline constexpr int IDC_JOB_OVERLAY = 261;
// button "Advanced..."
inline constexpr int IDC_JOB_ADVANCED = 262;
// button "Fonts..."
inline constexpr int IDC_JOB_FONTS = 441;
// button "Skip blank pages"
inline constexpr int IDC_JOB_BLANK_SKIP = 265;
// button "Automatic"
inline constexpr int IDC_IMAGE_AUTO = 311;
// button "Colour matching"
inline constexpr int IDC_IMAGE_MATCHING = 312;
// button "Monochrome"
inline constexpr int IDC_IMAGE_MONO = 313;
// button "Vivid"
inline constexpr int IDC_IMAGE_FIXED_1 = 314;
// button "Photo"
inline constexpr int IDC_IMAGE_FIXED_2 = 315;
// button "External colour data"
inline constexpr int IDC_IMAGE_EXT_COLOR = 316;
// VYRBITMAP_CTL
inline constexpr int IDC_IMAGE_SAMPLE = 320;
// button "Office document density"
inline constexpr int IDC_IMAGE_DENSITY = 327;
// button "None"
inline constexpr int IDC_IMAGE_ADJ_NONE = 341;
// button "Matching"
inline constexpr int IDC_IMAGE_ADJ_FILE = 342;
// button "Soft"
inline constexpr int IDC_IMAGE_ADJ_SOFT = 344;
// button "Stored"
inline constexpr int IDC_IMAGE_ADJ_USER = 345;
// combobox
inline constexpr int IDC_IMAGE_ADJ_OPT = 346;
// combobox
inline constexpr int IDC_IMAGE_USER_SETTING = 347;
// edit
inline constexpr int IDC_IMAGE_COLOR_BRIGHT_EDIT = 352;
// msctls_trackbar32
inline constexpr int IDC_IMAGE_COLOR_BRIGHT = 353;
// edit
inline constexpr int IDC_IMAGE_COLOR_CONTRAST_EDIT = 357;
// msctls_trackbar32
inline constexpr int IDC_IMAGE_COLOR_CONTRAST = 358;
// edit
inline constexpr int IDC_IMAGE_MONO_BRIGHT_EDIT = 2609;
// msctls_trackbar32
inline constexpr int IDC_IMAGE_MONO_BRIGHT = 2610;
// edit
inline constexpr int IDC_IMAGE_MONO_CONTRAST_EDIT = 2613;
// msctls_trackbar32
inline constexpr int IDC_IMAGE_MONO_CONTRAST = 2614;
// button "Fine"
inline constexpr int IDC_IMAGE_DITHER_FINE = 2594;
// button "Coarse"
inline constexpr int IDC_IMAGE_DITHER_COARSE = 2595;
// button "1"
inline constexpr int IDC_IMAGE_PATTERN_1 = 2598;
// button "2"
inline constexpr int IDC_IMAGE_PATTERN_2 = 2599;
// button "3"
inline constexpr int IDC_IMAGE_PATTERN_3 = 2600;
// button "Smooth edges"
inline constexpr int IDC_IMAGE_SMOOTH = 2629;
// button "Standard"
inline constexpr int IDC_IMAGE_FINISH_1 = 371;
// button "Deep"
inline constexpr int IDC_IMAGE_FINISH_2 = 372;
// button "Matte"
inline constexpr int IDC_IMAGE_FINISH_4 = 373;
// VYRBITMAP_CTL
inline constexpr int IDC_IMAGE_FINISH_PICTURE = 374;
// button "Composite"
inline constexpr int IDC_IMAGE_FINISH_COMPOSITE = 2698;
// button "Pure"
inline constexpr int IDC_IMAGE_FINISH_PURE = 2699;
// button "Overprint black"
inline constexpr int IDC_IMAGE_OVERPRINT = 1224;
// button "Swatches..."
inline constexpr int IDC_IMAGE_SWATCH = 380;
// VYRLAYOUTPREVIEW_CTL
inline constexpr int IDC_LAYOUT_PREVIEW = 30;
// button "Defaults"
inline constexpr int IDC_LAYOUT_DEFAULTS = 21;
// button "Page layout"
inline constexpr int IDC_LAYOUT_NUP_GROUP = 120;
// button "Poster"
inline constexpr int IDC_LAYOUT_POSTER_GROUP = 2742;
// combobox
inline constexpr int IDC_LAYOUT_PAGES_PER_SHEET = 721;
// static "Frame lines:"
inline constexpr int IDC_LAYOUT_FRAME_LABEL = 722;
// combobox
inline constexpr int IDC_LAYOUT_FRAME_STYLE = 723;
// static "Page order"
inline constexpr int IDC_LAYOUT_ORDER_LABEL = 724;
// static "Portrait:"
inline constexpr int IDC_LAYOUT_PORTRAIT_LABEL = 725;
// static "Landscape:"
inline constexpr int IDC_LAYOUT_LANDSCAPE_LABEL = 726;
// combobox
inline constexpr int IDC_LAYOUT_PORTRAIT_ORDER = 727;
// combobox
inline constexpr int IDC_LAYOUT_LANDSCAPE_ORDER = 728;
// combobox
inline constexpr int IDC_LAYOUT_SIGNATURE = 742;
// button "Four pages per sheet"
inline constexpr int IDC_LAYOUT_FOUR_PER_SHEET = 744;
// button "Right to left"
inline constexpr int IDC_LAYOUT_RIGHT_TO_LEFT = 745;
// button "Bind with a margin"
inline constexpr int IDC_LAYOUT_BOOKLET_BINDING = 746;
// button "Fit pages to the sheet"
inline constexpr int IDC_LAYOUT_BOOKLET_OPTION_1 = 2746;
// button "Separate cover"
inline constexpr int IDC_LAYOUT_BOOKLET_OPTION_2 = 2747;
// combobox
inline constexpr int IDC_LAYOUT_POSTER_SIZE = 761;
// button "Custom..."
inline constexpr int IDC_LAYOUT_CUSTOM_POSTER = 762;
// button "Registration marks"
inline constexpr int IDC_LAYOUT_MARKS = 763;
// button "Colour..."
inline constexpr int IDC_LAYOUT_MARK_COLOUR = 764;
// button "Overlap:"
inline constexpr int IDC_LAYOUT_OVERLAP = 765;
// edit
inline constexpr int IDC_LAYOUT_OVERLAP_WIDTH = 766;
// msctls_updown32
inline constexpr int IDC_LAYOUT_OVERLAP_SPIN = 767;
// static "mm"
inline constexpr int IDC_LAYOUT_OVERLAP_UNIT = 768;
// edit
inline constexpr int IDC_LAYOUT_MARGIN = 750;
// msctls_updown32
inline constexpr int IDC_LAYOUT_MARGIN_SPIN = 751;
// static "mm"
inline constexpr int IDC_LAYOUT_MARGIN_UNIT = 752;
// button "Reduce by the drawing scale"
inline constexpr int IDC_LAYOUT_SCALE_MODE = 2682;
// static "Pages per sheet:"
inline constexpr int IDC_LAYOUT_PAGES_PER_SHEET_LABEL = 720;
// static "Binding edge:"
inline constexpr int IDC_LAYOUT_BINDING_LABEL = 729;
// static "Sheets per set:"
inline constexpr int IDC_LAYOUT_SIGNATURE_LABEL = 741;
// static "Binding margin:"
inline constexpr int IDC_LAYOUT_MARGIN_LABEL = 250;
// static "Poster size:"
inline constexpr int IDC_LAYOUT_POSTER_SIZE_LABEL = 760;
// in no template; the code asks for it all the same
inline constexpr int IDC_LAYOUT_NUP_SPARE = 2743;
// in no template; the code asks for it all the same
inline constexpr int IDC_LAYOUT_BOOKLET_SPARE_1 = 740;
// in no template; the code asks for it all the same
inline constexpr int IDC_LAYOUT_BOOKLET_SPARE_2 = 743;
// in no template; the code asks for it all the same
inline constexpr int IDC_LAYOUT_BOOKLET_SPARE_3 = 2744;
// in no template; the code asks for it all the same
inline constexpr int IDC_LAYOUT_BOOKLET_SPARE_4 = 2745;
// in no template; the code asks for it all the same
inline constexpr int IDC_LAYOUT_MARGIN_SPARE_1 = 251;
// in no template; the code asks for it all the same
inline constexpr int IDC_LAYOUT_MARGIN_SPARE_2 = 252;
// in no template; the code asks for it all the same
inline constexpr int IDC_LAYOUT_MARGIN_SPARE_3 = 253;
// button "Tile direction"
inline constexpr int IDC_POSTER_DIRECTION_GROUP = 810;
// button "Choose automatically"
inline constexpr int IDC_POSTER_AUTOMATIC = 811;
// button "Portrait tiles"
inline constexpr int IDC_POSTER_PORTRAIT = 812;
// button "Landscape tiles"
inline constexpr int IDC_POSTER_LANDSCAPE = 813;
// static "Columns:"
inline constexpr int IDC_POSTER_COLUMNS_LABEL = 821;
// combobox
inline constexpr int IDC_POSTER_COLUMNS = 822;
// static "Rows:"
inline constexpr int IDC_POSTER_ROWS_LABEL = 823;
// combobox
inline constexpr int IDC_POSTER_ROWS = 824;
// listbox
inline constexpr int IDC_WM_LIST = 911;
// VYRPAGE_WATERMARK_CTL
inline constexpr int IDC_WM_PREVIEW = 912;
// button "New..."
inline constexpr int IDC_WM_NEW = 913;
// button "Delete"
inline constexpr int IDC_WM_DELETE = 914;
// button "Edit..."
inline constexpr int IDC_WM_EDIT = 915;
// button "First page only"
inline constexpr int IDC_WM_PRINTFLAG = 916;
// button "Changed"
inline constexpr int IDC_WM_UNSAVED = 2715;
// static "Watermarks:"
inline constexpr int IDC_WM_LIST_LABEL = 910;
// static "Text:"
inline constexpr int IDC_WM_TEXT_LABEL = 1010;
// edit
inline constexpr int IDC_WM_TEXT = 1011;
// static "Size (pt):"
inline constexpr int IDC_WM_SIZE_LABEL = 1012;
// edit
inline constexpr int IDC_WM_SIZE = 1013;
// msctls_trackbar32
inline constexpr int IDC_WM_SIZE_SLIDER = 1014;
// msctls_updown32
inline constexpr int IDC_WM_SIZE_SPIN = 2717;
// static "Angle:"
inline constexpr int IDC_WM_ANGLE_LABEL = 1015;
// edit
inline constexpr int IDC_WM_ANGLE = 1016;
// msctls_trackbar32
inline constexpr int IDC_WM_ANGLE_SLIDER = 1017;
// msctls_updown32
inline constexpr int IDC_WM_ANGLE_SPIN = 2718;
// static "Horizontal:"
inline constexpr int IDC_WM_X_LABEL = 1033;
// edit
inline constexpr int IDC_WM_X = 1034;
// msctls_updown32
inline constexpr int IDC_WM_X_SPIN = 1035;
// msctls_trackbar32
inline constexpr int IDC_WM_X_SLIDER = 2721;
// static "Vertical:"
inline constexpr int IDC_WM_Y_LABEL = 1036;
// edit
inline constexpr int IDC_WM_Y = 1037;
// msctls_updown32
inline constexpr int IDC_WM_Y_SPIN = 1038;
// msctls_trackbar32
inline constexpr int IDC_WM_Y_SLIDER = 2722;
// button "Font..."
inline constexpr int IDC_WM_FONT = 1018;
// button "Colour..."
inline constexpr int IDC_WM_COLOR = 1019;
// button "No frame"
inline constexpr int IDC_WM_BOX_FIRST = 1021;
// button "Double frame"
inline constexpr int IDC_WM_BOX_LAST = 1024;
// button "Frame"
inline constexpr int IDC_WM_BOX_GROUP = 1020;
// button "Circle"
inline constexpr int IDC_WM_BOX_CIRCLE = 1022;
// button "Frame"
inline constexpr int IDC_WM_BOX_FRAME = 1023;
// static "Position:"
inline constexpr int IDC_WM_PLACEMENT_LABEL = 1030;
// combobox
inline constexpr int IDC_WM_PLACEMENT = 1031;
// button "Centred on the position"
inline constexpr int IDC_WM_CENTRED = 2719;
// button "Moved by"
inline constexpr int IDC_WM_OFFSET = 2720;
// button "TrueType fonts are sent"
inline constexpr int IDC_FONTS_SENT_GROUP = 1610;
// button "Send as outlines"
inline constexpr int IDC_FONTS_OUTLINE = 1611;
// button "Send as bitmaps"
inline constexpr int IDC_FONTS_BITMAP = 1612;
// button "Download as soft fonts"
inline constexpr int IDC_FONTS_BITMAP2 = 2739;
// button "Replace TrueType fonts by printer fonts"
inline constexpr int IDC_FONTS_USESUBST = 1613;
// VYRBITMAP_CTL
inline constexpr int IDC_FONTS_PICTURE = 1614;
// button "Substitution table"
inline constexpr int IDC_FONTS_TABLE_LABEL = 1620;
// static "TrueType font:"
inline constexpr int IDC_FONTS_TT_LABEL = 1621;
// listbox
inline constexpr int IDC_FONTS_TT_LIST = 1622;
// static "Printer font:"
inline constexpr int IDC_FONTS_DEV_LABEL = 1623;
// listbox
inline constexpr int IDC_FONTS_DEV_LIST = 1624;
// button "Add same-named fonts"
inline constexpr int IDC_FONTS_SAMENAMED = 2740;
// button "Print with overlays"
inline constexpr int IDC_OVERLAYS_PRINT = 1310;
// static "Chosen overlays:"
inline constexpr int IDC_OVERLAYS_CHOSEN_LABEL = 1311;
// static "Defined overlays:"
inline constexpr int IDC_OVERLAYS_DEFINED_LABEL = 1320;
// SysListView32
inline constexpr int IDC_OVERLAYS_CHOSEN = 1312;
// VYRBITMAP_CTL
inline constexpr int IDC_OVERLAYS_ADD = 1313;
// VYRBITMAP_CTL
inline constexpr int IDC_OVERLAYS_REMOVE = 1314;
// SysListView32
inline constexpr int IDC_OVERLAYS_DEFINED = 1321;
// button "Define..."
inline constexpr int IDC_OVERLAYS_DEFINE = 1322;
// button "Test print"
inline constexpr int IDC_OVERLAYS_TEST_PRINT = 1323;
// SysListView32
inline constexpr int IDC_OVERLAY_DEF_LIST = 1411;
// button "Add"
inline constexpr int IDC_OVERLAY_DEF_ADD = 1412;
// button "Delete"
inline constexpr int IDC_OVERLAY_DEF_DELETE = 1413;
// button "Modify"
inline constexpr int IDC_OVERLAY_DEF_MODIFY = 1414;
// edit
inline constexpr int IDC_OVERLAY_DEF_NAME = 1421;
// edit
inline constexpr int IDC_OVERLAY_DEF_FORMS = 1423;
// combobox
inline constexpr int IDC_OVERLAY_DEF_CODE = 1425;
// edit
inline constexpr int IDC_OVERLAY_DEF_PAGES = 1427;
// static "Overlays:"
inline constexpr int IDC_OVERLAY_DEF_LIST_LABEL = 1410;
// static "Name:"
inline constexpr int IDC_OVERLAY_DEF_NAME_LABEL = 1420;
// static "Form numbers:"
inline constexpr int IDC_OVERLAY_DEF_FORMS_LABEL = 1422;
// static "Pages:"
inline constexpr int IDC_OVERLAY_DEF_CODE_LABEL = 1424;
// static "Page range:"
inline constexpr int IDC_OVERLAY_DEF_PAGES_LABEL = 1426;
// static "For example 1-3,5,8-"
inline constexpr int IDC_OVERLAY_DEF_PAGES_EXAMPLE = 1428;
// VYRBITMAP_CTL
inline constexpr int IDC_CONFLICT_PICTURE = 2210;
// static
inline constexpr int IDC_CONFLICT_MESSAGE = 2211;
// SysListView32
inline constexpr int IDC_CONFLICT_LIST = 2212;
// static "Job name:"
inline constexpr int IDC_PRIVATE_JOB_NAME_LABEL = 1111;
// edit
inline constexpr int IDC_PRIVATE_JOB_NAME = 1112;
// button "Ask for the name and PIN when printing"
inline constexpr int IDC_PRIVATE_JOB_ASK = 1113;
// static "PIN:"
inline constexpr int IDC_PRIVATE_JOB_PIN_LABEL = 1120;
// edit
inline constexpr int IDC_PRIVATE_JOB_PIN = 1121;
// static "(4 digits)"
inline constexpr int IDC_PRIVATE_JOB_PIN_NOTE = 1122;
// button "Keep the job on the printer"
inline constexpr int IDC_PRIVATE_JOB_KEEP = 2808;
// VYRBITMAP_CTL
inline constexpr int IDC_ABOUT_LOGO = 1810;
// static
inline constexpr int IDC_ABOUT_MODEL = 1811;
// static
inline constexpr int IDC_ABOUT_VERSION = 1812;
// static
inline constexpr int IDC_ABOUT_NOTICE = 1813;
// static "Name of the settings:"
inline constexpr int IDC_SAVE_SETTINGS_LABEL = 2110;
// edit
inline constexpr int IDC_SAVE_SETTINGS_NAME = 2111;
// button "Include paper, orientation and trays"
inline constexpr int IDC_SAVE_SETTINGS_WITH_PAPER = 2112;
// static
inline constexpr int IDC_SPOOL_DISK_FREE = 1712;
// static
inline constexpr int IDC_SPOOL_PHYSICAL_FREE = 1715;
// static
inline constexpr int IDC_SPOOL_PAGE_FILE_FREE = 1718;
// button "General documents"
inline constexpr int IDC_SPOOL_GENERAL = 1721;
// button "DTP documents (many pictures)"
inline constexpr int IDC_SPOOL_DTP = 1722;
// button "Warn before printing when this computer is short"
inline constexpr int IDC_SPOOL_WARN = 1723;
// static
inline constexpr int IDC_SPOOL_STATE = 1731;
// button "Document contents"
inline constexpr int IDC_SPOOL_CONTENTS_GROUP = 1710;
// static "Free spool disk space:"
inline constexpr int IDC_SPOOL_DISK_FREE_LABEL = 1711;
// static "MB"
inline constexpr int IDC_SPOOL_DISK_FREE_UNIT = 1713;
// static "Free memory:"
inline constexpr int IDC_SPOOL_PHYSICAL_FREE_LABEL = 1714;
// static "MB"
inline constexpr int IDC_SPOOL_PHYSICAL_FREE_UNIT = 1716;
// static "Free page file space:"
inline constexpr int IDC_SPOOL_PAGE_FILE_FREE_LABEL = 1717;
// static "MB"
inline constexpr int IDC_SPOOL_PAGE_FILE_FREE_UNIT = 1719;
// button "This computer"
inline constexpr int IDC_SPOOL_COMPUTER_GROUP = 1720;
// button "Image thin-out"
inline constexpr int IDC_ADVANCED_THINOUT_GROUP = 1210;
// msctls_trackbar32
inline constexpr int IDC_ADVANCED_THINOUT = 1211;
// static "Speed"
inline constexpr int IDC_ADVANCED_THINOUT_SPEED = 1212;
// static "Quality"
inline constexpr int IDC_ADVANCED_THINOUT_QUALITY = 1213;
// static
inline constexpr int IDC_ADVANCED_THINOUT_VALUE = 2703;
// button "Driver options"
inline constexpr int IDC_ADVANCED_OPTIONS_GROUP = 1220;
// button "Expand in the driver"
inline constexpr int IDC_ADVANCED_DRIVER_EXPAND = 1221;
// button "Multicolour raster operations"
inline constexpr int IDC_ADVANCED_ROP_MULTICOLOR = 1222;
// button "Matte finish"
inline constexpr int IDC_ADVANCED_MATTE = 1223;
// button "Overprint black"
inline constexpr int IDC_ADVANCED_OVERPRINT = 1224;
// button "Adjust thin lines"
inline constexpr int IDC_ADVANCED_ADJUST_LINES = 1225;
// button "Send raw data"
inline constexpr int IDC_ADVANCED_RAW_DATA = 1226;
// button "Collate in the printer"
inline constexpr int IDC_ADVANCED_PRINTER_COLLATE = 1227;
// button "Maintenance cycle"
inline constexpr int IDC_ADVANCED_MAINTENANCE = 1228;
// button "Fine halftone brushes"
inline constexpr int IDC_ADVANCED_FINE_BRUSHES = 1234;
// button "Print in colour"
inline constexpr int IDC_ADVANCED_COLOR = 1235;
// button "Density adjustment"
inline constexpr int IDC_ADVANCED_DENSITY = 1236;
// msctls_trackbar32
inline constexpr int IDC_ADVANCED_DENSITY_SLIDER = 1237;
// static "Light"
inline constexpr int IDC_ADVANCED_DENSITY_LIGHT = 1238;
// static "Dark"
inline constexpr int IDC_ADVANCED_DENSITY_DARK = 1239;
// msctls_trackbar32
inline constexpr int IDC_ADVANCED_TONER_SAVE = 2575;
// static
inline constexpr int IDC_ADVANCED_HIDDEN_FIRST = 2789;
// edit
inline constexpr int IDC_ADVANCED_RESERVED = 2791;
// static
inline constexpr int IDC_ADVANCED_HIDDEN_LAST = 2793;
// button "Service option"
inline constexpr int IDC_ADVANCED_SERVICE = 2794;
// button
inline constexpr int IDC_ADVANCED_SERVICE_2 = 2795;
// button "TIFF images"
inline constexpr int IDC_ADVANCED_TIFF = 2796;
// static "Width:"
inline constexpr int IDC_CUSTOM_SIZE_WIDTH_LABEL = 1910;
// static "Length:"
inline constexpr int IDC_CUSTOM_SIZE_LENGTH_LABEL = 1912;
// edit
inline constexpr int IDC_CUSTOM_SIZE_WIDTH = 1911;
// edit
inline constexpr int IDC_CUSTOM_SIZE_LENGTH = 1913;
// static
inline constexpr int IDC_CUSTOM_SIZE_LIMITS = 1920;
// button "Millimetres"
inline constexpr int IDC_CUSTOM_SIZE_MM = 1931;
// button "Inches"
inline constexpr int IDC_CUSTOM_SIZE_INCH = 1932;
// button "Normal paper"
inline constexpr int IDC_CUSTOM_SIZE_NORMAL = 1941;
// button "Envelope"
inline constexpr int IDC_CUSTOM_SIZE_ENVELOPE = 1942;
// button "Default size"
inline constexpr int IDC_CUSTOM_SIZE_DEFAULT = 1950;
// button "Limits"
inline constexpr int IDC_CUSTOM_SIZE_LIMITS_GROUP = 1919;
// static "Longest:"
inline constexpr int IDC_CUSTOM_SIZE_LONGEST_LABEL = 1924;
// static "Shortest:"
inline constexpr int IDC_CUSTOM_SIZE_SHORTEST_LABEL = 1925;
// static "Widest:"
inline constexpr int IDC_CUSTOM_SIZE_WIDEST_LABEL = 1926;
// static "Narrowest:"
inline constexpr int IDC_CUSTOM_SIZE_NARROWEST_LABEL = 1927;
// button "Unit"
inline constexpr int IDC_CUSTOM_SIZE_UNIT_GROUP = 1930;
// button "Kind of paper"
inline constexpr int IDC_CUSTOM_SIZE_KIND_GROUP = 1940;
// static "Papers:"
inline constexpr int IDC_USER_PAPERS_LIST_LABEL = 2009;
// static "Name:"
inline constexpr int IDC_USER_PAPERS_NAME_LABEL = 2011;
// static "Width:"
inline constexpr int IDC_USER_PAPERS_WIDTH_LABEL = 2013;
// static "Length:"
inline constexpr int IDC_USER_PAPERS_LENGTH_LABEL = 2015;
// button "Limits"
inline constexpr int IDC_USER_PAPERS_LIMITS_GROUP = 2019;
// static "Longest:"
inline constexpr int IDC_USER_PAPERS_LONGEST_LABEL = 2024;
// static "Shortest:"
inline constexpr int IDC_USER_PAPERS_SHORTEST_LABEL = 2025;
// static "Widest:"
inline constexpr int IDC_USER_PAPERS_WIDEST_LABEL = 2026;
// static "Narrowest:"
inline constexpr int IDC_USER_PAPERS_NARROWEST_LABEL = 2027;
// button "Unit"
inline constexpr int IDC_USER_PAPERS_UNIT_GROUP = 2030;
// listbox
inline constexpr int IDC_USER_PAPERS_LIST = 2010;
// edit
inline constexpr int IDC_USER_PAPERS_NAME = 2012;
// edit
inline constexpr int IDC_USER_PAPERS_WIDTH = 2014;
// edit
inline constexpr int IDC_USER_PAPERS_LENGTH = 2016;
// static
inline constexpr int IDC_USER_PAPERS_LIMITS = 2020;
// button "Millimetres"
inline constexpr int IDC_USER_PAPERS_MM = 2031;
// button "Inches"
inline constexpr int IDC_USER_PAPERS_INCH = 2032;
// button "Kind of paper"
inline constexpr int IDC_USER_PAPERS_KIND_GROUP = 2040;
// button "Normal paper"
inline constexpr int IDC_USER_PAPERS_NORMAL = 2041;
// button "Envelope"
inline constexpr int IDC_USER_PAPERS_ENVELOPE = 2042;
// button "Add"
inline constexpr int IDC_USER_PAPERS_ADD = 2050;
// button "Change"
inline constexpr int IDC_USER_PAPERS_CHANGE = 2051;
// button "Delete"
inline constexpr int IDC_USER_PAPERS_DELETE = 2052;
// static "Columns:"
inline constexpr int IDC_CUSTOM_NUP_COLUMNS_LABEL = 2777;
// static "Rows:"
inline constexpr int IDC_CUSTOM_NUP_ROWS_LABEL = 2780;
// static "Portrait order:"
inline constexpr int IDC_CUSTOM_NUP_PORTRAIT_LABEL = 2784;
// static "Landscape order:"
inline constexpr int IDC_CUSTOM_NUP_LANDSCAPE_LABEL = 2786;
// edit
inline constexpr int IDC_CUSTOM_NUP_COLUMNS = 2778;
// msctls_updown32
inline constexpr int IDC_CUSTOM_NUP_COLUMNS_SPIN = 2779;
// edit
inline constexpr int IDC_CUSTOM_NUP_ROWS = 2781;
// msctls_updown32
inline constexpr int IDC_CUSTOM_NUP_ROWS_SPIN = 2782;
// combobox
inline constexpr int IDC_CUSTOM_NUP_PORTRAIT_ORDER = 2785;
// combobox
inline constexpr int IDC_CUSTOM_NUP_LANDSCAPE_ORDER = 2787;

// Texts, with their English wording
// "Setup"
inline constexpr unsigned IDS_SHEET_SETUP = 2014;
// "Job options"
inline constexpr unsigned IDS_SHEET_JOB_OPTIONS = 2015;
// "Image"
inline constexpr unsigned IDS_SHEET_IMAGE = 2004;
// "Device options"
inline constexpr unsigned IDS_SHEET_DEVICE_OPTIONS = 2013;
// "Advanced"
inline constexpr unsigned IDS_ADVANCED_CAPTION = 2005;
// "About"
inline constexpr unsigned IDS_ABOUT_CAPTION = 2007;
// "VYR VELLORA printer driver for the %s"
inline constexpr unsigned IDS_ABOUT_MODEL_LINE = 2001;
// "Overlays"
inline constexpr unsigned IDS_OVERLAYS_CAPTION = 2010;
// "Custom paper size"
inline constexpr unsigned IDS_CUSTOM_SIZE_CAPTION = 2202;
// "User-defined papers"
inline constexpr unsigned IDS_USER_PAPERS_CAPTION = 2204;
// "Size in mm"
inline constexpr unsigned IDS_UNIT_MM_SIZE = 2100;
// "Size in inches"
inline constexpr unsigned IDS_UNIT_INCH_SIZE = 2101;
// "mm"
inline constexpr unsigned IDS_LAYOUT_UNIT_MM = 700;
// "inch"
inline constexpr unsigned IDS_LAYOUT_UNIT_INCH = 4636;
// "Arial"
inline constexpr unsigned IDS_PRINTER_FONT = 3300;
// "Delete the selected paper?"
inline constexpr unsigned IDS_DELETE_PAPER = 3800;
// "VYR VELLORA Color"
inline constexpr unsigned IDS_WARNING_CAPTION = 3801;
// "%s must be a number from %s to %s."
inline constexpr unsigned IDS_NUMBER_RANGE = 3804;
// "Booklet and poster printing need the spooler. The printer..."
inline constexpr unsigned IDS_DIRECT_NO_LAYOUT = 4117;
// "The selected overlay was changed. Store the change?"
inline constexpr unsigned IDS_OVERLAY_CHANGED = 4313;
// "Cover sheet"
inline constexpr unsigned IDS_COVER_SHEET = 4400;
// "Top tray"
inline constexpr unsigned IDS_BIN_FIRST = 4500;
// "Stacker"
inline constexpr unsigned IDS_BIN_STACKER = 4503;
// "Normal"
inline constexpr unsigned IDS_LAYOUT_FIRST = 4600;
// "Off"
inline constexpr unsigned IDS_DUPLEX_OFF = 4700;
// "None"
inline constexpr unsigned IDS_FINISHING_FIRST = 5400;
// "Custom pages per sheet"
inline constexpr unsigned IDS_CUSTOM_NUP_CAPTION = 7410;
// "Private job"
inline constexpr unsigned IDS_PRIVATE_JOB_CAPTION = 7900;
// "All pages"
inline constexpr unsigned IDS_OVERLAY_PAGES_FIRST = 8400;
// "Name"
inline constexpr unsigned IDS_OVERLAY_COLUMN_NAME = 8507;
// "Pages"
inline constexpr unsigned IDS_OVERLAY_COLUMN_PAGES = 8508;
// "Define overlays"
inline constexpr unsigned IDS_OVERLAY_DEFINITIONS_CAPTION = 8609;
// "This overlay is chosen for the document. Delete it anyway?"
inline constexpr unsigned IDS_OVERLAY_IN_USE = 8715;
// "Paper: "
inline constexpr unsigned IDS_SUMMARY_PAPER = 9100;
// "Source: "
inline constexpr unsigned IDS_SUMMARY_SOURCE = 9101;
// "Media: "
inline constexpr unsigned IDS_SUMMARY_MEDIA = 9102;
// "Colour: "
inline constexpr unsigned IDS_SUMMARY_COLOUR = 9103;
// "Quality: "
inline constexpr unsigned IDS_SUMMARY_QUALITY = 9104;
// "The setting "%s" cannot be combined with some of the othe..."
inline constexpr unsigned IDS_CONFLICT_MESSAGE = 9200;
// "Setting"
inline constexpr unsigned IDS_CONFLICT_COLUMN_SETTING = 9201;
// "Now"
inline constexpr unsigned IDS_CONFLICT_COLUMN_NOW = 9202;
// "Changed to"
inline constexpr unsigned IDS_CONFLICT_COLUMN_CHANGED = 9203;
// "Paper size"
inline constexpr unsigned IDS_CONFLICT_PAPER_SIZE = 9204;
// "Paper source"
inline constexpr unsigned IDS_CONFLICT_SOURCE = 9205;
// "Media type"
inline constexpr unsigned IDS_CONFLICT_MEDIA = 9206;
// "Two-sided printing"
inline constexpr unsigned IDS_CONFLICT_DUPLEX = 9207;
// "Output bin"
inline constexpr unsigned IDS_CONFLICT_BIN = 9208;
// "Layout"
inline constexpr unsigned IDS_CONFLICT_LAYOUT = 9209;
// "Print quality"
inline constexpr unsigned IDS_CONFLICT_QUALITY = 9210;
// "Colour"
inline constexpr unsigned IDS_CONFLICT_COLOUR = 9211;
// "Feed direction"
inline constexpr unsigned IDS_CONFLICT_FEED = 9212;
// "Finishing"
inline constexpr unsigned IDS_CONFLICT_FINISHING = 9213;
// "Long edge first"
inline constexpr unsigned IDS_FEED_LONG_EDGE = 9300;
// "Short edge first"
inline constexpr unsigned IDS_FEED_SHORT_EDGE = 9301;
// "Paper feed"
inline constexpr unsigned IDS_PAPER_FEED_CAPTION = 9701;
// "Save settings"
inline constexpr unsigned IDS_SAVE_SETTINGS_CAPTION = 10304;
// "OK"
inline constexpr unsigned IDS_BUTTON_OK = 10307;
// "Cancel"
inline constexpr unsigned IDS_BUTTON_CANCEL = 10308;
// "Custom poster"
inline constexpr unsigned IDS_CUSTOM_POSTER_CAPTION = 10600;
// "1"
inline constexpr unsigned IDS_POSTER_SIZE_FIRST = 10700;
// "Permanent overlay"
inline constexpr unsigned IDS_PERMANENT_OVERLAY = 11500;
// "Overlay number"
inline constexpr unsigned IDS_OVERLAY_NUMBER = 11501;
// "Key command"
inline constexpr unsigned IDS_KEY_COMMAND = 11502;
// "No frame"
inline constexpr unsigned IDS_FRAME_NONE = 1100;
// "The length must not be shorter than the width."
inline constexpr unsigned IDS_PAPER_LENGTH_SHORT = 1904;
// "The width lies outside the limits shown."
inline constexpr unsigned IDS_PAPER_WIDTH_RANGE = 1905;
// "The length lies outside the limits shown."
inline constexpr unsigned IDS_PAPER_LENGTH_RANGE = 1906;
// "A paper name must not contain a comma."
inline constexpr unsigned IDS_PAPER_NAME_COMMA = 1907;
// "A paper of this name exists already. Choose another name."
inline constexpr unsigned IDS_PAPER_NAME_EXISTS = 1908;
// "No more papers can be added: the list holds 32 papers."
inline constexpr unsigned IDS_PAPER_LIST_FULL = 1916;
// "MediaTypeCustom"
inline constexpr unsigned IDS_MEDIA_SECTION = 2058;
// "ShowCustomMediaType"
inline constexpr unsigned IDS_MEDIA_KEY_CUSTOM = 2060;
// "ShowSpecial1"
inline constexpr unsigned IDS_MEDIA_KEY_SPECIAL1 = 2061;
// "ShowSpecial2"
inline constexpr unsigned IDS_MEDIA_KEY_SPECIAL2 = 2062;
// "Delete the selected settings?"
inline constexpr unsigned IDS_PRESET_CONFIRM_DELETE = 4119;
// "Printer defaults"
inline constexpr unsigned IDS_PRESET_DEFAULTS = 9604;
// "Current settings"
inline constexpr unsigned IDS_PRESET_CURRENT = 9606;
// "The name is too long. Use at most 31 characters."
inline constexpr unsigned IDS_PRESET_NAME_LONG = 10300;
// "No more settings can be saved. Delete saved settings first."
inline constexpr unsigned IDS_PRESET_LIST_FULL = 10301;
// "Settings of this name exist already. Choose another name."
inline constexpr unsigned IDS_PRESET_NAME_EXISTS = 10302;
// "Enter a name for the settings."
inline constexpr unsigned IDS_PRESET_NAME_EMPTY = 10303;
// "Overlay name"
inline constexpr unsigned IDS_OVERLAY_NAME = 8700;
// "Enter a name for the overlay."
inline constexpr unsigned IDS_OVERLAY_NAME_EMPTY = 8701;
// "The name may not contain '!'."
inline constexpr unsigned IDS_OVERLAY_NAME_BANG = 8702;
// "Form numbers"
inline constexpr unsigned IDS_OVERLAY_FORMS = 8703;
// "Enter one to three form numbers."
inline constexpr unsigned IDS_OVERLAY_FORMS_EMPTY = 8704;
// "Form numbers may hold only digits, blanks and commas."
inline constexpr unsigned IDS_OVERLAY_FORMS_CHARACTERS = 8705;
// "A form number may not be above 32767."
inline constexpr unsigned IDS_OVERLAY_FORM_TOO_HIGH = 8706;
// "At most three form numbers can be given."
inline constexpr unsigned IDS_OVERLAY_FORMS_TOO_MANY = 8707;
// "Enter at least one form number."
inline constexpr unsigned IDS_OVERLAY_FORMS_NONE = 8708;
// "Page range"
inline constexpr unsigned IDS_OVERLAY_PAGES = 8709;
// "The page range may hold only page numbers, ',' and '-'."
inline constexpr unsigned IDS_OVERLAY_PAGES_CHARACTERS = 8710;
// "A page number may not be above 999."
inline constexpr unsigned IDS_OVERLAY_PAGE_TOO_HIGH = 8711;
// "Enter the pages of the page range."
inline constexpr unsigned IDS_OVERLAY_PAGES_EMPTY = 8712;
// "At most four overlays can be chosen."
inline constexpr unsigned IDS_OVERLAY_CHOSEN_FULL = 8713;
// "At most 32 overlays can be defined."
inline constexpr unsigned IDS_OVERLAY_LIST_FULL = 8714;
// "Select one overlay for the test print."
inline constexpr unsigned IDS_OVERLAY_TEST_NONE = 8716;
// "The test page was sent to the printer."
inline constexpr unsigned IDS_OVERLAY_TEST_SENT = 8903;
// "Overlay test print"
inline constexpr unsigned IDS_OVERLAY_TEST_CAPTION = 8904;
// "The colour swatch utility is not installed."
inline constexpr unsigned IDS_SWATCH_MISSING = 8910;
// "(none)"
inline constexpr unsigned IDS_WM_NONE = 1702;
// "Watermarks"
inline constexpr unsigned IDS_WM_CAPTION = 2006;
// "Delete this watermark?"
inline constexpr unsigned IDS_WM_CONFIRM_DELETE = 3802;
// "No more watermarks can be added. Delete a watermark first."
inline constexpr unsigned IDS_WM_LIST_FULL = 3905;
// "Top left"
inline constexpr unsigned IDS_WM_PLACEMENT_FIRST = 10100;
// "Edit watermark"
inline constexpr unsigned IDS_WM_EDIT_CAPTION = 10400;
// "TrueType fonts"
inline constexpr unsigned IDS_FONTS_CAPTION = 2008;
// "Download as soft font"
inline constexpr unsigned IDS_FONTS_DOWNLOAD = 3600;
// "The printer font may not show all characters of this True..."
inline constexpr unsigned IDS_FONTS_CHARSET = 3700;
// "The printer font and the TrueType font differ in pitch; l..."
inline constexpr unsigned IDS_FONTS_PITCH = 3701;
// "Spool environment"
inline constexpr unsigned IDS_SPOOL_CAPTION = 2012;
// "This computer has enough free disk space and memory for s..."
inline constexpr unsigned IDS_SPOOL_ALL_WELL = 10200;
// "Large jobs may print slowly or fail. Close other programs..."
inline constexpr unsigned IDS_SPOOL_ADVICE = 10204;
// "The computer is low on free disk space for spooling this ..."
inline constexpr unsigned IDS_SPOOL_DISK_SHORT = 10201;
// "The computer is low on free memory for spooling this job."
inline constexpr unsigned IDS_SPOOL_MEMORY_SHORT = 10202;
