/*
 * Adds an F10 shortcut that works anywhere in the bar's window and makes the bar's first visible,
 * enabled action that has a menu its active action, which opens that menu.
 */
#include "components/MenuBarKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>

void AddFirstMenuKey(QMenuBar* AMenuBar) {
  if (!AMenuBar) return;
  auto* key = new QShortcut(QKeySequence(Qt::Key_F10), AMenuBar);
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, AMenuBar, [AMenuBar] {
    for (QAction* action : AMenuBar->actions())
      if (action->menu() && action->isVisible() && action->isEnabled()) {
        AMenuBar->setActiveAction(action);
        return;
      }
  });
}
