#!/usr/bin/env python3
"""Writes the dialog-template sources of the dialog resource DLL, one file per
template (dialog<ID>.rc.txt), each holding the English (1033) and the German
(1031) template under the same ID with the same layout, and the icon sources.
The templates and controls that the code names take their IDs from
make_resource_ids.py. Run it after changing a layout or a text."""

import os
import struct

import make_resource_ids as ids

FONT = 'font 8 "DejaVu Sans" 400 0 1'
PAGE_STYLE = "WS_CHILD|WS_CAPTION|DS_CONTROL"

# Control kinds: (class, style)
LABEL = ("static", "SS_LEFT")
RLABEL = ("static", "SS_RIGHT")
TEXT = ("static", "SS_LEFT|SS_NOPREFIX")
GROUP = ("button", "BS_GROUPBOX")
CHECK = ("button", "BS_AUTOCHECKBOX|WS_TABSTOP")
RADIO = ("button", "BS_AUTORADIOBUTTON")
RADIO1 = ("button", "BS_AUTORADIOBUTTON|WS_GROUP|WS_TABSTOP")
PUSH = ("button", "BS_PUSHBUTTON|WS_TABSTOP")
COMBO = ("combobox", "CBS_DROPDOWNLIST|WS_VSCROLL|WS_TABSTOP")
EDIT = ("edit", "ES_AUTOHSCROLL|ES_NUMBER|WS_BORDER|WS_TABSTOP")
SEDIT = ("edit", "ES_AUTOHSCROLL|WS_BORDER|WS_TABSTOP")  # signed numbers
SPIN = ('"msctls_updown32"', "UDS_ALIGNRIGHT|UDS_AUTOBUDDY|UDS_ARROWKEYS|UDS_SETBUDDYINT")
# A spin whose page counts itself: it only reports the direction.
STEPPER = ('"msctls_updown32"', "UDS_ALIGNRIGHT|UDS_AUTOBUDDY|UDS_ARROWKEYS")
SLIDER = ('"msctls_trackbar32"', "TBS_AUTOTICKS|WS_TABSTOP")
LISTVIEW = ('"SysListView32"', "LVS_REPORT|LVS_SINGLESEL|LVS_SHOWSELALWAYS|WS_BORDER|WS_TABSTOP")
BITMAP = ('"VYRBITMAP_CTL"', "0xA")  # picture centred both ways
REGION = ('"VYRPAGE_REGION_CTL"', "WS_TABSTOP")
PREVIEW = ('"VYRLAYOUTPREVIEW_CTL"', "0")
HIDDEN = "~WS_VISIBLE"


def c(kind, ident, x, y, w, h, en="", de=None, extra=""):
    return (kind, ident, x, y, w, h, en, en if de is None else de, extra)


# The settings summary at the foot of each document page, in its frame.
SETTINGS_SUMMARY = (
    c(GROUP, -1, 6, 209, 264, 54, "Settings", "Einstellungen"),
    c(TEXT, ids.IDC_SETTINGS_SUMMARY, 12, 219, 252, 40),
)


# The Setup page.
PAGE_100 = dict(
    id=ids.IDD_SETUP, size=(276, 286), caption=("Setup", "Einrichtung"),
    controls=[
        c(GROUP, ids.IDC_SETUP_PAPER_GROUP, 6, 4, 150, 100, "Paper", "Papier"),
        c(LABEL, ids.IDC_SETUP_PAPER_SIZE_LABEL, 12, 16, 70, 8, "Paper &size:", "Papier&format:"),
        c(RLABEL, ids.IDC_SETUP_PAPER_UNIT, 84, 16, 66, 8),
        c(COMBO, ids.IDC_SETUP_PAPER_SIZE, 12, 26, 138, 200),
        c(LABEL, ids.IDC_SETUP_SOURCE_LABEL, 12, 42, 138, 8, "Paper s&ource:", "Papier&zufuhr:"),
        c(COMBO, ids.IDC_SETUP_SOURCE, 12, 52, 138, 160),
        c(LABEL, ids.IDC_SETUP_MEDIA_LABEL, 12, 68, 60, 8, "&Media type:", "&Medientyp:"),
        c(COMBO, ids.IDC_SETUP_MEDIA, 12, 78, 90, 160),
        c(PUSH, ids.IDC_SETUP_FEED, 106, 77, 44, 14, "&Feed...", "&Zufuhr..."),
        c(LABEL, ids.IDC_SETUP_LAYOUT_LABEL, 6, 110, 60, 8, "&Layout:", "&Layout:"),
        c(COMBO, ids.IDC_SETUP_LAYOUT, 6, 120, 100, 140),
        c(PUSH, ids.IDC_SETUP_LAYOUT_OPTIONS, 110, 119, 46, 14, "Op&tions...", "Op&tionen..."),
        c(LABEL, ids.IDC_SETUP_DUPLEX_LABEL, 6, 138, 60, 8, "&Duplex:", "&Duplex:"),
        c(COMBO, ids.IDC_SETUP_DUPLEX, 6, 148, 100, 80),
        c(BITMAP, ids.IDC_SETUP_DUPLEX_PICTURE, 110, 138, 46, 24),
        c(LABEL, ids.IDC_PRESET_LABEL, 6, 168, 60, 8, "&Preset:", "&Voreinstellung:"),
        c(COMBO, ids.VL_PRESET_COMBO, 6, 178, 100, 120),
        c(PUSH, ids.VL_PRESET_SAVE, 110, 177, 46, 14, "Sa&ve...", "Spei&chern..."),
        c(PUSH, ids.VL_PRESET_DELETE, 110, 193, 46, 14, "Dele&te", "L&öschen"),
        c(REGION, 150, 162, 6, 108, 64),
        c(PREVIEW, 30, 162, 74, 108, 64),
        c(TEXT, ids.IDC_PAPER_SUMMARY, 162, 142, 108, 24),
        c(TEXT, ids.IDC_COVER_SUMMARY, 162, 166, 108, 16),
        *SETTINGS_SUMMARY,
        c(BITMAP, ids.IDC_LOGO, 6, 268, 80, 14),
        c(PUSH, ids.IDC_ABOUT, 112, 268, 50, 14, "&About...", "&Info..."),
        c(PUSH, ids.IDC_DEFAULTS, 166, 268, 50, 14, "&Defaults", "&Standard"),
        c(PUSH, ids.IDC_RESTORE_ALL, 220, 268, 50, 14, "&Restore all", "&Alle zurück"),
    ])

# The Job options page.
PAGE_200 = dict(
    id=ids.IDD_JOB_OPTIONS, size=(276, 286), caption=("Job options", "Auftragsoptionen"),
    controls=[
        c(GROUP, 210, 6, 4, 130, 64, "Print &quality", "Druck&qualität"),
        c(BITMAP, 211, 96, 16, 36, 36),
        c(RADIO1, ids.IDC_JOB_QUALITY4_FINE, 12, 16, 82, 10, "Fine", "Fein"),
        c(RADIO, ids.IDC_JOB_QUALITY4_HIGH, 12, 28, 82, 10, "High", "Hoch"),
        c(RADIO, ids.IDC_JOB_QUALITY4_STANDARD, 12, 40, 82, 10, "Standard", "Standard"),
        c(RADIO, ids.IDC_JOB_QUALITY4_DRAFT, 12, 52, 82, 10, "Draft", "Entwurf"),
        c(RADIO1, ids.IDC_JOB_QUALITY3_FINE, 12, 16, 82, 10, "Fine", "Fein", HIDDEN),
        c(RADIO, ids.IDC_JOB_QUALITY3_HIGH, 12, 28, 82, 10, "High", "Hoch", HIDDEN),
        c(RADIO, ids.IDC_JOB_QUALITY3_STANDARD, 12, 40, 82, 10, "Standard", "Standard", HIDDEN),
        c(CHECK, 382, 6, 72, 130, 10, "&Image enhancement", "&Bildverbesserung"),
        c(CHECK, 219, 6, 84, 130, 10, "&Toner save", "&Tonersparmodus"),
        c(LABEL, 2570, 6, 84, 40, 8, "Toner:", "Toner:", HIDDEN),
        c(RADIO1, ids.IDC_JOB_TONER_OFF, 46, 84, 30, 10, "Off", "Aus", HIDDEN),
        c(RADIO, ids.IDC_JOB_TONER_1, 76, 84, 30, 10, "1", "1", HIDDEN),
        c(RADIO, ids.IDC_JOB_TONER_2, 106, 84, 30, 10, "2", "2", HIDDEN),
        c(GROUP, 220, 6, 98, 130, 62, "&Job type", "Auftrags&art"),
        c(RADIO1, ids.IDC_JOB_TYPE_NORMAL, 12, 110, 70, 10, "Normal", "Normal"),
        c(RADIO, ids.IDC_JOB_TYPE_PROOF, 12, 122, 70, 10, "Proof", "Probedruck"),
        c(RADIO, ids.IDC_JOB_TYPE_SECURE, 12, 134, 70, 10, "Secure", "Vertraulich"),
        c(RADIO, ids.IDC_JOB_TYPE_STORED, 12, 146, 70, 10, "Stored", "Gespeichert"),
        c(PUSH, 225, 84, 120, 48, 14, "Det&ails...", "Det&ails..."),
        c(LABEL, 226, 6, 166, 40, 8, "&Copies:", "&Kopien:"),
        c(EDIT, 227, 46, 164, 34, 12),
        c(STEPPER, 228, 80, 164, 10, 12),
        c(CHECK, 229, 92, 165, 44, 10, "C&ollate", "S&ortieren"),
        c(GROUP, 230, 142, 4, 128, 64, "&Orientation", "&Ausrichtung"),
        c(RADIO1, 231, 148, 16, 70, 10, "Portrait", "Hochformat"),
        c(RADIO, 232, 148, 28, 70, 10, "Landscape", "Querformat"),
        c(CHECK, 233, 148, 40, 84, 10, "Rotated 180\u00b0", "Um 180\u00b0 gedreht"),
        c(CHECK, 234, 148, 52, 84, 10, "Portrait turned", "Hochformat gedreht"),
        c(BITMAP, 235, 234, 16, 32, 32),
        c(LABEL, 240, 142, 74, 60, 8, "Output &bin:", "Ausgabe&fach:"),
        c(LABEL, 241, 204, 74, 66, 8, ""),
        c(COMBO, 242, 142, 84, 128, 100),
        c(LABEL, 243, 142, 100, 60, 8, "&Finishing:", "&Endbearbeitung:"),
        c(COMBO, 245, 142, 110, 128, 100),
        c(LABEL, 250, 142, 128, 42, 8, "&Scale:", "&Skalierung:"),
        c(EDIT, 252, 186, 126, 24, 12),
        c(STEPPER, 253, 210, 126, 10, 12),
        c(LABEL, 251, 222, 128, 10, 8, "%", "%"),
        c(CHECK, 254, 234, 127, 38, 10, "Auto", "Auto"),
        c(LABEL, 2688, 142, 144, 50, 8, "Print mode:", "Druckmodus:"),
        c(RADIO1, 2689, 194, 144, 38, 10, "Speed", "Tempo"),
        c(RADIO, 2690, 232, 144, 38, 10, "Quality", "Qualität"),
        c(CHECK, 265, 142, 158, 128, 10, "Skip &blank pages", "Leere Seiten &überspringen"),
        c(PUSH, 260, 142, 172, 62, 14, "&Watermark...", "&Wasserzeichen..."),
        c(PUSH, 261, 208, 172, 62, 14, "O&verlay...", "O&verlay..."),
        c(PUSH, 262, 142, 190, 62, 14, "Ad&vanced...", "Er&weitert..."),
        c(PUSH, 441, 208, 190, 62, 14, "Fo&nts...", "Schrift&arten..."),
        *SETTINGS_SUMMARY,
        c(BITMAP, ids.IDC_LOGO, 6, 268, 80, 14),
        c(PUSH, ids.IDC_DEFAULTS, 166, 268, 50, 14, "&Defaults", "&Standard"),
        c(PUSH, ids.IDC_RESTORE_ALL, 220, 268, 50, 14, "&Restore all", "&Alle zurück"),
    ])

# The Image page.
PAGE_301 = dict(
    id=ids.IDD_IMAGE, size=(276, 286), caption=("Image", "Bild"),
    controls=[
        c(GROUP, 310, 6, 4, 130, 74, "Colour &mode", "Farb&modus"),
        c(RADIO1, 311, 12, 16, 120, 10, "Automatic", "Automatisch"),
        c(RADIO, 312, 12, 28, 120, 10, "Colour matching", "Farbabgleich"),
        c(RADIO, 313, 12, 40, 120, 10, "Monochrome", "Schwarzweiß"),
        c(RADIO, 314, 12, 52, 120, 10, "Vivid", "Lebhaft"),
        c(RADIO, 315, 12, 64, 120, 10, "Photo", "Foto"),
        c(CHECK, 316, 6, 80, 130, 10, "External colour data", "Externe Farbdaten", HIDDEN),
        c(CHECK, 327, 6, 90, 130, 10, "Office document density", "Dichte für Bürodokumente", HIDDEN),
        c(BITMAP, 320, 142, 4, 60, 46),
        c(GROUP, 330, 206, 4, 64, 46, "&Halftone", "&Raster"),
        c(RADIO1, ids.IDC_IMAGE_HALFTONE_FINE, 210, 14, 56, 10, "Fine", "Fein"),
        c(RADIO, ids.IDC_IMAGE_HALFTONE_SMOOTH, 210, 25, 56, 10, "Smooth", "Glatt"),
        c(RADIO, ids.IDC_IMAGE_HALFTONE_DETAIL, 210, 36, 56, 10, "Detail", "Detail"),
        c(GROUP, 340, 142, 52, 128, 62, "Colour &adjustment", "Farb&anpassung"),
        c(RADIO1, 341, 148, 62, 56, 10, "None", "Keine"),
        c(RADIO, 342, 148, 73, 56, 10, "Matching", "Abgleich"),
        c(RADIO, 344, 208, 62, 58, 10, "Soft", "Weich"),
        c(RADIO, 345, 208, 73, 58, 10, "Stored", "Gespeichert"),
        c(LABEL, 343, 148, 86, 30, 8, "Setting:", "Wert:"),
        c(COMBO, 346, 180, 84, 86, 80),
        c(COMBO, 347, 180, 98, 86, 80),
        # Colour brightness and contrast; the monochrome pair takes their place.
        c(LABEL, 350, 6, 104, 62, 8, "&Brightness:", "&Helligkeit:"),
        c(LABEL, 351, 100, 104, 36, 8, "-50..50", "-50..50"),
        c(SEDIT, 352, 70, 102, 26, 12),
        c(BITMAP, 354, 6, 116, 10, 14),
        c(SLIDER, 353, 16, 116, 110, 16),
        c(BITMAP, 355, 126, 116, 10, 14),
        c(LABEL, 2615, 6, 134, 1, 1, ""),
        c(LABEL, 356, 6, 136, 62, 8, "&Contrast:", "&Kontrast:"),
        c(LABEL, 2618, 100, 136, 36, 8, "-50..50", "-50..50"),
        c(SEDIT, 357, 70, 134, 26, 12),
        c(BITMAP, 361, 6, 148, 10, 14),
        c(SLIDER, 358, 16, 148, 110, 16),
        c(BITMAP, 362, 126, 148, 10, 14),
        c(BITMAP, 2616, 6, 116, 10, 14, "", None, HIDDEN),
        c(BITMAP, 2617, 126, 116, 10, 14, "", None, HIDDEN),
        c(LABEL, 2606, 6, 104, 62, 8, "&Brightness:", "&Helligkeit:", HIDDEN),
        c(LABEL, 2607, 100, 104, 36, 8, "-50..50", "-50..50", HIDDEN),
        c(LABEL, 2608, 6, 134, 1, 1, "", None, HIDDEN),
        c(SEDIT, 2609, 70, 102, 26, 12, "", None, HIDDEN),
        c(SLIDER, 2610, 16, 116, 110, 16, "", None, HIDDEN),
        c(LABEL, 2611, 6, 136, 62, 8, "&Contrast:", "&Kontrast:", HIDDEN),
        c(LABEL, 2612, 100, 136, 36, 8, "-50..50", "-50..50", HIDDEN),
        c(SEDIT, 2613, 70, 134, 26, 12, "", None, HIDDEN),
        c(SLIDER, 2614, 16, 148, 110, 16, "", None, HIDDEN),
        c(BITMAP, 359, 6, 148, 10, 14, "", None, HIDDEN),
        c(BITMAP, 360, 126, 148, 10, 14, "", None, HIDDEN),
        # The dithering of monochrome output, where the colour groups are.
        c(LABEL, 2593, 142, 56, 40, 8, "Dither:", "Raster:", HIDDEN),
        c(RADIO1, 2594, 184, 55, 40, 10, "Fine", "Fein", HIDDEN),
        c(RADIO, 2595, 226, 55, 44, 10, "Coarse", "Grob", HIDDEN),
        c(LABEL, 2597, 142, 70, 40, 8, "Pattern:", "Muster:", HIDDEN),
        c(RADIO1, 2598, 184, 69, 26, 10, "1", "1", HIDDEN),
        c(RADIO, 2599, 212, 69, 26, 10, "2", "2", HIDDEN),
        c(RADIO, 2600, 240, 69, 26, 10, "3", "3", HIDDEN),
        c(LABEL, 2621, 142, 84, 1, 1, "", None, HIDDEN),
        c(LABEL, 2624, 142, 84, 1, 1, "", None, HIDDEN),
        c(LABEL, 2625, 142, 84, 1, 1, "", None, HIDDEN),
        c(LABEL, 2626, 142, 84, 1, 1, "", None, HIDDEN),
        c(LABEL, 2627, 142, 84, 1, 1, "", None, HIDDEN),
        c(LABEL, 2628, 142, 84, 1, 1, "", None, HIDDEN),
        c(CHECK, 2629, 6, 168, 130, 10, "Smooth &edges", "&Kanten glätten"),
        c(GROUP, ids.IDC_IMAGE_FINISH_GROUP, 142, 116, 128, 46, "Black &finish", "Schwarz&ausführung"),
        c(RADIO1, 371, 148, 126, 70, 10, "Standard", "Standard"),
        c(RADIO, 372, 148, 137, 70, 10, "Deep", "Tief"),
        c(RADIO, 373, 148, 148, 70, 10, "Matte", "Matt"),
        c(BITMAP, 374, 232, 126, 32, 32),
        c(RADIO1, 2698, 148, 126, 110, 10, "Composite", "Gemischt", HIDDEN),
        c(RADIO, 2699, 148, 137, 110, 10, "Pure", "Rein", HIDDEN),
        c(CHECK, 1224, 6, 179, 130, 10, "&Overprint black", "Schwarz ü&berdrucken"),
        c(PUSH, 380, 142, 166, 62, 14, "S&watches...", "Farb&muster..."),
        c(LABEL, 140, 6, 195, 34, 8, "&Preset:", "&Vorgabe:"),
        c(COMBO, ids.VL_PRESET_COMBO, 40, 193, 96, 120),
        c(PUSH, ids.VL_PRESET_SAVE, 142, 192, 62, 14, "Sa&ve...", "Spei&chern..."),
        c(PUSH, ids.VL_PRESET_DELETE, 208, 192, 62, 14, "Dele&te", "L&öschen"),
        *SETTINGS_SUMMARY,
        c(BITMAP, ids.IDC_LOGO, 6, 268, 80, 14),
        c(PUSH, ids.IDC_HELP, 112, 268, 50, 14, "&Help", "&Hilfe"),
        c(PUSH, ids.IDC_DEFAULTS, 166, 268, 50, 14, "&Defaults", "&Standard"),
        c(PUSH, ids.IDC_RESTORE_ALL, 220, 268, 50, 14, "&Restore all", "&Alle zurück"),
    ])

# The Device options page.
PAGE_400 = dict(
    id=ids.IDD_DEVICE_OPTIONS, size=(276, 230), caption=("Device options", "Geräteoptionen"),
    controls=[
        c(GROUP, 410, 6, 4, 130, 118, "Installed options", "Installierte Optionen"),
        c(LABEL, 411, 12, 18, 60, 8, "Paper &trays:", "Papier&fächer:"),
        c(EDIT, 412, 74, 16, 24, 12),
        c(SPIN, 413, 98, 16, 10, 12),
        c(CHECK, 2749, 12, 34, 120, 10, "&Lower tray unit", "&Unteres Fach"),
        c(CHECK, 2750, 12, 46, 120, 10, "E&xtra tray", "&Zusatzfach"),
        c(CHECK, 414, 12, 58, 120, 10, "&Duplex unit", "&Duplexeinheit"),
        c(CHECK, 415, 12, 70, 120, 10, "&Hard disk", "&Festplatte"),
        c(CHECK, 416, 12, 82, 120, 10, "&Job spooling", "&Auftragsspeicher"),
        c(CHECK, 417, 12, 94, 120, 10, "&Finisher", "&Finisher"),
        c(BITMAP, 420, 142, 8, 128, 114),
        c(LABEL, 2556, 6, 128, 50, 8, "Job t&ype:", "Auftrags&art:"),
        c(COMBO, 2557, 58, 126, 78, 80),
        c(PUSH, 225, 142, 125, 62, 14, "Det&ails...", "Det&ails..."),
        c(LABEL, 430, 6, 144, 130, 8, "Options in the printer:", "Optionen im Drucker:"),
        c(LISTVIEW, 431, 6, 154, 198, 40),
        c(PUSH, 432, 208, 154, 62, 14, "&Read", "&Lesen"),
        c(PUSH, 440, 208, 172, 62, 14, "&Spooling...", "&Spooler..."),
        c(PUSH, 441, 94, 212, 62, 14, "Fo&nts...", "Schrift&arten..."),
        c(PUSH, ids.IDC_ABOUT, 208, 196, 62, 14, "&About...", "&Info..."),
        c(LABEL, 140, 6, 198, 30, 8, "&Preset:", "&Vorgabe:"),
        c(COMBO, ids.VL_PRESET_COMBO, 38, 196, 100, 120),
        c(PUSH, ids.VL_PRESET_SAVE, 142, 196, 22, 14, "+", "+"),
        c(PUSH, ids.VL_PRESET_DELETE, 168, 196, 22, 14, "\u2212", "\u2212"),
        c(BITMAP, ids.IDC_LOGO, 6, 212, 80, 14),
        c(PUSH, ids.IDC_DEFAULTS, 166, 212, 50, 14, "&Defaults", "&Standard"),
        c(PUSH, ids.IDC_RESTORE_ALL, 220, 212, 50, 14, "&Restore all", "&Alle zurück"),
    ])

TEMPLATES = [PAGE_100, PAGE_200, PAGE_301, PAGE_400]


def quote(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append("\\" + ch)
        elif ord(ch) < 0x80:
            out.append(ch)
        else:
            out.append("\\u%04X" % ord(ch))
    return '"' + "".join(out) + '"'


def template_source(t, lang, de):
    w, h = t["size"]
    lines = ["language %d" % lang,
             "dialogex %d 0 0 %d %d" % (t["id"], w, h),
             "  style " + PAGE_STYLE,
             "  caption " + quote(t["caption"][1 if de else 0]),
             "  " + FONT]
    for kind, ident, x, y, cw, chh, en, dtext, extra in t["controls"]:
        cls, style = kind
        if extra:
            style += "|" + extra
        text = dtext if de else en
        lines.append("  control %s %d %s %s %d %d %d %d" % (quote(text), ident, cls, style, x, y,
                                                           cw, chh))
    lines.append("end")
    return "\n".join(lines) + "\n"


def icon_bytes():
    """A 32 x 32 icon with 16 colours: a grey printer with a paper sheet."""
    width = height = 32
    palette = [(0, 0, 0), (128, 128, 128), (192, 192, 192), (255, 255, 255), (0, 0, 160)]
    palette += [(0, 0, 0)] * (16 - len(palette))
    rows = []
    for y in range(height):  # bottom-up rows
        yy = height - 1 - y
        row = []
        for x in range(width):
            if 8 <= x <= 23 and 2 <= yy <= 12:
                v = 3  # sheet
                if x in (8, 23) or yy == 2:
                    v = 1
            elif 3 <= x <= 28 and 12 <= yy <= 25:
                v = 2  # body
                if x in (3, 28) or yy in (12, 25):
                    v = 1
                if 20 <= x <= 25 and 15 <= yy <= 16:
                    v = 4  # panel light
            elif 8 <= x <= 23 and 25 <= yy <= 29:
                v = 3  # output sheet
                if x in (8, 23) or yy == 29:
                    v = 1
            else:
                v = 0
            row.append(v)
        rows.append(row)
    xor = b""
    for row in rows:
        for i in range(0, width, 2):
            xor += bytes([(row[i] << 4) | row[i + 1]])
    mask = b""
    for y in range(height):
        yy = height - 1 - y
        bits = 0
        for x in range(width):
            opaque = rows[y][x] != 0
            bits = (bits << 1) | (0 if opaque else 1)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(xor) + len(mask), 0,
                         0, 16, 0)
    pal = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)
    return header + pal + xor + mask


def group_bytes(image_id, image):
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHIH", 32, 32, 16, 0, 1, 4,
                                                      len(image), image_id)


here = os.path.dirname(os.path.abspath(__file__))
for t in TEMPLATES:
    with open(os.path.join(here, "dialog%d.rc.txt" % t["id"]), "w", encoding="utf-8") as f:
        f.write("# Template %d in English and German, the same layout under one ID.\n"
                "# Written by make_dialogs.py.\n" % t["id"])
        f.write(template_source(t, 1033, False))
        f.write(template_source(t, 1031, True))
image = icon_bytes()
with open(os.path.join(here, "printer_icon.bin"), "wb") as f:
    f.write(image)
with open(os.path.join(here, "printer_icon_group.bin"), "wb") as f:
    f.write(group_bytes(1, image))
