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
        <translation>%1 in %2</translation>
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
    <message>
        <source>The text to read; it can be selected and copied</source>
        <translation>Der zu lesende Text; er kann markiert und kopiert werden</translation>
    </message>
    <message>
        <source>Close this text</source>
        <translation>Diesen Text schließen</translation>
    </message>
    <message>
        <source>  ~ %1 at %2 (was %3)</source>
        <translation>  ~ %1 an Stelle %2 (war %3)</translation>
    </message>
    <message>
        <source>  + %1 at %2</source>
        <translation>  + %1 an Stelle %2</translation>
    </message>
    <message>
        <source>  ↕ %1 to %2</source>
        <translation>  ↕ %1 an Stelle %2</translation>
    </message>
    <message>
        <source>  - %1</source>
        <translation>  - %1</translation>
    </message>
    <message>
        <source>  Note: the empty entry stays (it means the current directory); only Edit as text removes it</source>
        <translation>  Hinweis: Der leere Eintrag bleibt (er steht für das aktuelle Verzeichnis); nur „Als Text bearbeiten“ entfernt ihn</translation>
    </message>
    <message>
        <source>  Note: %1 stays: it is no absolute path, so whether it names a directory cannot be judged</source>
        <translation>  Hinweis: %1 bleibt: Es ist kein absoluter Pfad, daher lässt sich nicht beurteilen, ob es ein Verzeichnis bezeichnet</translation>
    </message>
    <message>
        <source>PATH:</source>
        <translation>PATH:</translation>
    </message>
    <message>
        <source>  The whole PATH is stored: later changes to the inherited PATH no longer reach it.</source>
        <translation>  Der ganze PATH wird gespeichert: Spätere Änderungen am geerbten PATH erreichen ihn nicht mehr.</translation>
    </message>
    <message>
        <source>  The same entries, written anew.</source>
        <translation>  Dieselben Einträge, neu geschrieben.</translation>
    </message>
    <message>
        <source>  Warning: %1</source>
        <translation>  Warnung: %1</translation>
    </message>
    <message>
        <source>  Warning: the stored PATH keeps %1 from the active environment (%2); remove it from the PATH page before applying.</source>
        <translation>  Warnung: Der gespeicherte PATH behält %1 aus der aktiven Umgebung (%2); entfernen Sie es vor dem Anwenden auf der PATH-Seite.</translation>
    </message>
    <message>
        <source>loaded by the session</source>
        <translation>geladen von der Sitzung</translation>
    </message>
    <message>
        <source>loaded by %1 and the session</source>
        <translation>geladen von %1 und der Sitzung</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Anwenden</translation>
    </message>
    <message>
        <source>Applied to the running session: services and programs started by D-Bus from now on get it; programs started from your launcher or menus get it after you log in again.</source>
        <translation>Auf die laufende Sitzung angewendet: Dienste und Programme, die D-Bus ab jetzt startet, erhalten die Änderung; Programme, die Sie aus Ihrem Starter oder den Menüs starten, erst nach der nächsten Anmeldung.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>Left out: %1 and %n more.</source>
        <translation>
            <numerusform>Ausgelassen: %1 und %n weiterer.</numerusform>
            <numerusform>Ausgelassen: %1 und %n weitere.</numerusform>
        </translation>
    </message>
    <message>
        <source>Left out: %1.</source>
        <translation>Ausgelassen: %1.</translation>
    </message>
    <message>
        <source>No systemd user manager or session bus here: the change takes effect at the next login.</source>
        <translation>Hier gibt es keinen systemd-Benutzerdienst-Manager und keinen Sitzungsbus: Die Änderung wirkt ab der nächsten Anmeldung.</translation>
    </message>
    <message>
        <source>X sessions</source>
        <translation>X-Sitzungen</translation>
    </message>
    <message>
        <source>Applied to the session bus only (no systemd user manager found): D-Bus-activated programs started from now on get it; services and programs started from your desktop&apos;s launcher or menus get it after you log in again.</source>
        <translation>Nur auf den Sitzungsbus angewendet (kein systemd-Benutzerdienst-Manager gefunden): Programme, die D-Bus ab jetzt startet, erhalten die Änderung; Dienste und Programme, die Sie aus dem Starter oder den Menüs Ihrer Arbeitsumgebung starten, erst nach der nächsten Anmeldung.</translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 und %n weiterer</numerusform>
            <numerusform>%1 und %n weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Unset in the systemd user manager only: %1; programs started through D-Bus keep it until the next login.</source>
        <translation>
            <numerusform>Nur im systemd-Benutzerdienst-Manager entfernt: %1; über D-Bus gestartete Programme behalten sie bis zur nächsten Anmeldung.</numerusform>
            <numerusform>Nur im systemd-Benutzerdienst-Manager entfernt: %1; über D-Bus gestartete Programme behalten sie bis zur nächsten Anmeldung.</numerusform>
        </translation>
    </message>
    <message>
        <source>This desktop does not read %1.</source>
        <translation>Dieser Desktop liest %1 nicht.</translation>
    </message>
    <message>
        <source>X sessions (not this desktop)</source>
        <translation>X-Sitzungen (nicht dieser Desktop)</translation>
    </message>
    <message>
        <source>loaded by the session (not this desktop)</source>
        <translation>geladen von der Sitzung (nicht dieser Desktop)</translation>
    </message>
    <message>
        <source>loaded by %1 and the session (not this desktop)</source>
        <translation>geladen von %1 und der Sitzung (nicht dieser Desktop)</translation>
    </message>
    <message>
        <source>%1, X sessions (not this desktop)</source>
        <translation>%1, X-Sitzungen (nicht dieser Desktop)</translation>
    </message>
    <message>
        <source>%1, X sessions</source>
        <translation>%1, X-Sitzungen</translation>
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
    <name>backups_page</name>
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
        <source>The backups, newest first: when each was taken (local time; the tooltip gives UTC), its scope, and what the change after it did</source>
        <translation>Die Sicherungen, neueste zuerst: wann jede angelegt wurde (Ortszeit; der Tooltip nennt UTC), ihr Bereich und was die Änderung danach bewirkte</translation>
    </message>
    <message>
        <source>What restoring the selected backup would change in the user store</source>
        <translation>Was die Wiederherstellung der gewählten Sicherung im Benutzerspeicher ändern würde</translation>
    </message>
    <message>
        <source>Make the selected backup the user store again, after asking; the store as it was is kept in a new backup (Alt+T)</source>
        <translation>Die gewählte Sicherung nach Rückfrage wieder zum Benutzerspeicher machen; der bisherige Speicher wird in einer neuen Sicherung aufbewahrt (Alt+W)</translation>
    </message>
    <message>
        <source>%1  %2  %3</source>
        <translation>%1  %2  %3</translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation>%1
%2</translation>
    </message>
    <message>
        <source>Restore a backup</source>
        <translation>Sicherung wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Restored the backup of %1: the store already held it, nothing changed.</source>
        <translation>Die Sicherung (%1) wurde wiederhergestellt: Der Speicher enthielt sie bereits, nichts wurde geändert.</translation>
    </message>
    <message numerus="yes">
        <source>Restored the backup of %1: %n variables changed. The damaged store was kept aside as %2.</source>
        <translation>
            <numerusform>Die Sicherung (%1) wurde wiederhergestellt: %n Variable geändert. Der beschädigte Speicher wurde als %2 beiseitegelegt.</numerusform>
            <numerusform>Die Sicherung (%1) wurde wiederhergestellt: %n Variablen geändert. Der beschädigte Speicher wurde als %2 beiseitegelegt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored the backup of %1: %n variables changed. The state before it is in a new backup, the newest row now.</source>
        <translation>
            <numerusform>Die Sicherung (%1) wurde wiederhergestellt: %n Variable geändert. Der vorherige Stand liegt in einer neuen Sicherung, jetzt die neueste Zeile.</numerusform>
            <numerusform>Die Sicherung (%1) wurde wiederhergestellt: %n Variablen geändert. Der vorherige Stand liegt in einer neuen Sicherung, jetzt die neueste Zeile.</numerusform>
        </translation>
    </message>
    <message>
        <source>Show bac&amp;kups of both scopes</source>
        <translation>Sicherungen beider Bereiche an&amp;zeigen</translation>
    </message>
    <message>
        <source>List the other scope&apos;s backups too; only user backups can be restored (Alt+K)</source>
        <translation>Auch die Sicherungen des anderen Bereichs auflisten; nur Sicherungen des Benutzerbereichs lassen sich wiederherstellen (Alt+Z)</translation>
    </message>
    <message>
        <source>%1  (cannot be restored here: only user backups can)</source>
        <translation>%1  (hier nicht wiederherstellbar: nur Sicherungen des Benutzerbereichs)</translation>
    </message>
    <message>
        <source>Restore the variables as they were before the change of %1?</source>
        <translation>Die Variablen so wiederherstellen, wie sie vor der Änderung von %1 waren?</translation>
    </message>
</context>
<context>
    <name>edit_history</name>
    <message>
        <source>Rename %1 to %2</source>
        <translation>%1 in %2 umbenennen</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>%1 löschen</translation>
    </message>
    <message>
        <source>Set %1</source>
        <translation>%1 setzen</translation>
    </message>
    <message>
        <source>Add %1 to PATH</source>
        <translation>%1 zu PATH hinzufügen</translation>
    </message>
    <message>
        <source>Remove %1 from PATH</source>
        <translation>%1 aus PATH entfernen</translation>
    </message>
    <message>
        <source>Move %1 in PATH</source>
        <translation>%1 in PATH verschieben</translation>
    </message>
    <message>
        <source>Clean PATH</source>
        <translation>PATH aufräumen</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Revert %1</source>
        <translation>%1 zurücknehmen</translation>
    </message>
    <message>
        <source>Change %1 in PATH</source>
        <translation>%1 in PATH ändern</translation>
    </message>
    <message>
        <source>Edit PATH</source>
        <translation>PATH bearbeiten</translation>
    </message>
    <message numerus="yes">
        <source>Revert %n variables</source>
        <translation>
            <numerusform>%n Variable zurücknehmen</numerusform>
            <numerusform>%n Variablen zurücknehmen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n variables</source>
        <translation>
            <numerusform>%n Variable löschen</numerusform>
            <numerusform>%n Variablen löschen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>frame_text</name>
    <message>
        <source>&lt;p&gt;The %1 scope in view is kept in the data directory &lt;tt&gt;%2&lt;/tt&gt;. Apply writes its store there, its export script &lt;tt&gt;%3&lt;/tt&gt;, which shells load, and its session file &lt;tt&gt;%4&lt;/tt&gt;, which the desktop session reads at login; a backup is taken first, and Undo (Ctrl+Z) takes back edits that are still pending.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Der angezeigte Bereich %1 liegt im Datenverzeichnis &lt;tt&gt;%2&lt;/tt&gt;. Anwenden schreibt dort seinen Speicher, sein Exportskript &lt;tt&gt;%3&lt;/tt&gt;, das Shells laden, und seine Sitzungsdatei &lt;tt&gt;%4&lt;/tt&gt;, die die Desktop-Sitzung bei der Anmeldung liest; zuvor wird eine Sicherung angelegt, und Rückgängig (Strg+Z) nimmt Änderungen zurück, die noch ausstehen.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Environment Variables&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;The desktop window of tarnwick_env: view and edit the environment variables of your user and of the system scope.&lt;/p&gt;&lt;p&gt;Licence: Expat (MIT).&lt;/p&gt;&lt;p&gt;Data directory: &lt;tt&gt;%2&lt;/tt&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Umgebungsvariablen&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;Das Desktop-Fenster von tarnwick_env: die Umgebungsvariablen Ihres Benutzers und des Systembereichs ansehen und bearbeiten.&lt;/p&gt;&lt;p&gt;Lizenz: Expat (MIT).&lt;/p&gt;&lt;p&gt;Datenverzeichnis: &lt;tt&gt;%2&lt;/tt&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>System scope: only your own shells and desktop session read these files; other users and system services do not.</source>
        <translation>Systembereich: Nur Ihre eigenen Shells und Ihre Desktop-Sitzung lesen diese Dateien; andere Benutzer und Systemdienste nicht.</translation>
    </message>
    <message>
        <source>System scope: your own shells and desktop session read these files; other users can read the export script but load it only if their own start-up files do, and system services do not.</source>
        <translation>Systembereich: Ihre eigenen Shells und Ihre Desktop-Sitzung lesen diese Dateien; andere Benutzer können das Exportskript lesen, laden es aber nur, wenn ihre eigenen Startdateien es tun, und Systemdienste nicht.</translation>
    </message>
</context>
<context>
    <name>library_text</name>
    <message>
        <source>+ %1=%2</source>
        <translation>+ %1=%2</translation>
    </message>
    <message>
        <source>~ %1=%2 (was %3)</source>
        <translation>~ %1=%2 (war %3)</translation>
    </message>
    <message>
        <source>- %1 (was %2)</source>
        <translation>- %1 (war %2)</translation>
    </message>
    <message>
        <source>No changes.</source>
        <translation>Keine Änderungen.</translation>
    </message>
</context>
<context>
    <name>loaders_page</name>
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
        <source>E&amp;nable for the desktop session</source>
        <translation>Für die &amp;Desktop-Sitzung aktivieren</translation>
    </message>
    <message>
        <source>Where</source>
        <translation>Wo</translation>
    </message>
    <message>
        <source>Copy the selected loader&apos;s line to add to the clipboard (Alt+C)</source>
        <translation>Die hinzuzufügende Zeile des gewählten Laders in die Zwischenablage kopieren (Alt+K)</translation>
    </message>
    <message>
        <source>Link the session file where the desktop session reads its environment, after asking (Alt+N)</source>
        <translation>Die Sitzungsdatei nach Rückfrage dort verknüpfen, wo die Desktop-Sitzung ihre Umgebung liest (Alt+D)</translation>
    </message>
    <message>
        <source>Copied the command that links %1 as %2.</source>
        <translation>Der Befehl, der %1 als %2 verknüpft, wurde kopiert.</translation>
    </message>
    <message>
        <source>Copied the line for %1: add it to %2.</source>
        <translation>Die Zeile für %1 wurde kopiert: Fügen Sie sie zu %2 hinzu.</translation>
    </message>
    <message>
        <source>Enable for the desktop session</source>
        <translation>Für die Desktop-Sitzung aktivieren</translation>
    </message>
    <message>
        <source>Link %1 to %2?</source>
        <translation>%1 mit %2 verknüpfen?</translation>
    </message>
    <message>
        <source>The desktop session reads the variables at the next login. No shell start-up file is changed.</source>
        <translation>Die Desktop-Sitzung liest die Variablen bei der nächsten Anmeldung. Keine Startdatei einer Shell wird geändert.</translation>
    </message>
    <message>
        <source>&amp;Link</source>
        <translation>&amp;Verknüpfen</translation>
    </message>
    <message>
        <source>link as %1</source>
        <translation>als %1 verknüpfen</translation>
    </message>
    <message>
        <source>add to %1</source>
        <translation>zu %1 hinzufügen</translation>
    </message>
    <message>
        <source>system-wide: every user&apos;s desktop session would read a file you can write</source>
        <translation>systemweit: die Desktop-Sitzung jedes Benutzers würde eine Datei lesen, die Sie ändern können</translation>
    </message>
    <message>
        <source>system-wide: every user&apos;s shells, root&apos;s too, would run a file you can write</source>
        <translation>systemweit: die Shells jedes Benutzers, auch die von root, würden eine Datei ausführen, die Sie ändern können</translation>
    </message>
    <message>
        <source>The selected loader&apos;s line to add and the file it goes in</source>
        <translation>Die hinzuzufügende Zeile des gewählten Laders und die Datei, in die sie gehört</translation>
    </message>
    <message>
        <source>Copy line</source>
        <translation>Zeile kopieren</translation>
    </message>
    <message>
        <source>%1 is %2.</source>
        <translation>%1 ist %2.</translation>
    </message>
    <message>
        <source>Linking it there makes them read %1. Copy the command anyway?</source>
        <translation>Eine Verknüpfung dort lässt sie %1 lesen. Den Befehl trotzdem kopieren?</translation>
    </message>
    <message>
        <source>Adding the line there makes them run %1. Copy it anyway?</source>
        <translation>Die Zeile dort lässt sie %1 ausführen. Trotzdem kopieren?</translation>
    </message>
    <message>
        <source>Co&amp;py</source>
        <translation>Ko&amp;pieren</translation>
    </message>
    <message>
        <source>Not linking %1: %2.</source>
        <translation>%1 wird nicht verknüpft: %2.</translation>
    </message>
    <message>
        <source>%1: run this to link %2 as %3:</source>
        <translation>%1: Führen Sie dies aus, um %2 als %3 zu verknüpfen:</translation>
    </message>
    <message>
        <source>%1: add this line to %2:</source>
        <translation>%1: Fügen Sie diese Zeile zu %2 hinzu:</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
    <message>
        <source>%1 loads them: nothing to add.</source>
        <translation>%1 lädt sie: nichts hinzuzufügen.</translation>
    </message>
    <message>
        <source>Select a loader to see its line to add and where it goes.</source>
        <translation>Wählen Sie einen Lader, um seine hinzuzufügende Zeile und ihren Ort zu sehen.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>&amp;Copied</source>
        <translation>&amp;Kopiert</translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation>%1 oder %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>reads %1, not %2</source>
        <translation>liest %1, nicht %2</translation>
    </message>
    <message>
        <source>reads %1</source>
        <translation>liest %1</translation>
    </message>
    <message>
        <source>what it reads at login is not known</source>
        <translation>was er beim Anmelden liest, ist nicht bekannt</translation>
    </message>
    <message>
        <source>Your desktop: %1 — %2</source>
        <translation>Ihr Desktop: %1 — %2</translation>
    </message>
    <message>
        <source>not told apart</source>
        <translation>nicht erkannt</translation>
    </message>
    <message>
        <source>Programs you start from the desktop get the exports at the next login.</source>
        <translation>Programme, die Sie vom Desktop aus starten, erhalten die Exporte bei der nächsten Anmeldung.</translation>
    </message>
    <message>
        <source>read by X sessions: LightDM, startx, GDM on X11</source>
        <translation>gelesen von X-Sitzungen: LightDM, startx, GDM unter X11</translation>
    </message>
    <message>
        <source>Your desktop, what it reads at login and what to do so that the programs you start from it get the exports</source>
        <translation>Ihr Desktop, was er beim Anmelden liest und was zu tun ist, damit die Programme, die Sie von ihm aus starten, die Exporte erhalten</translation>
    </message>
    <message>
        <source>Who loads the exports: each login shell, shell, X session and the desktop session, and for those that do not, the file to add the line to</source>
        <translation>Wer die Exporte lädt: jede Login-Shell, Shell, X-Sitzung und die Desktop-Sitzung, und für die, die es nicht tun, die Datei, der die Zeile hinzuzufügen ist</translation>
    </message>
    <message>
        <source>does not read %1</source>
        <translation>liest %1 nicht</translation>
    </message>
    <message>
        <source>%1: no line to add here.</source>
        <translation>%1: hier ist keine Zeile hinzuzufügen.</translation>
    </message>
    <message>
        <source>The desktop session reads %1 already: nothing to enable</source>
        <translation>Die Desktop-Sitzung liest %1 bereits: nichts zu aktivieren</translation>
    </message>
    <message>
        <source>This desktop does not read the session file at login: the link helps services started by the systemd user manager, and other desktops. No shell start-up file is changed.</source>
        <translation>Diese Arbeitsumgebung liest die Sitzungsdatei bei der Anmeldung nicht: Die Verknüpfung hilft Diensten, die der systemd-Benutzerdienst-Manager startet, und anderen Arbeitsumgebungen. Keine Start-Datei einer Shell wird geändert.</translation>
    </message>
    <message>
        <source>This desktop does not read the session file at login: the link helps services started by the systemd user manager, and other desktops.</source>
        <translation>Diese Arbeitsumgebung liest die Sitzungsdatei bei der Anmeldung nicht: Die Verknüpfung hilft Diensten, die der systemd-Benutzerdienst-Manager startet, und anderen Arbeitsumgebungen.</translation>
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
        <translation>Ge&amp;laden von</translation>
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
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
    <message>
        <source>Where this scope&apos;s variables are kept and the export script shells load</source>
        <translation>Wo die Variablen dieses Bereichs liegen und welches Exportskript die Shells laden</translation>
    </message>
    <message>
        <source>Which variables the window shows and edits: your user&apos;s, or the system scope&apos;s</source>
        <translation>Welche Variablen das Fenster zeigt und bearbeitet: die Ihres Benutzers oder die des Systembereichs</translation>
    </message>
    <message>
        <source>Who reads the system scope&apos;s files</source>
        <translation>Wer die Dateien des Systembereichs liest</translation>
    </message>
    <message>
        <source>PATH</source>
        <translation>PATH</translation>
    </message>
    <message>
        <source>Loaded by</source>
        <translation>Geladen von</translation>
    </message>
    <message>
        <source>The scope&apos;s variables (Ctrl+1)</source>
        <translation>Die Variablen des Bereichs (Strg+1)</translation>
    </message>
    <message>
        <source>PATH entry by entry (Ctrl+2)</source>
        <translation>PATH Eintrag für Eintrag (Strg+2)</translation>
    </message>
    <message>
        <source>Which shells and the session load them (Ctrl+3)</source>
        <translation>Welche Shells und die Sitzung sie laden (Strg+3)</translation>
    </message>
    <message>
        <source>The backups taken before every change (Ctrl+4)</source>
        <translation>Die Sicherungen vor jeder Änderung (Strg+4)</translation>
    </message>
    <message>
        <source>The edits that wait for Apply</source>
        <translation>Die Änderungen, die auf Anwenden warten</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>Da&amp;tei</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Anwenden</translation>
    </message>
    <message>
        <source>Apply the pending edits as one change, with one backup</source>
        <translation>Die ausstehenden Änderungen als eine Änderung mit einer Sicherung anwenden</translation>
    </message>
    <message>
        <source>&amp;Review...</source>
        <translation>&amp;Prüfen...</translation>
    </message>
    <message>
        <source>Show what Apply would change</source>
        <translation>Zeigen, was Anwenden ändern würde</translation>
    </message>
    <message>
        <source>Drop the pending edits</source>
        <translation>Die ausstehenden Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Re&amp;load</source>
        <translation>&amp;Neu laden</translation>
    </message>
    <message>
        <source>Read the scope&apos;s files again; pending edits stay</source>
        <translation>Die Dateien des Bereichs neu lesen; ausstehende Änderungen bleiben</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Close the window; with edits pending it asks first</source>
        <translation>Das Fenster schließen; mit ausstehenden Änderungen fragt es zuerst</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Take back the last pending edit</source>
        <translation>Die letzte ausstehende Änderung zurücknehmen</translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Make the pending edit taken back again</source>
        <translation>Die zurückgenommene Änderung wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <source>Re&amp;do %1</source>
        <translation>&amp;Wiederholen: %1</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <source>Add a variable, or a PATH entry on the PATH page</source>
        <translation>Eine Variable hinzufügen, auf der PATH-Seite einen PATH-Eintrag</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>Filter the variables by name or value</source>
        <translation>Die Variablen nach Name oder Wert filtern</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>A&amp;nsicht</translation>
    </message>
    <message>
        <source>&amp;Stored only</source>
        <translation>Nur &amp;gespeicherte</translation>
    </message>
    <message>
        <source>Show only the variables this scope stores</source>
        <translation>Nur die Variablen zeigen, die dieser Bereich speichert</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Hi&amp;lfe</translation>
    </message>
    <message>
        <source>What the window does and where it writes</source>
        <translation>Was das Fenster tut und wohin es schreibt</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>The version, the licence and the data directory</source>
        <translation>Die Version, die Lizenz und das Datenverzeichnis</translation>
    </message>
    <message>
        <source>Environment Variables — System[*]</source>
        <translation>Umgebungsvariablen — System[*]</translation>
    </message>
    <message>
        <source>Environment Variables — User[*]</source>
        <translation>Umgebungsvariablen — Benutzer[*]</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About Environment Variables</source>
        <translation>Über Umgebungsvariablen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>Bea&amp;rbeiten</translation>
    </message>
    <message>
        <source>&amp;Edit...	F2</source>
        <translation>&amp;Bearbeiten...	F2</translation>
    </message>
    <message>
        <source>Edit the selected variable or PATH entry (F2)</source>
        <translation>Die gewählte Variable oder den gewählten PATH-Eintrag bearbeiten (F2)</translation>
    </message>
    <message>
        <source>De&amp;lete	Del</source>
        <translation>&amp;Löschen	Entf</translation>
    </message>
    <message>
        <source>Delete the selected variables or PATH entry (Del)</source>
        <translation>Die gewählten Variablen oder den gewählten PATH-Eintrag löschen (Entf)</translation>
    </message>
    <message numerus="yes">
        <source>%n pending changes will be dropped. Undo (Ctrl+Z) brings them back.</source>
        <translation>
            <numerusform>%n ausstehende Änderung wird verworfen. Rückgängig (Strg+Z) holt sie zurück.</numerusform>
            <numerusform>%n ausstehende Änderungen werden verworfen. Rückgängig (Strg+Z) holt sie zurück.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pending changes</source>
        <translation>
            <numerusform>%n ausstehende Änderung</numerusform>
            <numerusform>%n ausstehende Änderungen</numerusform>
        </translation>
    </message>
    <message>
        <source>Apply the pending changes before switching the scope?</source>
        <translation>Die ausstehenden Änderungen vor dem Wechsel des Bereichs anwenden?</translation>
    </message>
    <message>
        <source>Switch &amp;without applying</source>
        <translation>&amp;Ohne Anwenden wechseln</translation>
    </message>
    <message>
        <source>Details...</source>
        <translation>Details...</translation>
    </message>
    <message>
        <source>Show the whole message</source>
        <translation>Die ganze Meldung anzeigen</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>Environment Variables</source>
        <translation>Umgebungsvariablen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Pending edits change nothing</source>
        <translation>Die ausstehenden Bearbeitungen ändern nichts</translation>
    </message>
    <message>
        <source>Apply the pending changes before closing?</source>
        <translation>Die ausstehenden Änderungen vor dem Schließen anwenden?</translation>
    </message>
    <message>
        <source>Close &amp;without applying</source>
        <translation>&amp;Ohne Anwenden schließen</translation>
    </message>
    <message>
        <source>Applied 1 change to the %1 scope.</source>
        <translation>1 Änderung auf den Bereich %1 angewendet.</translation>
    </message>
    <message numerus="yes">
        <source>Applied %n changes to the %1 scope.</source>
        <translation>
            <numerusform>%n Änderung auf den Bereich %1 angewendet.</numerusform>
            <numerusform>%n Änderungen auf den Bereich %1 angewendet.</numerusform>
        </translation>
    </message>
    <message>
        <source>Re&amp;move	Del</source>
        <translation>Ent&amp;fernen	Entf</translation>
    </message>
    <message>
        <source>Discarded 1 pending change. Undo (Ctrl+Z) brings it back.</source>
        <translation>1 ausstehende Änderung verworfen. Rückgängig (Strg+Z) holt sie zurück.</translation>
    </message>
    <message numerus="yes">
        <source>Discarded %n pending changes. Undo (Ctrl+Z) brings them back.</source>
        <translation>
            <numerusform>%n ausstehende Änderung verworfen. Rückgängig (Strg+Z) holt sie zurück.</numerusform>
            <numerusform>%n ausstehende Änderungen verworfen. Rückgängig (Strg+Z) holt sie zurück.</numerusform>
        </translation>
    </message>
    <message>
        <source>Appl&amp;y to this session</source>
        <translation>Au&amp;f diese Sitzung anwenden</translation>
    </message>
    <message>
        <source>Apply to this session</source>
        <translation>Auf diese Sitzung anwenden</translation>
    </message>
    <message>
        <source>Tell the systemd user manager and the session bus now: services and programs started by D-Bus from then on get the change. Programs started from your launcher or menus keep the old environment until you log in again.</source>
        <translation>Dem systemd-Benutzerdienst-Manager und dem Sitzungsbus jetzt Bescheid geben: Dienste und Programme, die D-Bus danach startet, erhalten die Änderung. Programme, die Sie aus Ihrem Starter oder den Menüs starten, behalten die alte Umgebung bis zur nächsten Anmeldung.</translation>
    </message>
    <message>
        <source>Appl&amp;y to This Session</source>
        <translation>Au&amp;f diese Sitzung anwenden</translation>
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
    <message>
        <source>Edit PATH Entry</source>
        <translation>PATH-Eintrag bearbeiten</translation>
    </message>
    <message>
        <source>Shown escaped, as the list shows it, since the entry is not plain text: type \xHH for a byte (\xE9), \\ for a backslash.</source>
        <translation>Maskiert angezeigt wie in der Liste, da der Eintrag kein reiner Text ist: Geben Sie \xHH für ein Byte (\xE9) und \\ für einen Backslash ein.</translation>
    </message>
    <message>
        <source>The folder PATH searches; ~/ at the start is your home folder</source>
        <translation>Der Ordner, den PATH durchsucht; ~/ am Anfang ist Ihr persönlicher Ordner</translation>
    </message>
    <message>
        <source>Choose the folder in a file dialog, starting in your home folder</source>
        <translation>Den Ordner in einem Dateidialog wählen, beginnend in Ihrem persönlichen Ordner</translation>
    </message>
    <message>
        <source>Where the entry goes in PATH, 1 being searched first</source>
        <translation>Wohin der Eintrag in PATH kommt; 1 wird zuerst durchsucht</translation>
    </message>
    <message>
        <source>1 to %1</source>
        <translation>1 bis %1</translation>
    </message>
    <message>
        <source>Why the edit is refused</source>
        <translation>Warum die Änderung abgelehnt wird</translation>
    </message>
    <message>
        <source>Keep this edit pending until Apply</source>
        <translation>Diese Änderung bis zum Anwenden vormerken</translation>
    </message>
    <message>
        <source>Close without an edit</source>
        <translation>Ohne Änderung schließen</translation>
    </message>
    <message>
        <source>The position runs from %1 to %2.</source>
        <translation>Die Position reicht von %1 bis %2.</translation>
    </message>
    <message>
        <source>Type a folder or choose one with Browse.</source>
        <translation>Geben Sie einen Ordner ein oder wählen Sie einen mit „Durchsuchen“.</translation>
    </message>
    <message>
        <source>Place %1 stands among the inherited entries: adding there stores the whole PATH.</source>
        <translation>Platz %1 liegt zwischen den geerbten Einträgen: Ein Hinzufügen dort speichert den ganzen PATH.</translation>
    </message>
    <message>
        <source>Places %1 to %2 stand among the inherited entries: adding there stores the whole PATH.</source>
        <translation>Die Plätze %1 bis %2 liegen zwischen den geerbten Einträgen: Ein Hinzufügen dort speichert den ganzen PATH.</translation>
    </message>
</context>
<context>
    <name>path_page</name>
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
        <source>&amp;Add...	Ctrl+N</source>
        <translation>&amp;Hinzufügen...	Strg+N</translation>
    </message>
    <message>
        <source>Add a folder to PATH at the place you choose</source>
        <translation>Einen Ordner an der gewählten Stelle zu PATH hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Edit...	F2</source>
        <translation>&amp;Bearbeiten...	F2</translation>
    </message>
    <message>
        <source>Change the selected entry or its place in PATH</source>
        <translation>Den gewählten Eintrag oder seine Stelle in PATH ändern</translation>
    </message>
    <message>
        <source>Edit as &amp;Text...</source>
        <translation>Als Te&amp;xt bearbeiten...</translation>
    </message>
    <message>
        <source>Edit the whole PATH as text, one entry a line</source>
        <translation>Den ganzen PATH als Text bearbeiten, ein Eintrag pro Zeile</translation>
    </message>
    <message>
        <source>Re&amp;move	Del</source>
        <translation>&amp;Entfernen	Entf</translation>
    </message>
    <message>
        <source>Remove the selected entry from PATH</source>
        <translation>Den gewählten Eintrag aus PATH entfernen</translation>
    </message>
    <message>
        <source>Move &amp;Up	Alt+Up</source>
        <translation>Nach &amp;oben	Alt+Hoch</translation>
    </message>
    <message>
        <source>Move the selected entry one place earlier in PATH</source>
        <translation>Den gewählten Eintrag in PATH eine Stelle nach vorn verschieben</translation>
    </message>
    <message>
        <source>Move Do&amp;wn	Alt+Down</source>
        <translation>Nach &amp;unten	Alt+Runter</translation>
    </message>
    <message>
        <source>Move the selected entry one place later in PATH</source>
        <translation>Den gewählten Eintrag in PATH eine Stelle nach hinten verschieben</translation>
    </message>
    <message>
        <source>Remove the entries that are no existing folder and every later repeat</source>
        <translation>Die Einträge entfernen, die kein vorhandener Ordner sind, und jede spätere Wiederholung</translation>
    </message>
    <message>
        <source>Ed&amp;it...</source>
        <translation>Bearbe&amp;iten...</translation>
    </message>
    <message>
        <source>C&amp;lean</source>
        <translation>&amp;Aufräumen</translation>
    </message>
    <message>
        <source>The folders searched for programs, first to last; Delete removes, F2 edits, Alt+Up and Alt+Down move the selected one</source>
        <translation>Die nach Programmen durchsuchten Ordner, vom ersten bis zum letzten; Entf entfernt, F2 bearbeitet, Alt+Hoch und Alt+Runter verschieben den gewählten</translation>
    </message>
    <message>
        <source>Remove %1 from PATH?</source>
        <translation>%1 aus PATH entfernen?</translation>
    </message>
    <message>
        <source>%1 comes from the environment this window was started in. Removing it stores the whole PATH, so later changes to the system&apos;s PATH no longer reach it.</source>
        <translation>%1 stammt aus der Umgebung, in der dieses Fenster gestartet wurde. Wenn Sie es entfernen, wird der ganze PATH gespeichert, sodass spätere Änderungen am PATH des Systems ihn nicht mehr erreichen.</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Move %1?</source>
        <translation>%1 verschieben?</translation>
    </message>
    <message>
        <source>%1 comes from the environment this window was started in. Moving it stores the whole PATH, so later changes to the system&apos;s PATH no longer reach it.</source>
        <translation>%1 stammt aus der Umgebung, in der dieses Fenster gestartet wurde. Wenn Sie es verschieben, wird der ganze PATH gespeichert, sodass spätere Änderungen am PATH des Systems ihn nicht mehr erreichen.</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>&amp;Verschieben</translation>
    </message>
    <message>
        <source>Change %1?</source>
        <translation>%1 ändern?</translation>
    </message>
    <message>
        <source>%1 comes from the environment this window was started in. Changing it stores the whole PATH, so later changes to the system&apos;s PATH no longer reach it.</source>
        <translation>%1 stammt aus der Umgebung, in der dieses Fenster gestartet wurde. Wenn Sie es ändern, wird der ganze PATH gespeichert, sodass spätere Änderungen am PATH des Systems ihn nicht mehr erreichen.</translation>
    </message>
    <message>
        <source>&amp;Change</source>
        <translation>&amp;Ändern</translation>
    </message>
    <message>
        <source>Store the whole PATH?</source>
        <translation>Den ganzen PATH speichern?</translation>
    </message>
    <message>
        <source>%1 and the entries beside it come from the environment this window was started in. This edit changes them, which stores the whole PATH, so later changes to the system&apos;s PATH no longer reach them.</source>
        <translation>%1 und die Einträge daneben stammen aus der Umgebung, in der dieses Fenster gestartet wurde. Diese Änderung betrifft sie und speichert daher den ganzen PATH, sodass spätere Änderungen am PATH des Systems sie nicht mehr erreichen.</translation>
    </message>
    <message>
        <source>&amp;Store Whole PATH</source>
        <translation>Ganzen PATH &amp;speichern</translation>
    </message>
    <message>
        <source>Store the Whole PATH</source>
        <translation>Den ganzen PATH speichern</translation>
    </message>
    <message>
        <source>Leave PATH as it is</source>
        <translation>PATH so lassen, wie er ist</translation>
    </message>
    <message>
        <source>Remove PATH Entry</source>
        <translation>PATH-Eintrag entfernen</translation>
    </message>
    <message>
        <source>Edit PATH Entry</source>
        <translation>PATH-Eintrag bearbeiten</translation>
    </message>
    <message>
        <source>%1 comes from %2, which adds it to PATH at login. It cannot be removed here: take it out of %2, and it is gone from the next login on.</source>
        <translation>%1 stammt aus %2, das es bei der Anmeldung zu PATH hinzufügt. Es kann hier nicht entfernt werden: Nehmen Sie es aus %2 heraus, dann fehlt es ab der nächsten Anmeldung.</translation>
    </message>
    <message>
        <source>%1 comes from %2, which adds it to PATH at login. It cannot be edited here: change it in %2, and the change takes effect at the next login.</source>
        <translation>%1 stammt aus %2, das es bei der Anmeldung zu PATH hinzufügt. Es kann hier nicht bearbeitet werden: Ändern Sie es in %2, dann wirkt die Änderung ab der nächsten Anmeldung.</translation>
    </message>
    <message>
        <source>Not added: a place before or after the inherited entries keeps them inherited.</source>
        <translation>Nicht hinzugefügt: Eine Stelle vor oder nach den geerbten Einträgen lässt sie geerbt.</translation>
    </message>
    <message>
        <source>Not changed: the entry is one of the inherited PATH.</source>
        <translation>Nicht geändert: Der Eintrag gehört zum geerbten PATH.</translation>
    </message>
    <message>
        <source>Not changed: keep the inherited entries whole and in order to keep them inherited.</source>
        <translation>Nicht geändert: Lassen Sie die geerbten Einträge vollständig und in ihrer Reihenfolge, damit sie geerbt bleiben.</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>  (inherited)</source>
        <translation>  (geerbt)</translation>
    </message>
    <message>
        <source>%1 comes from ~/.bashrc, which interactive bash reads (at login only when ~/.profile sources it). It cannot be removed here: take it out of ~/.bashrc, and it is gone from the next bash started.</source>
        <translation>%1 stammt aus ~/.bashrc, die die interaktive Bash liest (bei der Anmeldung nur, wenn ~/.profile sie einbindet). Der Eintrag lässt sich hier nicht entfernen: Nehmen Sie ihn aus ~/.bashrc heraus, dann fehlt er in der nächsten gestarteten Bash.</translation>
    </message>
    <message>
        <source>%1 comes from ~/.bashrc, which interactive bash reads (at login only when ~/.profile sources it). It cannot be edited here: change it in ~/.bashrc, and the change takes effect in the next bash started.</source>
        <translation>%1 stammt aus ~/.bashrc, die die interaktive Bash liest (bei der Anmeldung nur, wenn ~/.profile sie einbindet). Der Eintrag lässt sich hier nicht bearbeiten: Ändern Sie ihn in ~/.bashrc, dann gilt die Änderung in der nächsten gestarteten Bash.</translation>
    </message>
</context>
<context>
    <name>path_text_dialog</name>
    <message>
        <source>Edit PATH as Text</source>
        <translation>PATH als Text bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Entries, one a line, searched from the top:</source>
        <translation>&amp;Einträge, einer pro Zeile, von oben nach unten durchsucht:</translation>
    </message>
    <message>
        <source>PATH entries</source>
        <translation>PATH-Einträge</translation>
    </message>
    <message>
        <source>One folder a line; ~/ at the start is your home folder; Enter adds a line, Ctrl+Return confirms</source>
        <translation>Ein Ordner pro Zeile; ~/ am Anfang ist Ihr persönlicher Ordner; Eingabe fügt eine Zeile hinzu, Strg+Eingabe bestätigt</translation>
    </message>
    <message>
        <source>Enter adds a line; Ctrl+Return confirms.</source>
        <translation>Eingabe fügt eine Zeile hinzu; Strg+Eingabe bestätigt.</translation>
    </message>
    <message>
        <source>Shown escaped, as the list shows them, since some entries are not plain text: type \xHH for a byte (\xE9), \\ for a backslash.</source>
        <translation>Maskiert angezeigt wie in der Liste, da einige Einträge kein reiner Text sind: Geben Sie \xHH für ein Byte (\xE9) und \\ für einen Backslash ein.</translation>
    </message>
    <message>
        <source>Why the edit is refused</source>
        <translation>Warum die Änderung abgelehnt wird</translation>
    </message>
    <message>
        <source>Keep this edit pending until Apply</source>
        <translation>Diese Änderung bis zum Anwenden vormerken</translation>
    </message>
    <message>
        <source>Close without an edit</source>
        <translation>Ohne Änderung schließen</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
</context>
<context>
    <name>scope_state</name>
    <message>
        <source>The stored variables changed outside this window — review before applying</source>
        <translation>Die gespeicherten Variablen wurden außerhalb dieses Fensters geändert – vor dem Anwenden prüfen</translation>
    </message>
    <message>
        <source>No shell or session loads the exports yet: Loaded by (Ctrl+3) shows the line to add.</source>
        <translation>Noch lädt keine Shell und keine Sitzung die Exporte: „Geladen von“ (Strg+3) zeigt die hinzuzufügende Zeile.</translation>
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
        <source>%1 is not stored here: it comes from the environment</source>
        <translation>%1 ist hier nicht gespeichert: Es stammt aus der Umgebung</translation>
    </message>
    <message>
        <source>%1 are not stored here: they come from the environment</source>
        <translation>%1 sind hier nicht gespeichert: Sie stammen aus der Umgebung</translation>
    </message>
    <message>
        <source>%1. To go back to a saved state, restore a backup on the Backups page (Ctrl+4); the damaged file is kept aside, not lost.</source>
        <translation>%1. Um zu einem gesicherten Stand zurückzukehren, stellen Sie auf der Seite „Sicherungen“ (Strg+4) eine Sicherung wieder her; die beschädigte Datei wird beiseitegelegt, nicht verworfen.</translation>
    </message>
    <message numerus="yes">
        <source>Applied %n changes.</source>
        <translation>
            <numerusform>%n Änderung angewendet.</numerusform>
            <numerusform>%n Änderungen angewendet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n variables differ in the running session until you apply them or log in again.</source>
        <translation>
            <numerusform>%n Variable weicht in der laufenden Sitzung ab, bis Sie sie anwenden oder sich neu anmelden.</numerusform>
            <numerusform>%n Variablen weichen in der laufenden Sitzung ab, bis Sie sie anwenden oder sich neu anmelden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 und %n weiterer</numerusform>
            <numerusform>%1 und %n weitere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No longer stored here, still in the systemd user manager: %1. The push unsets it there; programs started through D-Bus keep it until the next login.</source>
        <translation>
            <numerusform>Hier nicht mehr gespeichert, aber noch im systemd-Benutzerdienst-Manager: %1. Das Anwenden auf die Sitzung entfernt sie dort; über D-Bus gestartete Programme behalten sie bis zur nächsten Anmeldung.</numerusform>
            <numerusform>Hier nicht mehr gespeichert, aber noch im systemd-Benutzerdienst-Manager: %1. Das Anwenden auf die Sitzung entfernt sie dort; über D-Bus gestartete Programme behalten sie bis zur nächsten Anmeldung.</numerusform>
        </translation>
    </message>
    <message>
        <source>The running session could not be asked. Variables are not marked as differing from it until you use Apply to This Session in the File menu.</source>
        <translation>Die laufende Sitzung konnte nicht befragt werden. Variablen werden nicht als abweichend markiert, bis Sie im Menü „Datei“ „Auf diese Sitzung anwenden“ wählen.</translation>
    </message>
    <message>
        <source>The running session could not be asked: %1. Variables are not marked as differing from it until you use Apply to This Session in the File menu.</source>
        <translation>Die laufende Sitzung konnte nicht befragt werden: %1. Variablen werden nicht als abweichend markiert, bis Sie im Menü „Datei“ „Auf diese Sitzung anwenden“ wählen.</translation>
    </message>
    <message>
        <source>Programs you start from your desktop get it after you log in again.</source>
        <translation>Programme, die Sie aus Ihrer Arbeitsumgebung starten, erhalten die Änderung nach der nächsten Anmeldung.</translation>
    </message>
    <message>
        <source>Loaded by (Ctrl+3) says when programs you start from your desktop get it.</source>
        <translation>„Geladen von“ (Strg+3) sagt, wann Programme, die Sie aus Ihrer Arbeitsumgebung starten, die Änderung erhalten.</translation>
    </message>
    <message>
        <source>The running session could not be asked. Variables are not marked as differing from it this time; the next reload asks again.</source>
        <translation>Die laufende Sitzung konnte nicht befragt werden. Variablen werden diesmal nicht als abweichend markiert; das nächste Neuladen fragt erneut.</translation>
    </message>
    <message>
        <source>The running session could not be asked: %1. Variables are not marked as differing from it this time; the next reload asks again.</source>
        <translation>Die laufende Sitzung konnte nicht befragt werden: %1. Variablen werden diesmal nicht als abweichend markiert; das nächste Neuladen fragt erneut.</translation>
    </message>
</context>
<context>
    <name>text</name>
    <message>
        <source>At character %1: %2</source>
        <translation>Bei Zeichen %1: %2</translation>
    </message>
    <message>
        <source>a backslash ends the text; type \\ for a backslash</source>
        <translation>Ein Backslash beendet den Text; geben Sie \\ für einen Backslash ein</translation>
    </message>
    <message>
        <source>\x needs two hex digits, as in \xE9</source>
        <translation>\x braucht zwei Hexadezimalziffern, wie in \xE9</translation>
    </message>
    <message>
        <source>\u needs four hex digits, as in \u0085</source>
        <translation>\u braucht vier Hexadezimalziffern, wie in \u0085</translation>
    </message>
    <message>
        <source>\u%1 is half of a UTF-16 pair, not a character</source>
        <translation>\u%1 ist die Hälfte eines UTF-16-Paars, kein Zeichen</translation>
    </message>
    <message>
        <source>\%1 is not an escape; type \\ for a backslash</source>
        <translation>\%1 ist keine Maskierung; geben Sie \\ für einen Backslash ein</translation>
    </message>
    <message>
        <source>a backslash begins no escape; type \\ for a backslash</source>
        <translation>Ein Backslash leitet keine Maskierung ein; geben Sie \\ für einen Backslash ein</translation>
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
    <message>
        <source>The variable&apos;s name; Enter confirms</source>
        <translation>Der Name der Variable; Eingabe bestätigt</translation>
    </message>
    <message>
        <source>The variable&apos;s value on one line; Enter confirms</source>
        <translation>Der Wert der Variable in einer Zeile; Eingabe bestätigt</translation>
    </message>
    <message>
        <source>The variable&apos;s value on several lines; Enter adds a line, Ctrl+Return confirms</source>
        <translation>Der Wert der Variable in mehreren Zeilen; Eingabe fügt eine Zeile hinzu, Strg+Eingabe bestätigt</translation>
    </message>
    <message>
        <source>&amp;Multi-line</source>
        <translation>&amp;Mehrzeilig</translation>
    </message>
    <message>
        <source>Edit the value on several lines, where Enter adds a line</source>
        <translation>Den Wert in mehreren Zeilen bearbeiten, wobei Eingabe eine Zeile hinzufügt</translation>
    </message>
    <message>
        <source>Why the edit is refused</source>
        <translation>Warum die Änderung abgelehnt wird</translation>
    </message>
    <message>
        <source>Keep this edit pending until Apply</source>
        <translation>Diese Änderung bis zum Anwenden vormerken</translation>
    </message>
    <message>
        <source>Close without an edit</source>
        <translation>Ohne Änderung schließen</translation>
    </message>
    <message>
        <source>%1 already exists as %2: names compare without regard to letter case, so this changes %2</source>
        <translation>%1 gibt es bereits als %2: Namen werden ohne Beachtung der Groß- und Kleinschreibung verglichen, daher ändert dies %2</translation>
    </message>
    <message>
        <source>Shown escaped, as the table shows it, since the value is not plain text: type \xHH for a byte (\xE9), \n for a line feed, \t for a tab, \\ for a backslash.</source>
        <translation>Maskiert angezeigt wie in der Tabelle, da der Wert kein reiner Text ist: Geben Sie \xHH für ein Byte (\xE9), \n für einen Zeilenumbruch, \t für einen Tabulator und \\ für einen Backslash ein.</translation>
    </message>
    <message>
        <source>Enter adds a line; Ctrl+Return confirms.</source>
        <translation>Eingabe fügt eine Zeile hinzu; Strg+Eingabe bestätigt.</translation>
    </message>
    <message>
        <source>Warning: %1 is not exported to shells or the desktop session: not a shell name</source>
        <translation>Warnung: %1 wird weder an Shells noch an die Desktop-Sitzung exportiert: kein Shell-Name</translation>
    </message>
    <message>
        <source>not a shell name: the export script and the session file leave it out, so neither shells nor the desktop session will see it</source>
        <translation>kein Shell-Name: Das Exportskript und die Sitzungsdatei lassen ihn aus, daher sehen ihn weder Shells noch die Desktop-Sitzung</translation>
    </message>
</context>
<context>
    <name>variables_model</name>
    <message>
        <source>… %1 of %2 characters shown</source>
        <translation>… %1 von %2 Zeichen angezeigt</translation>
    </message>
    <message>
        <source>overlay: stored here; the export script and the session file set it</source>
        <translation>overlay: hier gespeichert; das Exportskript und die Sitzungsdatei setzen sie</translation>
    </message>
    <message>
        <source>environ: set in this process&apos;s environment, not stored</source>
        <translation>environ: in der Umgebung dieses Prozesses gesetzt, nicht gespeichert</translation>
    </message>
    <message>
        <source>etc-environment: set in the system&apos;s environment file, not stored</source>
        <translation>etc-environment: in der Umgebungsdatei des Systems gesetzt, nicht gespeichert</translation>
    </message>
    <message>
        <source>%1: where the listing found it, not stored</source>
        <translation>%1: wo die Auflistung sie fand, nicht gespeichert</translation>
    </message>
    <message>
        <source>pending: changed — the new value is stored when the changes are applied</source>
        <translation>ausstehend: geändert – der neue Wert wird beim Anwenden der Änderungen gespeichert</translation>
    </message>
    <message>
        <source>pending: added — stored when the changes are applied</source>
        <translation>ausstehend: hinzugefügt – wird beim Anwenden der Änderungen gespeichert</translation>
    </message>
    <message>
        <source>pending: deleted — removed from the store when the changes are applied</source>
        <translation>ausstehend: gelöscht – wird beim Anwenden der Änderungen aus dem Speicher entfernt</translation>
    </message>
    <message>
        <source>As a shell that loads the exports sees it:
%1</source>
        <translation>So, wie eine Shell sie sieht, die die Exporte lädt:
%1</translation>
    </message>
    <message>
        <source>Which shells and sessions get it is known once the changes are applied</source>
        <translation>Welche Shells und Sitzungen sie erhalten, steht fest, sobald die Änderungen angewendet sind</translation>
    </message>
    <message>
        <source>Not stored: no shell or session gets it from here</source>
        <translation>Nicht gespeichert: Keine Shell und keine Sitzung erhält sie von hier</translation>
    </message>
    <message>
        <source>Which shells and the desktop session get the stored value: %1</source>
        <translation>Welche Shells und die Desktop-Sitzung den gespeicherten Wert erhalten: %1</translation>
    </message>
    <message>
        <source>pending: changed</source>
        <translation>ausstehend: geändert</translation>
    </message>
    <message>
        <source>pending: added</source>
        <translation>ausstehend: hinzugefügt</translation>
    </message>
    <message>
        <source>pending: deleted</source>
        <translation>ausstehend: gelöscht</translation>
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
        <source>Shown as</source>
        <translation>Angezeigt als</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Reach</source>
        <translation>Reichweite</translation>
    </message>
    <message>
        <source>The running session does not have it yet: services and programs started by D-Bus get it after Apply to this session or the next login</source>
        <translation>Die laufende Sitzung hat sie noch nicht: Dienste und von D-Bus gestartete Programme erhalten sie nach „Auf diese Sitzung anwenden“ oder der nächsten Anmeldung</translation>
    </message>
    <message>
        <source>The running session still has the old value: services and programs started by D-Bus get this one after Apply to this session or the next login</source>
        <translation>Die laufende Sitzung hat noch den alten Wert: Dienste und von D-Bus gestartete Programme erhalten diesen nach „Auf diese Sitzung anwenden“ oder der nächsten Anmeldung</translation>
    </message>
    <message>
        <source>The running session still has it: Apply to this session unsets it in the systemd user manager, for the services it starts from then on; programs started through D-Bus keep it until the next login</source>
        <translation>Die laufende Sitzung hat sie noch: „Auf diese Sitzung anwenden“ entfernt sie im systemd-Benutzerdienst-Manager, für die Dienste, die er danach startet; über D-Bus gestartete Programme behalten sie bis zur nächsten Anmeldung</translation>
    </message>
    <message>
        <source>running session: not set yet</source>
        <translation>laufende Sitzung: noch nicht gesetzt</translation>
    </message>
    <message>
        <source>running session: old value</source>
        <translation>laufende Sitzung: alter Wert</translation>
    </message>
    <message>
        <source>running session: still set</source>
        <translation>laufende Sitzung: noch gesetzt</translation>
    </message>
    <message>
        <source>What its references stand for, shown for reading only: shells and the session get the value as it is stored, without expanding them.
%1</source>
        <translation>Wofür ihre Verweise stehen, nur zum Lesen gezeigt: Shells und die Sitzung erhalten den Wert so, wie er gespeichert ist, ohne sie aufzulösen.
%1</translation>
    </message>
    <message>
        <source>Running value: %1</source>
        <translation>Laufender Wert: %1</translation>
    </message>
</context>
<context>
    <name>variables_page</name>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Variablen</translation>
    </message>
    <message>
        <source>Show the variables whose name or value holds this text; Down goes to the table</source>
        <translation>Die Variablen zeigen, deren Name oder Wert diesen Text enthält; Pfeil nach unten wechselt zur Tabelle</translation>
    </message>
    <message>
        <source>Stored &amp;only</source>
        <translation>Nur &amp;gespeicherte</translation>
    </message>
    <message>
        <source>Hide the variables that only the environment sets</source>
        <translation>Die Variablen ausblenden, die nur die Umgebung setzt</translation>
    </message>
    <message>
        <source>Enter or F2 edits the selected variable, Delete deletes the selected ones, the Menu key opens their actions</source>
        <translation>Eingabe oder F2 bearbeitet die gewählte Variable, Entf löscht die gewählten, die Menütaste öffnet ihre Aktionen</translation>
    </message>
    <message>
        <source>&amp;New Variable...</source>
        <translation>&amp;Neue Variable...</translation>
    </message>
    <message>
        <source>Add a variable, pending until Apply</source>
        <translation>Eine Variable hinzufügen, vorgemerkt bis zum Anwenden</translation>
    </message>
    <message>
        <source>&amp;Edit Variable...</source>
        <translation>Variable &amp;bearbeiten...</translation>
    </message>
    <message>
        <source>Edit the selected variable&apos;s name or value</source>
        <translation>Name oder Wert der gewählten Variable bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Delete Variable</source>
        <translation>Variable &amp;löschen</translation>
    </message>
    <message>
        <source>Delete the selected variables from the store, pending until Apply</source>
        <translation>Die gewählten Variablen aus dem Speicher löschen, vorgemerkt bis zum Anwenden</translation>
    </message>
    <message>
        <source>Copy &amp;Name</source>
        <translation>&amp;Namen kopieren</translation>
    </message>
    <message>
        <source>Copy the selected variable&apos;s name</source>
        <translation>Den Namen der gewählten Variable kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;Value</source>
        <translation>&amp;Wert kopieren</translation>
    </message>
    <message>
        <source>Copy the selected variable&apos;s value (escaped when it is not plain text)</source>
        <translation>Den Wert der gewählten Variable kopieren (maskiert, wenn er kein reiner Text ist)</translation>
    </message>
    <message>
        <source>&amp;Revert This Pending Edit</source>
        <translation>Diese ausstehende Änderung &amp;zurücknehmen</translation>
    </message>
    <message>
        <source>Take back the pending edit of the selected variables</source>
        <translation>Die ausstehende Änderung der gewählten Variablen zurücknehmen</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>N&amp;eu...</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Ed&amp;it...</source>
        <translation>Bearbe&amp;iten...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Dele&amp;te</source>
        <translation>Lö&amp;schen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Variable actions</source>
        <translation>Aktionen für Variablen</translation>
    </message>
    <message>
        <source>The library refused this edit.</source>
        <translation>Die Bibliothek hat diese Änderung abgelehnt.</translation>
    </message>
    <message>
        <source>No variable matches the filter.</source>
        <translation>Keine Variable passt zum Filter.</translation>
    </message>
    <message>
        <source>%1 comes from the environment: it is not stored here</source>
        <translation>%1 stammt aus der Umgebung: Die Variable ist hier nicht gespeichert</translation>
    </message>
    <message>
        <source>These variables come from the environment: they are not stored here</source>
        <translation>Diese Variablen stammen aus der Umgebung: Sie sind hier nicht gespeichert</translation>
    </message>
    <message>
        <source>Cleared the filter to show %1.</source>
        <translation>Filter geleert, um %1 zu zeigen.</translation>
    </message>
</context>
</TS>
