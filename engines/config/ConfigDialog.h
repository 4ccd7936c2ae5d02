#pragma once
// The translation-options dialog: per direction, the engine kind and the
// server engine's options, with a connection test. Saved to engines.conf.

#include "ServerOptions.h"

#include <QDialog>
#include <array>
#include <atomic>
#include <string>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QThread;

class ConfigDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDirections = 6;

    explicit ConfigDialog(const std::string& confPath, QWidget* parent = nullptr);
    ~ConfigDialog() override;

    void accept() override;
    void reject() override;

private:
    // The status line; screen readers read it by its name, so the name carries the text.
    void showStatus(const QString& text);
    std::string m_confPath;
    std::array<ServerOptions, kDirections> m_options;
    int m_current = -1;
    bool m_loaded = false;
    QThread* m_test = nullptr;
    std::atomic<bool> m_stopTest{false};

    QListWidget* m_directions;
    QComboBox* m_kind;
    QComboBox* m_protocol;
    QLineEdit* m_baseUrl;
    QLineEdit* m_model;
    QSpinBox* m_timeout;
    QSpinBox* m_inFlight;
    QCheckBox* m_cache;
    QLineEdit* m_keyFile;
    QLineEdit* m_keyEnv;
    QPushButton* m_testButton;
    QLabel* m_status;
    QDialogButtonBox* m_buttons;

    void load();
    bool save(QString& error) const;
    void showDirection(int direction);
    void storeCurrent();
    void updateEnabled();
    void protocolChanged();
    void testConnection();
    void testFinished(bool ok, const QString& text);
    void waitForTest();
};
