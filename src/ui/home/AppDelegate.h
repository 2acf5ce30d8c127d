#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class AppContext;
class QApplication;
class WindowController;

// Owns what lives for the whole run: the light appearance, the main window and the quit hook.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(QApplication& app);
    ~AppDelegate() override;

    // Parses the launch options, shows the main window and runs the event loop.
    int run();

    // Forces the light Fusion look whatever the desktop theme is.
    static void applyLightAppearance(QApplication& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applicationWillTerminate();
    // Opens the record book the window is waiting for, once.
    void openPendingRecordBook();

    QApplication& m_app;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<WindowController> m_window;
    // The book to open after the window's first paint; empty once opened, or when there is none.
    QString m_pendingRecordBook;
};
