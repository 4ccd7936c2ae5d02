#include "EnginePreparation.h"

#include "IPrompts.h"
#include "TransEngine.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("EnginePreparation", text);
}

} // namespace

bool PrepareEngine(CTransEngine& engine, int direction, IPrompts& prompts)
{
    engine.SetSlowCallHandler([&prompts, direction](int seconds) {
        return prompts.askYesNo(CTransEngine::SlowCallQuestion(direction, seconds));
    });
    int packed = 0;
    int user = 0;
    if (!engine.LoadWithDictionaries(direction, packed, user)) {
        // An engine that is there but fails while loading is told as what it is.
        const QString fault = engine.FaultMessage();
        prompts.inform(fault.isEmpty() ? tr("您没有安装此翻译引擎") : fault);
        return false;
    }
    if (packed == -1) {
        prompts.inform(tr("载入专业词库失败"));
    } else if (packed / 1000 > 0) {
        prompts.inform(
            tr("%1 个专业词库载入成功, 但有 %2 个载入失败").arg(packed % 1000).arg(packed / 1000));
    }
    if (user == -1)
        prompts.inform(tr("载入用户词典失败"));
    if (!engine.IsLoaded()) {
        // The engine went down while taking its dictionaries.
        prompts.inform(engine.FaultMessage());
        return false;
    }
    return true;
}
