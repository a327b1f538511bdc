<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>No changes.</source>
        <translation>Keine Änderungen.</translation>
    </message>
    <message>
        <source>Note: this stores the whole PATH; entries that login shells add to PATH later will no longer be inherited</source>
        <translation>Hinweis: Damit wird der ganze PATH gespeichert; Einträge, die Login-Shells später zu PATH hinzufügen, werden nicht mehr übernommen</translation>
    </message>
    <message>
        <source>Nothing changed: %1 already holds that value.</source>
        <translation>Nichts geändert: %1 hat diesen Wert bereits.</translation>
    </message>
    <message>
        <source>Nothing changed.</source>
        <translation>Nichts geändert.</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 bei %2</translation>
    </message>
    <message>
        <source>left out of the script: %1</source>
        <translation>im Skript ausgelassen: %1</translation>
    </message>
    <message>
        <source>overridden by %1</source>
        <translation>überschrieben von %1</translation>
    </message>
    <message>
        <source>login shells</source>
        <translation>Login-Shells</translation>
    </message>
    <message>
        <source>the session</source>
        <translation>die Sitzung</translation>
    </message>
    <message>
        <source>%1 and the session</source>
        <translation>%1 und die Sitzung</translation>
    </message>
    <message>
        <source>not loaded yet</source>
        <translation>noch nicht geladen</translation>
    </message>
    <message>
        <source>loaded by %1</source>
        <translation>geladen von %1</translation>
    </message>
    <message>
        <source>; left out of the session: %1</source>
        <translation>; in der Sitzung ausgelassen: %1</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… und %1 weitere</translation>
    </message>
</context>
<context>
    <name>backup_story</name>
    <message>
        <source>PATH reordered</source>
        <translation>PATH umgeordnet</translation>
    </message>
    <message numerus="yes">
        <source>+%n entries</source>
        <translation>
            <numerusform>+%n Eintrag</numerusform>
            <numerusform>+%n Einträge</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>−%n entries</source>
        <translation>
            <numerusform>−%n Eintrag</numerusform>
            <numerusform>−%n Einträge</numerusform>
        </translation>
    </message>
    <message>
        <source>PATH %1</source>
        <translation>PATH %1</translation>
    </message>
    <message>
        <source>set %1</source>
        <translation>%1 gesetzt</translation>
    </message>
    <message>
        <source>deleted %1</source>
        <translation>%1 gelöscht</translation>
    </message>
    <message>
        <source>no change</source>
        <translation>keine Änderung</translation>
    </message>
    <message>
        <source>cannot read the backup file</source>
        <translation>Sicherungsdatei nicht lesbar</translation>
    </message>
    <message>
        <source>the backup file is damaged</source>
        <translation>Sicherungsdatei beschädigt</translation>
    </message>
</context>
<context>
    <name>local_time</name>
    <message>
        <source>Today %1</source>
        <translation>Heute %1</translation>
    </message>
    <message>
        <source>Yesterday %1</source>
        <translation>Gestern %1</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>main_window</name>
    <message>
        <source>Backups</source>
        <translation>Sicherungen</translation>
    </message>
    <message>
        <source>What restoring it would change</source>
        <translation>Was die Wiederherstellung ändern würde</translation>
    </message>
    <message>
        <source>Select a backup to see what restoring it would change.</source>
        <translation>Wählen Sie eine Sicherung, um zu sehen, was ihre Wiederherstellung ändern würde.</translation>
    </message>
    <message>
        <source>Res&amp;tore...</source>
        <translation>&amp;Wiederherstellen...</translation>
    </message>
    <message>
        <source>%1  %2  %3 variables</source>
        <translation>%1  %2  %3 Variablen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Restore this backup into the user store?

</source>
        <translation>Diese Sicherung in den Benutzerspeicher wiederherstellen?

</translation>
    </message>
    <message>
        <source>Loader</source>
        <translation>Lader</translation>
    </message>
    <message>
        <source>Loads them</source>
        <translation>Lädt sie</translation>
    </message>
    <message>
        <source>Line to add</source>
        <translation>Hinzuzufügende Zeile</translation>
    </message>
    <message>
        <source>Drops from PATH</source>
        <translation>Entfernt aus PATH</translation>
    </message>
    <message>
        <source>Overrides</source>
        <translation>Überschreibt</translation>
    </message>
    <message>
        <source>Loaders</source>
        <translation>Lader</translation>
    </message>
    <message>
        <source>&amp;Copy line</source>
        <translation>Zeile &amp;kopieren</translation>
    </message>
    <message>
        <source>&amp;Enable for the desktop session</source>
        <translation>Für die &amp;Desktop-Sitzung aktivieren</translation>
    </message>
    <message>
        <source>Session file: %1</source>
        <translation>Sitzungsdatei: %1</translation>
    </message>
    <message>
        <source>Other users cannot read these files: their shells will not load them.</source>
        <translation>Andere Benutzer können diese Dateien nicht lesen: Ihre Shells laden sie nicht.</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>yes, %1</source>
        <translation>ja, %1</translation>
    </message>
    <message>
        <source>yes, %1:%2</source>
        <translation>ja, %1:%2</translation>
    </message>
    <message>
        <source>The session already reads %1.</source>
        <translation>Die Sitzung liest %1 bereits.</translation>
    </message>
    <message>
        <source>Linked %1 -&gt; %2. Log in again for the desktop session to see it.</source>
        <translation>%1 -&gt; %2 verknüpft. Melden Sie sich erneut an, damit die Desktop-Sitzung es sieht.</translation>
    </message>
    <message>
        <source>Environment Variables</source>
        <translation>Umgebungsvariablen</translation>
    </message>
    <message>
        <source>&amp;Scope</source>
        <translation>&amp;Bereich</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>&amp;Variables</source>
        <translation>&amp;Variablen</translation>
    </message>
    <message>
        <source>&amp;PATH</source>
        <translation>&amp;PATH</translation>
    </message>
    <message>
        <source>&amp;Loaded by</source>
        <translation>&amp;Geladen von</translation>
    </message>
    <message>
        <source>&amp;Backups</source>
        <translation>&amp;Sicherungen</translation>
    </message>
    <message>
        <source>&amp;Review</source>
        <translation>&amp;Prüfen</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Verwerfen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Apply (Ctrl+S)</source>
        <translation>Anwenden (Strg+S)</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>Prüfen</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Data directory: %1    Export script: %2</source>
        <translation>Datenverzeichnis: %1    Exportskript: %2</translation>
    </message>
    <message>
        <source>The stored variables changed outside this window — review before applying</source>
        <translation>Die gespeicherten Variablen wurden außerhalb dieses Fensters geändert – vor dem Anwenden prüfen</translation>
    </message>
    <message>
        <source>Discard pending changes?</source>
        <translation>Ausstehende Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>%1 will be lost.</source>
        <translation>%1 gehen verloren.</translation>
    </message>
    <message>
        <source>1 pending change</source>
        <translation>1 ausstehende Änderung</translation>
    </message>
    <message>
        <source>%1 pending changes</source>
        <translation>%1 ausstehende Änderungen</translation>
    </message>
    <message>
        <source>Applied 1 change.</source>
        <translation>1 Änderung angewendet.</translation>
    </message>
    <message>
        <source>Applied %1 changes.</source>
        <translation>%1 Änderungen angewendet.</translation>
    </message>
    <message>
        <source>No shell or session loads the exports yet: Loaded by (Ctrl+3) shows the line to add.</source>
        <translation>Noch lädt keine Shell und keine Sitzung die Exporte: Geladen von (Strg+3) zeigt die hinzuzufügende Zeile.</translation>
    </message>
    <message>
        <source>PATH entries</source>
        <translation>PATH-Einträge</translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation>&amp;Hinzufügen...</translation>
    </message>
    <message>
        <source>Re&amp;move</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Move &amp;up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move do&amp;wn</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>Cl&amp;ean</source>
        <translation>&amp;Aufräumen</translation>
    </message>
    <message>
        <source>  (missing)</source>
        <translation>  (fehlt)</translation>
    </message>
    <message>
        <source>  (repeat)</source>
        <translation>  (doppelt)</translation>
    </message>
    <message>
        <source>  (pending)</source>
        <translation>  (ausstehend)</translation>
    </message>
    <message>
        <source>  (added by ~/.%1, then dropped by the script)</source>
        <translation>  (hinzugefügt von ~/.%1, dann vom Skript entfernt)</translation>
    </message>
    <message>
        <source>  (added by ~/.%1)</source>
        <translation>  (hinzugefügt von ~/.%1)</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Stored only</source>
        <translation>Nur gespeicherte</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
</context>
<context>
    <name>path_entry_dialog</name>
    <message>
        <source>Add to PATH</source>
        <translation>Zu PATH hinzufügen</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>Choose a folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>&amp;Entry</source>
        <translation>&amp;Eintrag</translation>
    </message>
    <message>
        <source>&amp;Position</source>
        <translation>&amp;Position</translation>
    </message>
</context>
<context>
    <name>variable_dialog</name>
    <message>
        <source>New Variable</source>
        <translation>Neue Variable</translation>
    </message>
    <message>
        <source>Edit Variable</source>
        <translation>Variable bearbeiten</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation>&amp;Name</translation>
    </message>
    <message>
        <source>&amp;Value</source>
        <translation>&amp;Wert</translation>
    </message>
</context>
</TS>
