<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BlockHealthTexts</name>
    <message>
        <source>error byte $%1</source>
        <translation>Fehlerbyte $%1</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Verzeichnis</translation>
    </message>
    <message>
        <source>Reserved for the drive</source>
        <translation>Für das Laufwerk reserviert</translation>
    </message>
    <message>
        <source>GEOS border block</source>
        <translation>GEOS-Randblock</translation>
    </message>
    <message>
        <source>Track %1, Sector %2</source>
        <translation>Spur %1, Sektor %2</translation>
    </message>
    <message>
        <source>%1, block %2 of %3</source>
        <translation>%1, Block %2 von %3</translation>
    </message>
    <message>
        <source>Used</source>
        <translation>Belegt</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>also listed as %1</source>
        <translation>auch aufgeführt als %1</translation>
    </message>
    <message>
        <source>also used by %1</source>
        <translation>auch belegt von %1</translation>
    </message>
    <message>
        <source>marked free but used by %1</source>
        <translation>als frei markiert, aber von %1 belegt</translation>
    </message>
    <message>
        <source>marked used but no file owns it</source>
        <translation>als belegt markiert, gehört aber keiner Datei</translation>
    </message>
    <message>
        <source>The directory chain loops at %1; some entries may not be shown.</source>
        <translation>Die Verzeichniskette läuft bei %1 im Kreis; womöglich werden nicht alle Einträge angezeigt.</translation>
    </message>
    <message>
        <source>1 block</source>
        <translation>1 Block</translation>
    </message>
    <message numerus="yes">
        <source>%n blocks</source>
        <translation>
            <numerusform>%n Block</numerusform>
            <numerusform>%n Blöcke</numerusform>
        </translation>
    </message>
    <message>
        <source>1 sector</source>
        <translation>1 Sektor</translation>
    </message>
    <message numerus="yes">
        <source>%n sectors</source>
        <translation>
            <numerusform>%n Sektor</numerusform>
            <numerusform>%n Sektoren</numerusform>
        </translation>
    </message>
    <message>
        <source>Orphaned</source>
        <translation>Verwaist</translation>
    </message>
    <message>
        <source>Unprotected</source>
        <translation>Ungeschützt</translation>
    </message>
    <message>
        <source>Cross-linked</source>
        <translation>Querverbunden</translation>
    </message>
    <message>
        <source>Read errors</source>
        <translation>Lesefehler</translation>
    </message>
    <message>
        <source>Marked used, but no file owns them, so Validate would free them. Demo and game disks often keep a fast loader&apos;s data in such blocks; Validate Disk… asks before freeing them.</source>
        <translation>Als belegt markiert, aber keiner Datei zugehörig, daher würde Validieren sie freigeben. Demo- und Spieledisketten legen in solchen Blöcken oft die Daten eines Schnellladers ab; „Diskette validieren…“ fragt, bevor es sie freigibt.</translation>
    </message>
    <message>
        <source>Blocks of files that the block map marks free: the next file added may overwrite them. Validate marks them used.</source>
        <translation>Blöcke von Dateien, die die Blockkarte als frei markiert: Die nächste hinzugefügte Datei kann sie überschreiben. Validieren markiert sie als belegt.</translation>
    </message>
    <message>
        <source>Blocks of two files whose chains merge. Entries that list the same blocks, such as directory-art lines, are other names for one file and not counted here.</source>
        <translation>Blöcke zweier Dateien, deren Ketten zusammenlaufen. Einträge mit denselben Blöcken, etwa Zeilen einer Verzeichnisgrafik, sind andere Namen für eine Datei und werden hier nicht gezählt.</translation>
    </message>
    <message>
        <source>Sectors that the original drive could not read, as the image&apos;s error bytes record.</source>
        <translation>Sektoren, die das ursprüngliche Laufwerk nicht lesen konnte, wie die Fehlerbytes des Images festhalten.</translation>
    </message>
    <message>
        <source>Block %1: %2</source>
        <translation>Block %1: %2</translation>
    </message>
    <message>
        <source>the disk&apos;s header</source>
        <translation>der Header der Diskette</translation>
    </message>
    <message>
        <source>the disk&apos;s header and BAM</source>
        <translation>der Header und die BAM der Diskette</translation>
    </message>
    <message>
        <source>a BAM sector</source>
        <translation>ein BAM-Sektor</translation>
    </message>
    <message>
        <source>a directory sector</source>
        <translation>ein Verzeichnissektor</translation>
    </message>
    <message>
        <source>a sector the drive keeps reserved</source>
        <translation>ein Sektor, den das Laufwerk reserviert hält</translation>
    </message>
    <message>
        <source>the GEOS border block</source>
        <translation>der GEOS-Randblock</translation>
    </message>
    <message>
        <source>a block no file owns</source>
        <translation>ein Block, der keiner Datei gehört</translation>
    </message>
    <message>
        <source>a free block</source>
        <translation>ein freier Block</translation>
    </message>
    <message>
        <source>The chain loops back after 1 block: link to %1.</source>
        <translation>Die Kette läuft nach 1 Block in sich zurück: Verweis auf %1.</translation>
    </message>
    <message numerus="yes">
        <source>The chain loops back after %n blocks: link to %1.</source>
        <translation>
            <numerusform>Die Kette läuft nach %n Block in sich zurück: Verweis auf %1.</numerusform>
            <numerusform>Die Kette läuft nach %n Blöcken in sich zurück: Verweis auf %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>The file starts off the disk, at %1.</source>
        <translation>Die Datei beginnt außerhalb der Diskette, bei %1.</translation>
    </message>
    <message>
        <source>The chain leaves the disk after 1 block: link to %1.</source>
        <translation>Die Kette verlässt die Diskette nach 1 Block: Verweis auf %1.</translation>
    </message>
    <message numerus="yes">
        <source>The chain leaves the disk after %n blocks: link to %1.</source>
        <translation>
            <numerusform>Die Kette verlässt die Diskette nach %n Block: Verweis auf %1.</numerusform>
            <numerusform>Die Kette verlässt die Diskette nach %n Blöcken: Verweis auf %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>The free count of track %1 disagrees with its bitmap: %2 counted free, %3 free in the bitmap.</source>
        <translation>Die Zahl freier Blöcke von Spur %1 stimmt nicht mit ihrer Bitmap überein: %2 als frei gezählt, %3 frei in der Bitmap.</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 und %n weitere</numerusform>
            <numerusform>%1 und %n weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The free counts of %n tracks (%1) disagree with their bitmaps: %2 counted free, %3 free in the bitmaps.</source>
        <translation>
            <numerusform>Die Zahl freier Blöcke von %n Spur (%1) stimmt nicht mit ihrer Bitmap überein: %2 als frei gezählt, %3 frei in der Bitmap.</numerusform>
            <numerusform>Die Zahlen freier Blöcke von %n Spuren (%1) stimmen nicht mit ihren Bitmaps überein: %2 als frei gezählt, %3 frei in den Bitmaps.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiterer</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BlockMapLayout</name>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Spuren</translation>
    </message>
    <message>
        <source>Sectors</source>
        <translation>Sektoren</translation>
    </message>
    <message>
        <source>%1 total, %2 used</source>
        <translation>%1 insgesamt, %2 belegt</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Ausgewählt</translation>
    </message>
</context>
<context>
    <name>CommandTable</name>
    <message>
        <source>Copy files from this computer onto this disk</source>
        <translation>Dateien von diesem Computer auf diese Diskette kopieren</translation>
    </message>
    <message>
        <source>Save the selected files to a folder on this computer</source>
        <translation>Die ausgewählten Dateien in einem Ordner auf diesem Computer speichern</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansehen</translation>
    </message>
    <message>
        <source>Show a BASIC listing or hex dump</source>
        <translation>Als BASIC-Listing oder Hex-Dump ansehen</translation>
    </message>
    <message>
        <source>&amp;New Art Line</source>
        <translation>&amp;Neue Grafikzeile</translation>
    </message>
    <message>
        <source>Insert a line of directory art after the selection</source>
        <translation>Eine Zeile Verzeichnisgrafik nach der Auswahl einfügen</translation>
    </message>
    <message>
        <source>&amp;Import Directory Art…</source>
        <translation>Verzeichnisgrafik &amp;importieren…</translation>
    </message>
    <message>
        <source>E&amp;xport Directory Art…</source>
        <translation>Verzeichnisgrafik e&amp;xportieren…</translation>
    </message>
    <message>
        <source>Edit Disk Name &amp;&amp; &amp;ID…</source>
        <translation>Diskettenname &amp;&amp; &amp;ID bearbeiten…</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exportieren…</translation>
    </message>
    <message>
        <source>&amp;Lock</source>
        <translation>&amp;Sperren</translation>
    </message>
    <message>
        <source>Move U&amp;p</source>
        <translation>Nach &amp;oben verschieben</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>Nach un&amp;ten verschieben</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Delete the selected files</source>
        <translation>Die ausgewählten Dateien löschen</translation>
    </message>
    <message>
        <source>&amp;More</source>
        <translation>&amp;Mehr</translation>
    </message>
    <message>
        <source>&amp;Block Map</source>
        <translation>&amp;Blockkarte</translation>
    </message>
    <message>
        <source>Show or hide the block map</source>
        <translation>Die Blockkarte ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Lower-&amp;case Character Set</source>
        <translation>&amp;Kleinbuchstaben-Zeichensatz</translation>
    </message>
    <message>
        <source>Show &amp;Scratched Files</source>
        <translation>&amp;Gelöschte Dateien anzeigen</translation>
    </message>
    <message>
        <source>&amp;Validate Disk…</source>
        <translation>Diskette &amp;validieren…</translation>
    </message>
    <message>
        <source>Add &amp;Files…</source>
        <translation>Dateien &amp;hinzufügen…</translation>
    </message>
    <message>
        <source>Rena&amp;me…</source>
        <translation>&amp;Umbenennen…</translation>
    </message>
    <message>
        <source>Unloc&amp;k</source>
        <translation>Ents&amp;perren</translation>
    </message>
    <message>
        <source>Pr&amp;operties…</source>
        <translation>Eigensc&amp;haften…</translation>
    </message>
    <message>
        <source>Change the file&apos;s type, lock, block count or start</source>
        <translation>Typ, Sperre, Blockzahl oder Start der Datei ändern</translation>
    </message>
    <message>
        <source>Undele&amp;te</source>
        <translation>W&amp;iederherstellen</translation>
    </message>
    <message>
        <source>Bring back the selected scratched file</source>
        <translation>Die ausgewählte gelöschte Datei wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Sector Editor…</source>
        <translation>&amp;Sektor-Editor…</translation>
    </message>
    <message>
        <source>Show and change the bytes of any sector, from the selected file&apos;s first</source>
        <translation>Die Bytes eines beliebigen Sektors zeigen und ändern, beginnend mit dem ersten der ausgewählten Datei</translation>
    </message>
    <message>
        <source>&amp;Run in Emulator</source>
        <translation>Im E&amp;mulator starten</translation>
    </message>
    <message>
        <source>Start the emulator named in Preferences on this disk and the selected file</source>
        <translation>Den in den Einstellungen genannten Emulator mit dieser Diskette und der ausgewählten Datei starten</translation>
    </message>
    <message>
        <source>Pre&amp;ferences…</source>
        <translation>Einstellun&amp;gen…</translation>
    </message>
</context>
<context>
    <name>CommandTexts</name>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>New Art Line</source>
        <translation>Neue Grafikzeile</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Undelete</source>
        <translation>Zurückholen</translation>
    </message>
    <message>
        <source>Import Directory Art</source>
        <translation>Verzeichnisgrafik importieren</translation>
    </message>
    <message>
        <source>Edit Sector %1/%2</source>
        <translation>Sektor %1/%2 bearbeiten</translation>
    </message>
    <message>
        <source>Change Disk Name</source>
        <translation>Diskettennamen ändern</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Move File</source>
        <translation>Datei verschieben</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Validieren</translation>
    </message>
    <message>
        <source>Tavrik %1

Makes, edits and repairs the disk images of the Commodore 1541, 1571 and 1581 drives: D64, D71 and D81.

Licence: %2, the GNU General Public License, version 3 or any later version.
Built with Qt %3.</source>
        <translation>Tavrik %1

Erstellt, bearbeitet und repariert die Disk-Images der Commodore-Laufwerke 1541, 1571 und 1581: D64, D71 und D81.

Lizenz: %2, die GNU General Public License, Version 3 oder jede spätere Version.
Gebaut mit Qt %3.</translation>
    </message>
    <message>
        <source>Save what can be read?</source>
        <translation>Speichern, was sich lesen lässt?</translation>
    </message>
    <message>
        <source>Add File</source>
        <translation>Datei hinzufügen</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Choose files to copy onto &quot;%1&quot;</source>
        <translation>Dateien zum Kopieren auf &quot;%1&quot; wählen</translation>
    </message>
    <message>
        <source>Choose a folder for the file</source>
        <translation>Einen Ordner für die Datei wählen</translation>
    </message>
    <message numerus="yes">
        <source>Choose a folder for %n files</source>
        <translation>
            <numerusform>Einen Ordner für %n Datei wählen</numerusform>
            <numerusform>Einen Ordner für %n Dateien wählen</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files weren&apos;t copied</source>
        <translation>Einige Dateien wurden nicht kopiert</translation>
    </message>
    <message>
        <source>Nothing was copied</source>
        <translation>Es wurde nichts kopiert</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>Datei löschen</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Dateien löschen</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot;?</source>
        <translation>&quot;%1&quot; löschen?</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n files?</source>
        <translation>
            <numerusform>%n Datei löschen?</numerusform>
            <numerusform>%n Dateien löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 was stored as &quot;%2&quot;</source>
        <translation>%1 wurde als &quot;%2&quot; gespeichert</translation>
    </message>
    <message>
        <source>A file was stored under another name</source>
        <translation>Eine Datei wurde unter einem anderen Namen gespeichert</translation>
    </message>
    <message>
        <source>Some files were stored under other names</source>
        <translation>Einige Dateien wurden unter anderen Namen gespeichert</translation>
    </message>
    <message>
        <source>Exported 1 file to %1</source>
        <translation>1 Datei nach %1 exportiert</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n files to %1</source>
        <translation>
            <numerusform>%n Datei nach %1 exportiert</numerusform>
            <numerusform>%n Dateien nach %1 exportiert</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 It is locked.</source>
        <translation>%1 Sie ist gesperrt.</translation>
    </message>
    <message>
        <source>%1 All of them are locked.</source>
        <translation>%1 Alle sind gesperrt.</translation>
    </message>
    <message>
        <source>%1 1 of them is locked: %2.</source>
        <translation>%1 Eine davon ist gesperrt: %2.</translation>
    </message>
    <message numerus="yes">
        <source>%1 %n of them are locked: %2.</source>
        <translation>
            <numerusform>%1 %n davon ist gesperrt: %2.</numerusform>
            <numerusform>%1 %n davon sind gesperrt: %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>Validate this disk?</source>
        <translation>Diese Diskette validieren?</translation>
    </message>
    <message>
        <source>Rebuilds the block map from the directory, like the drive&apos;s VALIDATE command. Unclosed (*) files are removed.</source>
        <translation>Baut die Blockkarte aus dem Verzeichnis neu auf, wie der VALIDATE-Befehl des Laufwerks. Nicht geschlossene Dateien (*) werden entfernt.</translation>
    </message>
    <message>
        <source>1 block free (was %1).</source>
        <translation>1 Block frei (vorher %1).</translation>
    </message>
    <message>
        <source> Removed 1 unclosed file.</source>
        <translation> 1 nicht geschlossene Datei entfernt.</translation>
    </message>
    <message numerus="yes">
        <source> Removed %n unclosed files.</source>
        <translation>
            <numerusform> %n nicht geschlossene Datei entfernt.</numerusform>
            <numerusform> %n nicht geschlossene Dateien entfernt.</numerusform>
        </translation>
    </message>
    <message>
        <source> Kept 1 block that no file owns.</source>
        <translation> 1 Block, der keiner Datei gehört, bleibt belegt.</translation>
    </message>
    <message numerus="yes">
        <source> Kept %n blocks that no file owns.</source>
        <translation>
            <numerusform> %n Block, der keiner Datei gehört, bleibt belegt.</numerusform>
            <numerusform> %n Blöcke, die keiner Datei gehören, bleiben belegt.</numerusform>
        </translation>
    </message>
    <message>
        <source> Validate may not see every file, and would free the blocks of those it misses.</source>
        <translation> Validieren sieht womöglich nicht jede Datei und würde die Blöcke der übersehenen freigeben.</translation>
    </message>
    <message>
        <source>1 block is marked used, but no file owns it.</source>
        <translation>1 Block ist als belegt markiert, gehört aber keiner Datei.</translation>
    </message>
    <message numerus="yes">
        <source>%n blocks are marked used, but no file owns them.</source>
        <translation>
            <numerusform>%n Block ist als belegt markiert, gehört aber keiner Datei.</numerusform>
            <numerusform>%n Blöcke sind als belegt markiert, gehören aber keiner Datei.</numerusform>
        </translation>
    </message>
    <message>
        <source> Demo and game disks often keep a fast loader&apos;s data there; once freed, the next file added may overwrite it.</source>
        <translation> Demo- und Spieledisketten legen dort oft die Daten eines Schnellladers ab; einmal freigegeben, kann die nächste hinzugefügte Datei sie überschreiben.</translation>
    </message>
    <message>
        <source>Keep Them Used repairs the block map for the files and frees nothing. Free Them rebuilds it like the drive&apos;s VALIDATE command: those blocks become free and unclosed (*) files are removed.</source>
        <translation>„Belegt lassen“ repariert die Blockkarte für die Dateien und gibt nichts frei. „Freigeben“ baut sie wie der VALIDATE-Befehl des Laufwerks neu auf: Diese Blöcke werden frei, und nicht geschlossene Dateien (*) werden entfernt.</translation>
    </message>
    <message>
        <source>On disk: &quot;%1&quot;  (%2/%3)</source>
        <translation>Auf der Diskette: &quot;%1&quot;  (%2/%3)</translation>
    </message>
    <message>
        <source>%1 has no PETSCII form and is stored as ?</source>
        <translation>%1 hat keine PETSCII-Form und wird als ? gespeichert</translation>
    </message>
    <message>
        <source>%1 have no PETSCII form and are stored as ?</source>
        <translation>%1 haben keine PETSCII-Form und werden als ? gespeichert</translation>
    </message>
    <message>
        <source>A file name can&apos;t be empty.</source>
        <translation>Ein Dateiname darf nicht leer sein.</translation>
    </message>
    <message>
        <source>A file name can&apos;t hold “%1”: the drive&apos;s commands read it as syntax.</source>
        <translation>Ein Dateiname darf kein „%1“ enthalten: Die Befehle des Laufwerks lesen es als Syntax.</translation>
    </message>
    <message>
        <source>“%1” is already on the disk.</source>
        <translation>„%1“ ist schon auf der Diskette.</translation>
    </message>
    <message>
        <source>A directory-art line: it holds no data of its own.</source>
        <translation>Eine Zeile Verzeichnisgrafik: Sie enthält keine eigenen Daten.</translation>
    </message>
    <message>
        <source>Another name for “%1”: the same blocks.</source>
        <translation>Ein anderer Name für „%1“: dieselben Blöcke.</translation>
    </message>
    <message>
        <source>1 directory-art line holds no data and was not exported.</source>
        <translation>1 Zeile Verzeichnisgrafik enthält keine Daten und wurde nicht exportiert.</translation>
    </message>
    <message numerus="yes">
        <source>%n directory-art lines hold no data and were not exported.</source>
        <translation>
            <numerusform>%n Zeile Verzeichnisgrafik enthält keine Daten und wurde nicht exportiert.</numerusform>
            <numerusform>%n Zeilen Verzeichnisgrafik enthalten keine Daten und wurden nicht exportiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 other name for a file was not exported again: the file was written once, under its own name.</source>
        <translation>1 anderer Name für eine Datei wurde nicht noch einmal exportiert: Die Datei wurde einmal unter ihrem eigenen Namen geschrieben.</translation>
    </message>
    <message numerus="yes">
        <source>%n other names for files were not exported again: each file was written once, under its own name.</source>
        <translation>
            <numerusform>%n anderer Name für eine Datei wurde nicht noch einmal exportiert: Die Datei wurde einmal unter ihrem eigenen Namen geschrieben.</numerusform>
            <numerusform>%n andere Namen für Dateien wurden nicht noch einmal exportiert: Jede Datei wurde einmal unter ihrem eigenen Namen geschrieben.</numerusform>
        </translation>
    </message>
    <message>
        <source>Some entries hold no data of their own</source>
        <translation>Einige Einträge enthalten keine eigenen Daten</translation>
    </message>
    <message>
        <source>Overwrite a scratched file&apos;s entry?</source>
        <translation>Eintrag einer gelöschten Datei überschreiben?</translation>
    </message>
    <message>
        <source>Overwrite scratched files&apos; entries?</source>
        <translation>Einträge gelöschter Dateien überschreiben?</translation>
    </message>
    <message>
        <source>“%1” was scratched and could still be brought back; adding overwrites its directory entry.</source>
        <translation>„%1“ wurde gelöscht und ließe sich noch zurückholen; das Hinzufügen überschreibt ihren Verzeichniseintrag.</translation>
    </message>
    <message>
        <source>“%1” took blocks of the scratched file “%2”, which could still have been brought back.</source>
        <translation>„%1“ hat Blöcke der gelöschten Datei „%2“ belegt, die sich noch hätte zurückholen lassen.</translation>
    </message>
    <message>
        <source>A file took blocks that still held another file</source>
        <translation>Eine Datei hat Blöcke belegt, in denen noch eine andere Datei stand</translation>
    </message>
    <message>
        <source>Files took blocks that still held other files</source>
        <translation>Dateien haben Blöcke belegt, in denen noch andere Dateien standen</translation>
    </message>
    <message>
        <source>“%1” took blocks of the unclosed file “%2”.</source>
        <translation>„%1“ hat Blöcke der nicht geschlossenen Datei „%2“ belegt.</translation>
    </message>
    <message>
        <source>it holds the disk&apos;s header or directory.</source>
        <translation>er gehört zum Kopf oder Verzeichnis der Diskette.</translation>
    </message>
    <message>
        <source>they hold the disk&apos;s header or directory.</source>
        <translation>sie gehören zum Kopf oder Verzeichnis der Diskette.</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>%1 uses it too.</source>
        <translation>%1 belegt ihn ebenfalls.</translation>
    </message>
    <message>
        <source>%1 uses them too.</source>
        <translation>%1 belegt sie ebenfalls.</translation>
    </message>
    <message>
        <source>%1 use it too.</source>
        <translation>%1 belegen ihn ebenfalls.</translation>
    </message>
    <message>
        <source>%1 use them too.</source>
        <translation>%1 belegen sie ebenfalls.</translation>
    </message>
    <message>
        <source>It takes up no block, so none is freed.</source>
        <translation>Sie belegt keinen Block, daher wird keiner freigegeben.</translation>
    </message>
    <message>
        <source>They take up no block, so none is freed.</source>
        <translation>Sie belegen keinen Block, daher wird keiner freigegeben.</translation>
    </message>
    <message>
        <source>Their blocks stay used: %1</source>
        <translation>Ihre Blöcke bleiben belegt: %1</translation>
    </message>
    <message>
        <source>Its block stays used: %1</source>
        <translation>Ihr Block bleibt belegt: %1</translation>
    </message>
    <message>
        <source>Its blocks stay used: %1</source>
        <translation>Ihre Blöcke bleiben belegt: %1</translation>
    </message>
    <message>
        <source>1 block is freed on the disk.</source>
        <translation>1 Block wird auf der Diskette freigegeben.</translation>
    </message>
    <message numerus="yes">
        <source>%n blocks are freed on the disk.</source>
        <translation>
            <numerusform>%n Block wird auf der Diskette freigegeben.</numerusform>
            <numerusform>%n Blöcke werden auf der Diskette freigegeben.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 other stays used: %1</source>
        <translation>1 weiterer bleibt belegt: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n others stay used: %1</source>
        <translation>
            <numerusform>%n weiterer bleibt belegt: %1</numerusform>
            <numerusform>%n weitere bleiben belegt: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 You can undo this.</source>
        <translation>%1 Das lässt sich rückgängig machen.</translation>
    </message>
    <message>
        <source>View what can be read?</source>
        <translation>Anzeigen, was sich lesen lässt?</translation>
    </message>
    <message>
        <source>1 other entry of 0 blocks points at it too.</source>
        <translation>1 weiterer Eintrag mit 0 Blöcken verweist ebenfalls darauf.</translation>
    </message>
    <message>
        <source>1 other entry of 0 blocks points at them too.</source>
        <translation>1 weiterer Eintrag mit 0 Blöcken verweist ebenfalls darauf.</translation>
    </message>
    <message numerus="yes">
        <source>%n other entries of 0 blocks point at it too.</source>
        <translation>
            <numerusform>%n weiterer Eintrag mit 0 Blöcken verweist ebenfalls darauf.</numerusform>
            <numerusform>%n weitere Einträge mit 0 Blöcken verweisen ebenfalls darauf.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n other entries of 0 blocks point at them too.</source>
        <translation>
            <numerusform>%n weiterer Eintrag mit 0 Blöcken verweist ebenfalls darauf.</numerusform>
            <numerusform>%n weitere Einträge mit 0 Blöcken verweisen ebenfalls darauf.</numerusform>
        </translation>
    </message>
    <message>
        <source>chain broken at %1, %2 of %3 can be read: %4</source>
        <translation>Kette bei %1 unterbrochen, %2 von %3 lassen sich lesen: %4</translation>
    </message>
    <message>
        <source>chain broken at %1, %2 of about %3 can be read: %4</source>
        <translation>Kette bei %1 unterbrochen, %2 von etwa %3 lassen sich lesen: %4</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 und %n weitere</numerusform>
            <numerusform>%1 und %n weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n blocks free (was %1).</source>
        <translation>
            <numerusform>%n Block frei (vorher %1).</numerusform>
            <numerusform>%n Blöcke frei (vorher %1).</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 · 1 byte</source>
        <translation>%1 · 1 Byte</translation>
    </message>
    <message numerus="yes">
        <source>%1 · %n bytes</source>
        <translation>
            <numerusform>%1 · %n Byte</numerusform>
            <numerusform>%1 · %n Bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>Change “%1”</source>
        <translation>„%1“ ändern</translation>
    </message>
</context>
<context>
    <name>DiskListing</name>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>error info</source>
        <translation>Fehlerinfo</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message numerus="yes">
        <source>%n tracks</source>
        <translation>
            <numerusform>%n Spur</numerusform>
            <numerusform>%n Spuren</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>EngineTexts</name>
    <message>
        <source>whole</source>
        <comment>a scratched file&apos;s state</comment>
        <translation>vollständig</translation>
    </message>
    <message>
        <source>partly overwritten</source>
        <comment>a scratched file&apos;s state</comment>
        <translation>teilweise überschrieben</translation>
    </message>
    <message>
        <source>lost</source>
        <comment>a scratched file&apos;s state</comment>
        <translation>verloren</translation>
    </message>
    <message>
        <source>Not a D64, D71 or D81 image (1 byte).</source>
        <translation>Kein D64-, D71- oder D81-Abbild (1 Byte).</translation>
    </message>
    <message numerus="yes">
        <source>Not a D64, D71 or D81 image (%1 bytes).</source>
        <translation>
            <numerusform>Kein D64-, D71- oder D81-Abbild (%1 Byte).</numerusform>
            <numerusform>Kein D64-, D71- oder D81-Abbild (%1 Bytes).</numerusform>
        </translation>
    </message>
    <message>
        <source>Illegal track or sector (%1) — the image may be damaged.</source>
        <translation>Unzulässige Spur oder unzulässiger Sektor (%1) — das Abbild ist womöglich beschädigt.</translation>
    </message>
    <message>
        <source>The sector chain loops back on itself at %1 — the image may be damaged.</source>
        <translation>Die Sektorkette führt bei %1 auf sich selbst zurück — das Abbild ist womöglich beschädigt.</translation>
    </message>
    <message>
        <source>Disk full: needs 1 block, only %1 free.</source>
        <translation>Diskette voll: 1 Block nötig, nur %1 frei.</translation>
    </message>
    <message numerus="yes">
        <source>Disk full: needs %n blocks, only %1 free.</source>
        <translation>
            <numerusform>Diskette voll: %n Block nötig, nur %1 frei.</numerusform>
            <numerusform>Diskette voll: %n Blöcke nötig, nur %1 frei.</numerusform>
        </translation>
    </message>
    <message>
        <source>This image must be saved with the .%1 extension.</source>
        <translation>Dieses Abbild muss mit der Endung .%1 gespeichert werden.</translation>
    </message>
    <message>
        <source>The directory is full.</source>
        <translation>Das Verzeichnis ist voll.</translation>
    </message>
    <message>
        <source>The directory changed since this file was selected.</source>
        <translation>Das Verzeichnis hat sich geändert, seit diese Datei ausgewählt wurde.</translation>
    </message>
    <message>
        <source>%1 is a 1581 partition, not a file.</source>
        <translation>%1 ist eine 1581-Partition, keine Datei.</translation>
    </message>
    <message>
        <source>%1 is a GEOS VLIR file and can&apos;t be extracted as a plain file.</source>
        <translation>%1 ist eine GEOS-VLIR-Datei und lässt sich nicht als einfache Datei auslesen.</translation>
    </message>
    <message>
        <source>%1 files can&apos;t be written yet.</source>
        <translation>%1-Dateien lassen sich noch nicht schreiben.</translation>
    </message>
    <message>
        <source>This slot holds no scratched file.</source>
        <translation>Dieser Verzeichniseintrag enthält keine gelöschte Datei.</translation>
    </message>
    <message>
        <source>%1 is %2: block %3 is %4.</source>
        <translation>%1 ist %2: Block %3 ist %4.</translation>
    </message>
    <message>
        <source>%1: its side fields name no sector of the disk.</source>
        <translation>%1: Seine Seitenfelder nennen keinen Sektor der Diskette.</translation>
    </message>
    <message>
        <source>%1: its side sectors break: %2</source>
        <translation>%1: Seine Seitensektoren brechen ab: %2</translation>
    </message>
    <message>
        <source>%1: block %2 of its side fields is %3.</source>
        <translation>%1: Block %2 seiner Seitenfelder ist %3.</translation>
    </message>
    <message>
        <source>1 byte from offset %1 runs past the end of sector %2, which holds 256.</source>
        <translation>1 Byte ab Versatz %1 reicht über das Ende von Sektor %2 hinaus, der 256 fasst.</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes from offset %1 run past the end of sector %2, which holds 256.</source>
        <translation>
            <numerusform>%n Byte ab Versatz %1 reicht über das Ende von Sektor %2 hinaus, der 256 fasst.</numerusform>
            <numerusform>%n Bytes ab Versatz %1 reichen über das Ende von Sektor %2 hinaus, der 256 fasst.</numerusform>
        </translation>
    </message>
    <message>
        <source>used by %1</source>
        <translation>von %1 belegt</translation>
    </message>
    <message>
        <source>a sector of the disk&apos;s header, BAM or directory</source>
        <translation>ein Sektor von Kopf, BAM oder Verzeichnis der Diskette</translation>
    </message>
    <message>
        <source>marked used in the BAM</source>
        <translation>in der BAM als belegt markiert</translation>
    </message>
    <message>
        <source>the chain breaks: %1</source>
        <translation>die Kette bricht ab: %1</translation>
    </message>
    <message>
        <source>error code $%1</source>
        <translation>Fehlercode $%1</translation>
    </message>
    <message numerus="yes">
        <source>%n BLOCKS FREE.</source>
        <translation>
            <numerusform>%n BLOCK FREI.</numerusform>
            <numerusform>%n BLÖCKE FREI.</numerusform>
        </translation>
    </message>
    <message>
        <source>last block, 1 byte used</source>
        <translation>letzter Block, 1 Byte belegt</translation>
    </message>
    <message numerus="yes">
        <source>last block, %n bytes used</source>
        <translation>
            <numerusform>letzter Block, %n Byte belegt</numerusform>
            <numerusform>letzter Block, %n Bytes belegt</numerusform>
        </translation>
    </message>
    <message>
        <source>next: %1</source>
        <translation>weiter: %1</translation>
    </message>
    <message>
        <source>next: %1 (off the disk)</source>
        <translation>weiter: %1 (außerhalb der Diskette)</translation>
    </message>
    <message>
        <source>%1 of 1 sector could not be read (the disk holds zeros or damaged bytes in their place)</source>
        <translation>%1 von 1 Sektor konnte nicht gelesen werden (die Diskette enthält an seiner Stelle Nullen oder beschädigte Bytes)</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n sectors could not be read (the disk holds zeros or damaged bytes in their place)</source>
        <translation>
            <numerusform>%1 von %n Sektor konnten nicht gelesen werden (die Diskette enthält an ihrer Stelle Nullen oder beschädigte Bytes)</numerusform>
            <numerusform>%1 von %n Sektoren konnten nicht gelesen werden (die Diskette enthält an ihrer Stelle Nullen oder beschädigte Bytes)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n files are not on the disk</source>
        <translation>
            <numerusform>%1 von %n Datei sind nicht auf der Diskette</numerusform>
            <numerusform>%1 von %n Dateien sind nicht auf der Diskette</numerusform>
        </translation>
    </message>
    <message>
        <source>1 of 1 file is not on the disk</source>
        <translation>1 von 1 Datei ist nicht auf der Diskette</translation>
    </message>
    <message numerus="yes">
        <source>1 of %n files is not on the disk</source>
        <translation>
            <numerusform>1 von %n Datei ist nicht auf der Diskette</numerusform>
            <numerusform>1 von %n Dateien ist nicht auf der Diskette</numerusform>
        </translation>
    </message>
    <message>
        <source>BASIC program</source>
        <translation>BASIC-Programm</translation>
    </message>
    <message>
        <source>Machine code program, started by SYS %1</source>
        <translation>Maschinenprogramm, gestartet mit SYS %1</translation>
    </message>
    <message>
        <source>Koala Painter picture</source>
        <translation>Koala-Painter-Bild</translation>
    </message>
    <message>
        <source>Doodle picture</source>
        <translation>Doodle-Bild</translation>
    </message>
    <message>
        <source>Art Studio picture</source>
        <translation>Art-Studio-Bild</translation>
    </message>
    <message>
        <source>Advanced Art Studio picture</source>
        <translation>Advanced-Art-Studio-Bild</translation>
    </message>
    <message>
        <source>Hires bitmap picture</source>
        <translation>Hires-Bitmap-Bild</translation>
    </message>
    <message>
        <source>Multicolour bitmap picture</source>
        <translation>Multicolor-Bitmap-Bild</translation>
    </message>
    <message>
        <source>Two character sets</source>
        <translation>Zwei Zeichensätze</translation>
    </message>
    <message>
        <source>Character set</source>
        <translation>Zeichensatz</translation>
    </message>
    <message>
        <source>1 sprite</source>
        <translation>1 Sprite</translation>
    </message>
    <message numerus="yes">
        <source>%n sprites</source>
        <translation>
            <numerusform>%n Sprite</numerusform>
            <numerusform>%n Sprites</numerusform>
        </translation>
    </message>
    <message>
        <source>PETSCII screen</source>
        <translation>PETSCII-Bildschirm</translation>
    </message>
    <message>
        <source>PETSCII text</source>
        <translation>PETSCII-Text</translation>
    </message>
    <message>
        <source>SID tune “%1” by %2</source>
        <translation>SID-Musikstück „%1“ von %2</translation>
    </message>
    <message>
        <source>SID tune “%1”</source>
        <translation>SID-Musikstück „%1“</translation>
    </message>
    <message>
        <source>SID tune by %1</source>
        <translation>SID-Musikstück von %1</translation>
    </message>
    <message>
        <source>SID tune</source>
        <translation>SID-Musikstück</translation>
    </message>
    <message>
        <source>Not a G64 disk image: it does not begin with &quot;GCR-1541&quot;.</source>
        <translation>Kein G64-Diskettenabbild: Es beginnt nicht mit „GCR-1541“.</translation>
    </message>
    <message>
        <source>This G64 image has version %1; only version 0 can be read.</source>
        <translation>Dieses G64-Abbild hat Version %1; nur Version 0 lässt sich lesen.</translation>
    </message>
    <message>
        <source>This G64 image lists no tracks.</source>
        <translation>Dieses G64-Abbild nennt keine Spuren.</translation>
    </message>
    <message>
        <source>This G64 image is cut short: its track tables need %1 bytes, the file has %2.</source>
        <translation>Dieses G64-Abbild ist abgeschnitten: Seine Spurtabellen brauchen %1 Bytes, die Datei hat %2.</translation>
    </message>
    <message>
        <source>Not a T64 tape archive: 1 byte is too few for its header.</source>
        <translation>Kein T64-Bandarchiv: 1 Byte ist zu wenig für seinen Kopf.</translation>
    </message>
    <message numerus="yes">
        <source>Not a T64 tape archive: %n bytes are too few for its header.</source>
        <translation>
            <numerusform>Kein T64-Bandarchiv: %n Byte ist zu wenig für seinen Kopf.</numerusform>
            <numerusform>Kein T64-Bandarchiv: %n Bytes sind zu wenig für seinen Kopf.</numerusform>
        </translation>
    </message>
    <message>
        <source>Not a T64 tape archive: it does not begin with &quot;C64&quot;.</source>
        <translation>Kein T64-Bandarchiv: Es beginnt nicht mit „C64“.</translation>
    </message>
    <message>
        <source>Not a Lynx archive: its BASIC loader is cut short.</source>
        <translation>Kein Lynx-Archiv: Sein BASIC-Lader ist abgeschnitten.</translation>
    </message>
    <message>
        <source>Not a Lynx archive: its BASIC loader is damaged.</source>
        <translation>Kein Lynx-Archiv: Sein BASIC-Lader ist beschädigt.</translation>
    </message>
    <message>
        <source>Not a Lynx archive: it has no Lynx directory.</source>
        <translation>Kein Lynx-Archiv: Es hat kein Lynx-Verzeichnis.</translation>
    </message>
    <message>
        <source>The directory of this Lynx archive is damaged.</source>
        <translation>Das Verzeichnis dieses Lynx-Archivs ist beschädigt.</translation>
    </message>
    <message>
        <source>The directory of this Lynx archive is damaged at entry %1.</source>
        <translation>Das Verzeichnis dieses Lynx-Archivs ist bei Eintrag %1 beschädigt.</translation>
    </message>
    <message>
        <source>a PC64 file cut short: %1 of the %2 bytes of its header, and no file after it.</source>
        <translation>eine abgeschnittene PC64-Datei: %1 der %2 Bytes ihres Kopfes und keine Datei danach.</translation>
    </message>
    <message>
        <source>a REL file in a PC64 container (records of 1 byte); a record holds %1 to %2 bytes.</source>
        <translation>eine REL-Datei in einem PC64-Container (Datensätze von 1 Byte); ein Datensatz fasst %1 bis %2 Bytes.</translation>
    </message>
    <message numerus="yes">
        <source>a REL file in a PC64 container (records of %n bytes); a record holds %1 to %2 bytes.</source>
        <translation>
            <numerusform>eine REL-Datei in einem PC64-Container (Datensätze von %n Byte); ein Datensatz fasst %1 bis %2 Bytes.</numerusform>
            <numerusform>eine REL-Datei in einem PC64-Container (Datensätze von %n Bytes); ein Datensatz fasst %1 bis %2 Bytes.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is off the disk: its tracks are 1 to %2</source>
        <translation>%1 liegt außerhalb der Diskette: ihre Spuren sind 1 bis %2</translation>
    </message>
    <message>
        <source>%1 is off the disk: track %2 has sectors 0 to %3</source>
        <translation>%1 liegt außerhalb der Diskette: Spur %2 hat die Sektoren 0 bis %3</translation>
    </message>
    <message>
        <source>A type code is 0 to 15, not %1.</source>
        <translation>Ein Typcode ist 0 bis 15, nicht %1.</translation>
    </message>
    <message>
        <source>A type byte of 00 marks an empty slot, and the entry would leave the listing; Delete scratches a file.</source>
        <translation>Ein Typbyte 00 kennzeichnet einen leeren Platz, und der Eintrag verschwände aus dem Verzeichnis; Löschen entfernt eine Datei.</translation>
    </message>
    <message>
        <source>A block count is 0 to 65535, not %1.</source>
        <translation>Eine Blockzahl ist 0 bis 65535, nicht %1.</translation>
    </message>
    <message>
        <source>The start %1.</source>
        <translation>Der Start %1.</translation>
    </message>
    <message>
        <source>Only a REL file has a record length.</source>
        <translation>Nur eine REL-Datei hat eine Satzlänge.</translation>
    </message>
    <message>
        <source>A record length is 1 to 254 bytes, not %1.</source>
        <translation>Eine Satzlänge ist 1 bis 254 Bytes, nicht %1.</translation>
    </message>
    <message>
        <source>A REL file holds at most %1 blocks of records on this disk; this one needs %2.</source>
        <translation>Eine REL-Datei fasst auf dieser Diskette höchstens %1 Blöcke mit Datensätzen; diese braucht %2.</translation>
    </message>
    <message>
        <source>A REL file&apos;s records are %1 to %2 bytes long, not %3.</source>
        <translation>Die Datensätze einer REL-Datei sind %1 bis %2 Bytes lang, nicht %3.</translation>
    </message>
    <message>
        <source>row %1, column %2: </source>
        <translation>Zeile %1, Spalte %2: </translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <comment>a run of rows</comment>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <comment>the last of a list of rows</comment>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>the first column taken must be column 1 or later, not column %1</source>
        <translation>die erste genutzte Spalte muss Spalte 1 oder eine spätere sein, nicht Spalte %1</translation>
    </message>
    <message>
        <source>16 columns from column %1 do not fit in a screen 1 column wide: the first column taken can be 1 to %2</source>
        <translation>16 Spalten ab Spalte %1 passen nicht in einen Bildschirm von 1 Spalte Breite: Die erste genutzte Spalte kann 1 bis %2 sein</translation>
    </message>
    <message numerus="yes">
        <source>16 columns from column %1 do not fit in a screen %n columns wide: the first column taken can be 1 to %2</source>
        <translation>
            <numerusform>16 Spalten ab Spalte %1 passen nicht in einen Bildschirm von %n Spalte Breite: Die erste genutzte Spalte kann 1 bis %2 sein</numerusform>
            <numerusform>16 Spalten ab Spalte %1 passen nicht in einen Bildschirm von %n Spalten Breite: Die erste genutzte Spalte kann 1 bis %2 sein</numerusform>
        </translation>
    </message>
    <message>
        <source>a reversed character (screen code %1) cannot be shown in a name</source>
        <translation>ein inverses Zeichen (Bildschirmcode %1) lässt sich in einem Namen nicht zeigen</translation>
    </message>
    <message>
        <source>a reversed character (%1 after reverse on) cannot be shown in a name</source>
        <translation>ein inverses Zeichen (%1 nach Revers ein) lässt sich in einem Namen nicht zeigen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no PETSCII form</source>
        <translation>„%1“ hat keine PETSCII-Form</translation>
    </message>
    <message>
        <source>byte %1 has no screen code</source>
        <translation>Byte %1 hat keinen Bildschirmcode</translation>
    </message>
    <message>
        <source>the cell has no screen code</source>
        <translation>die Zelle hat keinen Bildschirmcode</translation>
    </message>
    <message>
        <source>the cell&apos;s code %1 is not a screen code</source>
        <translation>der Code %1 der Zelle ist kein Bildschirmcode</translation>
    </message>
    <message>
        <source>a screen dump holds 1000 bytes, or 1002 with a load address; this one has %1</source>
        <translation>ein Bildschirmabzug fasst 1000 Bytes, oder 1002 mit Ladeadresse; dieser hat %1</translation>
    </message>
    <message>
        <source>%1 rows do not fit on a screen of 25</source>
        <translation>%1 Zeilen passen nicht auf einen Bildschirm mit 25</translation>
    </message>
    <message>
        <source>row %1 holds %2 bytes; a name holds 16</source>
        <translation>Zeile %1 enthält %2 Bytes; ein Name fasst 16</translation>
    </message>
    <message>
        <source>the Petmate file has no screens (no &quot;framebufs&quot;)</source>
        <translation>die Petmate-Datei hat keine Bildschirme (kein „framebufs“)</translation>
    </message>
    <message>
        <source>the Petmate file&apos;s first screen is not an object</source>
        <translation>der erste Bildschirm der Petmate-Datei ist kein Objekt</translation>
    </message>
    <message>
        <source>the Petmate file&apos;s first screen has no %1</source>
        <translation>der erste Bildschirm der Petmate-Datei hat kein „%1“</translation>
    </message>
    <message>
        <source>the Petmate file&apos;s first screen has no usable %1</source>
        <translation>der erste Bildschirm der Petmate-Datei hat kein brauchbares „%1“</translation>
    </message>
    <message>
        <source>the Petmate file&apos;s first screen has no cells (no &quot;framebuf&quot;)</source>
        <translation>der erste Bildschirm der Petmate-Datei hat keine Zellen (kein „framebuf“)</translation>
    </message>
    <message>
        <source>the Petmate file&apos;s first screen should hold 1 row of cells</source>
        <translation>der erste Bildschirm der Petmate-Datei sollte 1 Zeile mit Zellen enthalten</translation>
    </message>
    <message numerus="yes">
        <source>the Petmate file&apos;s first screen should hold %n rows of cells</source>
        <translation>
            <numerusform>der erste Bildschirm der Petmate-Datei sollte %n Zeile mit Zellen enthalten</numerusform>
            <numerusform>der erste Bildschirm der Petmate-Datei sollte %n Zeilen mit Zellen enthalten</numerusform>
        </translation>
    </message>
    <message>
        <source>row %1 of the Petmate file&apos;s first screen should hold 1 cell</source>
        <translation>Zeile %1 des ersten Bildschirms der Petmate-Datei sollte 1 Zelle enthalten</translation>
    </message>
    <message numerus="yes">
        <source>row %1 of the Petmate file&apos;s first screen should hold %n cells</source>
        <translation>
            <numerusform>Zeile %1 des ersten Bildschirms der Petmate-Datei sollte %n Zelle enthalten</numerusform>
            <numerusform>Zeile %1 des ersten Bildschirms der Petmate-Datei sollte %n Zellen enthalten</numerusform>
        </translation>
    </message>
    <message>
        <source>the Petmate file nests deeper than a Petmate file does</source>
        <translation>die Petmate-Datei ist tiefer verschachtelt, als eine Petmate-Datei es ist</translation>
    </message>
    <message>
        <source>the Petmate file is not valid JSON (at byte %1)</source>
        <translation>die Petmate-Datei ist kein gültiges JSON (bei Byte %1)</translation>
    </message>
    <message>
        <source>the Petmate file is not valid JSON</source>
        <translation>die Petmate-Datei ist kein gültiges JSON</translation>
    </message>
    <message>
        <source>the Petmate file&apos;s first screen cannot be read</source>
        <translation>der erste Bildschirm der Petmate-Datei lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>row %1 runs past column %2, the last a name takes: what follows is left out</source>
        <translation>Zeile %1 reicht über Spalte %2 hinaus, die letzte, die ein Name nutzt: Was folgt, wird ausgelassen</translation>
    </message>
    <message>
        <source>rows %1 run past column %2, the last a name takes: what follows is left out</source>
        <translation>Zeilen %1 reichen über Spalte %2 hinaus, die letzte, die ein Name nutzt: Was folgt, wird ausgelassen</translation>
    </message>
    <message>
        <source>row %1 is blank and becomes an empty name</source>
        <translation>Zeile %1 ist leer und wird ein leerer Name</translation>
    </message>
    <message>
        <source>rows %1 are blank and become empty names</source>
        <translation>Zeilen %1 sind leer und werden leere Namen</translation>
    </message>
    <message>
        <source>row %1 holds nothing from column %2 and becomes an empty name</source>
        <translation>Zeile %1 enthält ab Spalte %2 nichts und wird ein leerer Name</translation>
    </message>
    <message>
        <source>rows %1 hold nothing from column %2 and become empty names</source>
        <translation>Zeilen %1 enthalten ab Spalte %2 nichts und werden leere Namen</translation>
    </message>
    <message>
        <source>%1 of 1 sector decoded, %2 failed</source>
        <translation>%1 von 1 Sektor dekodiert, %2 fehlgeschlagen</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n sectors decoded, %2 failed</source>
        <translation>
            <numerusform>%1 von %n Sektor dekodiert, %2 fehlgeschlagen</numerusform>
            <numerusform>%1 von %n Sektoren dekodiert, %2 fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message>
        <source>drive error</source>
        <translation>Laufwerksfehler</translation>
    </message>
    <message>
        <source>%1: 1 sector (track/sector %2), kept as error bytes</source>
        <translation>%1: 1 Sektor (Spur/Sektor %2), als Fehlerbytes behalten</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n sectors (track/sector %2), kept as error bytes</source>
        <translation>
            <numerusform>%1: %n Sektor (Spur/Sektor %2), als Fehlerbytes behalten</numerusform>
            <numerusform>%1: %n Sektoren (Spur/Sektor %2), als Fehlerbytes behalten</numerusform>
        </translation>
    </message>
    <message>
        <source>1 half-track with data left out: a D64 has no place for them</source>
        <translation>1 Halbspur mit Daten ausgelassen: Ein D64 hat keinen Platz dafür</translation>
    </message>
    <message numerus="yes">
        <source>%n half-tracks with data left out: a D64 has no place for them</source>
        <translation>
            <numerusform>%n Halbspur mit Daten ausgelassen: Ein D64 hat keinen Platz dafür</numerusform>
            <numerusform>%n Halbspuren mit Daten ausgelassen: Ein D64 hat keinen Platz dafür</numerusform>
        </translation>
    </message>
    <message>
        <source>1 track beyond 40 with data left out: a D64 has no place for them</source>
        <translation>1 Spur jenseits von 40 mit Daten ausgelassen: Ein D64 hat keinen Platz dafür</translation>
    </message>
    <message numerus="yes">
        <source>%n tracks beyond 40 with data left out: a D64 has no place for them</source>
        <translation>
            <numerusform>%n Spur jenseits von 40 mit Daten ausgelassen: Ein D64 hat keinen Platz dafür</numerusform>
            <numerusform>%n Spuren jenseits von 40 mit Daten ausgelassen: Ein D64 hat keinen Platz dafür</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file of %1 written onto a D64</source>
        <translation>1 Datei von %1 auf ein D64 geschrieben</translation>
    </message>
    <message numerus="yes">
        <source>%n files of %1 written onto a D64</source>
        <translation>
            <numerusform>%n Datei von %1 auf ein D64 geschrieben</numerusform>
            <numerusform>%n Dateien von %1 auf ein D64 geschrieben</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file of %1 written onto a D81: they need more room than a D64 has</source>
        <translation>1 Datei von %1 auf ein D81 geschrieben: Sie brauchen mehr Platz, als ein D64 hat</translation>
    </message>
    <message numerus="yes">
        <source>%n files of %1 written onto a D81: they need more room than a D64 has</source>
        <translation>
            <numerusform>%n Datei von %1 auf ein D81 geschrieben: Sie brauchen mehr Platz, als ein D64 hat</numerusform>
            <numerusform>%n Dateien von %1 auf ein D81 geschrieben: Sie brauchen mehr Platz, als ein D64 hat</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 written as %2: an earlier file has its name</source>
        <translation>%1 als %2 geschrieben: Eine frühere Datei trägt seinen Namen</translation>
    </message>
    <message>
        <source>%1: %2 (not read)</source>
        <translation>%1: %2 (nicht gelesen)</translation>
    </message>
    <message>
        <source>%1: %2 (not written)</source>
        <translation>%1: %2 (nicht geschrieben)</translation>
    </message>
    <message>
        <source>The header gives 1 file, but the directory holds %1; all of them were read.</source>
        <translation>Der Kopf nennt 1 Datei, das Verzeichnis enthält aber %1; alle wurden gelesen.</translation>
    </message>
    <message numerus="yes">
        <source>The header gives %n files, but the directory holds %1; all of them were read.</source>
        <translation>
            <numerusform>Der Kopf nennt %n Datei, das Verzeichnis enthält aber %1; alle wurden gelesen.</numerusform>
            <numerusform>Der Kopf nennt %n Dateien, das Verzeichnis enthält aber %1; alle wurden gelesen.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: the end address %2 does not fit the data; 1 byte was read, up to the end of the archive.</source>
        <translation>%1: Die Endadresse %2 passt nicht zu den Daten; 1 Byte wurde gelesen, bis zum Ende des Archivs.</translation>
    </message>
    <message numerus="yes">
        <source>%1: the end address %2 does not fit the data; %n bytes were read, up to the end of the archive.</source>
        <translation>
            <numerusform>%1: Die Endadresse %2 passt nicht zu den Daten; %n Byte wurde gelesen, bis zum Ende des Archivs.</numerusform>
            <numerusform>%1: Die Endadresse %2 passt nicht zu den Daten; %n Bytes wurden gelesen, bis zum Ende des Archivs.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: the end address %2 does not fit the data; 1 byte was read, up to the next file.</source>
        <translation>%1: Die Endadresse %2 passt nicht zu den Daten; 1 Byte wurde gelesen, bis zur nächsten Datei.</translation>
    </message>
    <message numerus="yes">
        <source>%1: the end address %2 does not fit the data; %n bytes were read, up to the next file.</source>
        <translation>
            <numerusform>%1: Die Endadresse %2 passt nicht zu den Daten; %n Byte wurde gelesen, bis zur nächsten Datei.</numerusform>
            <numerusform>%1: Die Endadresse %2 passt nicht zu den Daten; %n Bytes wurden gelesen, bis zur nächsten Datei.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 name was padded with spaces instead of 0xA0; the padding was removed.</source>
        <translation>1 Name war mit Leerzeichen statt 0xA0 aufgefüllt; die Auffüllung wurde entfernt.</translation>
    </message>
    <message numerus="yes">
        <source>%n names were padded with spaces instead of 0xA0; the padding was removed.</source>
        <translation>
            <numerusform>%n Name war mit Leerzeichen statt 0xA0 aufgefüllt; die Auffüllung wurde entfernt.</numerusform>
            <numerusform>%n Namen waren mit Leerzeichen statt 0xA0 aufgefüllt; die Auffüllung wurde entfernt.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: the directory gives no size for its last block; all 1 block was read.</source>
        <translation>%1: Das Verzeichnis nennt keine Größe für seinen letzten Block; der ganze 1 Block wurde gelesen.</translation>
    </message>
    <message numerus="yes">
        <source>%1: the directory gives no size for its last block; all %n blocks were read.</source>
        <translation>
            <numerusform>%1: Das Verzeichnis nennt keine Größe für seinen letzten Block; der ganze %n Block wurde gelesen.</numerusform>
            <numerusform>%1: Das Verzeichnis nennt keine Größe für seinen letzten Block; alle %n Blöcke wurden gelesen.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes</source>
        <translation>
            <numerusform>%n Byte</numerusform>
            <numerusform>%n Bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>1 byte was read</source>
        <translation>1 Byte wurde gelesen</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes were read</source>
        <translation>
            <numerusform>%n Byte wurde gelesen</numerusform>
            <numerusform>%n Bytes wurden gelesen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: the archive ends %2 before this file does; %3.</source>
        <translation>%1: Das Archiv endet %2 vor dieser Datei; %3.</translation>
    </message>
    <message>
        <source>%1: %2 is no file type; the file was read as PRG.</source>
        <translation>%1: %2 ist kein Dateityp; die Datei wurde als PRG gelesen.</translation>
    </message>
    <message>
        <source>REL files can&apos;t be read from a Lynx archive.</source>
        <translation>REL-Dateien lassen sich nicht aus einem Lynx-Archiv lesen.</translation>
    </message>
    <message>
        <source>its data lies past the end of the archive.</source>
        <translation>ihre Daten liegen hinter dem Ende des Archivs.</translation>
    </message>
    <message>
        <source>its data offset points into the archive&apos;s header.</source>
        <translation>ihr Datenversatz zeigt in den Kopf des Archivs.</translation>
    </message>
    <message>
        <source>A %1 flux image; ostrel cannot read it.</source>
        <translation>Ein %1-Flussabbild; ostrel kann es nicht lesen.</translation>
    </message>
    <message>
        <source>A %1 raw track image; ostrel cannot read it.</source>
        <translation>Ein %1-Rohspurabbild; ostrel kann es nicht lesen.</translation>
    </message>
    <message>
        <source>A %1 image; ostrel cannot read it.</source>
        <translation>Ein %1-Abbild; ostrel kann es nicht lesen.</translation>
    </message>
</context>
<context>
    <name>ImageFile</name>
    <message>
        <source>“%1” can&apos;t be read: %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The file “%1” doesn&apos;t exist.</source>
        <translation>Die Datei „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>“%1” is a folder, not a disk image.</source>
        <translation>„%1“ ist ein Ordner, kein Disk-Image.</translation>
    </message>
    <message>
        <source>“%1” is not a regular file.</source>
        <translation>„%1“ ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>You don&apos;t have permission to read “%1”.</source>
        <translation>Sie haben keine Berechtigung, „%1“ zu lesen.</translation>
    </message>
    <message>
        <source>“%1” is larger than any compressed disk image.</source>
        <translation>„%1“ ist größer als jedes komprimierte Disk-Image.</translation>
    </message>
    <message>
        <source>“%1” changed while it was being read.</source>
        <translation>„%1“ hat sich beim Lesen geändert.</translation>
    </message>
    <message>
        <source>“%1” holds no disk image.</source>
        <translation>„%1“ enthält kein Disk-Image.</translation>
    </message>
    <message>
        <source>“%1” is damaged: its list of files breaks off.</source>
        <translation>„%1“ ist beschädigt: Seine Dateiliste bricht ab.</translation>
    </message>
    <message>
        <source>“%1” is no longer in the archive.</source>
        <translation>„%1“ ist nicht mehr im Archiv.</translation>
    </message>
    <message>
        <source>The file is read-only. Use Save As to save the disk under another name.</source>
        <translation>Die Datei ist schreibgeschützt. Speichern Sie die Diskette mit „Speichern unter“ unter einem anderen Namen.</translation>
    </message>
    <message>
        <source>Another program is changing the file. Try again when it is done.</source>
        <translation>Ein anderes Programm ändert die Datei gerade. Versuchen Sie es erneut, wenn es fertig ist.</translation>
    </message>
    <message>
        <source>“%1” is larger than any G64, T64 or Lynx file.</source>
        <translation>„%1“ ist größer als jede G64-, T64- oder Lynx-Datei.</translation>
    </message>
    <message>
        <source>“%1” is a zip archive; open it to choose its disk images.</source>
        <translation>„%1“ ist ein Zip-Archiv; öffnen Sie es, um seine Disk-Images zu wählen.</translation>
    </message>
</context>
<context>
    <name>NewDiskKind</name>
    <message>
        <source>, %1 tracks</source>
        <translation>, %1 Spuren</translation>
    </message>
    <message>
        <source>%1 — %2%3 (%4 blocks)</source>
        <translation>%1 — %2%3 (%4 Blöcke)</translation>
    </message>
</context>
<context>
    <name>QtPrompts</name>
    <message>
        <source>“%1” already exists. Do you want to replace it?</source>
        <translation>„%1“ existiert bereits. Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Replacing it overwrites its current contents.</source>
        <translation>Beim Ersetzen wird ihr bisheriger Inhalt überschrieben.</translation>
    </message>
    <message>
        <source>About Tavrik</source>
        <translation>Über Tavrik</translation>
    </message>
    <message>
        <source>Do you want to save the changes made to “%1”?</source>
        <translation>Möchten Sie die Änderungen an „%1“ speichern?</translation>
    </message>
    <message>
        <source>Your changes will be lost if you don&apos;t save them.</source>
        <translation>Ihre Änderungen gehen verloren, wenn Sie sie nicht speichern.</translation>
    </message>
    <message>
        <source>“%1” was changed by another program.</source>
        <translation>„%1“ wurde von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Overwrite replaces the file with this window&apos;s disk. Reload shows the file as it is now and discards this window&apos;s changes.</source>
        <translation>„Überschreiben“ ersetzt die Datei durch die Diskette dieses Fensters. „Neu laden“ zeigt die Datei, wie sie jetzt ist, und verwirft die Änderungen dieses Fensters.</translation>
    </message>
    <message>
        <source>Validate First</source>
        <translation>Erst validieren</translation>
    </message>
    <message>
        <source>Add Anyway</source>
        <translation>Trotzdem hinzufügen</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Skip Locked</source>
        <translation>Gesperrte überspringen</translation>
    </message>
    <message>
        <source>Keep Them Used</source>
        <translation>Belegt lassen</translation>
    </message>
    <message>
        <source>Free Them</source>
        <translation>Freigeben</translation>
    </message>
    <message>
        <source>Undelete “%1” as which type?</source>
        <translation>„%1“ mit welchem Typ wiederherstellen?</translation>
    </message>
    <message>
        <source>Scratching a file clears its type. Its contents suggest %1; you can choose another.</source>
        <translation>Beim Löschen geht der Typ einer Datei verloren. Ihr Inhalt spricht für %1; Sie können einen anderen wählen.</translation>
    </message>
    <message>
        <source>&amp;PRG</source>
        <translation>&amp;PRG</translation>
    </message>
    <message>
        <source>&amp;SEQ</source>
        <translation>&amp;SEQ</translation>
    </message>
    <message>
        <source>&amp;USR</source>
        <translation>&amp;USR</translation>
    </message>
    <message>
        <source>&amp;REL</source>
        <translation>&amp;REL</translation>
    </message>
    <message>
        <source>The block map marks 1 block of a file on this disk as free. Writing now may overwrite it.</source>
        <translation>Die Blockkarte markiert 1 Block einer Datei auf dieser Diskette als frei. Wird jetzt geschrieben, kann er überschrieben werden.</translation>
    </message>
    <message numerus="yes">
        <source>The block map marks %n blocks of files on this disk as free. Writing now may overwrite them.</source>
        <translation>
            <numerusform>Die Blockkarte markiert %n Block von Dateien auf dieser Diskette als frei. Wird jetzt geschrieben, kann er überschrieben werden.</numerusform>
            <numerusform>Die Blockkarte markiert %n Blöcke von Dateien auf dieser Diskette als frei. Wird jetzt geschrieben, können sie überschrieben werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Record Length</source>
        <translation>Datensatzlänge</translation>
    </message>
    <message>
        <source>“%1” is a REL file. How many bytes does each of its records hold (1 to 254)?</source>
        <translation>„%1“ ist eine REL-Datei. Wie viele Bytes fasst jeder ihrer Datensätze (1 bis 254)?</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SaveProposal</name>
    <message>
        <source>Disk images (*.[dD]64 *.[dD]71 *.[dD]81 *.[xX]64 *.[gG]64 *.[tT]64 *.[lL][nN][xX] *.[gG][zZ] *.[zZ][iI][pP])</source>
        <translation>Disk-Images (*.[dD]64 *.[dD]71 *.[dD]81 *.[xX]64 *.[gG]64 *.[tT]64 *.[lL][nN][xX] *.[gG][zZ] *.[zZ][iI][pP])</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>D64 image (*.d64)</source>
        <translation>D64-Image (*.d64)</translation>
    </message>
    <message>
        <source>D71 image (*.d71)</source>
        <translation>D71-Image (*.d71)</translation>
    </message>
    <message>
        <source>D81 image (*.d81)</source>
        <translation>D81-Image (*.d81)</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Save As (this disk is saved as a .%1 image)</source>
        <translation>Speichern unter (diese Diskette wird als .%1-Image gespeichert)</translation>
    </message>
</context>
<context>
    <name>SheetLayout</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>folders can&apos;t be copied to a disk.</source>
        <translation>Ordner können nicht auf eine Diskette kopiert werden.</translation>
    </message>
</context>
<context>
    <name>WindowRegistry</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Untitled %1</source>
        <translation>Unbenannt %1</translation>
    </message>
</context>
<context>
    <name>tavrik::ArchiveChooser</name>
    <message>
        <source>Open from “%1”</source>
        <translation>Aus „%1“ öffnen</translation>
    </message>
    <message numerus="yes">
        <source>“%1” holds %n disk images. Choose the ones to open.</source>
        <translation>
            <numerusform>„%1“ enthält %n Disk-Image. Wählen Sie es aus, um es zu öffnen.</numerusform>
            <numerusform>„%1“ enthält %n Disk-Images. Wählen Sie die aus, die geöffnet werden sollen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open All</source>
        <translation>Alle öffnen</translation>
    </message>
    <message>
        <source>Disk images</source>
        <translation>Disk-Images</translation>
    </message>
</context>
<context>
    <name>tavrik::ArtImportSheet</name>
    <message>
        <source>Import Directory Art</source>
        <translation>Verzeichnisgrafik importieren</translation>
    </message>
    <message>
        <source>Import “%1”</source>
        <translation>„%1“ importieren</translation>
    </message>
    <message>
        <source>First column</source>
        <translation>Erste Spalte</translation>
    </message>
    <message>
        <source>First column:</source>
        <translation>Erste Spalte:</translation>
    </message>
    <message>
        <source>Lines load nothing (DEL)</source>
        <translation>Zeilen laden nichts (DEL)</translation>
    </message>
    <message>
        <source>Lines load “%1”</source>
        <translation>Zeilen laden „%1“</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message numerus="yes">
        <source>%n lines of art</source>
        <translation>
            <numerusform>%n Grafikzeile</numerusform>
            <numerusform>%n Grafikzeilen</numerusform>
        </translation>
    </message>
    <message>
        <source>Lines as the listing shows them</source>
        <translation>Zeilen, wie das Listing sie zeigt</translation>
    </message>
</context>
<context>
    <name>tavrik::ArtLinesSheet</name>
    <message>
        <source>New Art Line</source>
        <translation>Neue Grafikzeile</translation>
    </message>
    <message>
        <source>New Art Lines</source>
        <translation>Neue Grafikzeilen</translation>
    </message>
    <message>
        <source>Each line becomes one line of art, of up to 16 characters.</source>
        <translation>Jede Zeile wird zu einer Grafikzeile mit bis zu 16 Zeichen.</translation>
    </message>
    <message>
        <source>Lines of art</source>
        <translation>Grafikzeilen</translation>
    </message>
    <message>
        <source>On disk:</source>
        <translation>Auf der Diskette:</translation>
    </message>
    <message>
        <source>On disk</source>
        <translation>Auf der Diskette</translation>
    </message>
    <message>
        <source>Add Lines</source>
        <translation>Zeilen hinzufügen</translation>
    </message>
    <message>
        <source>1 line of art</source>
        <translation>1 Grafikzeile</translation>
    </message>
    <message numerus="yes">
        <source>%n lines of art</source>
        <translation>
            <numerusform>%n Grafikzeile</numerusform>
            <numerusform>%n Grafikzeilen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tavrik::BlockMapCanvas</name>
    <message>
        <source>Block map</source>
        <translation>Blockkarte</translation>
    </message>
</context>
<context>
    <name>tavrik::BlockMapView</name>
    <message>
        <source>Used</source>
        <translation>Belegt</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Ausgewählt</translation>
    </message>
    <message>
        <source>Read error</source>
        <translation>Lesefehler</translation>
    </message>
    <message>
        <source>Cross-linked</source>
        <translation>Querverbunden</translation>
    </message>
    <message>
        <source>Unprotected</source>
        <translation>Ungeschützt</translation>
    </message>
    <message>
        <source>Orphaned</source>
        <translation>Verwaist</translation>
    </message>
</context>
<context>
    <name>tavrik::DiskCommands</name>
    <message>
        <source>Can&apos;t read file</source>
        <translation>Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Change Track %1, Sector %2? It is %3.</source>
        <translation>Spur %1, Sektor %2 ändern? Es ist %3.</translation>
    </message>
    <message>
        <source>The drive reads the disk&apos;s name, its free blocks and its files from sectors like this; a wrong byte can hide files or let new ones overwrite them. The change can be undone.</source>
        <translation>Das Laufwerk liest den Namen der Diskette, ihre freien Blöcke und ihre Dateien aus Sektoren wie diesem; ein falsches Byte kann Dateien verbergen oder neue sie überschreiben lassen. Die Änderung lässt sich rückgängig machen.</translation>
    </message>
    <message>
        <source>Change the link bytes of Track %1, Sector %2?</source>
        <translation>Die Verkettungsbytes von Spur %1, Sektor %2 ändern?</translation>
    </message>
    <message>
        <source>It is %1. The drive follows these two bytes to the next block of the chain; a wrong link cuts the file short or runs it into other blocks. The change can be undone.</source>
        <translation>Es ist %1. Das Laufwerk folgt diesen zwei Bytes zum nächsten Block der Kette; eine falsche Verkettung kürzt die Datei oder führt sie in fremde Blöcke. Die Änderung lässt sich rückgängig machen.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Discard the changes to Track %1, Sector %2?</source>
        <translation>Die Änderungen an Spur %1, Sektor %2 verwerfen?</translation>
    </message>
    <message>
        <source>The bytes you changed have not been applied.</source>
        <translation>Die geänderten Bytes wurden nicht angewendet.</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Rename File</source>
        <translation>Datei umbenennen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>The file wasn&apos;t renamed</source>
        <translation>Die Datei wurde nicht umbenannt</translation>
    </message>
    <message>
        <source>Import Directory Art</source>
        <translation>Verzeichnisgrafik importieren</translation>
    </message>
    <message>
        <source>Directory art (*.petmate *.txt *.seq *.prg *.bin)</source>
        <translation>Verzeichnisgrafik (*.petmate *.txt *.seq *.prg *.bin)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The art of “%1” wasn&apos;t imported</source>
        <translation>Die Grafik aus „%1“ wurde nicht importiert</translation>
    </message>
    <message>
        <source>The file holds no line of art.</source>
        <translation>Die Datei enthält keine Grafikzeile.</translation>
    </message>
    <message>
        <source>The directory art wasn&apos;t exported</source>
        <translation>Die Verzeichnisgrafik wurde nicht exportiert</translation>
    </message>
    <message>
        <source>The disk has no line of art: no 0-block DEL line or alias.</source>
        <translation>Die Diskette hat keine Grafikzeile: keine DEL-Zeile mit 0 Blöcken und keinen Alias.</translation>
    </message>
    <message>
        <source>Text as the listing shows it (*.txt)</source>
        <translation>Text, wie ihn das Listing zeigt (*.txt)</translation>
    </message>
    <message>
        <source>Screen dump (*.prg)</source>
        <translation>Bildschirmabzug (*.prg)</translation>
    </message>
    <message>
        <source>%1 art</source>
        <comment>file name</comment>
        <translation>%1 Grafik</translation>
    </message>
    <message>
        <source>Export Directory Art</source>
        <translation>Verzeichnisgrafik exportieren</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n lines of art to “%1”</source>
        <translation>
            <numerusform>%n Grafikzeile nach „%1“ exportiert</numerusform>
            <numerusform>%n Grafikzeilen nach „%1“ exportiert</numerusform>
        </translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Validieren</translation>
    </message>
    <message>
        <source>Validate complete</source>
        <translation>Validieren abgeschlossen</translation>
    </message>
    <message>
        <source>Add to Disk</source>
        <translation>Zur Diskette hinzufügen</translation>
    </message>
    <message>
        <source>Export Here</source>
        <translation>Hierher exportieren</translation>
    </message>
    <message>
        <source>Save What Can Be Read</source>
        <translation>Lesbares speichern</translation>
    </message>
    <message>
        <source>Saved what could be read</source>
        <translation>Das Lesbare wurde gespeichert</translation>
    </message>
    <message>
        <source>Some files weren&apos;t exported</source>
        <translation>Einige Dateien wurden nicht exportiert</translation>
    </message>
    <message>
        <source>Add Anyway</source>
        <translation>Trotzdem hinzufügen</translation>
    </message>
    <message>
        <source>View What Can Be Read</source>
        <translation>Lesbares anzeigen</translation>
    </message>
    <message>
        <source>No emulator is set up</source>
        <translation>Kein Emulator eingerichtet</translation>
    </message>
    <message>
        <source>Name the emulator and how to start it in Preferences, for example “x64sc -autostart {image}:{file}”.</source>
        <translation>Nennen Sie in den Einstellungen den Emulator und wie er gestartet wird, zum Beispiel „x64sc -autostart {image}:{file}“.</translation>
    </message>
    <message>
        <source>Open Preferences</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Couldn&apos;t start the emulator</source>
        <translation>Der Emulator konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>No copy of the disk could be made in %1: %2</source>
        <translation>In %1 konnte keine Kopie der Diskette angelegt werden: %2</translation>
    </message>
    <message>
        <source>The emulator&apos;s command line in Preferences has a quote that is not closed.</source>
        <translation>In der Befehlszeile des Emulators in den Einstellungen ist ein Anführungszeichen nicht geschlossen.</translation>
    </message>
    <message>
        <source>There is no program “%1”. Check the emulator&apos;s command line in Preferences.</source>
        <translation>Es gibt kein Programm „%1“. Prüfen Sie die Befehlszeile des Emulators in den Einstellungen.</translation>
    </message>
    <message>
        <source>“%1” could not be started: %2</source>
        <translation>„%1“ konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>“%1” crashed.</source>
        <translation>„%1“ ist abgestürzt.</translation>
    </message>
    <message>
        <source>“%1” ended with exit status %2.</source>
        <translation>„%1“ endete mit dem Status %2.</translation>
    </message>
    <message>
        <source>The emulator failed</source>
        <translation>Der Emulator ist gescheitert</translation>
    </message>
    <message>
        <source>Started %1 on “%2”.</source>
        <translation>%1 mit „%2“ gestartet.</translation>
    </message>
</context>
<context>
    <name>tavrik::DiskDocument</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
</context>
<context>
    <name>tavrik::DiskWindow</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Block Map</source>
        <translation>Blockkarte</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>New &amp;Disk Image…</source>
        <translation>Neues &amp;Disk-Image…</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Speichern &amp;unter…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Tavrik &amp;Handbook</source>
        <translation>Tavrik-&amp;Handbuch</translation>
    </message>
    <message>
        <source>&amp;About Tavrik</source>
        <translation>Ü&amp;ber Tavrik</translation>
    </message>
    <message>
        <source>Disk</source>
        <translation>Diskette</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>&amp;Disk</source>
        <translation>D&amp;iskette</translation>
    </message>
    <message>
        <source>F&amp;ind…</source>
        <translation>Su&amp;chen…</translation>
    </message>
</context>
<context>
    <name>tavrik::DocumentController</name>
    <message>
        <source>The document “%1” could not be opened.</source>
        <translation>Das Dokument „%1“ konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>%1 (converted)</source>
        <translation>%1 (umgewandelt)</translation>
    </message>
    <message>
        <source>Some files of “%1” could not be put on the disk.</source>
        <translation>Einige Dateien aus „%1“ konnten nicht auf die Diskette übernommen werden.</translation>
    </message>
    <message>
        <source>“%1” was converted with changes.</source>
        <translation>„%1“ wurde mit Änderungen umgewandelt.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>The document “%1” could not be saved.</source>
        <translation>Das Dokument „%1“ konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>“%1” has other names.</source>
        <translation>„%1“ hat weitere Namen.</translation>
    </message>
    <message>
        <source>The file has several hard links. Saving gives this name the new disk and leaves the other names with the old one.</source>
        <translation>Die Datei hat mehrere harte Links. Beim Speichern erhält dieser Name die neue Diskette, die anderen Namen behalten die alte.</translation>
    </message>
    <message>
        <source>Save Anyway</source>
        <translation>Trotzdem speichern</translation>
    </message>
    <message>
        <source>“%1” is open in a window with unsaved changes. Save or close that window first, or choose another name.</source>
        <translation>„%1“ ist in einem Fenster mit ungespeicherten Änderungen geöffnet. Speichern oder schließen Sie dieses Fenster zuerst oder wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>“%1” has a dialog open.</source>
        <translation>In „%1“ ist ein Dialog offen.</translation>
    </message>
    <message>
        <source>Answer or close the dialog in that window, then quit again.</source>
        <translation>Beantworten oder schließen Sie den Dialog in diesem Fenster und beenden Sie Tavrik dann erneut.</translation>
    </message>
    <message>
        <source>Some sectors of “%1” could not be read.</source>
        <translation>Einige Sektoren aus „%1“ konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The header or the directory is among them, so files may be missing.</source>
        <translation>Der Header oder das Verzeichnis ist darunter, daher können Dateien fehlen.</translation>
    </message>
    <message>
        <source>The block map shows them in red, as read errors.</source>
        <translation>Die Blockkarte zeigt sie rot als Lesefehler.</translation>
    </message>
</context>
<context>
    <name>tavrik::EmptyDiskPlaceholder</name>
    <message>
        <source>Empty Disk</source>
        <translation>Leere Diskette</translation>
    </message>
    <message>
        <source>Drag files here from your file manager or another disk window.</source>
        <translation>Ziehen Sie Dateien aus Ihrer Dateiverwaltung oder einem anderen Diskettenfenster hierher.</translation>
    </message>
</context>
<context>
    <name>tavrik::FileTableModel</name>
    <message>
        <source>scratched</source>
        <translation>gelöscht</translation>
    </message>
    <message>
        <source>unknown type</source>
        <translation>unbekannter Typ</translation>
    </message>
    <message>
        <source>1 block</source>
        <translation>1 Block</translation>
    </message>
    <message numerus="yes">
        <source>%n blocks</source>
        <translation>
            <numerusform>%n Block</numerusform>
            <numerusform>%n Blöcke</numerusform>
        </translation>
    </message>
    <message>
        <source>locked</source>
        <translation>gesperrt</translation>
    </message>
    <message>
        <source>not closed</source>
        <translation>nicht geschlossen</translation>
    </message>
    <message>
        <source>Scratched, whole: it can be undeleted.</source>
        <translation>Gelöscht, vollständig: Sie lässt sich zurückholen.</translation>
    </message>
    <message>
        <source>Scratched, lost: block %1/%2 is %3.</source>
        <translation>Gelöscht, verloren: Block %1/%2 ist %3.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Blocks</source>
        <translation>Blöcke</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Scratched, partly overwritten: block %1/%2 is %3; %4 can be read before it.</source>
        <translation>Gelöscht, teilweise überschrieben: Block %1/%2 ist %3; davor lassen sich %4 lesen.</translation>
    </message>
</context>
<context>
    <name>tavrik::FileTableProxy</name>
    <message>
        <source>Warnings</source>
        <translation>Warnungen</translation>
    </message>
    <message>
        <source>Sorted by %1, ascending; the disk keeps its own order.</source>
        <translation>Sortiert nach %1, aufsteigend; die Diskette behält ihre eigene Reihenfolge.</translation>
    </message>
    <message>
        <source>Sorted by %1, descending; the disk keeps its own order.</source>
        <translation>Sortiert nach %1, absteigend; die Diskette behält ihre eigene Reihenfolge.</translation>
    </message>
    <message>
        <source>Files cannot be moved while the list is sorted and filtered: clear the filter, and click the sorted column&apos;s header until the disk&apos;s order returns.</source>
        <translation>Dateien können nicht verschoben werden, solange die Liste sortiert und gefiltert ist: Leeren Sie den Filter und klicken Sie auf den Kopf der sortierten Spalte, bis die Reihenfolge der Diskette zurückkehrt.</translation>
    </message>
    <message>
        <source>Files cannot be moved while the list is sorted: click the sorted column&apos;s header until the disk&apos;s order returns.</source>
        <translation>Dateien können nicht verschoben werden, solange die Liste sortiert ist: Klicken Sie auf den Kopf der sortierten Spalte, bis die Reihenfolge der Diskette zurückkehrt.</translation>
    </message>
    <message>
        <source>Files cannot be moved while the list is filtered: clear the filter first.</source>
        <translation>Dateien können nicht verschoben werden, solange die Liste gefiltert ist: Leeren Sie zuerst den Filter.</translation>
    </message>
    <message>
        <source>Click to sort the list by this column; the disk keeps its own order.</source>
        <translation>Klicken, um die Liste nach dieser Spalte zu sortieren; die Diskette behält ihre eigene Reihenfolge.</translation>
    </message>
</context>
<context>
    <name>tavrik::FileViewerSheet</name>
    <message>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Disassembly</source>
        <translation>Disassembler</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>Zeichen</translation>
    </message>
    <message>
        <source>Sprites</source>
        <translation>Sprites</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Bildschirm</translation>
    </message>
    <message>
        <source>Not a BASIC program</source>
        <translation>Kein BASIC-Programm</translation>
    </message>
    <message>
        <source>File contents</source>
        <translation>Dateiinhalt</translation>
    </message>
    <message>
        <source>Multicolour</source>
        <translation>Multicolor</translation>
    </message>
    <message>
        <source>Draw pairs of pixels in four colours, as the machine&apos;s multicolour mode does</source>
        <translation>Pixelpaare in vier Farben zeichnen, wie es der Multicolor-Modus des Rechners tut</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save Picture…</source>
        <translation>Bild speichern…</translation>
    </message>
    <message>
        <source>Save the picture as a PNG file on this computer</source>
        <translation>Das Bild als PNG-Datei auf diesem Computer speichern</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Save Picture</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>The picture could not be saved</source>
        <translation>Das Bild konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>It could not be encoded as a PNG.</source>
        <translation>Es ließ sich nicht als PNG kodieren.</translation>
    </message>
    <message>
        <source>Save Text…</source>
        <translation>Text speichern…</translation>
    </message>
    <message>
        <source>Save the text as a text file on this computer</source>
        <translation>Den Text als Textdatei auf diesem Computer speichern</translation>
    </message>
    <message>
        <source>Put the picture on the clipboard (%1)</source>
        <translation>Das Bild in die Zwischenablage legen (%1)</translation>
    </message>
    <message>
        <source>Put the selected text on the clipboard, or all of it when none is selected (%1)</source>
        <translation>Den ausgewählten Text in die Zwischenablage legen, oder den ganzen, wenn nichts ausgewählt ist (%1)</translation>
    </message>
    <message>
        <source>Save Text</source>
        <translation>Text speichern</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>file name: the file&apos;s name, then the viewer&apos;s mode</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The text could not be saved</source>
        <translation>Der Text konnte nicht gespeichert werden</translation>
    </message>
</context>
<context>
    <name>tavrik::FilterBar</name>
    <message>
        <source>Filter by name</source>
        <translation>Nach Namen filtern</translation>
    </message>
    <message>
        <source>Shows the files whose names hold this text. With * or ? it is a pattern, read as the drive reads one: * for the rest of the name, ? for any one character. %1 goes here, Escape clears it.</source>
        <translation>Zeigt die Dateien, deren Namen diesen Text enthalten. Mit * oder ? ist er ein Muster, gelesen wie das Laufwerk eines liest: * für den Rest des Namens, ? für ein beliebiges Zeichen. %1 springt hierher, Escape leert das Feld.</translation>
    </message>
</context>
<context>
    <name>tavrik::FooterBar</name>
    <message>
        <source>Validate recounts them.</source>
        <translation>Validieren zählt sie neu.</translation>
    </message>
    <message>
        <source>%1 of 1 file shown</source>
        <translation>%1 von 1 Datei angezeigt</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n files shown</source>
        <translation>
            <numerusform>%1 von %n Datei angezeigt</numerusform>
            <numerusform>%1 von %n Dateien angezeigt</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tavrik::HandbookWindow</name>
    <message>
        <source>Tavrik Handbook</source>
        <translation>Tavrik-Handbuch</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>Search the handbook</source>
        <translation>Im Handbuch suchen</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Rückwärts suchen</translation>
    </message>
</context>
<context>
    <name>tavrik::HeaderBanner</name>
    <message>
        <source>Edit disk name and ID</source>
        <translation>Diskettenname und ID bearbeiten</translation>
    </message>
    <message>
        <source>Disk header: %1</source>
        <translation>Header der Diskette: %1</translation>
    </message>
    <message>
        <source>Change the disk name and ID</source>
        <translation>Diskettenname und ID ändern</translation>
    </message>
</context>
<context>
    <name>tavrik::HeaderSheet</name>
    <message>
        <source>Disk Name &amp; ID</source>
        <translation>Diskettenname &amp; ID</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>The five characters after the name: the ID, the character between and the DOS type</source>
        <translation>Die fünf Zeichen nach dem Namen: die ID, das Zeichen dazwischen und der DOS-Typ</translation>
    </message>
    <message>
        <source>ID and DOS type</source>
        <translation>ID und DOS-Typ</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
</context>
<context>
    <name>tavrik::NewDiskWindow</name>
    <message>
        <source>New Disk Image</source>
        <translation>Neues Disk-Image</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Disk name</source>
        <translation>Diskettenname</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Create…</source>
        <translation>Erstellen…</translation>
    </message>
    <message>
        <source>disk</source>
        <comment>file name of a disk without a name</comment>
        <translation>diskette</translation>
    </message>
    <message>
        <source>%1 image (*.%2)</source>
        <translation>%1-Image (*.%2)</translation>
    </message>
</context>
<context>
    <name>tavrik::PETSCIIKeyboard</name>
    <message>
        <source>Space</source>
        <translation>Leertaste</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Türkis</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Brown</source>
        <translation>Braun</translation>
    </message>
    <message>
        <source>Light Red</source>
        <translation>Hellrot</translation>
    </message>
    <message>
        <source>Dark Grey</source>
        <translation>Dunkelgrau</translation>
    </message>
    <message>
        <source>Grey</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Light Green</source>
        <translation>Hellgrün</translation>
    </message>
    <message>
        <source>Light Blue</source>
        <translation>Hellblau</translation>
    </message>
    <message>
        <source>Light Grey</source>
        <translation>Hellgrau</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>RVS ON</source>
        <translation>RVS ON</translation>
    </message>
    <message>
        <source>Reverse on</source>
        <translation>Revers ein</translation>
    </message>
    <message>
        <source>RVS OFF</source>
        <translation>RVS OFF</translation>
    </message>
    <message>
        <source>Reverse off</source>
        <translation>Revers aus</translation>
    </message>
</context>
<context>
    <name>tavrik::PreferencesWindow</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Emulator:</source>
        <translation>&amp;Emulator:</translation>
    </message>
    <message>
        <source>Run in Emulator (%1) starts this command. {image} stands for the disk image, {file} for the selected file&apos;s name (* when none is selected); without {image} the image comes last. Words are split as a shell splits them, so quote one that holds blanks; no shell runs it.</source>
        <translation>„Im Emulator starten“ (%1) führt diesen Befehl aus. {image} steht für das Disk-Image, {file} für den Namen der ausgewählten Datei (* wenn keine ausgewählt ist); ohne {image} kommt das Image zuletzt. Die Wörter werden getrennt, wie eine Shell sie trennt; setzen Sie also eines mit Leerzeichen in Anführungszeichen. Eine Shell führt den Befehl nicht aus.</translation>
    </message>
    <message>
        <source>A quote is not closed.</source>
        <translation>Ein Anführungszeichen ist nicht geschlossen.</translation>
    </message>
</context>
<context>
    <name>tavrik::PropertiesSheet</name>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Anderer</translation>
    </message>
    <message>
        <source>Type byte in hexadecimal</source>
        <translation>Typbyte hexadezimal</translation>
    </message>
    <message>
        <source>The whole type byte in hexadecimal, for odd entries: bit 7 closed, bit 6 locked, bits 0 to 3 the type</source>
        <translation>Das ganze Typbyte hexadezimal, für ungewöhnliche Einträge: Bit 7 geschlossen, Bit 6 gesperrt, Bits 0 bis 3 der Typ</translation>
    </message>
    <message>
        <source>Byte $</source>
        <translation>Byte $</translation>
    </message>
    <message>
        <source>&amp;Locked</source>
        <translation>Ge&amp;sperrt</translation>
    </message>
    <message>
        <source>&amp;Closed</source>
        <translation>&amp;Geschlossen</translation>
    </message>
    <message>
        <source>An unclosed file, one the drive never finished writing, lists as *PRG</source>
        <translation>Eine nicht geschlossene Datei, die das Laufwerk nie fertig geschrieben hat, erscheint als *PRG</translation>
    </message>
    <message>
        <source>Blocks</source>
        <translation>Blöcke</translation>
    </message>
    <message>
        <source>The count the listing shows; release disks set it for their art</source>
        <translation>Die Zahl, die das Verzeichnis zeigt; Release-Disketten setzen sie für ihre Grafik</translation>
    </message>
    <message>
        <source>&amp;Edit start and record length</source>
        <translation>Start und Satzlänge &amp;bearbeiten</translation>
    </message>
    <message>
        <source>No block is moved: a new start points the entry at other data, and the file&apos;s chain stays where it is. The block map may then show blocks no file owns.</source>
        <translation>Es wird kein Block verschoben: Ein neuer Start lässt den Eintrag auf andere Daten zeigen, und die Blockkette der Datei bleibt, wo sie ist. Die Blockkarte zeigt dann womöglich Blöcke, die keiner Datei gehören.</translation>
    </message>
    <message>
        <source>Start track</source>
        <translation>Startspur</translation>
    </message>
    <message>
        <source>Start sector</source>
        <translation>Startsektor</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Record length</source>
        <translation>Satzlänge</translation>
    </message>
    <message>
        <source>A REL file&apos;s record length, 1 to 254 bytes</source>
        <translation>Die Satzlänge einer REL-Datei, 1 bis 254 Bytes</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Type the type byte as two hexadecimal digits, such as 82.</source>
        <translation>Das Typbyte als zwei Hexadezimalziffern eingeben, etwa 82.</translation>
    </message>
</context>
<context>
    <name>tavrik::SectorBytesModel</name>
    <message>
        <source>Byte $00: the link&apos;s track (0 in a chain&apos;s last block)</source>
        <translation>Byte $00: die Spur der Verkettung (0 im letzten Block einer Kette)</translation>
    </message>
    <message>
        <source>Byte $01: the link&apos;s sector (in a chain&apos;s last block, the offset of its last byte)</source>
        <translation>Byte $01: der Sektor der Verkettung (im letzten Block einer Kette der Offset seines letzten Bytes)</translation>
    </message>
    <message>
        <source>Byte $%1 (%2)</source>
        <translation>Byte $%1 (%2)</translation>
    </message>
    <message>
        <source>$%1, %2</source>
        <translation>$%1, %2</translation>
    </message>
    <message>
        <source>was $%1</source>
        <translation>vorher $%1</translation>
    </message>
</context>
<context>
    <name>tavrik::SectorEditorSheet</name>
    <message>
        <source>Sector bytes</source>
        <translation>Sektorbytes</translation>
    </message>
    <message>
        <source>&amp;Track:</source>
        <translation>&amp;Spur:</translation>
    </message>
    <message>
        <source>&amp;Sector:</source>
        <translation>S&amp;ektor:</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Los</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorheriger</translation>
    </message>
    <message>
        <source>The sector whose link bytes lead here</source>
        <translation>Der Sektor, dessen Verkettungsbytes hierher führen</translation>
    </message>
    <message>
        <source>&amp;Next in Chain</source>
        <translation>&amp;Nächster in der Kette</translation>
    </message>
    <message>
        <source>The sector this one&apos;s link bytes lead to</source>
        <translation>Der Sektor, zu dem die Verkettungsbytes dieses Sektors führen</translation>
    </message>
    <message>
        <source>&amp;Revert</source>
        <translation>&amp;Zurücksetzen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Anwenden</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Read error on the original disk: %1</source>
        <translation>Lesefehler auf der Originaldiskette: %1</translation>
    </message>
    <message>
        <source>Link bytes: %1</source>
        <translation>Verkettungsbytes: %1</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>PETSCII</source>
        <translation>PETSCII</translation>
    </message>
</context>
</TS>
