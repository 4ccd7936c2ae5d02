// Every change of a pane's text keeps both sentence tables true to their
// sentences: scripts of edits through the real widget on either pane, checked
// after every step against a reference that tags each character with the
// sentence it belongs to, then undone and redone, re-translated with F9 and
// saved in the comparison form; and random edits through the widget.

#include "ChildFrame.h"
#include "CodePage.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "GbkPositionMap.h"
#include "PaneText.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "TestHost.h"
#include "TestProgramFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <random>

namespace {

// Seven sentences, and the blank line leaves a gap between two of them. The third is double-byte,
// so from there on unit offsets and byte offsets part: it starts at 27 in both, but its second
// character is at unit 28 and byte 29.
const QString kText = QStringLiteral("Alpha is one. Beta is two. 伽马是三。\r\n"
                                     "Delta is four. Epsilon is five.\r\n"
                                     "\r\n"
                                     "Zeta is six. Eta is seven.\r\n");

// The pane's text as units, each tagged with the entry whose sentence it
// belongs to (-1 in a gap). Inserted text joins the sentence of the unit it
// is inserted before, except where the last removal took a sentence's units
// up to its end: text put in there replaces them. A replacement counts only
// the units that differ.
class TaggedText
{
public:
    TaggedText(const QString& text, const SentenceTable& table) : m_units(text)
    {
        // Units that no span covers, such as the line breaks between sentences, keep this -1.
        m_tags.assign(std::size_t(text.size()), -1);
        for (int u = 0; u < text.size(); ++u) {
            // The second half of a surrogate pair copies the tag of the first, since a prefix that
            // stops between the two ends in half a character and marks no usable byte position.
            if (u > 0 && text[u].isLowSurrogate() && text[u - 1].isHighSurrogate()) {
                m_tags[std::size_t(u)] = m_tags[std::size_t(u - 1)];
                continue;
            }
            const int byte = byteOfUnit(u);
            // An entry of length 0 matches no byte here, so a table built from scratch has no unit
            // that remembers it. That is why the memory of the last removal has to be handed over
            // by continueFrom().
            for (int k = 0; k < int(table.size()); ++k)
                if (table[std::size_t(k)].start <= byte && byte < table[std::size_t(k)].end())
                    m_tags[std::size_t(u)] = k;
        }
    }

    // Measures the text before the unit, so each call costs a pass over that prefix. It depends on
    // the current units: a position for the widget has to be computed before the same edit is
    // applied here.
    int byteOfUnit(int unit) const
    {
        return GbkPositionMap::textBytes(QStringView(m_units).left(unit));
    }
    int size() const { return int(m_units.size()); }
    const QString& units() const { return m_units; }

    void insert(int u, const QString& s)
    {
        // Returns before the memory of the last removal is touched, so replacing text with nothing
        // still lets the next insertion at that place refill the sentence.
        if (s.isEmpty())
            return;
        int tag = u < size() ? m_tags[std::size_t(u)] : -1;
        // The remembered position moves along with the text. If the sentence with tag 1 was
        // removed at unit 14, "N" put in at 14 gets tag 1 and the position becomes 15, so an "e"
        // at 15 gets tag 1 too instead of joining the next sentence.
        if (m_nRetypedTag >= 0 && u == m_nRetypedAt) {
            tag = m_nRetypedTag;
            m_nRetypedAt += int(s.size());
        } else {
            // An insertion anywhere else ends the refilling; coming back to the old place later
            // does not revive it.
            m_nRetypedTag = -1;
        }
        m_units.insert(u, s);
        m_tags.insert(m_tags.begin() + u, std::size_t(s.size()), tag);
    }
    void remove(int u, int n)
    {
        // Past this point the range has at least one unit, which the dereferenced max_element
        // below needs.
        if (n <= 0)
            return;
        const auto from = m_tags.begin() + u;
        // Of several sentences touched, the last one counts, and a gap's -1 loses to any entry.
        // Removing "。\r\nDel" from the original gives tags 2, -1, -1, 3, 3, 3, so 3 is the one
        // that may be refilled.
        const int losing = *std::max_element(from, from + n);
        m_units.remove(u, n);
        m_tags.erase(from, from + n);
        // Looks from the removal point on, with a fresh iterator because erase() has invalidated
        // the earlier one. Units left in front of the point do not matter: with "five." gone,
        // "Epsilon is " remains, yet text typed there must still extend that sentence rather than
        // fall into the gap.
        const bool keptAfter = std::find(m_tags.begin() + u, m_tags.end(), losing) != m_tags.end();
        m_nRetypedTag = losing >= 0 && !keptAfter ? losing : -1;
        m_nRetypedAt = u;
    }
    // The next edit may continue what the last one of another text did.
    void continueFrom(const TaggedText& before)
    {
        // Just the tag and position are taken over, not the text. The position is valid because
        // the new reference is built from the same text the earlier one ended with.
        m_nRetypedTag = before.m_nRetypedTag;
        m_nRetypedAt = before.m_nRetypedAt;
    }
    // Trims the common start first, then the common end, and so decides which units keep their
    // tags. "is" to "was" keeps the "s" and swaps "i" for "wa"; "Vier. " over "Delta is four. "
    // keeps "r. ", so the sentence still has units after the edit and "Vie" joins them. Equal
    // texts change nothing.
    void replace(int u, int n, QString s)
    {
        QString old = m_units.mid(u, n);
        while (!old.isEmpty() && !s.isEmpty() && old.front() == s.front()) {
            old.remove(0, 1);
            s.remove(0, 1);
            ++u;
            --n;
        }
        while (!old.isEmpty() && !s.isEmpty() && old.back() == s.back()) {
            old.chop(1);
            s.chop(1);
            --n;
        }
        remove(u, n);
        insert(u, s);
    }
    // Units of the character before / after unit u (a line break is one).
    int widthBefore(int u) const
    {
        // At unit 0 the result is 0, which remove() ignores, so the model leaves the text alone
        // when Backspace is pressed at its very start.
        if (u >= 2 && ((m_units[u - 1] == u'\n' && m_units[u - 2] == u'\r') ||
                       m_units[u - 1].isLowSurrogate()))
            return 2;
        return u >= 1 ? 1 : 0;
    }
    int widthAfter(int u) const
    {
        // Gives 0 at the end of the text, so a Delete there is a no-op in the model as well.
        if (u + 1 < size() &&
            ((m_units[u] == u'\r' && m_units[u + 1] == u'\n') || m_units[u].isHighSurrogate()))
            return 2;
        return u < size() ? 1 : 0;
    }
    // Gathers units by tag rather than by range. The widget's entry is one contiguous span, so a
    // unit tagged for another sentence or lost to a gap shows up as a difference in checkTables().
    QString entryText(int k) const
    {
        QString s;
        for (int u = 0; u < size(); ++u)
            if (m_tags[std::size_t(u)] == k)
                s += m_units[u];
        return s;
    }

private:
    QString m_units;
    std::vector<int> m_tags;
    // While this is -1 no sentence is waiting to be refilled and m_nRetypedAt has no meaning.
    int m_nRetypedTag = -1;
    int m_nRetypedAt = -1;
};

// Typed as key presses carrying the characters (keyClicks knows Latin-1 only).
void typeText(QWidget* view, const QString& text)
{
    // Sends one key press for each UTF-16 unit, which suits the texts typed here because none of
    // them holds a surrogate pair. The events are delivered directly, so the pane has handled them
    // when the call returns.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(view, &release);
    }
}

// Positions count GBK bytes, so entries are compared in that form.
QString gbkForm(const QString& text)
{
    // A round trip through GBK turns a character the code page lacks into its substitute, so the
    // reference's text can be compared with a slice that was cut from encoded bytes.
    return CodePage::decode(CodePage::encode(text, CodePage::Gbk), CodePage::Gbk);
}

QString slice(const QString& text, const SentenceSpan& e)
{
    // Start and length are byte counts, so the cut is made in the encoded text. A span that began
    // or ended inside a double-byte character would decode to something else and fail the
    // comparison.
    const QByteArray gbk = CodePage::encode(text, CodePage::Gbk);
    return CodePage::decode(gbk.mid(e.start, e.length), CodePage::Gbk);
}

// One scripted step. The fields that matter depend on the kind, and the defaults let a script name
// just the leading ones it uses. For ReplaceAll the needle is the searched text itself and shift
// and count play no part.
struct Op
{
    enum Kind
    {
        Type,
        Enter,
        Backspace,
        Delete,
        SelectType,
        Compose,
        ReplaceAll,
        Paste,
        Cut,
        Drag,
        DragCopy
    };
    Op(Kind k = Type, QString n = {}, int s = 0, QString t = {}, int c = 0, QString to = {})
        : kind(k), needle(std::move(n)), shift(s), text(std::move(t)), count(c),
          target(std::move(to))
    {
    }
    Kind kind;
    QString needle; // the edit happens at the first occurrence of needle, plus shift units
    int shift;
    QString text;                             // typed, pasted, committed or replacing text
    int count;                                // key presses, or units selected
    static constexpr int kWholeSentence = -1; // count: the sentence the needle is in
    static constexpr int kToSentenceEnd = -2; // count: from the needle to its sentence's end
    QString target;                           // where a dragged text goes
};

} // namespace

// Lets a test data column carry a list of steps for QFETCH. The macro has to stand at global
// scope, after Op is complete.
Q_DECLARE_METATYPE(QList<Op>)

class TestPaneEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scripts_data();
    void scripts();
    void randomEdits_data();
    void randomEdits();

private:
    // A fresh program folder, host and document for each test row. The member order matters: the
    // host takes the prompts and the template takes the host, so each must be constructed before
    // its user and outlive it.
    struct Window
    {
        TestProgramFolder folder;
        ScriptedPrompts prompts;
        TestHost host{prompts};
        CDocTemplate docTemplate{host};
        CChildFrame* frame = nullptr;
        // Index 0 is the original and 1 the translation, so 1 - pane gives the partner.
        CParlexView* pane[2] = {nullptr, nullptr};
        QTemporaryDir dir;

        Window()
        {
            // The engine has to be in the folder before the translation command at the end of this
            // constructor, which fills the second pane and both tables.
            folder.installEngine(EngineCatalog::EnToHans);
            frame = docTemplate.newDocument();
            pane[0] = frame->originalView();
            pane[1] = frame->translationView();
            host.show();
            pane[0]->setText(kText);
            frame->runCommand(Cmd::EnToHans);
        }
    };

    static void apply(CParlexView* view, TaggedText& ref, const Op& op);
    static void checkTables(Window& w, int edited, const TaggedText& ref,
                            const QStringList& otherEntries);
    static QStringList entries(const CParlexView* view);
    static void checkComparisonForm(Window& w);
};

QStringList TestPaneEdits::entries(const CParlexView* view)
{
    // Returns the wording of each entry without its position, so two lists can be compared even if
    // offsets have moved.
    QStringList list;
    const QString text = view->text();
    for (const SentenceSpan& e : view->sentences())
        list << slice(text, e);
    return list;
}

// Performs one step twice, through the widget and on the reference. Positions handed to the widget
// come from the reference, so they are converted while it still holds the text from before the
// edit.
void TestPaneEdits::apply(CParlexView* view, TaggedText& ref, const Op& op)
{
    // A needle that is not found counts as found at the start of the text.
    int at = std::max(0, int(ref.units().indexOf(op.needle))) + op.shift;
    int count = op.count;
    if (count == Op::kWholeSentence || count == Op::kToSentenceEnd) {
        const int byte = ref.byteOfUnit(at);
        // Turns a byte position back into the first unit at or after it; a position at the end of
        // the text gives size().
        const auto unitOf = [&ref](int b) {
            int u = 0;
            while (u < ref.size() && ref.byteOfUnit(u) < b)
                ++u;
            return u;
        };
        // The symbolic counts are resolved from the pane's own table, because the length differs
        // between the panes: from "five" to the sentence's end is 5 units in the original but 6 in
        // the translation, which has a closing bracket.
        for (const SentenceSpan& e : view->sentences()) {
            if (e.start <= byte && byte < e.end()) {
                if (count == Op::kWholeSentence)
                    at = unitOf(e.start);
                count = unitOf(e.end()) - at;
                break;
            }
        }
        // If no sentence covers the position, the count is still negative and the step stops here,
        // before anything is edited.
        QVERIFY(count > 0);
    }
    view->setFocus();
    view->setSelection(ref.byteOfUnit(at), ref.byteOfUnit(at));
    switch (op.kind) {
    case Op::Type:
        typeText(view, op.text);
        // One insertion of the whole text equals inserting it character by character, as each
        // character lands in front of the same following unit.
        ref.insert(at, op.text);
        break;
    case Op::Enter:
        QTest::keyClick(view, Qt::Key_Return);
        ref.insert(at, QStringLiteral("\r\n"));
        break;
    case Op::Backspace:
        for (int i = 0, u = at; i < count; ++i) {
            QTest::keyClick(view, Qt::Key_Backspace);
            // The width is read before the removal, since it depends on the units still there. A
            // line break goes as 2 units in one press, a Chinese character as 1 unit although it
            // takes 2 bytes.
            const int w = ref.widthBefore(u);
            ref.remove(u - w, w);
            u -= w;
        }
        break;
    case Op::Delete:
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(view, Qt::Key_Delete);
            // The caret stays put and the following text moves up to it. Five presses from inside
            // "one." in the original take "e", ".", the space, "B" and "e", crossing into the next
            // sentence.
            ref.remove(at, ref.widthAfter(at));
        }
        break;
    case Op::SelectType:
        view->setSelection(ref.byteOfUnit(at), ref.byteOfUnit(at + count));
        typeText(view, op.text);
        // The first key press replaces the selection and the others just insert, so only the first
        // character is compared with the old text. Typing "New one. " over the whole Beta sentence
        // gives "N" its tag, and the remembered position passes the tag on to the rest.
        ref.replace(at, count, op.text.left(1));
        ref.insert(at + 1, op.text.mid(1));
        break;
    case Op::Compose: {
        if (count > 0) {
            view->setSelection(ref.byteOfUnit(at), ref.byteOfUnit(at + count));
            // Removed outright, without the trimming of replace(): "新的三。" over "伽马是三。" shares its
            // last two characters, but the whole sentence goes first and the committed text then
            // refills it.
            ref.remove(at, count);
        }
        // Preedit text is shown while composing but is not part of the pane's text, so the
        // reference is not touched until the commit.
        for (const QString& preedit : {op.text.left(1), op.text.left(2)}) {
            QInputMethodEvent event(preedit, {});
            QApplication::sendEvent(view, &event);
        }
        QInputMethodEvent commit;
        commit.setCommitString(op.text);
        QApplication::sendEvent(view, &commit);
        ref.insert(at, op.text);
        break;
    }
    case Op::ReplaceAll: {
        QVERIFY(view->ReplaceAll(op.needle, op.text, {}) > 0);
        qsizetype from = ref.units().indexOf(op.needle);
        while (from >= 0) {
            ref.replace(int(from), int(op.needle.size()), op.text);
            // The search goes on behind the inserted text, so a replacement that contains the
            // needle would not be replaced again.
            from = ref.units().indexOf(op.needle, from + op.text.size());
        }
        break;
    }
    case Op::Paste:
        QApplication::clipboard()->setText(op.text);
        view->setSelection(ref.byteOfUnit(at), ref.byteOfUnit(at + count));
        view->OnEditPaste();
        // The reference takes the clipboard text in the form PaneTextFromOutside() gives it, as
        // the pane's text is compared with it unit for unit.
        ref.replace(at, count, PaneTextFromOutside(op.text));
        break;
    case Op::Cut:
        view->setSelection(ref.byteOfUnit(at), ref.byteOfUnit(at + count));
        view->OnEditCut();
        ref.remove(at, count);
        break;
    case Op::Drag: {
        const QString moved = ref.units().mid(at, count);
        const int target = int(ref.units().indexOf(op.target));
        // The widget is given the target in the text before the move, while the reference inserts
        // after the removal. Dragging 8 units forward therefore puts them 8 units lower than the
        // target was found.
        const int to = target > at ? target - count : target;
        view->setSelection(ref.byteOfUnit(at), ref.byteOfUnit(at + count));
        QVERIFY(view->MoveSelectionTo(ref.byteOfUnit(target)));
        ref.remove(at, count);
        ref.insert(to, moved);
        break;
    }
    case Op::DragCopy: {
        const QString copied = ref.units().mid(at, count);
        const int target = int(ref.units().indexOf(op.target));
        view->setSelection(ref.byteOfUnit(at), ref.byteOfUnit(at + count));
        QVERIFY(view->CopySelectionTo(ref.byteOfUnit(target)));
        // Nothing is taken away by a copy, so the target needs no correction on either side of the
        // source.
        ref.insert(target, copied);
        break;
    }
    }
}

// Takes the index of the edited pane, the reference after the edit and the partner's entries from
// before it. Run it straight after apply(), as it compares the live widget.
void TestPaneEdits::checkTables(Window& w, int edited, const TaggedText& ref,
                                const QStringList& otherEntries)
{
    CParlexView* pane = w.pane[edited];
    QCOMPARE(pane->text(), ref.units());
    const SentenceTable& table = pane->sentences();
    const SentenceTable& other = w.pane[1 - edited]->sentences();
    // Entries of the two panes belong together by index, so an edit may empty an entry but must
    // not drop or add one.
    QCOMPARE(table.size(), other.size());
    const int bytes = pane->textBytes();
    for (std::size_t k = 0; k < table.size(); ++k) {
        QVERIFY(table[k].length >= 0);
        QVERIFY(table[k].end() <= bytes);
        if (k > 0)
            QVERIFY2(table[k - 1].end() <= table[k].start, qPrintable(QString::number(k)));
        // An empty entry is checked too: text the reference gives it must not be lost to a gap.
        QCOMPARE(table[k].length > 0 ? slice(pane->text(), table[k]) : QString(),
                 gbkForm(ref.entryText(int(k))));
    }
    QCOMPARE(entries(w.pane[1 - edited]), otherEntries);
}

void TestPaneEdits::checkComparisonForm(Window& w)
{
    CParlexDoc* doc = w.frame->document();
    const QString path = w.dir.filePath(QStringLiteral("comp.txt"));
    doc->setSaveKind(2);
    // Characters GBK lacks are asked about first; they stay "?" here.
    CodePage::Losses originalLosses;
    CodePage::Losses translationLosses;
    // Encoded here just to count the losses. One answer covers both panes, and it is queued only
    // when there is something to ask about.
    CodePage::encode(w.pane[0]->text(), CodePage::Gbk, &originalLosses);
    CodePage::encode(w.pane[1]->text(), CodePage::Gbk, &translationLosses);
    if (originalLosses.unmappable + translationLosses.unmappable > 0)
        w.prompts.answer(PromptAnswer::No);
    QVERIFY(doc->SaveDocument(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();

    // Rebuilt from the texts and tables by the rule of the form.
    const QByteArray o = CodePage::encode(w.pane[0]->text(), CodePage::Gbk);
    const QByteArray t = CodePage::encode(w.pane[1]->text(), CodePage::Gbk);
    const SentenceTable& e = w.pane[0]->sentences();
    const SentenceTable& f = w.pane[1]->sentences();
    // A segment runs from its sentence's start to the next one's, so a gap goes with the sentence
    // before it. The first also takes any text ahead of it and the last runs to the end; thus the
    // blank line is saved with the Epsilon sentence.
    const auto segment = [](const QByteArray& text, const SentenceTable& table, std::size_t i) {
        const int from = i == 0 ? 0 : table[i].start;
        const int to = i + 1 < table.size() ? table[i + 1].start : int(text.size());
        // A negative length would make mid() return the whole rest of the text, hence the lower
        // bound of 0.
        return text.mid(from, std::max(0, to - from));
    };
    QByteArray rebuilt;
    for (std::size_t i = 0; i < e.size(); ++i)
        rebuilt += "\r\n" + CodePage::encode(u"【原文】", CodePage::Gbk) + "\r\n" +
                   segment(o, e, i) + "\r\n" + CodePage::encode(u"【译文】", CodePage::Gbk) +
                   "\r\n" + segment(t, f, i) + "\r\n";
    QCOMPARE(saved, rebuilt);
    // Valid GBK with no character split at a segment's edge.
    QCOMPARE(CodePage::encode(CodePage::decode(saved, CodePage::Gbk), CodePage::Gbk), saved);
    QVERIFY(!CodePage::decode(saved, CodePage::Gbk).contains(QChar(0xFFFD)));
}

void TestPaneEdits::scripts_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<QList<Op>>("ops");

    // The needles serve both panes because the translation wraps each original sentence in
    // brackets. Within a script, a later step searches the text as the earlier ones left it.
    const QList<std::pair<const char*, QList<Op>>> scripts = {
        {"type inside a sentence", {{Op::Type, QStringLiteral("two"), 1, QStringLiteral("xy")}}},
        {"type at a sentence start", {{Op::Type, QStringLiteral("Beta"), 0, QStringLiteral("Q")}}},
        {"type at a sentence end", {{Op::Type, QStringLiteral("five."), 5, QStringLiteral("Z")}}},
        {"type in a gap", {{Op::Type, QStringLiteral("\r\n\r\n"), 2, QStringLiteral("gap")}}},
        {"line break inside a sentence, then joined again",
         {{Op::Enter, QStringLiteral("Epsilon"), 3},
          {Op::Backspace, QStringLiteral("silon"), 0, {}, 1}}},
        {"typing over a selection across a line break",
         {{Op::SelectType, QStringLiteral("三。"), 1, QStringLiteral("w"), 6}}},
        {"Backspace run over a double-byte character",
         {{Op::Backspace, QStringLiteral("是三"), 2, {}, 3}}},
        {"Delete run over a sentence boundary", {{Op::Delete, QStringLiteral("one."), 2, {}, 5}}},
        {"composition with a preedit",
         {{Op::Compose, QStringLiteral("six"), 1, QStringLiteral("你好")}}},
        {"replace-all of a word in many sentences",
         {{Op::ReplaceAll, QStringLiteral("is"), 0, QStringLiteral("was")}}},
        {"paste and cut",
         {{Op::Paste, QStringLiteral("seven"), 2, QStringLiteral("ab\n你")},
          {Op::Cut, QStringLiteral("Beta"), 2, {}, 9}}},
        {"drag a word to another sentence",
         {{Op::Drag, QStringLiteral("Epsilon"), 0, {}, 8, QStringLiteral("six")}}},
        {"drag a copy of a word to another sentence and back before it",
         {{Op::DragCopy, QStringLiteral("Epsilon"), 0, {}, 8, QStringLiteral("six")},
          {Op::DragCopy, QStringLiteral("six"), 0, {}, 3, QStringLiteral("Beta")}}},
        {"typing over a whole sentence",
         {{Op::SelectType, QStringLiteral("Beta"), 0, QStringLiteral("New one. "),
           Op::kWholeSentence}}},
        {"typing over a sentence's end",
         {{Op::SelectType, QStringLiteral("five"), 0, QStringLiteral("six"), Op::kToSentenceEnd}}},
        {"pasting over a whole sentence",
         {{Op::Paste, QStringLiteral("Delta"), 0, QStringLiteral("Vier. "), Op::kWholeSentence}}},
        {"composing over a whole sentence",
         {{Op::Compose, QStringLiteral("伽马"), 0, QStringLiteral("新的三。"),
           Op::kWholeSentence}}},
    };
    for (int pane = 0; pane < 2; ++pane)
        for (const auto& [name, ops] : scripts)
            QTest::addRow("%s %s", pane == 0 ? "original:" : "translation:", name) << pane << ops;
}

void TestPaneEdits::scripts()
{
    QFETCH(int, pane);
    QFETCH(QList<Op>, ops);
    Window w;
    // The scripts and the F9 check below rely on this split of kText, so a different one fails
    // here first.
    QCOMPARE(w.pane[0]->sentences().size(), std::size_t(7));
    CParlexView* view = w.pane[pane];
    for (const Op& op : ops) {
        const QString textBefore = view->text();
        const SentenceTable tablesBefore[2] = {w.pane[0]->sentences(), w.pane[1]->sentences()};
        const QStringList other = entries(w.pane[1 - pane]);
        // Built anew for each step from the pane itself, so no memory of a removal passes from one
        // scripted step to the next.
        TaggedText ref(textBefore, view->sentences());
        apply(view, ref, op);
        checkTables(w, pane, ref, other);
        checkComparisonForm(w);

        // One undo step each: undo restores text and tables, undoing the undo redoes.
        const QString textAfter = view->text();
        const SentenceTable tableAfter = view->sentences();
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->text(), textBefore);
        QCOMPARE(w.pane[0]->sentences(), tablesBefore[0]);
        QCOMPARE(w.pane[1]->sentences(), tablesBefore[1]);
        // Leaves the edit in place again, so the next step of the script builds on it.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->text(), textAfter);
        QCOMPARE(view->sentences(), tableAfter);
    }

    // F9 on the sentence the caret is in re-translates exactly that one.
    const QStringList translationBefore = entries(w.pane[1]);
    const QStringList originalBefore = entries(w.pane[0]);
    w.pane[0]->setFocus();
    const int k = 1;
    const SentenceSpan target = w.pane[0]->sentences()[k];
    // One byte past the start puts the caret inside the sentence instead of on the border with the
    // one before.
    w.pane[0]->setSelection(target.start + 1, target.start + 1);
    w.frame->runCommand(Cmd::TranslateCurrent);
    QStringList expected = translationBefore;
    // The new translation is the current original entry in brackets. In rows that edited the
    // translation pane, whatever was changed in this entry is therefore replaced, while the other
    // entries keep their edits.
    expected[k] = QLatin1Char('[') + originalBefore[k] + QLatin1Char(']');
    QCOMPARE(entries(w.pane[1]), expected);
    QCOMPARE(entries(w.pane[0]), originalBefore);
    checkComparisonForm(w);
}

void TestPaneEdits::randomEdits_data()
{
    QTest::addColumn<int>("pane");
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed : {1u, 2u, 3u})
        for (int pane = 0; pane < 2; ++pane)
            QTest::addRow("%s seed %u", pane == 0 ? "original" : "translation", seed)
                << pane << seed;
}

void TestPaneEdits::randomEdits()
{
    QFETCH(int, pane);
    QFETCH(unsigned, seed);
    Window w;
    CParlexView* view = w.pane[pane];
    // The generator's sequence is fixed by the C++ standard, and taking remainders instead of a
    // library distribution keeps a seed's steps repeatable.
    std::mt19937 rng(seed);
    TaggedText previous(QString(), {});
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("你"), QStringLiteral(". "),
                                QStringLiteral("\n"), QStringLiteral("é好")};
    for (int step = 0; step < 60; ++step) {
        const QStringList other = entries(w.pane[1 - pane]);
        TaggedText ref(view->text(), view->sentences());
        // A sentence emptied in the last step has no units in the rebuilt reference. Without its
        // memory, text put in at that place would be credited to the following sentence or to the
        // gap.
        ref.continueFrom(previous);
        const auto pick = [&](int n) { return int(rng() % unsigned(std::max(n, 1))); };
        // A position at a character's start.
        int at = pick(ref.size() + 1);
        // Steps back from the middle of a surrogate pair or of a "\r\n", where a caret position
        // would split one character.
        while (at > 0 && at < ref.size() &&
               (ref.units()[at].isLowSurrogate() ||
                (ref.units()[at] == u'\n' && ref.units()[at - 1] == u'\r')))
            --at;
        Op op{Op::Type, QString(), 0};
        const QString piece = pieces[pick(int(pieces.size()))];
        int span = 0;
        // Covers up to five whole characters but counts units: a line break followed by an emoji
        // adds 4.
        for (int n = pick(6); n > 0 && at + span < ref.size(); --n)
            span += ref.widthAfter(at + span);
        switch (pick(6)) {
        case 0:
            // A line feed is swapped for "b" because typed text enters the reference unchanged,
            // while a line break in the pane is "\r\n" and has its own kind of step.
            op = {Op::Type, QString(), 0,
                  piece == QStringLiteral("\n") ? QStringLiteral("b") : piece};
            break;
        case 1:
            op = {Op::Backspace, QString(), 0, {}, 1 + pick(3)};
            break;
        case 2:
            op = {Op::Delete, QString(), 0, {}, 1 + pick(3)};
            break;
        case 3:
            // The emoji is a surrogate pair that GBK lacks, so it tests pair handling and
            // substitution together. The count stays 0, which makes this a plain insertion.
            op = {Op::Paste, QString(), 0, piece + QStringLiteral("\U0001F600") + piece};
            break;
        case 4:
            op = {Op::Cut, QString(), 0, {}, span};
            break;
        default:
            op = {Op::Compose, QString(), 0, QStringLiteral("字词")};
            break;
        }
        // Skipping leaves the text as it was, so the memory held in previous still fits the next
        // step.
        if (op.kind == Op::Cut && span == 0)
            continue;
        // The reference needs the position as a needle: the empty needle is found at 0.
        op.shift = at;
        // With this variable set, each step and the text before it are printed, which lets a
        // failing seed be followed by hand.
        if (qEnvironmentVariableIsSet("DEBUG_EDITS"))
            qDebug() << step << op.kind << at << op.text << op.count << view->text();
        apply(view, ref, op);
        checkTables(w, pane, ref, other);
        previous = ref;
    }
    checkComparisonForm(w);
}

QTEST_MAIN(TestPaneEdits)
#include "tst_paneedits.moc"
