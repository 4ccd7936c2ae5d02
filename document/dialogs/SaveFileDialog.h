#pragma once
// The save dialog: a file chooser with the choice of what to save (original,
// translation or both in comparison) and in which encoding.

#include "SaveKindRule.h"

#include <QDialog>
#include <QString>

class IPrompts;
class QButtonGroup;
class QFileDialog;

struct SaveDialogContext
{
    int changedPanes = -1; // ChangedPanes()
    bool comparisonShown = false;
    int originalCodePage = 936;
    int translationCodePage = 936;
    int direction = 0;            // the document window's direction index
    int comparisonCodePage = 936; // GBK or UTF-8
};

class CSaveFileDialog : public QDialog
{
    Q_OBJECT

public:
    // proposedName: a file name, started in folder (may be empty).
    CSaveFileDialog(const SaveDialogContext& context, const QString& folder,
                    const QString& proposedName, IPrompts& prompts, QWidget* parent = nullptr);

    // After acceptance: the chosen file, kind and encoding.
    QString selectedPath() const { return m_path; }
    int saveKind() const;
    // The code page of the checked encoding, 936 when none is. UTF-16 keeps
    // the byte order of the text being saved.
    int codePage() const;
    // What confirming sets: the document's save kind, and the code page of
    // what that kind saves.
    void applyChoice(int& saveKind, int& originalCodePage, int& translationCodePage,
                     int& comparisonCodePage) const;

    // As a click on the kind's or the encoding's radio button.
    void chooseKind(int kind);
    void chooseEncoding(int encodingIndex);
    int checkedEncoding() const; // -1 when none is checked
    bool isEncodingEnabled(int encodingIndex) const;

    QFileDialog* fileChooser() const { return m_files; }

private:
    friend class SaveFileChooser;
    // The chooser's confirmation: asks before replacing a file; false keeps
    // the dialog open.
    bool confirmPath(const QString& path);
    void applyKindRule(int kind);
    SaveKindRule ruleFor(int kind) const;

    SaveDialogContext m_context;
    IPrompts& m_prompts;
    QFileDialog* m_files = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QButtonGroup* m_encodings = nullptr;
    QString m_path;
};
