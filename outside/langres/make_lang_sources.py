#!/usr/bin/env python3
"""Writes the text sources of the language resource files from the tables
below: strings.rc.txt (every text in English and German under the same IDs)
and strings_offset.rc.txt (the texts below ID 1000 side by side: English at
the ID, German at ID + 7000). Run it after changing a text."""

import os

# id: (English, German)
TEXTS = {
    # Window class names of the custom controls (the same in every language)
    2: ("VYRPAGE_WATERMARK_CTL", "VYRPAGE_WATERMARK_CTL"),
    3: ("VYRPAGE_REGION_CTL", "VYRPAGE_REGION_CTL"),
    4: ("VYRLAYOUTPREVIEW_CTL", "VYRLAYOUTPREVIEW_CTL"),
    5: ("VYRBITMAP_CTL", "VYRBITMAP_CTL"),
    # Paper sources
    200: ("Tray 1", "Fach 1"),
    201: ("Tray 2", "Fach 2"),
    202: ("Paper deck", "Papiermagazin"),
    203: ("Front tray", "Vorderes Fach"),
    204: ("Tray 3", "Fach 3"),
    209: ("Tray 4", "Fach 4"),
    210: ("Tray 5", "Fach 5"),
    211: ("Automatic", "Automatisch"),
    # Short paper names; the size templates keep their two %d
    300: ("A4", "A4"),
    301: ("A5", "A5"),
    302: ("A6", "A6"),
    303: ("B5", "B5"),
    304: ("Long user size %d x %d", "Lange Benutzergröße %d x %d"),
    305: ("Letter", "Letter"),
    306: ("Legal", "Legal"),
    307: ("Folio", "Folio"),
    308: ("Executive", "Executive"),
    309: ("Postcard", "Postkarte"),
    310: ("Double postcard", "Doppelpostkarte"),
    311: ("Envelope Chou 3", "Umschlag Chou 3"),
    312: ("Envelope Chou 4", "Umschlag Chou 4"),
    313: ("Envelope You 4", "Umschlag You 4"),
    314: ("User-size envelope %d x %d", "Umschlag Benutzergröße %d x %d"),
    315: ("Envelope DL", "Umschlag DL"),
    316: ("Envelope C5", "Umschlag C5"),
    317: ("Envelope #10", "Umschlag #10"),
    318: ("A3 (wide)", "A3 (breit)"),
    319: ("B4 (wide)", "B4 (breit)"),
    320: ("User size %d x %d", "Benutzergröße %d x %d"),
    321: ("Envelope Monarch", "Umschlag Monarch"),
    322: ("Envelope #9", "Umschlag #9"),
    323: ("Envelope C4", "Umschlag C4"),
    324: ("Index card", "Karteikarte"),
    325: ("A3", "A3"),
    326: ("B4", "B4"),
    327: ("SRA3", "SRA3"),
    328: ("12 x 18 in", "12 x 18 Zoll"),
    329: ("Tabloid", "Tabloid"),
    330: ("Photo 4 x 6 in", "Foto 10 x 15 cm"),
    331: ("Photo 5 x 7 in", "Foto 13 x 18 cm"),
    332: ("Envelope C6", "Umschlag C6"),
    # Unit of the size templates
    700: ("mm", "mm"),
    # Media types, named after what the driver tells the printer for each
    # (media ID: weight or kind): 1 light, 2 medium-light, 3 medium,
    # 4 medium-heavy, 5 heavy, 9 ultra-heavy, 7 transparency, 11 heavy
    # labels, 12 ultra-heavy labels, 13 glossy; 10 and 0 send nothing
    1301: ("Plain paper, heavy", "Normalpapier, schwer"),
    1302: ("Plain paper", "Normalpapier"),
    1303: ("Heavy paper 2", "Schweres Papier 2"),
    1304: ("Heavy paper 1", "Schweres Papier 1"),
    1306: ("Transparency", "Folie"),
    1308: ("Heavy paper 3", "Schweres Papier 3"),
    1309: ("Heavy paper 4", "Schweres Papier 4"),
    1310: ("Coated paper", "Gestrichenes Papier"),
    1311: ("Labels", "Etiketten"),
    1312: ("Labels, heavy", "Etiketten, schwer"),
    1314: ("Printer default", "Druckereinstellung"),
    1315: ("Glossy paper", "Glanzpapier"),
    # Print qualities
    2402: ("300 dpi", "300 dpi"),
    2404: ("600 dpi", "600 dpi"),
    8000: ("1200 dpi", "1200 dpi"),
    8001: ("600 dpi, fine", "600 dpi, fein"),
    8002: ("1200 dpi, fast", "1200 dpi, schnell"),
    8006: ("300 dpi, fast", "300 dpi, schnell"),
    8300: ("600 dpi, smooth", "600 dpi, glatt"),
    8301: ("1200 dpi, text", "1200 dpi, Text"),
    8302: ("600 x 1200 dpi", "600 x 1200 dpi"),
    9104: ("Print quality", "Druckqualität"),
    # Printer font and message boxes
    3300: ("Arial", "Arial"),
    3801: ("VYR VELLORA Color", "VYR VELLORA Color"),
    # Display names of the papers
    9000: ("A4 (210 x 297 mm)", "A4 (210 x 297 mm)"),
    9001: ("A5 (148 x 210 mm)", "A5 (148 x 210 mm)"),
    9002: ("A6 (105 x 148 mm)", "A6 (105 x 148 mm)"),
    9003: ("B5 (182 x 257 mm)", "B5 (182 x 257 mm)"),
    9004: ("Long user-defined size", "Lange benutzerdefinierte Größe"),
    9005: ("Letter (8 1/2 x 11 in)", "Letter (8 1/2 x 11 Zoll)"),
    9006: ("Legal (8 1/2 x 14 in)", "Legal (8 1/2 x 14 Zoll)"),
    9007: ("Folio (8 1/2 x 13 in)", "Folio (8 1/2 x 13 Zoll)"),
    9008: ("Executive (7 1/4 x 10 1/2 in)", "Executive (7 1/4 x 10 1/2 Zoll)"),
    9009: ("Postcard (100 x 148 mm)", "Postkarte (100 x 148 mm)"),
    9010: ("Double postcard (148 x 200 mm)", "Doppelpostkarte (148 x 200 mm)"),
    9011: ("Envelope Chou 3 (120 x 235 mm)", "Umschlag Chou 3 (120 x 235 mm)"),
    9012: ("Envelope Chou 4 (90 x 205 mm)", "Umschlag Chou 4 (90 x 205 mm)"),
    9013: ("Envelope You 4 (105 x 235 mm)", "Umschlag You 4 (105 x 235 mm)"),
    9014: ("User-defined envelope", "Benutzerdefinierter Umschlag"),
    9015: ("Envelope DL (110 x 220 mm)", "Umschlag DL (110 x 220 mm)"),
    9016: ("Envelope C5 (162 x 229 mm)", "Umschlag C5 (162 x 229 mm)"),
    9017: ("Envelope #10 (4 1/8 x 9 1/2 in)", "Umschlag #10 (4 1/8 x 9 1/2 Zoll)"),
    9018: ("A3 wide (297 x 420 mm)", "A3 breit (297 x 420 mm)"),
    9019: ("B4 wide (257 x 364 mm)", "B4 breit (257 x 364 mm)"),
    9020: ("User-defined size", "Benutzerdefinierte Größe"),
    9021: ("Envelope Monarch (3 7/8 x 7 1/2 in)", "Umschlag Monarch (3 7/8 x 7 1/2 Zoll)"),
    9022: ("Envelope #9 (3 7/8 x 8 7/8 in)", "Umschlag #9 (3 7/8 x 8 7/8 Zoll)"),
    9023: ("Envelope C4 (229 x 324 mm)", "Umschlag C4 (229 x 324 mm)"),
    9024: ("Index card (5 x 8 in)", "Karteikarte (5 x 8 Zoll)"),
    9025: ("A3 (297 x 420 mm)", "A3 (297 x 420 mm)"),
    9026: ("B4 (257 x 364 mm)", "B4 (257 x 364 mm)"),
    9027: ("SRA3 (320 x 450 mm)", "SRA3 (320 x 450 mm)"),
    9028: ("12 x 18 in", "12 x 18 Zoll"),
    9029: ("Tabloid (11 x 17 in)", "Tabloid (11 x 17 Zoll)"),
    9030: ("Photo (4 x 6 in)", "Foto (10 x 15 cm)"),
    9031: ("Photo (5 x 7 in)", "Foto (13 x 18 cm)"),
    9032: ("Envelope C6 (114 x 162 mm)", "Umschlag C6 (114 x 162 mm)"),
    # Paper types
    9800: ("Plain paper", "Normalpapier"),
    9801: ("Heavy paper", "Schweres Papier"),
    9802: ("Extra heavy paper", "Extraschweres Papier"),
    9803: ("Transparency", "Folie"),
    9804: ("Labels", "Etiketten"),
    9805: ("Coated paper", "Gestrichenes Papier"),
    9806: ("Recycled paper", "Recyclingpapier"),
    9807: ("Postcard", "Postkarte"),
    9808: ("Envelope", "Umschlag"),
    # Source names of the summaries
    206: ("Duplex tray", "Duplexfach"),
    2103: ("Tray 1", "Fach 1"),
    2104: ("Tray 3", "Fach 3"),
    2105: ("Front tray", "Vorderes Fach"),
    2107: ("Tray 4", "Fach 4"),
    2108: ("Manual feed", "Manueller Einzug"),
    2110: ("Tray 5", "Fach 5"),
    2111: ("Tray 6", "Fach 6"),
    2112: ("Automatic", "Automatisch"),
    4400: ("Cover sheet", "Deckblatt"),
    # About box and spool-environment dialog
    2001: ("VYR VELLORA printer driver for the %s", "VYR VELLORA Druckertreiber für den %s"),
    2007: ("About", "Info"),
    2012: ("Spool environment", "Spool-Umgebung"),
    # Page titles of the property sheets
    2004: ("Image", "Bild"),
    2013: ("Device options", "Geräteoptionen"),
    2014: ("Setup", "Einrichtung"),
    2015: ("Job options", "Auftragsoptionen"),
    # Conflict check
    4500: ("Top tray", "Oberes Fach"),
    4501: ("Rear tray", "Hinteres Fach"),
    4502: ("Finisher tray", "Finisher-Fach"),
    4503: ("Stacker", "Stapelfach"),
    4600: ("Normal", "Normal"),
    4601: ("Booklet", "Broschüre"),
    4602: ("Poster", "Poster"),
    4700: ("Off", "Aus"),
    4701: ("Long edge", "Lange Kante"),
    4702: ("Short edge", "Kurze Kante"),
    5400: ("None", "Keine"),
    5401: ("Staple", "Heften"),
    5402: ("Staple and punch", "Heften und lochen"),
    5403: ("Punch", "Lochen"),
    5404: ("Punch, four holes", "Lochen, vier Löcher"),
    9200: ("The setting \"%s\" cannot be combined with some of the other settings. "
           "To print it, these settings will be changed:",
           "Die Einstellung \"%s\" passt nicht zu einigen anderen Einstellungen. "
           "Damit sie gedruckt werden kann, werden diese Einstellungen geändert:"),
    9201: ("Setting", "Einstellung"),
    9202: ("Now", "Jetzt"),
    9203: ("Changed to", "Geändert in"),
    9204: ("Paper size", "Papierformat"),
    9205: ("Paper source", "Papierzufuhr"),
    9206: ("Media type", "Medientyp"),
    9207: ("Two-sided printing", "Beidseitiger Druck"),
    9208: ("Output bin", "Ausgabefach"),
    9209: ("Layout", "Layout"),
    9210: ("Print quality", "Druckqualität"),
    9211: ("Colour", "Farbe"),
    9212: ("Feed direction", "Einzugsrichtung"),
    9213: ("Finishing", "Endverarbeitung"),
    9300: ("Long edge first", "Lange Kante zuerst"),
    9301: ("Short edge first", "Kurze Kante zuerst"),
    # Presets
    4119: ("Delete the selected settings?", "Die gewählten Einstellungen löschen?"),
    9604: ("Printer defaults", "Druckerstandard"),
    9606: ("Current settings", "Aktuelle Einstellungen"),
    10300: ("The name is too long. Use at most 31 characters.",
            "Der Name ist zu lang. Er darf höchstens 31 Zeichen haben."),
    10301: ("No more settings can be saved. Delete saved settings first.",
            "Es können keine weiteren Einstellungen gespeichert werden. Löschen Sie zuerst gespeicherte Einstellungen."),
    10302: ("Settings of this name exist already. Choose another name.",
            "Einstellungen mit diesem Namen gibt es schon. Wählen Sie einen anderen Namen."),
    10303: ("Enter a name for the settings.", "Geben Sie einen Namen für die Einstellungen ein."),
    10304: ("Save settings", "Einstellungen speichern"),
    10305: ("&Name of the settings:", "&Name der Einstellungen:"),
    10306: ("Include &paper, orientation and trays", "&Papier, Ausrichtung und Fächer einschließen"),
    10307: ("OK", "OK"),
    10308: ("Cancel", "Abbrechen"),
    # Device options page: the network extension's list, the job types
    10004: ("Option", "Option"),
    10005: ("Value", "Wert"),
    10006: ("Normal", "Normal"),
    10007: ("Proof", "Probedruck"),
    10008: ("Secure", "Vertraulich"),
    # Environment warning
    10200: ("This computer has enough free disk space and memory for spooling.",
            "Dieser Computer hat genug freien Speicherplatz und Arbeitsspeicher zum Spoolen."),
    10201: ("The computer is low on free disk space for spooling this job.",
            "Auf dem Computer ist zu wenig freier Speicherplatz für diesen Druckauftrag."),
    10202: ("The computer is low on free memory for spooling this job.",
            "Auf dem Computer ist zu wenig freier Arbeitsspeicher für diesen Druckauftrag."),
    10204: ("Large jobs may print slowly or fail. Close other programs or free some disk space.",
            "Große Aufträge werden eventuell langsam oder gar nicht gedruckt. Schließen Sie andere "
            "Programme oder geben Sie Speicherplatz frei."),
    # Spool-environment dialog
    10210: ("Document contents", "Dokumentinhalt"),
    10211: ("&General documents", "&Allgemeine Dokumente"),
    10212: ("&DTP documents (many pictures)", "&DTP-Dokumente (viele Bilder)"),
    10213: ("&Warn before printing when this computer is short",
            "Vor dem Drucken &warnen, wenn der Platz knapp ist"),
    10214: ("Free spool disk space:", "Freier Spool-Speicherplatz:"),
    10215: ("Free memory:", "Freier Arbeitsspeicher:"),
    10216: ("Free page file space:", "Freie Auslagerungsdatei:"),
    10217: ("MB", "MB"),
    10218: ("This computer", "Dieser Computer"),
    10219: ("&Help", "&Hilfe"),
    10220: ("&Preset:", "&Vorgabe:"),
    10221: ("&Defaults", "&Standard"),
    10222: ("&Restore all", "&Alle zurück"),
    # Sensor density
    11400: ("Reading the sensor density of the printer...", "Sensordichte des Druckers wird gelesen..."),
    11401: ("The sensor density could not be read.", "Die Sensordichte konnte nicht gelesen werden."),
    11402: ("Colour calibration", "Farbkalibrierung"),
    11403: ("Use the stored colour calibration?", "Gespeicherte Farbkalibrierung verwenden?"),
    11404: ("The printer did not answer.", "Der Drucker antwortet nicht."),
    11405: ("Try again", "Wiederholen"),
    11406: ("Cancel", "Abbrechen"),
    # Overlay and key-command settings
    11500: ("Permanent overlay", "Dauerhaftes Overlay"),
    11501: ("Overlay number", "Overlay-Nummer"),
    11502: ("Key command", "Tastenbefehl"),
    # Job options page and Advanced dialog
    2005: ("Advanced", "Erweitert"),
    2207: ("&Defaults", "&Standard"),
    2209: ("&Help", "&Hilfe"),
    2210: ("OK", "OK"),
    2211: ("Cancel", "Abbrechen"),
    2302: ("&Orientation", "&Ausrichtung"),
    2303: ("Portrait", "Hochformat"),
    2304: ("Landscape", "Querformat"),
    2305: ("Portrait 18&0°", "Hochformat 18&0°"),
    2316: ("&Copies:", "&Kopien:"),
    2400: ("Print &quality", "Druck&qualität"),
    2409: ("&Toner save", "&Tonersparmodus"),
    2410: ("Off", "Aus"),
    2411: ("Low", "Wenig"),
    2412: ("High", "Stark"),
    2413: ("&Density adjustment", "&Dichte anpassen"),
    2415: ("Light", "Hell"),
    2416: ("Dark", "Dunkel"),
    2515: ("&Scale:", "&Skalierung:"),
    2518: ("A&uto", "A&uto"),
    2600: ("Print in co&lour", "In &Farbe drucken"),
    3804: ("%s must be a number from %s to %s.", "%s muss eine Zahl von %s bis %s sein."),
    3904: ("The scale", "Die Skalierung"),
    4120: ("The number of copies", "Die Anzahl der Kopien"),
    4200: ("Print mode:", "Druckmodus:"),
    4201: ("Speed", "Tempo"),
    4202: ("Quality", "Qualität"),
    5310: ("Output &bin:", "Ausgabe&fach:"),
    5311: ("&Finishing:", "&Endbearbeitung:"),
    6550: ("&Image enhancement", "&Bildverbesserung"),
    7300: ("&Overprint black", "Schwarz ü&berdrucken"),
    7500: ("&Job type", "Auftrags&art"),
    7501: ("Normal", "Normal"),
    7503: ("Proof", "Probedruck"),
    7504: ("Secure", "Vertraulich"),
    7505: ("Stored", "Gespeichert"),
    7703: ("Det&ails...", "Det&ails..."),
    7704: ("C&ollate", "S&ortieren"),
    7707: ("Landscape &180°", "Querformat &180°"),
    8200: ("Image thin-out", "Bildausdünnung"),
    8201: ("Quality", "Qualität"),
    8202: ("Speed", "Tempo"),
    9400: ("Driver options", "Treiberoptionen"),
    9402: ("&Expand in the driver", "Im Treiber &aufbereiten"),
    9403: ("Send &raw data", "&Rohdaten senden"),
    9404: ("&Multicolour raster operations", "&Mehrfarbige Rasteroperationen"),
    9405: ("Ma&tte finish", "Ma&tte Oberfläche"),
    9411: ("Ad&just thin lines", "Dünne &Linien anpassen"),
    9412: ("&Collate in the printer", "Im Drucker s&ortieren"),
    9413: ("Maintenance c&ycle", "&Wartungszyklus"),
    9416: ("Fine &halftone brushes", "Feine &Rasterpinsel"),
    10800: ("Fine", "Fein"),
    10801: ("High", "Hoch"),
    10802: ("Standard", "Standard"),
    10803: ("Draft", "Entwurf"),
    11000: ("&Watermark...", "&Wasserzeichen..."),
    11001: ("O&verlay...", "O&verlay..."),
    11002: ("Ad&vanced...", "Er&weitert..."),
    11004: ("Fo&nts...", "Schrift&arten..."),
    11007: ("Skip &blank pages", "Leere Seiten &überspringen"),
}

GERMAN_OFFSET = 7000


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


def write(path, header, blocks):
    with open(path, "w", encoding="utf-8") as f:
        f.write(header)
        for language, rows in blocks:
            f.write("language %d\n" % language)
            for sid, text in rows:
                f.write("string %d %s\n" % (sid, quote(text)))


here = os.path.dirname(os.path.abspath(__file__))
ids = sorted(TEXTS)
write(os.path.join(here, "strings.rc.txt"),
      "# Texts of the driver in English (1033) and German (1031) under the same\n"
      "# IDs. Written by make_lang_sources.py.\n",
      [(1033, [(i, TEXTS[i][0]) for i in ids]), (1031, [(i, TEXTS[i][1]) for i in ids])])
small = [i for i in ids if i < 1000]
write(os.path.join(here, "strings_offset.rc.txt"),
      "# The texts below ID 1000 side by side in one language block: English at\n"
      "# the ID, German at ID + %d. Written by make_lang_sources.py.\n" % GERMAN_OFFSET,
      [(1033, [(i, TEXTS[i][0]) for i in small] +
        [(i + GERMAN_OFFSET, TEXTS[i][1]) for i in small])])
