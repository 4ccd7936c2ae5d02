/*
 * Shows a settings dialog that edits the engine options of each translation direction and can try
 * out a server before anything is saved. One form serves all directions: picking a row stores the
 * form into the options of the old direction and refills it from those of the new one. The options
 * are read once at construction and written back together on OK, after a check. The connection
 * test runs on a thread of its own and reports back through a queued call. Each way of closing
 * first stops and joins that thread.
 */
#include "ConfigDialog.h"

#include "AtomicSave.h"
#include "EnginesConfFile.h"
#include "HttpClient.h"
#include "LanguagePair.h"
#include "OkCancelButtons.h"
#include "ServerTranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The position is the direction number: it is the list row, the index into m_options and the
// argument of LanguagePair::forDirection, so the order must match there. The macro only marks the
// texts for translation; tr() looks them up when the list is filled.
const char* const kDirectionNames[ConfigDialog::kDirections] = {
    QT_TRANSLATE_NOOP("ConfigDialog", "英文=>简体中文"),
    QT_TRANSLATE_NOOP("ConfigDialog", "英文=>繁体中文"),
    QT_TRANSLATE_NOOP("ConfigDialog", "日文=>简体中文"),
    QT_TRANSLATE_NOOP("ConfigDialog", "日文=>繁体中文"),
    QT_TRANSLATE_NOOP("ConfigDialog", "简体中文=>英文"),
    QT_TRANSLATE_NOOP("ConfigDialog", "繁体中文=>英文"),
};

// A short sentence in the direction's source language for the connection test.
std::string sampleSentence(int direction)
{
    // Follows the rows of kDirectionNames: 0 and 1 start from English, 2 and 3 from Japanese, the
    // rest from Chinese. The Chinese sentence reads the same in simplified and traditional
    // characters.
    switch (direction) {
    case 0:
    case 1:
        return "Hello, world.";
    case 2:
    case 3:
        return "こんにちは、世界。";
    case 4:
        return "你好，世界。";
    default:
        return "你好，世界。";
    }
}

QString fromStd(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The reason in words, with the technical detail after it.
QString describe(const TranslationError& error)
{
    return QString::fromStdString(error.reason());
}

// Trims as well, so a field holding only blanks counts as empty in the checks made later.
std::string toStd(const QString& s)
{
    return s.trimmed().toUtf8().toStdString();
}

} // namespace

ConfigDialog::ConfigDialog(const std::string& confPath, QWidget* parent)
    : QDialog(parent), m_confPath(confPath)
{
    setObjectName("ServerConfigDialog");
    setWindowTitle(tr("翻译设置"));

    m_directions = new QListWidget(this);
    m_directions->setObjectName("directionList");
    m_directions->setAccessibleName(tr("翻译方向"));
    for (const char* name : kDirectionNames)
        m_directions->addItem(tr(name));
    m_directions->setFixedWidth(m_directions->sizeHintForColumn(0) + 24);

    m_kind = new QComboBox(this);
    m_kind->setObjectName("kindCombo");
    // The entry order carries meaning: index 0 is the dictionary and 1 the server, here and in the
    // protocol box below, where 1 is the OpenAI form. The other methods compare these numbers, not
    // the texts.
    m_kind->addItem(tr("词典引擎"));
    m_kind->addItem(tr("服务器引擎"));

    m_protocol = new QComboBox(this);
    m_protocol->setObjectName("protocolCombo");
    m_protocol->addItem(tr("LibreTranslate 兼容"));
    m_protocol->addItem(tr("OpenAI 兼容（聊天补全）"));

    m_baseUrl = new QLineEdit(this);
    m_baseUrl->setObjectName("baseUrlEdit");
    m_baseUrl->setMinimumWidth(m_baseUrl->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    m_model = new QLineEdit(this);
    m_model->setObjectName("modelEdit");
    m_timeout = new QSpinBox(this);
    m_timeout->setObjectName("timeoutSpin");
    m_timeout->setRange(ServerOptions::kMinTimeout, ServerOptions::kMaxTimeout);
    m_timeout->setSuffix(tr(" 秒"));
    m_inFlight = new QSpinBox(this);
    m_inFlight->setObjectName("inFlightSpin");
    m_inFlight->setRange(1, ServerOptions::kMaxInFlight);
    m_inFlight->setToolTip(tr("翻译时同时向服务器发出的句子数"));
    m_cache = new QCheckBox(tr("保留译文缓存，再次翻译相同句子时不再询问服务器(&C)"), this);
    m_cache->setObjectName("cacheCheck");
    m_keyFile = new QLineEdit(this);
    m_keyFile->setObjectName("keyFileEdit");
    m_keyFile->setPlaceholderText(tr("仅所有者可读的文件（可选）"));
    m_keyEnv = new QLineEdit(this);
    m_keyEnv->setObjectName("keyEnvEdit");
    m_keyEnv->setPlaceholderText(tr("环境变量名（可选）"));

    m_testButton = new QPushButton(tr("测试连接(&T)"), this);
    m_testButton->setObjectName("testButton");
    m_status = new QLabel(this);
    m_status->setObjectName("statusLabel");
    showStatus(QString());
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(tr("引擎(&E)："), m_kind);
    form->addRow(tr("协议(&P)："), m_protocol);
    form->addRow(tr("服务器地址(&A)："), m_baseUrl);
    form->addRow(tr("模型(&M)："), m_model);
    form->addRow(tr("超时(&I)："), m_timeout);
    form->addRow(tr("同时请求数(&N)："), m_inFlight);
    form->addRow(QString(), m_cache);
    form->addRow(tr("API 密钥文件(&K)："), m_keyFile);
    form->addRow(tr("API 密钥环境变量(&V)："), m_keyEnv);

    auto* testRow = new QHBoxLayout;
    testRow->addWidget(m_testButton);
    testRow->addStretch();

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(testRow);
    right->addWidget(m_status);
    right->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(m_directions);
    top->addLayout(right, 1);

    m_buttons = createOkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_buttons);

    // Connected before the first row is selected, since that signal is what fills the form.
    connect(m_directions, &QListWidget::currentRowChanged, this, &ConfigDialog::showDirection);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ConfigDialog::updateEnabled);
    connect(m_protocol, &QComboBox::currentIndexChanged, this, &ConfigDialog::protocolChanged);
    connect(m_testButton, &QPushButton::clicked, this, &ConfigDialog::testConnection);

    // Must come before the selection below, which makes showDirection read m_options.
    load();
    m_directions->setCurrentRow(0);
}

ConfigDialog::~ConfigDialog()
{
    // The test thread runs this module's code; it must end before the module can go.
    waitForTest();
}

void ConfigDialog::load()
{
    EnginesConfFile conf;
    // A missing file counts as loaded, so a user without one can still save. An empty path does
    // not, and then the options are read from an empty configuration.
    m_loaded = !m_confPath.empty() && conf.load(m_confPath);
    for (int d = 0; d < kDirections; ++d)
        m_options[std::size_t(d)] = ServerOptions::read(conf, LanguagePair::forDirection(d)->code);
    if (!m_loaded) {
        // Saving now would replace a file we could not read.
        showStatus(tr("无法读取设置文件 %1，设置不能保存。").arg(fromStd(m_confPath)));
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    }
}

void ConfigDialog::showDirection(int direction)
{
    if (direction < 0 || direction >= kDirections)
        return;
    // Saves the edits under the old direction while m_current still names it.
    storeCurrent();
    m_current = -1; // no storing while the form is refilled
    const ServerOptions& o = m_options[std::size_t(direction)];
    m_kind->setCurrentIndex(o.serverKind ? 1 : 0);
    // A changed index calls protocolChanged at once; with m_current at -1 that leaves the address
    // alone, so the stored one set next is not mixed with a default.
    m_protocol->setCurrentIndex(o.protocol == ServerOptions::Protocol::OpenAiChat ? 1 : 0);
    m_baseUrl->setText(fromStd(o.baseUrl));
    m_model->setText(fromStd(o.model));
    m_timeout->setValue(o.timeoutSeconds);
    m_inFlight->setValue(o.inFlight);
    m_cache->setChecked(o.cache);
    m_keyFile->setText(fromStd(o.apiKeyFile));
    m_keyEnv->setText(fromStd(o.apiKeyEnv));
    m_current = direction;
    // After a failed load the message stays visible, as it explains why OK is disabled.
    if (m_loaded)
        showStatus(QString());
    // Needed even after the setters above, because a combo box sends no signal when its index
    // stays the same.
    updateEnabled();
}

void ConfigDialog::storeCurrent()
{
    // Negative while the form is being refilled, when its fields belong to no single direction.
    if (m_current < 0)
        return;
    ServerOptions& o = m_options[std::size_t(m_current)];
    o.serverKind = m_kind->currentIndex() == 1;
    o.protocol = m_protocol->currentIndex() == 1 ? ServerOptions::Protocol::OpenAiChat
                                                 : ServerOptions::Protocol::LibreTranslate;
    o.baseUrl = toStd(m_baseUrl->text());
    // An emptied address falls back to the default of the chosen protocol, so accept sees that
    // default and not an empty text.
    if (o.baseUrl.empty())
        o.baseUrl = ServerOptions::defaultBaseUrl(o.protocol);
    o.model = toStd(m_model->text());
    o.timeoutSeconds = m_timeout->value();
    o.inFlight = m_inFlight->value();
    o.cache = m_cache->isChecked();
    o.apiKeyFile = toStd(m_keyFile->text());
    o.apiKeyEnv = toStd(m_keyEnv->text());
}

// Derives every state from the two combo boxes and m_test, so it can be called after any change,
// in any order. Disabled fields keep their text, and storeCurrent still stores it: switching to
// the dictionary loses no server settings.
void ConfigDialog::updateEnabled()
{
    const bool server = m_kind->currentIndex() == 1;
    const bool testing = m_test != nullptr;
    for (QWidget* w : {static_cast<QWidget*>(m_protocol), static_cast<QWidget*>(m_baseUrl),
                       static_cast<QWidget*>(m_timeout), static_cast<QWidget*>(m_inFlight),
                       static_cast<QWidget*>(m_cache), static_cast<QWidget*>(m_keyFile),
                       static_cast<QWidget*>(m_keyEnv)})
        w->setEnabled(server);
    // Only the OpenAI protocol uses a model name, and accept demands one only there.
    m_model->setEnabled(server && m_protocol->currentIndex() == 1);
    m_testButton->setEnabled(server && !testing);
    // Locked during a test, so that the result appears beside the direction it was started for.
    m_directions->setEnabled(!testing);
}

void ConfigDialog::protocolChanged()
{
    if (m_current >= 0) {
        // A default address belongs to its protocol; a typed one stays.
        const auto now = m_protocol->currentIndex() == 1 ? ServerOptions::Protocol::OpenAiChat
                                                         : ServerOptions::Protocol::LibreTranslate;
        // With two protocols, the one not chosen now is the one shown before. If the field still
        // holds that one's default address, it is swapped for the new default.
        const auto other = now == ServerOptions::Protocol::OpenAiChat
                               ? ServerOptions::Protocol::LibreTranslate
                               : ServerOptions::Protocol::OpenAiChat;
        const QString text = m_baseUrl->text().trimmed();
        if (text.isEmpty() || text == fromStd(ServerOptions::defaultBaseUrl(other)))
            m_baseUrl->setText(fromStd(ServerOptions::defaultBaseUrl(now)));
    }
    updateEnabled();
}

void ConfigDialog::testConnection()
{
    // One test at a time: m_test is not null from the start until waitForTest has deleted the
    // thread.
    if (m_test || m_current < 0)
        return;
    // The test uses what is in the form now, saved or not.
    storeCurrent();
    const int direction = m_current;
    // A copy for the thread, since the user can go on editing and storeCurrent writes to m_options
    // meanwhile.
    const ServerOptions options = m_options[std::size_t(direction)];
    showStatus(tr("正在测试连接……"));

    // Reset before the start, because waitForTest leaves it set after each test and the new one
    // would be told to stop at once.
    m_stopTest = false;
    // The body runs on the new thread, so it touches no widget: it works on its captured copies
    // and hands the outcome to the dialog's thread. The error is turned into text here, while the
    // translator still exists.
    m_test = QThread::create([this, direction, options] {
        ServerTranslator translator(direction);
        translator.configure(options);
        translator.setAbortFlag(&m_stopTest);
        std::string result;
        const bool ok = translator.translateText(sampleSentence(direction), result);
        const QString text = ok ? fromStd(result) : describe(translator.lastError());
        // Queued to the dialog; dropped if the dialog is gone by then.
        QMetaObject::invokeMethod(
            this, [this, ok, text] { testFinished(ok, text); }, Qt::QueuedConnection);
    });
    m_test->start();
    updateEnabled();
}

void ConfigDialog::testFinished(bool ok, const QString& text)
{
    // Posting this call was the thread's last step, so the wait is short. It also clears m_test,
    // without which updateEnabled would keep the button and the list disabled.
    waitForTest();
    showStatus(ok ? tr("连接成功。译文：%1").arg(text) : tr("连接失败：%1").arg(text));
    updateEnabled();
}

void ConfigDialog::waitForTest()
{
    // Deleted here, not later: the thread holds code of this module, which the
    // application unloads as soon as DoConfig returns. A closing dialog does not
    // wait for a silent server until the test's timeout.
    if (m_test) {
        // The order matters: the flag asks the translator to give up, wait() lets the thread end,
        // and only then may it be deleted, as destroying a running QThread aborts the program. The
        // null pointer makes a second call do nothing, so the closing methods and the destructor
        // can all call this.
        m_stopTest = true;
        m_test->wait();
        delete m_test;
        m_test = nullptr;
    }
}

bool ConfigDialog::save(QString& error) const
{
    // Read afresh, so that keys written meanwhile by others survive.
    EnginesConfFile conf;
    if (!conf.load(m_confPath)) {
        error = tr("无法读取设置文件 %1。").arg(fromStd(m_confPath));
        return false;
    }
    // Writes all directions, also those set to the dictionary, into the configuration just read.
    for (int d = 0; d < kDirections; ++d)
        m_options[std::size_t(d)].write(conf, LanguagePair::forDirection(d)->code);

    const QString path = fromStd(m_confPath);
    // mkpath also succeeds when the folder is already there, so this fails only if it cannot be
    // made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = tr("无法创建文件夹 %1。").arg(QFileInfo(path).absolutePath());
        return false;
    }
    const std::string text = conf.text();
    AtomicSave file(path);
    // The steps run in order and stop at the first failure, so commit is reached only when the
    // whole text was written.
    if (!file.open() || !file.write(QByteArrayView(text.data(), qsizetype(text.size()))) ||
        !file.commit()) {
        error = tr("无法保存设置文件 %1：%2").arg(path, file.errorString());
        // Both values go into one arg() call, so a "%2" inside the path is not taken for a
        // placeholder.
        return false;
    }
    return true;
}

void ConfigDialog::accept()
{
    // The visible form may hold edits that no change of row has stored yet.
    storeCurrent();
    for (int d = 0; d < kDirections; ++d) {
        const ServerOptions& o = m_options[std::size_t(d)];
        // Directions using the dictionary may hold an incomplete server setup; it is not checked.
        if (!o.serverKind)
            continue;
        QString problem;
        if (!HttpClient::isAllowedUrl(o.baseUrl))
            problem = tr("服务器地址必须以 http:// 或 https:// 开头。");
        else if (o.protocol == ServerOptions::Protocol::OpenAiChat && o.model.empty())
            problem = tr("请填写模型名称。");
        if (!problem.isEmpty()) {
            // Selecting the row comes first: showDirection clears the status, which would wipe out
            // the message.
            m_directions->setCurrentRow(d);
            showStatus(tr("%1：%2").arg(m_directions->item(d)->text(), problem));
            return;
        }
    }
    QString error;
    // The dialog stays open with the edits in place, so the user can try again.
    if (!save(error)) {
        showStatus(error);
        return;
    }
    waitForTest();
    QDialog::accept();
}

// QDialog also comes here for Escape and the window's close button. Edits are dropped, as only
// save writes the file.
void ConfigDialog::reject()
{
    waitForTest();
    QDialog::reject();
}

void ConfigDialog::showStatus(const QString& text)
{
    m_status->setText(text);
    // The accessible name repeats the message, so a screen reader announces it with its label; an
    // empty status keeps the bare label.
    m_status->setAccessibleName(text.isEmpty() ? tr("状态") : tr("状态：%1").arg(text));
}
