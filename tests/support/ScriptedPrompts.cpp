/*
 * Stands in for the user in tests: a test queues steps in the order the prompts should appear, and
 * the program's calls consume them one by one. The functions that queue a step return the object,
 * so they can be chained. Each prompt goes through take(), which checks the kind of the next step.
 * A missing or wrong step fails the test, and the caller gets the answer of a user who backed out,
 * so the program can carry on.
 */
#include "ScriptedPrompts.h"

#include <QDialog>
#include <QTest>

namespace {

// The names must stay in the order of the Kind values, which are used as the index.
const char* kindName(int kind)
{
    static const char* const names[] = {"message", "open file", "open files", "save file",
                                        "folder",  "colour",    "dialog"};
    return names[kind];
}

// qFail() records the failure and returns, so callers still need a value to hand back.
void fail(const QString& text)
{
    QTest::qFail(qPrintable(QStringLiteral("ScriptedPrompts: ") + text), __FILE__, __LINE__);
}

} // namespace

ScriptedPrompts::ScriptedPrompts() = default;

ScriptedPrompts::~ScriptedPrompts()
{
    verifyAllUsed();
}

// Steps are used first in, first out. An empty expected text accepts any message.
ScriptedPrompts& ScriptedPrompts::answer(PromptAnswer answer, const QString& expectedText)
{
    Step step;
    step.kind = Kind::Message;
    step.answer = answer;
    step.text = expectedText;
    m_steps.append(step);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::openFile(const QString& path)
{
    Step step;
    step.kind = Kind::OpenFile;
    step.text = path;
    m_steps.append(step);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::openFiles(const QStringList& paths)
{
    Step step;
    step.kind = Kind::OpenFiles;
    step.paths = paths;
    m_steps.append(step);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::saveFile(const QString& path)
{
    Step step;
    step.kind = Kind::SaveFile;
    step.text = path;
    m_steps.append(step);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::folder(const QString& path)
{
    Step step;
    step.kind = Kind::Folder;
    step.text = path;
    m_steps.append(step);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::colourChoice(std::optional<QColor> colour)
{
    Step step;
    step.kind = Kind::Colour;
    step.colour = colour;
    m_steps.append(step);
    return *this;
}

// The handler plays the user: exec() passes it the dialog and returns its result as the dialog's.
ScriptedPrompts& ScriptedPrompts::dialog(std::function<int(QDialog&)> handler)
{
    Step step;
    step.kind = Kind::Dialog;
    step.handler = std::move(handler);
    m_steps.append(step);
    return *this;
}

void ScriptedPrompts::verifyAllUsed()
{
    if (m_steps.isEmpty())
        return;
    QStringList kinds;
    for (const Step& step : std::as_const(m_steps))
        kinds << QString::fromLatin1(kindName(int(step.kind)));
    // Emptied before failing, so that the destructor does not report the same steps again after an
    // explicit call.
    m_steps.clear();
    fail(QStringLiteral("%1 scripted step(s) never used: %2")
             .arg(kinds.size())
             .arg(kinds.join(QStringLiteral(", "))));
}

std::optional<ScriptedPrompts::Step> ScriptedPrompts::take(Kind kind, const QString& what)
{
    if (m_steps.isEmpty()) {
        fail(QStringLiteral("unexpected %1: %2")
                 .arg(QString::fromLatin1(kindName(int(kind))), what));
        return std::nullopt;
    }
    // The step is used up even if its kind is wrong, so the next prompt is compared with the step
    // after it.
    Step step = m_steps.takeFirst();
    if (step.kind != kind) {
        fail(QStringLiteral("scripted step: %1; shown instead: %2 (%3)")
                 .arg(QString::fromLatin1(kindName(int(step.kind))),
                      QString::fromLatin1(kindName(int(kind))), what));
        return std::nullopt;
    }
    return step;
}

PromptAnswer ScriptedPrompts::message(PromptIcon icon, PromptButtons buttons, const QString& text,
                                      const QString& title)
{
    // Recorded before the check, so unexpected messages are listed too.
    m_shown << text;
    const auto step = take(Kind::Message, text);
    // With a lone OK button there is nothing to cancel, so Ok is the fallback there.
    if (!step)
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    // A wrong text fails the test but still gets the scripted answer, which keeps later steps in
    // line.
    if (!step->text.isEmpty() && step->text != text) {
        fail(
            QStringLiteral("message \"%1\" shown where \"%2\" was expected").arg(text, step->text));
    }
    return step->answer;
}

QString ScriptedPrompts::openFileName(const FileRequest& request)
{
    m_chooserFolders << request.folder;
    const auto step = take(Kind::OpenFile, request.title);
    // An empty name is what a cancelled file chooser returns.
    return step ? step->text : QString();
}

QStringList ScriptedPrompts::openFileNames(const FileRequest& request)
{
    m_chooserFolders << request.folder;
    const auto step = take(Kind::OpenFiles, request.title);
    return step ? step->paths : QStringList();
}

QString ScriptedPrompts::saveFileName(const FileRequest& request)
{
    m_chooserFolders << request.folder;
    const auto step = take(Kind::SaveFile, request.title);
    return step ? step->text : QString();
}

QString ScriptedPrompts::existingFolder(const QString& title, const QString& startFolder)
{
    m_chooserFolders << startFolder;
    const auto step = take(Kind::Folder, title);
    return step ? step->text : QString();
}

std::optional<QColor> ScriptedPrompts::colour(const QColor& initial, const QString& title)
{
    const auto step = take(Kind::Colour, title);
    // The step's colour is itself optional, so a test can script a cancelled choice without a
    // failure.
    return step ? step->colour : std::nullopt;
}

int ScriptedPrompts::exec(QDialog& dialog)
{
    const auto step = take(Kind::Dialog, dialog.windowTitle());
    // The dialog counts as rejected if its step is missing or has no handler.
    if (!step || !step->handler)
        return QDialog::Rejected;
    return step->handler(dialog);
}
