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
    # Private job, custom size, user-defined paper and pages-per-sheet dialogs
    1904: ("The length must not be shorter than the width.",
           "Die Länge darf nicht kürzer als die Breite sein."),
    1905: ("The width lies outside the limits shown.",
           "Die Breite liegt außerhalb der angezeigten Grenzen."),
    1906: ("The length lies outside the limits shown.",
           "Die Länge liegt außerhalb der angezeigten Grenzen."),
    1907: ("A paper name must not contain a comma.", "Ein Papiername darf kein Komma enthalten."),
    1908: ("A paper of this name exists already. Choose another name.",
           "Ein Papier dieses Namens gibt es schon. Wählen Sie einen anderen Namen."),
    1916: ("No more papers can be added: the list holds 32 papers.",
           "Es können keine weiteren Papiere hinzugefügt werden: die Liste enthält 32 Papiere."),
    1960: ("&Width:", "&Breite:"),
    1961: ("&Length:", "&Länge:"),
    1962: ("Unit", "Einheit"),
    1963: ("&Millimetres", "&Millimeter"),
    1964: ("&Inches", "&Zoll"),
    1965: ("Kind of paper", "Papierart"),
    1966: ("N&ormal paper", "N&ormales Papier"),
    1967: ("&Envelope", "&Umschlag"),
    1968: ("Limits", "Grenzen"),
    1969: ("Longest:", "Längste:"),
    1970: ("Shortest:", "Kürzeste:"),
    1971: ("Widest:", "Breiteste:"),
    1972: ("Narrowest:", "Schmalste:"),
    1973: ("&Default size", "&Standardgröße"),
    1974: ("OK", "OK"),
    1975: ("Cancel", "Abbrechen"),
    1976: ("&Papers:", "&Papiere:"),
    1977: ("&Name:", "&Name:"),
    1978: ("&Add", "&Hinzufügen"),
    1979: ("&Change", "Ä&ndern"),
    1980: ("De&lete", "&Löschen"),
    2202: ("Custom paper size", "Benutzerdefinierte Papiergröße"),
    2204: ("User-defined papers", "Benutzerdefinierte Papiere"),
    3800: ("Delete the selected paper?", "Das gewählte Papier löschen?"),
    7400: ("Left to right, then down", "Von links nach rechts, dann nach unten"),
    7401: ("Top to bottom, then right", "Von oben nach unten, dann nach rechts"),
    7402: ("Right to left, then down", "Von rechts nach links, dann nach unten"),
    7403: ("Top to bottom, then left", "Von oben nach unten, dann nach links"),
    7410: ("Custom pages per sheet", "Benutzerdefinierte Seiten pro Blatt"),
    7411: ("&Columns:", "&Spalten:"),
    7412: ("&Rows:", "&Zeilen:"),
    7413: ("&Portrait order:", "Reihenfolge &hoch:"),
    7414: ("L&andscape order:", "Reihenfolge &quer:"),
    7600: ("Enter a job name.", "Geben Sie einen Auftragsnamen ein."),
    7601: ("Enter a PIN of four digits.", "Geben Sie eine vierstellige PIN ein."),
    7900: ("Private job", "Vertraulicher Auftrag"),
    7901: ("&Job name:", "&Auftragsname:"),
    7902: ("&Ask for the name and PIN when printing", "Name und PIN beim Drucken &abfragen"),
    7903: ("&PIN:", "&PIN:"),
    7904: ("(4 digits)", "(4 Ziffern)"),
    7905: ("&Keep the job on the printer", "Auftrag im Drucker &behalten"),
    7906: ("OK", "OK"),
    7907: ("Cancel", "Abbrechen"),
    # Environment warning
    10201: ("The computer is low on free disk space for spooling this job.",
            "Auf dem Computer ist zu wenig freier Speicherplatz für diesen Druckauftrag."),
    10202: ("The computer is low on free memory for spooling this job.",
            "Auf dem Computer ist zu wenig freier Arbeitsspeicher für diesen Druckauftrag."),
    10204: ("Do you want to print anyway?", "Trotzdem drucken?"),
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
