#include "core/app/AppSettings.h"

#include "core/base/AbandonedLock.h"
#include "core/base/Currency.h"
#include "core/base/NumericText.h"
#include "core/base/OwnerOnly.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// QSettings writes the file under "<file>.lock" and waits for a lock it cannot judge (empty,
// unreadable, written under another host name) until it is 30 s old, with the window frozen.
// Such a lock that no live process holds is taken away before this run writes.
void removeAbandonedLock(const QString& filePath)
{
    AbandonedLock::remove(filePath + QStringLiteral(".lock"), QStringLiteral("Settings file"));
}

} // namespace

QString AppSettings::standardFilePath()
{
    // INI everywhere (not the registry), so that one reading path and one recovery hold on every
    // platform; the folder is the platform's own place for user settings.
    const QSettings standard(QSettings::IniFormat, QSettings::UserScope,
                             QCoreApplication::organizationName(),
                             QCoreApplication::applicationName());
    return standard.fileName();
}

AppSettings::AppSettings(const QString& filePath) : m_filePath(filePath)
{
    if (filePath.isEmpty())
        return;
    removeAbandonedLock(filePath);
    auto file = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    switch (file->status()) {
    case QSettings::NoError:
        m_file = std::move(file);
        break;
    case QSettings::FormatError:
        // Nothing in it can be trusted: start from the defaults, and the next change writes a
        // sound file in its place.
        qInfo().noquote() << "[INFO] Settings file" << QDir::toNativeSeparators(filePath)
                          << "is corrupt; using the defaults";
        file->clear();
        m_file = std::move(file);
        break;
    case QSettings::AccessError:
        qInfo().noquote() << "[INFO] Settings file" << QDir::toNativeSeparators(filePath)
                          << "cannot be read; using the defaults for this run";
        break;
    }
}

AppSettings::~AppSettings()
{
    sync();
}

void AppSettings::sync()
{
    if (!m_file)
        return;
    removeAbandonedLock(m_filePath);
    // QSettings would make a missing folder under the umask.
    OwnerOnly::makePath(QFileInfo(m_filePath).absolutePath());
    m_file->sync();
    if (m_file->status() == QSettings::AccessError) {
        qInfo().noquote() << "[INFO] Settings file" << QDir::toNativeSeparators(m_filePath)
                          << "cannot be written; choices are kept for this run only";
        m_file.reset();
        return;
    }
    // Each write replaces the file under the umask; it names the user's folders: owner-only.
    if (QFile::exists(m_filePath))
        OwnerOnly::restrictFile(m_filePath);
}

QVariant AppSettings::value(const QString& key) const
{
    if (m_memory.contains(key))
        return m_memory.value(key);
    return m_file ? m_file->value(key) : QVariant();
}

void AppSettings::setValue(const QString& key, const QVariant& value)
{
    m_memory.insert(key, value);
    m_reported.remove(key);
    if (m_file)
        m_file->setValue(key, value);
}

void AppSettings::reportIgnored(const QString& key) const
{
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    qInfo().noquote() << "[INFO] Settings: ignoring the unreadable value of" << key;
}

bool AppSettings::boolValue(const char* key) const
{
    const QString name = QString::fromLatin1(key);
    const QVariant stored = value(name);
    if (!stored.isValid())
        return false;
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // The INI file holds text; anything but a clear yes or no is the default.
    const QString text = stored.toString().trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text != u"false" && text != u"0")
        reportIgnored(name);
    return false;
}

QString AppSettings::textValue(const QString& key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return QString();
    if (stored.typeId() != QMetaType::QString) {
        reportIgnored(key);
        return QString();
    }
    return stored.toString();
}

QByteArray AppSettings::windowGeometry() const
{
    const QString key = QString::fromLatin1(WindowGeometryKey);
    const QVariant stored = value(key);
    if (!stored.isValid())
        return QByteArray();
    if (stored.typeId() != QMetaType::QByteArray) {
        reportIgnored(key);
        return QByteArray();
    }
    return stored.toByteArray();
}

void AppSettings::setWindowGeometry(const QByteArray& geometry)
{
    setValue(QString::fromLatin1(WindowGeometryKey), geometry);
}

QString AppSettings::saveFolder() const
{
    return textValue(QString::fromLatin1(SaveFolderKey));
}

void AppSettings::setSaveFolder(const QString& folder)
{
    setValue(QString::fromLatin1(SaveFolderKey), folder);
}

QString AppSettings::importFolder() const
{
    return textValue(QString::fromLatin1(ImportFolderKey));
}

void AppSettings::setImportFolder(const QString& folder)
{
    setValue(QString::fromLatin1(ImportFolderKey), folder);
}

bool AppSettings::recordBookEnabled() const
{
    // Only a clear "false" turns the book off.
    const QVariant stored = value(QStringLiteral("RecordBook/enabled"));
    if (!stored.isValid())
        return true;
    const QString text = stored.toString().trimmed().toLower();
    return text != u"false" && text != u"0";
}

bool AppSettings::manualEntry() const
{
    return boolValue(ManualEntryKey);
}

void AppSettings::setManualEntry(bool on)
{
    setValue(QString::fromLatin1(ManualEntryKey), on);
}

bool AppSettings::successAlertHidden() const
{
    return boolValue(SuccessAlertHiddenKey);
}

void AppSettings::setSuccessAlertHidden(bool hidden)
{
    setValue(QString::fromLatin1(SuccessAlertHiddenKey), hidden);
}

QString AppSettings::girdleClass() const
{
    return textValue(QString::fromLatin1(GirdleClassKey));
}

void AppSettings::setGirdleClass(const QString& girdleClass)
{
    setValue(QString::fromLatin1(GirdleClassKey), girdleClass);
}

int AppSettings::attachmentLimitMiB() const
{
    const QString key = QString::fromLatin1(AttachmentLimitKey);
    const QVariant stored = value(key);
    if (!stored.isValid())
        return defaultAttachmentLimitMiB;
    bool ok = false;
    const int mib = stored.toString().trimmed().toInt(&ok);
    if (ok && mib >= 1 && mib <= largestAttachmentLimitMiB)
        return mib;
    reportIgnored(key);
    return defaultAttachmentLimitMiB;
}

void AppSettings::setAttachmentLimitMiB(int mib)
{
    setValue(QString::fromLatin1(AttachmentLimitKey),
             std::clamp(mib, 1, int(largestAttachmentLimitMiB)));
}

QString AppSettings::measuredBy() const
{
    const QString name = textValue(QString::fromLatin1(MeasuredByKey)).trimmed();
    if (!name.isEmpty())
        return name;
    return systemUserName();
}

QString AppSettings::currency() const
{
    const QString key = QString::fromLatin1(CurrencyKey);
    const QString code = textValue(key);
    if (code.isEmpty())
        return QStringLiteral("EUR");
    const auto known = Currency::known(code);
    if (!known) {
        reportIgnored(key);
        return QStringLiteral("EUR");
    }
    return *known;
}

void AppSettings::setCurrency(const QString& code)
{
    setValue(QString::fromLatin1(CurrencyKey), Currency::known(code).value_or(QString()));
}

QString AppSettings::systemUserName()
{
#ifdef Q_OS_UNIX
    // The system's account, not the environment: USER is missing under services and cron, and
    // the home folder may be named anything.
    if (const passwd* account = getpwuid(geteuid());
        account && account->pw_name && *account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
#else
    if (const QString login = qEnvironmentVariable("USERNAME"); !login.isEmpty())
        return login;
#endif
    return QStringLiteral("unknown");
}

QString AppSettings::pricePerCarat(const QString& tool) const
{
    const QString key = QString::fromLatin1(PricePerCaratGroup) + u'/' + tool;
    const QString text = textValue(key);
    // A hand-edited file must not put text into a number field that the field itself refuses.
    if (!text.isEmpty() && !NumericText::isNumericText(text)) {
        reportIgnored(key);
        return QString();
    }
    return text;
}

void AppSettings::setPricePerCarat(const QString& tool, const QString& text)
{
    setValue(QString::fromLatin1(PricePerCaratGroup) + u'/' + tool, text);
}

QString AppSettings::balanceResolution() const
{
    const QString key = QString::fromLatin1(BalanceResolutionKey);
    const QString text = textValue(key);
    if (!text.isEmpty() && NumericText::wholeNumber(text).value_or(0) <= 0) {
        reportIgnored(key);
        return QString();
    }
    return text;
}

void AppSettings::setBalanceResolution(const QString& text)
{
    setValue(QString::fromLatin1(BalanceResolutionKey), text);
}
