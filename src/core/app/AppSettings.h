#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The user's choices that outlive a run: window geometry, the report's save and import folders,
// typing measurements without the gauge, the hidden "Success" confirmation, the refined
// estimate's girdle class and each tool's last price per carat. Kept in one INI file; a missing,
// unreadable or corrupt file, or a value of the wrong kind, gives the default and one console
// line, never an alert. The application's context owns one; tests give it a temporary file.
class AppSettings
{
public:
    // Keys in the file, documented for the administrator's guide.
    static constexpr auto WindowGeometryKey = "window/geometry";
    static constexpr auto SaveFolderKey = "report/saveFolder";
    static constexpr auto ImportFolderKey = "report/importFolder";
    static constexpr auto ManualEntryKey = "estimators/typeWithoutGauge";
    static constexpr auto SuccessAlertHiddenKey = "alerts/successHidden";
    // Written by the weight estimator's refined block: the girdle class last chosen, by its
    // command-line name ("thick", "slightly-thick").
    static constexpr auto GirdleClassKey = "refinedEstimate/girdleClass";
    // Followed by "/" and the tool's name, for example "pricePerCarat/weightEstimator".
    static constexpr auto PricePerCaratGroup = "pricePerCarat";
    // The Identify tool's balance resolution in carats, a number text with a dot decimal.
    static constexpr auto BalanceResolutionKey = "identify/balanceResolution";
    // Who measures at this bench, written into every stone of the register and its history.
    static constexpr auto MeasuredByKey = "register/measuredBy";
    // The largest file the register keeps with a stone, in MiB (whole numbers from 1 to 4096).
    static constexpr auto AttachmentLimitKey = "register/attachmentLimitMiB";
    static constexpr int defaultAttachmentLimitMiB = 100;
    static constexpr int largestAttachmentLimitMiB = 4096;
    // The currency (ISO 4217 code) of a price given without one, in the tools and gemcalc.
    static constexpr auto CurrencyKey = "register/currency";

    // The platform's standard place for the application's settings file.
    static QString standardFilePath();

    // Settings kept in the given INI file; with no path they last for this run only.
    explicit AppSettings(const QString& filePath = QString());
    ~AppSettings();

    QString filePath() const { return m_filePath; }

    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);

    // Empty until the user first saves or imports.
    QString saveFolder() const;
    void setSaveFolder(const QString& folder);
    QString importFolder() const;
    void setImportFolder(const QString& folder);

    // Off by default: the estimators then take input only while the gauge is connected.
    bool manualEntry() const;
    void setManualEntry(bool on);

    // On by default: the report is kept in the record book between saves.
    bool recordBookEnabled() const;

    bool successAlertHidden() const;
    void setSuccessAlertHidden(bool hidden);

    // Empty until the user first picks one.
    QString girdleClass() const;
    void setGirdleClass(const QString& girdleClass);

    // The price per carat last typed in the tool ("weightEstimator"), empty if none; only number
    // texts are kept.
    QString pricePerCarat(const QString& tool) const;
    void setPricePerCarat(const QString& tool, const QString& text);

    // The balance resolution last typed in Identify, empty if none; only positive numbers are
    // kept.
    QString balanceResolution() const;
    void setBalanceResolution(const QString& text);

    // Who measured, for the register: the bench name set here, else the system's name of the
    // account running the program, else "unknown". The application and gemcalc both use it.
    QString measuredBy() const;

    // The largest file attached to a stone, in MiB: the default until set; a value outside 1 to
    // largestAttachmentLimitMiB is ignored (the default, and one console line).
    int attachmentLimitMiB() const;
    void setAttachmentLimitMiB(int mib);
    // The default currency: the one set here when it is an ISO 4217 code, else EUR.
    QString currency() const;
    void setCurrency(const QString& code);
    // The account's login name as the system knows it (not the environment), or "unknown".
    static QString systemUserName();

    // Writes pending changes to the file now (they are also written when the object goes).
    void sync();

    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

private:
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    bool boolValue(const char* key) const;
    QString textValue(const QString& key) const;
    // One console line per key read with a value of the wrong kind.
    void reportIgnored(const QString& key) const;

    QString m_filePath;
    // Null when the settings last for this run only, or the file cannot be used.
    std::unique_ptr<QSettings> m_file;
    QVariantMap m_memory;
    mutable QSet<QString> m_reported;
};
