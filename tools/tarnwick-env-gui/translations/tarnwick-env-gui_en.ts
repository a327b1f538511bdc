<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QObject</name>
    <message>
        <source>No changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: this stores the whole PATH; entries that login shells add to PATH later will no longer be inherited</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing changed: %1 already holds that value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>left out of the script: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>overridden by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>login shells</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not loaded yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loaded by %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; left out of the session: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text to read; it can be selected and copied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close this text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ~ %1 at %2 (was %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  + %1 at %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ↕ %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Note: the empty entry stays (it means the current directory); only Edit as text removes it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Note: %1 stays: it is no absolute path, so whether it names a directory cannot be judged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PATH:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  The whole PATH is stored: later changes to the inherited PATH no longer reach it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  The same entries, written anew.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Warning: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Warning: the stored PATH keeps %1 from the active environment (%2); remove it from the PATH page before applying.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loaded by the session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loaded by %1 and the session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applied to the running session: services and programs started by D-Bus from now on get it; programs started from your launcher or menus get it after you log in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Left out: %1 and %n more.</source>
        <translation>
            <numerusform>Left out: %1 and %n more.</numerusform>
            <numerusform>Left out: %1 and %n more.</numerusform>
        </translation>
    </message>
    <message>
        <source>Left out: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No systemd user manager or session bus here: the change takes effect at the next login.</source>
        <translation></translation>
    </message>
    <message>
        <source>X sessions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applied to the session bus only (no systemd user manager found): D-Bus-activated programs started from now on get it; services and programs started from your desktop&apos;s launcher or menus get it after you log in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 and %n more</numerusform>
            <numerusform>%1 and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Unset in the systemd user manager only: %1; programs started through D-Bus keep it until the next login.</source>
        <translation>
            <numerusform>Unset in the systemd user manager only: %1; programs started through D-Bus keep it until the next login.</numerusform>
            <numerusform>Unset in the systemd user manager only: %1; programs started through D-Bus keep them until the next login.</numerusform>
        </translation>
    </message>
    <message>
        <source>This desktop does not read %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X sessions (not this desktop)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loaded by the session (not this desktop)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loaded by %1 and the session (not this desktop)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, X sessions (not this desktop)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, X sessions</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>backup_story</name>
    <message>
        <source>PATH reordered</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>+%n entries</source>
        <translation>
            <numerusform>+%n entry</numerusform>
            <numerusform>+%n entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>−%n entries</source>
        <translation>
            <numerusform>−%n entry</numerusform>
            <numerusform>−%n entries</numerusform>
        </translation>
    </message>
    <message>
        <source>PATH %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>deleted %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read the backup file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the backup file is damaged</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>backups_page</name>
    <message>
        <source>Backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What restoring it would change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a backup to see what restoring it would change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Res&amp;tore...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backups, newest first: when each was taken (local time; the tooltip gives UTC), its scope, and what the change after it did</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What restoring the selected backup would change in the user store</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make the selected backup the user store again, after asking; the store as it was is kept in a new backup (Alt+T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1  %2  %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore a backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restored the backup of %1: the store already held it, nothing changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Restored the backup of %1: %n variables changed. The damaged store was kept aside as %2.</source>
        <translation>
            <numerusform>Restored the backup of %1: %n variable changed. The damaged store was kept aside as %2.</numerusform>
            <numerusform>Restored the backup of %1: %n variables changed. The damaged store was kept aside as %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored the backup of %1: %n variables changed. The state before it is in a new backup, the newest row now.</source>
        <translation>
            <numerusform>Restored the backup of %1: %n variable changed. The state before it is in a new backup, the newest row now.</numerusform>
            <numerusform>Restored the backup of %1: %n variables changed. The state before it is in a new backup, the newest row now.</numerusform>
        </translation>
    </message>
    <message>
        <source>Show bac&amp;kups of both scopes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List the other scope&apos;s backups too; only user backups can be restored (Alt+K)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1  (cannot be restored here: only user backups can)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore the variables as they were before the change of %1?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>edit_history</name>
    <message>
        <source>Rename %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add %1 to PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove %1 from PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move %1 in PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revert %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change %1 in PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Revert %n variables</source>
        <translation>
            <numerusform>Revert %n variable</numerusform>
            <numerusform>Revert %n variables</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n variables</source>
        <translation>
            <numerusform>Delete %n variable</numerusform>
            <numerusform>Delete %n variables</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>frame_text</name>
    <message>
        <source>&lt;p&gt;The %1 scope in view is kept in the data directory &lt;tt&gt;%2&lt;/tt&gt;. Apply writes its store there, its export script &lt;tt&gt;%3&lt;/tt&gt;, which shells load, and its session file &lt;tt&gt;%4&lt;/tt&gt;, which the desktop session reads at login; a backup is taken first, and Undo (Ctrl+Z) takes back edits that are still pending.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Environment Variables&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;The desktop window of tarnwick_env: view and edit the environment variables of your user and of the system scope.&lt;/p&gt;&lt;p&gt;Licence: Expat (MIT).&lt;/p&gt;&lt;p&gt;Data directory: &lt;tt&gt;%2&lt;/tt&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System scope: only your own shells and desktop session read these files; other users and system services do not.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System scope: your own shells and desktop session read these files; other users can read the export script but load it only if their own start-up files do, and system services do not.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>library_text</name>
    <message>
        <source>+ %1=%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>~ %1=%2 (was %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>- %1 (was %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No changes.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>loaders_page</name>
    <message>
        <source>Loader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loads them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line to add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drops from PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overrides</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other users cannot read these files: their shells will not load them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yes, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yes, %1:%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;nable for the desktop session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the selected loader&apos;s line to add to the clipboard (Alt+C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link the session file where the desktop session reads its environment, after asking (Alt+N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied the command that links %1 as %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied the line for %1: add it to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable for the desktop session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link %1 to %2?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop session reads the variables at the next login. No shell start-up file is changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>link as %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>system-wide: every user&apos;s desktop session would read a file you can write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>system-wide: every user&apos;s shells, root&apos;s too, would run a file you can write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected loader&apos;s line to add and the file it goes in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linking it there makes them read %1. Copy the command anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adding the line there makes them run %1. Copy it anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Co&amp;py</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not linking %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: run this to link %2 as %3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: add this line to %2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 loads them: nothing to add.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a loader to see its line to add and where it goes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 or %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reads %1, not %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reads %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>what it reads at login is not known</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your desktop: %1 — %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not told apart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Programs you start from the desktop get the exports at the next login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>read by X sessions: LightDM, startx, GDM on X11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your desktop, what it reads at login and what to do so that the programs you start from it get the exports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Who loads the exports: each login shell, shell, X session and the desktop session, and for those that do not, the file to add the line to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>does not read %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no line to add here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop session reads %1 already: nothing to enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop does not read the session file at login: the link helps services started by the systemd user manager, and other desktops. No shell start-up file is changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop does not read the session file at login: the link helps services started by the systemd user manager, and other desktops.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>local_time</name>
    <message>
        <source>Today %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yesterday %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main_window</name>
    <message>
        <source>Backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Scope</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scope</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Loaded by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Review</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Review</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data directory: %1    Export script: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where this scope&apos;s variables are kept and the export script shells load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which variables the window shows and edits: your user&apos;s, or the system scope&apos;s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Who reads the system scope&apos;s files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The scope&apos;s variables (Ctrl+1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PATH entry by entry (Ctrl+2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which shells and the session load them (Ctrl+3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backups taken before every change (Ctrl+4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The edits that wait for Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply the pending edits as one change, with one backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Review...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show what Apply would change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop the pending edits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read the scope&apos;s files again; pending edits stay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the window; with edits pending it asks first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take back the last pending edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make the pending edit taken back again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;do %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a variable, or a PATH entry on the PATH page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter the variables by name or value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Stored only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show only the variables this scope stores</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What the window does and where it writes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version, the licence and the data directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Environment Variables — System[*]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Environment Variables — User[*]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Environment Variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit...	F2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the selected variable or PATH entry (F2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>De&amp;lete	Del</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected variables or PATH entry (Del)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n pending changes will be dropped. Undo (Ctrl+Z) brings them back.</source>
        <translation>
            <numerusform>%n pending change will be dropped. Undo (Ctrl+Z) brings it back.</numerusform>
            <numerusform>%n pending changes will be dropped. Undo (Ctrl+Z) brings them back.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pending changes</source>
        <translation>
            <numerusform>%n pending change</numerusform>
            <numerusform>%n pending changes</numerusform>
        </translation>
    </message>
    <message>
        <source>Apply the pending changes before switching the scope?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch &amp;without applying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the whole message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Environment Variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending edits change nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply the pending changes before closing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close &amp;without applying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applied 1 change to the %1 scope.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Applied %n changes to the %1 scope.</source>
        <translation>
            <numerusform>Applied %n change to the %1 scope.</numerusform>
            <numerusform>Applied %n changes to the %1 scope.</numerusform>
        </translation>
    </message>
    <message>
        <source>Re&amp;move	Del</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discarded 1 pending change. Undo (Ctrl+Z) brings it back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Discarded %n pending changes. Undo (Ctrl+Z) brings them back.</source>
        <translation>
            <numerusform>Discarded %n pending change. Undo (Ctrl+Z) brings it back.</numerusform>
            <numerusform>Discarded %n pending changes. Undo (Ctrl+Z) brings them back.</numerusform>
        </translation>
    </message>
    <message>
        <source>Appl&amp;y to this session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply to this session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tell the systemd user manager and the session bus now: services and programs started by D-Bus from then on get the change. Programs started from your launcher or menus keep the old environment until you log in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appl&amp;y to This Session</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>path_entry_dialog</name>
    <message>
        <source>Add to PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit PATH Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown escaped, as the list shows it, since the entry is not plain text: type \xHH for a byte (\xE9), \\ for a backslash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder PATH searches; ~/ at the start is your home folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the folder in a file dialog, starting in your home folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where the entry goes in PATH, 1 being searched first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Why the edit is refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep this edit pending until Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close without an edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The position runs from %1 to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type a folder or choose one with Browse.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Place %1 stands among the inherited entries: adding there stores the whole PATH.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Places %1 to %2 stand among the inherited entries: adding there stores the whole PATH.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>path_page</name>
    <message>
        <source>PATH entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move do&amp;wn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cl&amp;ean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  (missing)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  (repeat)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  (pending)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  (added by ~/.%1, then dropped by the script)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  (added by ~/.%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add...	Ctrl+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a folder to PATH at the place you choose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit...	F2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the selected entry or its place in PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit as &amp;Text...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the whole PATH as text, one entry a line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;move	Del</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the selected entry from PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;Up	Alt+Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the selected entry one place earlier in PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Do&amp;wn	Alt+Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the selected entry one place later in PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the entries that are no existing folder and every later repeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ed&amp;it...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C&amp;lean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folders searched for programs, first to last; Delete removes, F2 edits, Alt+Up and Alt+Down move the selected one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove %1 from PATH?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 comes from the environment this window was started in. Removing it stores the whole PATH, so later changes to the system&apos;s PATH no longer reach it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 comes from the environment this window was started in. Moving it stores the whole PATH, so later changes to the system&apos;s PATH no longer reach it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 comes from the environment this window was started in. Changing it stores the whole PATH, so later changes to the system&apos;s PATH no longer reach it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store the whole PATH?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and the entries beside it come from the environment this window was started in. This edit changes them, which stores the whole PATH, so later changes to the system&apos;s PATH no longer reach them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Store Whole PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store the Whole PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave PATH as it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove PATH Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit PATH Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 comes from %2, which adds it to PATH at login. It cannot be removed here: take it out of %2, and it is gone from the next login on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 comes from %2, which adds it to PATH at login. It cannot be edited here: change it in %2, and the change takes effect at the next login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not added: a place before or after the inherited entries keeps them inherited.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not changed: the entry is one of the inherited PATH.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not changed: keep the inherited entries whole and in order to keep them inherited.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  (inherited)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 comes from ~/.bashrc, which interactive bash reads (at login only when ~/.profile sources it). It cannot be removed here: take it out of ~/.bashrc, and it is gone from the next bash started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 comes from ~/.bashrc, which interactive bash reads (at login only when ~/.profile sources it). It cannot be edited here: change it in ~/.bashrc, and the change takes effect in the next bash started.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>path_text_dialog</name>
    <message>
        <source>Edit PATH as Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Entries, one a line, searched from the top:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PATH entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One folder a line; ~/ at the start is your home folder; Enter adds a line, Ctrl+Return confirms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter adds a line; Ctrl+Return confirms.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown escaped, as the list shows them, since some entries are not plain text: type \xHH for a byte (\xE9), \\ for a backslash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Why the edit is refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep this edit pending until Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close without an edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>scope_state</name>
    <message>
        <source>The stored variables changed outside this window — review before applying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No shell or session loads the exports yet: Loaded by (Ctrl+3) shows the line to add.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session already reads %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linked %1 -&gt; %2. Log in again for the desktop session to see it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not stored here: it comes from the environment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 are not stored here: they come from the environment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. To go back to a saved state, restore a backup on the Backups page (Ctrl+4); the damaged file is kept aside, not lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Applied %n changes.</source>
        <translation>
            <numerusform>Applied %n change.</numerusform>
            <numerusform>Applied %n changes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n variables differ in the running session until you apply them or log in again.</source>
        <translation>
            <numerusform>%n variable differs in the running session until you apply it or log in again.</numerusform>
            <numerusform>%n variables differ in the running session until you apply them or log in again.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <translation>
            <numerusform>%1 and %n more</numerusform>
            <numerusform>%1 and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No longer stored here, still in the systemd user manager: %1. The push unsets it there; programs started through D-Bus keep it until the next login.</source>
        <translation>
            <numerusform>No longer stored here, still in the systemd user manager: %1. The push unsets it there; programs started through D-Bus keep it until the next login.</numerusform>
            <numerusform>No longer stored here, still in the systemd user manager: %1. The push unsets them there; programs started through D-Bus keep them until the next login.</numerusform>
        </translation>
    </message>
    <message>
        <source>The running session could not be asked. Variables are not marked as differing from it until you use Apply to This Session in the File menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The running session could not be asked: %1. Variables are not marked as differing from it until you use Apply to This Session in the File menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Programs you start from your desktop get it after you log in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded by (Ctrl+3) says when programs you start from your desktop get it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The running session could not be asked. Variables are not marked as differing from it this time; the next reload asks again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The running session could not be asked: %1. Variables are not marked as differing from it this time; the next reload asks again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>text</name>
    <message>
        <source>At character %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a backslash ends the text; type \\ for a backslash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>\x needs two hex digits, as in \xE9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>\u needs four hex digits, as in \u0085</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>\u%1 is half of a UTF-16 pair, not a character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>\%1 is not an escape; type \\ for a backslash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a backslash begins no escape; type \\ for a backslash</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>variable_dialog</name>
    <message>
        <source>New Variable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Variable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The variable&apos;s name; Enter confirms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The variable&apos;s value on one line; Enter confirms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The variable&apos;s value on several lines; Enter adds a line, Ctrl+Return confirms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Multi-line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the value on several lines, where Enter adds a line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Why the edit is refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep this edit pending until Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close without an edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists as %2: names compare without regard to letter case, so this changes %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown escaped, as the table shows it, since the value is not plain text: type \xHH for a byte (\xE9), \n for a line feed, \t for a tab, \\ for a backslash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter adds a line; Ctrl+Return confirms.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning: %1 is not exported to shells or the desktop session: not a shell name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a shell name: the export script and the session file leave it out, so neither shells nor the desktop session will see it</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>variables_model</name>
    <message>
        <source>… %1 of %2 characters shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>overlay: stored here; the export script and the session file set it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>environ: set in this process&apos;s environment, not stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>etc-environment: set in the system&apos;s environment file, not stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: where the listing found it, not stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pending: changed — the new value is stored when the changes are applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pending: added — stored when the changes are applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pending: deleted — removed from the store when the changes are applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As a shell that loads the exports sees it:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which shells and sessions get it is known once the changes are applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not stored: no shell or session gets it from here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Which shells and the desktop session get the stored value: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pending: changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pending: added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pending: deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reach</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The running session does not have it yet: services and programs started by D-Bus get it after Apply to this session or the next login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The running session still has the old value: services and programs started by D-Bus get this one after Apply to this session or the next login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The running session still has it: Apply to this session unsets it in the systemd user manager, for the services it starts from then on; programs started through D-Bus keep it until the next login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>running session: not set yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>running session: old value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>running session: still set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What its references stand for, shown for reading only: shells and the session get the value as it is stored, without expanding them.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Running value: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>variables_page</name>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the variables whose name or value holds this text; Down goes to the table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stored &amp;only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide the variables that only the environment sets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter or F2 edits the selected variable, Delete deletes the selected ones, the Menu key opens their actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New Variable...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a variable, pending until Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit Variable...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the selected variable&apos;s name or value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete Variable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected variables from the store, pending until Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy &amp;Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the selected variable&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy &amp;Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the selected variable&apos;s value (escaped when it is not plain text)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Revert This Pending Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take back the pending edit of the selected variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ed&amp;it...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dele&amp;te</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Variable actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library refused this edit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No variable matches the filter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 comes from the environment: it is not stored here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These variables come from the environment: they are not stored here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleared the filter to show %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
