// An action with its help: the same text as tooltip and status tip, so the
// button, the menu entry and the context menu that share it explain alike.
#pragma once

#include <QAction>

template <typename Fn>
QAction *help_action(QObject *owner, const QString &text, const QString &help, Fn fn) {
    auto *action = new QAction(text, owner);
    action->setToolTip(help);
    action->setStatusTip(help);
    QObject::connect(action, &QAction::triggered, owner, fn);
    return action;
}
