#pragma once

#include <QString>

class AppSettings;
class QStatusBar;

// How the window confirms a stone added to the report: the alert with a "Don't show this again"
// box until the user ticks it, from then on the same text in the window's status line for a few
// seconds, so that measuring a parcel needs no extra click per stone.
class ConfirmationNotice
{
public:
    static constexpr int StatusLineMilliseconds = 4000;
    static constexpr auto DontShowAgain = "Don't show this again";

    ConfirmationNotice(AppSettings& settings, QStatusBar* statusLine);

    void confirm(const QString& title, const QString& message);

private:
    AppSettings& m_settings;
    QStatusBar* m_statusLine;
};
