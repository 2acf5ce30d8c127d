#pragma once

#include "core/base/Alert.h"

#include <QMainWindow>

#include <memory>

class AppContext;
class ConfirmationNotice;
class HomeScreen;

// The application's only window; its content is the home screen. It opens where it was last
// closed, or at a size that fits the screen, and its status line carries the confirmations the
// user asked not to see as alerts.
class WindowController : public QMainWindow
{
    Q_OBJECT
public:
    explicit WindowController(AppContext& context, QWidget* parent = nullptr);
    ~WindowController() override;

    HomeScreen* homeScreen() const { return m_home; }

    // A laptop's 1280 x 720 logical screen holds the minimum with room for a title bar.
    static constexpr QSize PreferredSize{1280, 800};
    static constexpr QSize MinimumSize{1000, 620};

    // The window's geometry (its content, without the frame) on a screen whose free area is
    // `available`: the preferred size, never larger than the area less the frame, centred in it.
    static QRect fittedGeometry(const QRect& available, const QSize& preferred, const QSize& frame);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The saved geometry if it still fits the screen, else a fitted one.
    void placeOnScreen();
    void bringIntoSight(QWidget* focused);

    AppContext& m_context;
    HomeScreen* m_home = nullptr;
    std::unique_ptr<ConfirmationNotice> m_confirmation;
    ConfirmationPresenter m_previousConfirmation;
};
