/*
 * Turns a CommandLook into the Qt objects that show it: createCommandAction makes the action,
 * addCommandButton puts it on a toolbar, and applyCommandState later sets it to what the owner's
 * rule says.
 */
#include "CommandTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>

namespace {

QString commandText(const char* text)
{
    return text ? QCoreApplication::translate("Commands", text) : QString();
}

} // namespace

QAction* createCommandAction(int id, const CommandLook& look, QObject* parent)
{
    // A toolbar-only command has no menu text, so OtherEngine's action is called 其他 after its
    // label.
    auto* action = new QAction(commandText(look.text ? look.text : look.label), parent);
    action->setData(id);
    action->setCheckable(look.checkable);
    if (look.label)
        action->setIconText(commandText(look.label));
    if (look.tip)
        action->setToolTip(commandText(look.tip));
    return action;
}

QToolButton* addCommandButton(QToolBar* toolBar, QAction* action, const CommandLook& look)
{
    if (look.icon)
        action->setIcon(QIcon(QStringLiteral(":/toolbar/%1.png").arg(QLatin1String(look.icon))));
    toolBar->addAction(action);
    auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
    if (button && look.label)
        button->setAccessibleName(commandText(look.label));
    return button;
}

void applyCommandState(QAction* action, const CommandState& state)
{
    action->setEnabled(state.enabled);
    // Only commands declared with toggle() carry a check mark; for others state.checked is
    // ignored.
    if (action->isCheckable())
        action->setChecked(state.checked);
}
