#pragma once
// A command declared once: its texts, keys and picture (CommandLook), the
// handler that runs it and the rule that enables and checks it. The main
// frame, the document window and the panes each keep a table of the commands
// they handle; their menus, toolbars and context menus are built from the rows.
// Ids are those of CommandIds.h.

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <functional>
#include <vector>

class QToolBar;
class QToolButton;

// How a command shows, e.g.
//   CommandLook("打开(&O)...\tCtrl+O").shortcut(Qt::CTRL | Qt::Key_O).button("打开",
//   "打开现有文档", "open")
struct CommandLook
{
    // Menu text with its key hint after a tab; the interface's own text, shown as it stands.
    explicit CommandLook(const char* menuText = nullptr) : text(menuText) {}
    // A key the main frame takes for the command (the panes read their edit keys themselves).
    CommandLook& shortcut(const QKeySequence& key)
    {
        keys.append(key);
        return *this;
    }
    // Toolbar button text, tooltip and picture :/toolbar/<picture>.png.
    CommandLook& button(const char* buttonLabel, const char* toolTip, const char* picture)
    {
        label = buttonLabel;
        tip = toolTip;
        icon = picture;
        return *this;
    }
    // Shows a check mark (its state says when).
    CommandLook& toggle()
    {
        checkable = true;
        return *this;
    }

    const char* text = nullptr;
    QList<QKeySequence> keys;
    const char* label = nullptr;
    const char* tip = nullptr;
    const char* icon = nullptr;
    bool checkable = false;
};

struct CommandState
{
    CommandState(bool isEnabled = true, bool isChecked = false)
        : enabled(isEnabled), checked(isChecked)
    {
    }
    bool enabled;
    bool checked;
};

template <class Owner> struct Command
{
    using Run = std::function<void(Owner&)>;
    using State = std::function<CommandState(const Owner&)>;
    Command(int commandId, CommandLook commandLook, Run handler = {}, State rule = {})
        : id(commandId), look(std::move(commandLook)), run(std::move(handler)),
          state(std::move(rule))
    {
    }

    int id;
    CommandLook look;
    // Empty: the command does nothing yet.
    Run run;
    // Empty: always enabled, never checked.
    State state;
};

template <class Owner> class CCommandTable
{
public:
    explicit CCommandTable(std::vector<Command<Owner>> rows) : m_rows(std::move(rows)) {}

    const Command<Owner>* find(int id) const
    {
        for (const Command<Owner>& row : m_rows)
            if (row.id == id)
                return &row;
        return nullptr;
    }
    const CommandLook* look(int id) const
    {
        const Command<Owner>* row = find(id);
        return row ? &row->look : nullptr;
    }
    // Disabled when the command is not in the table.
    CommandState state(int id, const Owner& owner) const
    {
        const Command<Owner>* row = find(id);
        if (!row)
            return {false, false};
        return row->state ? row->state(owner) : CommandState{};
    }
    // Runs the command when it is enabled; false when it is not in the table.
    bool run(int id, Owner& owner) const
    {
        const Command<Owner>* row = find(id);
        if (!row)
            return false;
        if (row->run && (!row->state || row->state(owner).enabled))
            row->run(owner);
        return true;
    }

private:
    std::vector<Command<Owner>> m_rows;
};

// Marks a menu or toolbar spot: a separator, or the end of a list.
constexpr int kCommandSeparator = 0;

// The action of a command: text (the label when there is none), tooltip,
// checkability and the id as its data. Keys are left to the main frame.
QAction* createCommandAction(int id, const CommandLook& look, QObject* parent);
// Gives the action its picture and puts it on the toolbar; the button is named
// after the label for screen readers.
QToolButton* addCommandButton(QToolBar* toolBar, QAction* action, const CommandLook& look);
// Sets enabled and checked from a state.
void applyCommandState(QAction* action, const CommandState& state);

// The menus of a window or pane. Owner offers
//   static const CommandLook* commandLook(int id),
//   bool isCommandEnabled(int id, bool* checked) const and bool runCommand(int id).

// Enables and checks the menu's command items as the owner's rules say now.
template <class Owner> void refreshCommandItems(QMenu* menu, const Owner& owner)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu())
            continue;
        CommandState state;
        state.enabled = owner.isCommandEnabled(action->data().toInt(), &state.checked);
        applyCommandState(action, state);
    }
}

// Adds the commands (kCommandSeparator for a separator), each run through the
// owner when chosen; refreshCommandItems sets their state.
template <class Owner>
void addCommandItems(QMenu* menu, Owner& owner, std::initializer_list<int> ids)
{
    for (int id : ids) {
        if (id == kCommandSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = createCommandAction(id, *Owner::commandLook(id), menu);
        menu->addAction(action);
        QObject::connect(action, &QAction::triggered, menu, [&owner, id] { owner.runCommand(id); });
    }
}
