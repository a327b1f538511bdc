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
        <source>the session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and the session</source>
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
        <source>%1  %2  %3 variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore this backup into the user store?

</source>
        <translation type="unfinished"></translation>
    </message>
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
        <source>&amp;Enable for the desktop session</source>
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
        <source>The session already reads %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linked %1 -&gt; %2. Log in again for the desktop session to see it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Environment Variables</source>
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
        <source>Apply (Ctrl+S)</source>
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
        <source>The stored variables changed outside this window — review before applying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard pending changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 will be lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 pending change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 pending changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applied 1 change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applied %1 changes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No shell or session loads the exports yet: Loaded by (Ctrl+3) shows the line to add.</source>
        <translation type="unfinished"></translation>
    </message>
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
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stored only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Variables</source>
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
</context>
</TS>
