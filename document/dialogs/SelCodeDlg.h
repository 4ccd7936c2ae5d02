#pragma once
// The encoding choice with a live preview of the file's beginning, and the
// decision which code page a file being opened or reloaded is read in.

#include "EncodingDetector.h"

#include <QByteArray>
#include <QDialog>
#include <optional>

class IPrompts;
class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;

class CSelCodeDlg : public QDialog
{
    Q_OBJECT

public:
    // The preview shows this many bytes of the file; more is marked by dots.
    static constexpr qint64 kPreviewBytes = 1024;

    explicit CSelCodeDlg(int defCode, QWidget* parent = nullptr);

    // Reads the file's beginning; 1 read, 0 failed (nothing is shown then).
    int LoadPreview(const QString& path);

    // Encoding index 0 GBK, 1 BIG5, 2 SHIFT-JIS, 3 UTF-8, 4 UTF-16.
    int code() const { return m_nCode; }
    void setCode(int code);
    bool prompt() const { return m_bPrompt; }
    // The file's first bytes as read.
    QByteArray previewBytes() const { return m_strPreview; }
    QString previewText() const;

    // The code page for opening path, or nullopt when the open is to be
    // abandoned (preview unreadable or dialog cancelled). Asks only when
    // promptSelCode is set and the file does not come from the command line,
    // with the detected encoding preselected; otherwise a certain detection
    // wins over the default (GBK for the command line). Unchecking the
    // dialog's box clears promptSelCode.
    static std::optional<int> DecideCodePage(const QString& path, const EncodingGuess& guess,
                                             bool cmdLineOpen, bool& promptSelCode, int defCode,
                                             IPrompts& prompts, QWidget* parent = nullptr);

    void done(int result) override;

private:
    void showPreview();

    QPlainTextEdit* m_preview = nullptr;
    QButtonGroup* m_codes = nullptr;
    QCheckBox* m_promptBox = nullptr;
    bool m_bPrompt = true;
    int m_nCode = 0;
    QByteArray m_strPreview; // the raw bytes, decoded afresh for each choice
    bool m_bPreviewCut = false;
};
