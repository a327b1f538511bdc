// What the Edit menu's New, Edit and Delete do on a page: the page's own
// actions, which the window's menu entries trigger while the page is in
// view and whose enabled state they follow.  A page that does not
// implement it is served by main_window::fallback_verb.  The window's menu
// entries own the keys (Ctrl+N, F2, Delete): a page's own actions carry no
// shortcut in the window's context, or Qt finds the key bound twice.
#pragma once

class QAction;

class page_actions {
public:
    virtual ~page_actions() = default;
    virtual QAction *new_action() = 0;
    virtual QAction *edit_action() = 0;
    virtual QAction *delete_action() = 0;
};
